#pragma once
// A workbook as a second, independent reader sees it: Debian's openpyxl (python3-openpyxl), run by
// /usr/bin/python3 on a small script of the tests' own. For each sheet: every cell that holds
// something (formulas as their text), the styles and merges, row heights and the print area. The
// tests check written workbooks against it as well as against the program's own reader.

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace qbxtest {

inline constexpr char kScriptVolcado[] = R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": wb.sheetnames}
for ws in wb.worksheets:
    cells = {}
    styles = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                cells[c.coordinate] = c.value if isinstance(c.value, (int, float, str)) else str(c.value)
            if c.has_style:
                fill = c.fill.fgColor.rgb if c.fill and c.fill.fill_type == "solid" else ""
                styles[c.coordinate] = {"bold": bool(c.font.b), "fill": fill if isinstance(fill, str) else "",
                                        "border": c.border.left.style or "", "format": c.number_format}
    heights = {str(r): d.height for r, d in ws.row_dimensions.items() if d.height}
    area = ws.print_area
    out[ws.title] = {"cells": cells, "styles": styles, "merges": sorted(str(m) for m in ws.merged_cells.ranges),
                     "heights": heights, "printArea": (area if isinstance(area, str) else ",".join(area or [])),
                     "maxRow": ws.max_row}
print(json.dumps(out))
)PY";

inline bool HayOpenpyxl() {
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) == 0;
}

// The workbook at Archivo as openpyxl reads it; fails the test (empty object) when it cannot.
inline QJsonObject VuelcaLibro(const QString& Archivo) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("volcado.py"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly) || f.write(kScriptVolcado) < 0)
        return {};
    f.close();
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {script, Archivo});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << "openpyxl:" << p.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace qbxtest

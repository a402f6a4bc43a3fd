#pragma once
// Small workbooks written by the tests: rows of cells from A1, texts as strings and doubles as
// numbers; empty texts leave the cell out.

#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <xlsxwriter.h>

namespace qbxtest {

inline bool EscribeLibro(const QString& ruta, const QList<QVariantList>& filas) {
    lxw_workbook* libro = workbook_new(QFile::encodeName(ruta).constData());
    if (!libro)
        return false;
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    for (int f = 0; f < filas.size(); ++f)
        for (int c = 0; c < filas[f].size(); ++c) {
            const QVariant& v = filas[f][c];
            if (v.typeId() == QMetaType::Double)
                worksheet_write_number(hoja, lxw_row_t(f), lxw_col_t(c), v.toDouble(), nullptr);
            else if (!v.toString().isEmpty())
                worksheet_write_string(hoja, lxw_row_t(f), lxw_col_t(c), v.toString().toUtf8().constData(), nullptr);
        }
    return workbook_close(libro) == LXW_NO_ERROR;
}

inline QVariantList Textos(const QStringList& textos) {
    QVariantList r;
    for (const QString& t : textos)
        r.append(t);
    return r;
}

} // namespace qbxtest

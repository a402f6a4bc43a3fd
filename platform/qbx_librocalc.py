#!/usr/bin/python3
# Edits a copy of a workbook through LibreOffice's headless Calc, for the program's workbook-editing
# interface (qbx_libroedicion.h). One run is one edit: it reads a list of operations (JSON) from the
# file named by its one argument, starts a private Calc, opens the base workbook without running any
# macro, applies the operations in order and saves the result under the output name in the format
# asked. The base is never written. The outcome goes to standard output as one JSON line:
# {"ok": true} or {"ok": false, "error": "..."}.
#
# The operations (sheets by name, rows and columns from 1):
#   {"op": "clear", "sheet": s}
#   {"op": "number", "sheet": s, "row": r, "col": c, "value": v}
#   {"op": "text", "sheet": s, "row": r, "col": c, "value": "..."}
#   {"op": "formula", "sheet": s, "row": r, "col": c, "value": "=..."}   (Excel's A1 syntax)
#   {"op": "insertcopy", "sheet": s, "row": r, "cols": n, "count": k}
# "insertcopy" inserts k rows (1 when not given) below row r (the rows below move down, with every
# reference to them) and copies into each the first n cells of row r with their contents, formats
# and merges, relative references moved as far as the copy lies below, and the row's height.
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SOFFICE = "/usr/lib/libreoffice/program/soffice.bin"
FILTERS = {
    "xlsx": "Calc MS Excel 2007 XML",
    "xlsm": "Calc MS Excel 2007 VBA XML",
    "xls": "MS Excel 97",
}
START_SECONDS = 60
RESTART = 81


def answer(ok, error=""):
    sys.stdout.write(json.dumps({"ok": ok, "error": error}) + "\n")
    sys.stdout.flush()


def url(path):
    import uno
    return uno.systemPathToFileUrl(os.path.abspath(path))


def prop(name, value):
    from com.sun.star.beans import PropertyValue
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def start(profile, pipe):
    return subprocess.Popen(
        [SOFFICE, "--headless", "--invisible", "--nologo", "--norestore", "--nodefault", "--nolockcheck",
         "-env:UserInstallation=" + url(profile), "--accept=pipe,name=%s;urp;StarOffice.ComponentContext" % pipe],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def connect(profile, pipe, procs):
    """The component context of the Calc started in procs[-1]; a restart it asks for goes into
    procs too, so that the caller ends whatever was started."""
    import uno
    from com.sun.star.connection import NoConnectException
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    deadline = time.monotonic() + START_SECONDS
    while True:
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except NoConnectException:
            code = procs[-1].poll()
            if code == RESTART:
                # A new profile is made on the first start, which then asks to be started again.
                procs.append(start(profile, pipe))
            elif code is not None:
                raise RuntimeError("LibreOffice terminó al iniciar (código %d)." % code)
            if time.monotonic() > deadline:
                raise RuntimeError("LibreOffice no respondió al iniciar.")
            time.sleep(0.05)


REFERENCE = re.compile(r"\$?[A-Za-z]{1,3}\$?[0-9]+(:\$?[A-Za-z]{1,3}\$?[0-9]+)?")


def api_formula(text, sheets):
    """Excel's A1 formula text in the grammar of Calc's programming interface: a sheet's name before
    "!" becomes "$name." and the argument separator "," becomes ";". Texts in double quotes are
    left as they are. A reference to a sheet the workbook lacks becomes #REF!, as in Excel: Calc
    would keep it as text that no spreadsheet reads back."""
    out = []
    i = 0
    n = len(text)

    def sheet_reference(name, unquoted, after):
        if unquoted.lower() in sheets:
            out.append("$" + name + ".")
            return after
        out.append("#REF!")
        m = REFERENCE.match(text, after)
        return m.end() if m else after

    while i < n:
        ch = text[i]
        if ch == '"':
            j = i + 1
            while j < n:
                if text[j] == '"':
                    if j + 1 < n and text[j + 1] == '"':
                        j += 2
                        continue
                    break
                j += 1
            out.append(text[i:j + 1])
            i = j + 1
        elif ch == "'":
            j = i + 1
            while j < n:
                if text[j] == "'":
                    if j + 1 < n and text[j + 1] == "'":
                        j += 2
                        continue
                    break
                j += 1
            name = text[i:j + 1]
            if j + 1 < n and text[j + 1] == "!":
                i = sheet_reference(name, name[1:-1].replace("''", "'"), j + 2)
            else:
                out.append(name)
                i = j + 1
        elif ch.isalpha() or ch == "_":
            j = i
            while j < n and (text[j].isalnum() or text[j] in "_."):
                j += 1
            word = text[i:j]
            if j < n and text[j] == "!":
                i = sheet_reference(word, word, j + 1)
            else:
                out.append(word)
                i = j
        elif ch == ",":
            out.append(";")
            i += 1
        else:
            out.append(ch)
            i += 1
    return "".join(out)


def insert_copies(sheet, index, rows, row, cols, count):
    """count rows inserted below row (1-based), each a copy of the row's first cols cells. The
    copies are made by doubling, the rows made so far copied below themselves, so that many copies
    take few calls; a copy k rows down has its relative references moved k rows, as if each had
    been copied from the one above."""
    from com.sun.star.table import CellAddress, CellRangeAddress
    r0 = row - 1
    rows.insertByIndex(r0 + 1, count)
    done = 0
    while done < count:
        step = min(done + 1, count - done)
        source = CellRangeAddress()
        source.Sheet = index
        source.StartColumn = 0
        source.EndColumn = cols - 1
        source.StartRow = r0 + (done + 1 - step)
        source.EndRow = r0 + done
        target = CellAddress()
        target.Sheet = index
        target.Column = 0
        target.Row = r0 + done + 1
        sheet.copyRange(target, source)
        done += step
    template = rows.getByIndex(r0)
    if not template.OptimalHeight:
        sheet.getCellRangeByPosition(0, r0 + 1, 0, r0 + count).Rows.Height = template.Height


def clear(sheet):
    """Contents, formats, notes, drawings, merges and row heights: an empty sheet of the same name
    and place. Its rows stay, so that what other sheets refer to keeps pointing at the same cells."""
    cursor = sheet.createCursor()
    cursor.gotoEndOfUsedArea(False)
    end = cursor.RangeAddress
    whole = sheet.getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow)
    whole.merge(False)
    whole.clearContents(1023)
    whole.Rows.OptimalHeight = True


WRITES = ("number", "text", "formula")


# Rows between two formulas of a column that one call may carry along unchanged.
GAP = 4


def stretches(keys, gap):
    """The sorted (column, row) keys cut into stretches of one column whose rows lie at most gap
    rows apart."""
    i = 0
    while i < len(keys):
        end = i + 1
        while end < len(keys) and keys[end][0] == keys[i][0] and keys[end][1] - keys[end - 1][1] <= gap + 1:
            end += 1
        yield keys[i:end]
        i = end


def write_values(sheet, keys, cells):
    col, first = keys[0]
    target = sheet.getCellRangeByPosition(col - 1, first - 1, col - 1, keys[-1][1] - 1)
    target.setDataArray(tuple((float(cells[k]["value"]) if cells[k]["op"] == "number" else str(cells[k]["value"]),)
                              for k in keys))


def write_formulas(sheet, keys, cells, sheets):
    """Formulas of one column; empty cells and formulas between them are read and written back
    as they are, so that a column of formulas every other row still goes in one call. Any other
    cell between them would not survive that unchanged (a text "=x" comes back a formula, a
    number with 15 digits): such a stretch goes in parts without gaps."""
    col, first = keys[0]
    last = keys[-1][1]
    target = sheet.getCellRangeByPosition(col - 1, first - 1, col - 1, last - 1)
    if last - first + 1 == len(keys):
        target.setFormulaArray(tuple((api_formula(cells[k]["value"], sheets),) for k in keys))
        return
    current = target.getFormulaArray()
    data = target.getDataArray()
    rows = []
    for r in range(first, last + 1):
        if (col, r) in cells:
            rows.append((api_formula(cells[(col, r)]["value"], sheets),))
            continue
        formula = current[r - first][0]
        value = data[r - first][0]
        empty = formula == "" and value in ("", None)
        if not empty and not (formula.startswith("=") and formula != value):
            for part in stretches(keys, 0):
                write_formulas(sheet, part, cells, sheets)
            return
        rows.append((formula,))
    target.setFormulaArray(tuple(rows))


def write_run(sheet, ops, sheets):
    """A run of cell writes, in few calls: every call crosses to the other process, so the cells
    go by columns, one call for each stretch of rows of one kind (values or formulas). The last
    write to a cell holds, as if written one after the other. Formulas go first: the rows their
    stretches carry along must not yet hold the values of the run."""
    cells = {}
    for op in ops:
        cells[(op["col"], op["row"])] = op
    formulas = sorted(k for k, o in cells.items() if o["op"] == "formula")
    values = sorted(k for k, o in cells.items() if o["op"] != "formula")
    for keys in stretches(formulas, GAP):
        write_formulas(sheet, keys, cells, sheets)
    for keys in stretches(values, 0):
        write_values(sheet, keys, cells)


def apply(doc, ops):
    sheets = doc.Sheets
    names = {name.lower() for name in sheets.ElementNames}
    cache = {}
    i = 0
    while i < len(ops):
        op = ops[i]
        kind = op["op"]
        name = op["sheet"]
        if name not in cache:
            if not sheets.hasByName(name):
                raise RuntimeError("El libro no tiene la hoja %s." % name)
            sheet = sheets.getByName(name)
            cache[name] = (sheet, sheet.Rows, sheet.RangeAddress.Sheet)
        sheet, rows, index = cache[name]
        if kind == "clear":
            clear(sheet)
            i += 1
        elif kind == "insertcopy":
            insert_copies(sheet, index, rows, op["row"], op["cols"], op.get("count", 1))
            i += 1
        elif kind in WRITES:
            end = i + 1
            while end < len(ops) and ops[end]["op"] in WRITES and ops[end]["sheet"] == name:
                end += 1
            write_run(sheet, ops[i:end], names)
            i = end
        else:
            raise RuntimeError("Operación desconocida: %s" % kind)


def run(job):
    import uno  # noqa: F401  (the bridge must be loaded before any com.sun.star import)
    fmt = job["format"].lower()
    if fmt not in FILTERS:
        raise RuntimeError("Formato de libro no soportado: %s" % fmt)
    work = tempfile.mkdtemp(prefix="qbx-calc-")
    profile = os.path.join(work, "perfil")
    pipe = "qbx_calc_%d" % os.getpid()
    procs = [start(profile, pipe)]
    doc = None
    desktop = None
    try:
        ctx = connect(profile, pipe, procs)
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        from com.sun.star.document.MacroExecMode import NEVER_EXECUTE
        from com.sun.star.document.UpdateDocMode import NO_UPDATE
        # Calc works on a copy of its own: the base, and its folder, are left as they are (no lock
        # file beside it either).
        base = os.path.join(work, "base" + os.path.splitext(job["base"])[1])
        shutil.copyfile(job["base"], base)
        doc = desktop.loadComponentFromURL(url(base), "_blank", 0, (
            prop("Hidden", True), prop("MacroExecutionMode", NEVER_EXECUTE),
            prop("UpdateDocMode", NO_UPDATE)))
        if doc is None or not hasattr(doc, "Sheets"):
            raise RuntimeError("No se pudo abrir el libro base como hoja de cálculo.")
        # One recalculation at the end, not one after every change.
        doc.enableAutomaticCalculation(False)
        doc.lockControllers()
        doc.addActionLock()
        apply(doc, job["ops"])
        doc.removeActionLock()
        doc.unlockControllers()
        doc.calculateAll()
        doc.storeToURL(url(job["output"]), (prop("FilterName", FILTERS[fmt]), prop("Overwrite", True)))
    finally:
        try:
            if doc is not None:
                doc.close(True)
        except Exception:
            pass
        try:
            if desktop is not None:
                desktop.terminate()
        except Exception:
            pass
        for proc in procs:
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        answer(False, "Uso: qbx_librocalc.py OPERACIONES.json")
        return 2
    try:
        import uno  # noqa: F401
    except ImportError:
        answer(False, "Falta el puente de Python de LibreOffice (paquete python3-uno).")
        return 1
    try:
        with open(sys.argv[1], encoding="utf-8") as f:
            job = json.load(f)
        run(job)
    except Exception as e:  # every failure is the caller's message, never a trace on a terminal
        text = getattr(e, "Message", "") or str(e) or e.__class__.__name__
        answer(False, text)
        return 1
    answer(True)
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    sys.exit(main())

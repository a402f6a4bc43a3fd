/*
 * Gathers edits to an Excel workbook as a list of JSON operations and, on saving, hands them to a
 * Python script that drives LibreOffice Calc. Abre must succeed first, since edits and saves
 * depend on the base path and active sheet it sets. The edit methods only append to FOperaciones,
 * each entry naming the sheet active at that moment, so selecting another sheet later does not
 * move it. GuardaComo writes a request file, runs the script under a time limit, reads its answer
 * and renames the finished temporary file onto the target. It keeps the operations, so they can be
 * saved again under another name.
 */
#include "qbx_libroedicion.h"

#include "qbx_lectorxlsx.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace qbx::xlsx {

namespace {

// Debian's interpreter, the one its Calc bridge (python3-uno) is built for.
constexpr char kPython[] = "/usr/bin/python3";
constexpr char kCalc[] = "/usr/lib/libreoffice/program/soffice.bin";
constexpr char kNombreScript[] = "qbx_librocalc.py";

bool falla(QString* Error, const QString& motivo) {
    if (Error)
        *Error = motivo;
    return false;
}

// The target's format, by its name.
QString formatoDestino(const QString& Archivo) {
    // Only the part after the last dot counts, in any letter case: "Lista.v2.XLSX" gives "xlsx".
    // The empty text for other endings makes GuardaComo refuse the target.
    const QString ext = QFileInfo(Archivo).suffix().toLower();
    if (ext == u"xlsx" || ext == u"xlsm" || ext == u"xls")
        return ext;
    return {};
}

// Stops the script and the Calc it started: they share the process group the script leads.
void terminaGrupo(const QProcess& p) {
    const qint64 pid = p.processId();
    // QProcess reports 0 once the process has ended, and kill with 0 would signal this program's
    // own group. The minus sign addresses a whole group: process 4321 becomes -4321.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
}

} // namespace

// The old state goes first, so a failed opening leaves no workbook: edits are then ignored and
// GuardaComo refuses. Operations queued for an earlier workbook are dropped too.
bool TLibroEdicion::Abre(const QString& Archivo, QString* Error) {
    FArchivo.clear();
    FHojas.clear();
    FActiva = -1;
    FOperaciones = QJsonArray();
    QString motivo;
    const std::optional<QStringList> hojas = NombresHojasArchivo(Archivo, &motivo);
    if (!hojas)
        return falla(Error, QStringLiteral("No se pudo abrir el libro %1: %2").arg(Archivo, motivo));
    FArchivo = QFileInfo(Archivo).absoluteFilePath();
    FHojas = *hojas;
    FActiva = FHojas.isEmpty() ? -1 : 0;
    return true;
}

bool TLibroEdicion::SeleccionaHoja(int Indice) {
    if (Indice < 0 || Indice >= FHojas.size())
        return false;
    FActiva = Indice;
    return true;
}

// Queues one operation for the active sheet, or nothing without one. A row or column of 0 and an
// undefined value are left out, which is how LimpiaHoja sends a bare "clear"; an empty text is
// still a value and is sent.
void TLibroEdicion::agrega(const char* Operacion, int Fila, int Columna, const QJsonValue& Valor) {
    if (FActiva < 0)
        return;
    QJsonObject op{{QStringLiteral("op"), QLatin1String(Operacion)}, {QStringLiteral("sheet"), FHojas[FActiva]}};
    if (Fila > 0)
        op.insert(QStringLiteral("row"), Fila);
    if (Columna > 0)
        op.insert(QStringLiteral("col"), Columna);
    if (!Valor.isUndefined())
        op.insert(QStringLiteral("value"), Valor);
    FOperaciones.append(op);
}

void TLibroEdicion::LimpiaHoja() {
    agrega("clear", 0, 0, QJsonValue(QJsonValue::Undefined));
}

// The coordinates are checked here because agrega would merely omit one that is not positive and
// queue a cell edit without its place.
void TLibroEdicion::EscribeNumero(int Fila, int Columna, double Valor) {
    if (Fila > 0 && Columna > 0)
        agrega("number", Fila, Columna, Valor);
}

void TLibroEdicion::EscribeTexto(int Fila, int Columna, const QString& Valor) {
    if (Fila > 0 && Columna > 0)
        agrega("text", Fila, Columna, Valor);
}

void TLibroEdicion::EscribeFormula(int Fila, int Columna, const QString& Formula) {
    if (Fila > 0 && Columna > 0)
        agrega("formula", Fila, Columna, Formula);
}

// One operation carries the whole request: Fila 25, Columnas 8 and Copias 3 queue a single
// "insertcopy" with row 25, cols 8 and count 3.
void TLibroEdicion::InsertaCopiaFila(int Fila, int Columnas, int Copias) {
    if (FActiva < 0 || Fila <= 0 || Columnas <= 0 || Copias <= 0)
        return;
    FOperaciones.append(QJsonObject{{QStringLiteral("op"), QStringLiteral("insertcopy")},
                                    {QStringLiteral("sheet"), FHojas[FActiva]},
                                    {QStringLiteral("row"), Fila},
                                    {QStringLiteral("cols"), Columnas},
                                    {QStringLiteral("count"), Copias}});
}

QString TLibroEdicion::Script() {
    // applicationDirPath needs a living application object; without one only the source tree path,
    // if built in, is tried.
    if (QCoreApplication::instance()) {
        const QString junto = QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(kNombreScript));
        if (QFileInfo::exists(junto))
            return junto;
    }
#ifdef QBX_LIBROCALC_FUENTE
    if (QFileInfo::exists(QStringLiteral(QBX_LIBROCALC_FUENTE)))
        return QStringLiteral(QBX_LIBROCALC_FUENTE);
#endif
    return {};
}

bool TLibroEdicion::MotorDisponible() {
    return QFileInfo::exists(QLatin1String(kCalc)) && QFileInfo::exists(QLatin1String(kPython)) && !Script().isEmpty();
}

bool TLibroEdicion::GuardaComo(const QString& Archivo, QString* Error, int EsperaMs) const {
    if (FArchivo.isEmpty())
        return falla(Error, QStringLiteral("No hay un libro abierto."));
    const QString formato = formatoDestino(Archivo);
    if (formato.isEmpty())
        return falla(
            Error,
            QStringLiteral("El archivo a generar debe ser un libro de Excel (.xlsx, .xlsm o .xls): %1").arg(Archivo));
    const QFileInfo destino(Archivo);
    if (destino.absoluteFilePath() == FArchivo)
        return falla(Error, QStringLiteral("El archivo a generar no puede ser el mismo libro base."));
    const QString script = Script();
    if (script.isEmpty() || !QFileInfo::exists(QLatin1String(kCalc)))
        return falla(Error, QStringLiteral("LibreOffice Calc no está instalado (paquetes libreoffice-calc-nogui y "
                                           "python3-uno); no se puede generar el libro."));

    // The copy is written beside the target under a name of its own and takes the target's name
    // only once it is whole.
    QTemporaryFile temporal(destino.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(destino.fileName())));
    // Opening creates the file and fixes its name, such as ".libro.xlsx.aB3dE9"; closing keeps
    // both for the script. Until auto-removal is switched off at the end, an early return deletes
    // the file.
    if (!temporal.open())
        return falla(
            Error, QStringLiteral("No se puede escribir en la carpeta de %1: %2").arg(Archivo, temporal.errorString()));
    temporal.close();
    QTemporaryDir trabajo;
    if (!trabajo.isValid())
        return falla(Error, QStringLiteral("No se pudo crear una carpeta temporal: %1").arg(trabajo.errorString()));
    const QString pedido = trabajo.filePath(QStringLiteral("operaciones.json"));
    {
        // The inner block closes f before the script starts, so no part of the request is still
        // buffered when it is read. The format is passed apart because the temporary name ends in
        // random letters.
        QFile f(pedido);
        const QJsonObject job{{QStringLiteral("base"), FArchivo},
                              {QStringLiteral("output"), temporal.fileName()},
                              {QStringLiteral("format"), formato},
                              {QStringLiteral("ops"), FOperaciones}};
        if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(job).toJson(QJsonDocument::Compact)) < 0)
            return falla(Error, QStringLiteral("No se pudo preparar el libro: %1").arg(f.errorString()));
    }

    QProcess p;
    p.setProgram(QLatin1String(kPython));
    p.setArguments({script, pedido});
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    // Calc gets its temporary profile beside the request, removed with it.
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("TMPDIR"), trabajo.path());
    p.setProcessEnvironment(entorno);
    // The script leads a process group of its own, Calc in it, so that a time-out stops both.
    p.setChildProcessModifier([] { ::setsid(); });
    p.start();
    if (!p.waitForStarted())
        return falla(Error, QStringLiteral("No se pudo iniciar LibreOffice: %1").arg(p.errorString()));
    const bool termino = p.waitForFinished(EsperaMs);
    // Does nothing after a normal end, when no process number is left; after a time-out it kills
    // the group.
    terminaGrupo(p);
    if (!termino) {
        // Gives the killed script up to five seconds to be collected before the temporary folder
        // is removed on return.
        p.waitForFinished(5000);
        return falla(
            Error,
            QStringLiteral("LibreOffice no terminó en %1 segundos; el libro no se generó.").arg(EsperaMs / 1000));
    }
    // Only the last output line is taken as the answer, so earlier lines do no harm. Empty output
    // still splits into one empty line, which parses to an empty object and counts as a failure.
    const QList<QByteArray> lineas = p.readAllStandardOutput().trimmed().split('\n');
    const QJsonObject respuesta = QJsonDocument::fromJson(lineas.last()).object();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || !respuesta.value(u"ok").toBool()) {
        // The reason is sought in the script's answer, then in the last line of its error output,
        // then in the exit code.
        QString motivo = respuesta.value(u"error").toString();
        if (motivo.isEmpty())
            motivo = QString::fromLocal8Bit(p.readAllStandardError()).trimmed().section(u'\n', -1);
        if (motivo.isEmpty())
            motivo = QStringLiteral("LibreOffice terminó con el código %1.").arg(p.exitCode());
        return falla(Error, QStringLiteral("No se pudo generar el libro: %1").arg(motivo));
    }
    // The file has existed since it was opened above, so only a size above 0 shows that something
    // was written.
    if (QFileInfo(temporal.fileName()).size() <= 0)
        return falla(Error, QStringLiteral("No se pudo generar el libro: LibreOffice no escribió el archivo."));
    // The temporary file was made for its owner alone; the workbook gets the target's rights, or
    // those of a new file.
    const QFileDevice::Permissions permisos =
        destino.exists()
            ? QFile::permissions(Archivo)
            : (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    QFile::setPermissions(temporal.fileName(), permisos);
    // std::rename replaces an existing target in one step, where QFile::rename would refuse it.
    if (std::rename(QFile::encodeName(temporal.fileName()).constData(), QFile::encodeName(Archivo).constData()) != 0)
        return falla(
            Error,
            QStringLiteral("No se pudo escribir %1: %2").arg(Archivo, QString::fromLocal8Bit(std::strerror(errno))));
    temporal.setAutoRemove(false);
    return true;
}

} // namespace qbx::xlsx

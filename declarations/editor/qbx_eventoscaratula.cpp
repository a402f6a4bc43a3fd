/*
 * Turns what the header's fields hold into the texts, selections and yes-or-no answers that the
 * form shows. The functions keep no state: the client table comes in as a callback, so each result
 * depends on the arguments and on what that callback finds.
 */
#include "qbx_eventoscaratula.h"

#include "qbx_dialogos.h"
#include "qbx_texts.h"
#include "qbx_trim.h"

#include <QtCore/QRegularExpression>

namespace qbx::declaraciones {

TCompletaRTN CompletaRTNExpImp(const QString& Texto, int UltimaTecla, const TBuscaCliente& Busca) {
    TCompletaRTN r;
    r.Texto = Texto;
    const bool borra = UltimaTecla == Qt::Key_Delete || UltimaTecla == Qt::Key_Backspace;
    if (Texto.length() <= 4 || borra) {
        // The name is emptied while erasing or typing the first characters, so no earlier client's
        // name stays beside a changed id.
        r.Nombre = qbx::trimBlanks(Texto).isEmpty() ? qbx::dialogos::kNoDefinido.toString() : QString();
        return r;
    }
    r.Busca = true;
    // An empty callback counts as no client found instead of throwing.
    const std::optional<TDatosCliente> cliente = Busca ? Busca(Texto) : std::nullopt;
    if (!cliente) {
        // A partial id without a match leaves the name empty, since more typing may still find
        // one.
        if (Texto.length() == kLongitudRTN)
            r.Nombre = kRTNNoExiste.toString();
        return r;
    }
    r.Encontrado = true;
    r.Texto = cliente->RTN;
    // With 6 characters typed and a 14-character id found, the selection starts at 6 and covers 8;
    // a fully typed id selects nothing.
    r.InicioSeleccion = int(Texto.length());
    r.LongitudSeleccion = int(cliente->RTN.length() - Texto.length());
    r.Nombre = cliente->Nombre;
    r.ConHint = true;
    return r;
}

QString DescripcionCodigo(TipoDescripcion Tipo, int Indice, const QString& Codigo, const QString& Descripcion) {
    const QString noDefinido = qbx::dialogos::kNoDefinido.toString();
    // Row 0 passes for Modalidad alone; the other kinds need row 1 or later.
    if (Tipo == TipoDescripcion::Modalidad ? Indice < 0 : Indice <= 0)
        return noDefinido;
    if (Tipo == TipoDescripcion::Pais && Codigo == u"XX")
        return kPaisesDiversos.toString();
    if (Tipo == TipoDescripcion::Aduana)
        return qbx::EliminaAduanaFromDesc(Descripcion);
    return Descripcion;
}

bool BuscaAgencia(const QString& Texto) {
    return Texto.length() == kLongitudRTN;
}

bool HabilitaReplicarAgencia(const QString& NombreAgencia) {
    return NombreAgencia == qbx::dialogos::kNoDefinido;
}

bool MuestraTipoCambioItems(int Indice, const QString& Codigo) {
    return Indice > 0 && !Codigo.isEmpty() && Codigo != u"USD";
}

QString NombreProveedorCaratula(const QString& Nombre) {
    return Nombre.left(35);
}

QString DireccionProveedorCaratula(const QString& Direccion) {
    return Direccion.left(50);
}

std::optional<QString> CorreoAPegar(const QString& Rtn, const TBuscaCliente& Busca) {
    const QString rtn = qbx::trimBlanks(Rtn);
    if (rtn.length() != kLongitudRTN || !Busca)
        return std::nullopt;
    const std::optional<TDatosCliente> cliente = Busca(rtn);
    if (!cliente || qbx::trimBlanks(cliente->Email).isEmpty())
        return std::nullopt;
    return cliente->Email;
}

QStringList LineasDatosAdicionales(const QString& Values) {
    QStringList lineas;
    // The two-character line end comes first in the pattern, so it splits once. Lines kept are not
    // trimmed.
    for (const QString& linea : Values.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))))
        if (!qbx::trimBlanks(linea).isEmpty())
            lineas << linea;
    return lineas;
}

} // namespace qbx::declaraciones

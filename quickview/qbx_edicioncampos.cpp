#include "qbx_edicioncampos.h"

#include "MathCtrl.h"
#include "dm_PluvexDec.h"
#include "dm_PluvexMan.h"
#include "frm_EzInput.h"
#include "qbx_dates.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"

#include <QtCore/QHash>
#include <QtCore/QSignalBlocker>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <variant>

namespace qbx::vistarapida {

namespace {

constexpr const char* kClase = "qbx::vistarapida";
constexpr int kLargoMemo = 60;                      // from this length on a text is edited on several lines
constexpr int kMuestraMemo = 50;                    // what the row shows of a text edited on several lines
constexpr int kLargoNotas = 500;                    // the notes column
const QString kRequestActual = QStringLiteral("0"); // the document as it stands, not a request's copy

// The item columns that make up a total of the declaration's header, and that total.
QString totalDeCabecera(const QString& Tabla, const QString& Columna) {
    if (Tabla != QLatin1String("DATDECL"))
        return {};
    static const QHash<QString, QString> totales{
        {QStringLiteral("PESOBRUTO"), QStringLiteral("PESOBRUTO")},
        {QStringLiteral("CANTBULTOS"), QStringLiteral("CANTIDADBULTOS")},
        {QStringLiteral("IMPORTEFOB"), QStringLiteral("TOTALFACTURA")},
        {QStringLiteral("IMPORTEFLETE"), QStringLiteral("TOTALFLETE")},
        {QStringLiteral("IMPORTESEGURO"), QStringLiteral("TOTALSEGURO")},
        {QStringLiteral("IMPORTEOGASTOS"), QStringLiteral("IMPORTEOGASTOS")},
    };
    return totales.value(Columna);
}

// "A = :A AND B = :B ..." over the given key columns.
QString condicion(const QStringList& Columnas) {
    QStringList partes;
    for (const QString& c : Columnas)
        partes << c + QStringLiteral(" = :") + c;
    return partes.join(QStringLiteral(" AND "));
}

// Only the request id is text; every other key column is a whole number.
std::optional<QVariant> valorClave(const QString& Columna, const QString& Valor) {
    if (Columna == QLatin1String("IDSOLICITUD"))
        return QVariant(Valor);
    bool ok = false;
    const int n = Valor.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return QVariant(n);
}

// Types capitals into a memo as the one-line edits do.
void escribeEnMayusculas(QPlainTextEdit* memo) {
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo] {
        const QString texto = memo->toPlainText();
        QString mayusculas = texto.toUpper();
        if (mayusculas == texto)
            return;
        // Some letters grow in capitals; the memo's limit holds all the same.
        mayusculas.truncate(TfrmEZInputMemo::kMaxLongitud);
        QTextCursor cursor = memo->textCursor();
        const int posicion = cursor.position();
        {
            const QSignalBlocker bloqueo(memo);
            memo->setPlainText(mayusculas);
        }
        cursor = memo->textCursor();
        cursor.setPosition(qMin(posicion, int(mayusculas.size())));
        memo->setTextCursor(cursor);
    });
}

// A date travels as the picker's day (TDateTime is a double too).
using TValorNuevo = std::variant<QString, qint32, double, QDateTime>;

// Shows the dialog of the row's kind with the current value; the value typed, none on cancel.
std::optional<TValorNuevo> pideValor(QWidget* Owner, const TlvVRapidaItem& Item) {
    switch (DialogoEdicion(Item)) {
    case TDialogoEdicion::Memo: {
        TfrmEZInputMemo d(Owner);
        d.lblValueName->setText(Item.FieldName);
        d.memValue->setPlainText(*Item.Valorstr);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValorNuevo(d.Valor());
    }
    case TDialogoEdicion::Linea: {
        TfrmEzInputStr d(Owner);
        d.lblValueName->setText(Item.FieldName);
        if (Item.MaxLength > 0)
            d.edStr->setMaxLength(Item.MaxLength);
        if (!Item.UpCase)
            d.edStr->setValidator(nullptr);
        d.edStr->setText(*Item.Valorstr);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValorNuevo(d.Valor());
    }
    case TDialogoEdicion::Fecha: {
        TfrmEZInputDate d(Owner);
        d.lblValueName->setText(Item.FieldName);
        d.dpFecha->setDate(qbx::toQDateTime(*Item.Valordate).date());
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValorNuevo(d.dpFecha->date().startOfDay());
    }
    case TDialogoEdicion::Importe: {
        TfrmEZInputDouble d(Owner);
        d.lblValueName->setText(Item.FieldName);
        d.edValue->setValue(*Item.Valordouble);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValorNuevo(d.Valor());
    }
    case TDialogoEdicion::Entero: {
        TfrmEzInputInt d(Owner);
        d.lblValueName->setText(Item.FieldName);
        d.edInteger->setValue(*Item.Valorint);
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return TValorNuevo(qint32(d.Valor()));
    }
    case TDialogoEdicion::Ninguno:
        break;
    }
    return std::nullopt;
}

// Stores the value through the store's operation of its kind; true once it is kept.
bool guarda(TdmPluvexDat& Dat, const TActualizacionCampo& a, const TValorNuevo& valor) {
    const int guardadas = std::visit(
        [&](const auto& v) -> int {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QDateTime>)
                return Dat.EjecutaQueryCampoF(a.Sentencias, v, a.Clave);
            else
                return Dat.EjecutaQueryCampo(a.Sentencias, v, a.Clave);
        },
        valor);
    return guardadas >= 0;
}

void escribe(const TlvVRapidaItem& Item, const TValorNuevo& valor) {
    if (const auto* s = std::get_if<QString>(&valor))
        *Item.Valorstr = *s;
    else if (const auto* i = std::get_if<qint32>(&valor))
        *Item.Valorint = *i;
    else if (const auto* d = std::get_if<double>(&valor))
        *Item.Valordouble = *d;
    else if (const auto* f = std::get_if<QDateTime>(&valor))
        *Item.Valordate = qbx::fromQDateTime(*f);
}

} // namespace

std::optional<TActualizacionCampo> ActualizacionCampo(const QString& Query, const QString& Tipo) {
    const std::optional<TDestinoCampo> destino = TDestinoCampo::Lee(Query);
    if (!destino)
        return std::nullopt;
    // Lee accepts only names of the fixed table, so these names are that table's own.
    const QString& tabla = destino->Tabla;
    const QString& columna = destino->Columna;
    TActualizacionCampo a;
    QStringList columnasClave;
    for (const auto& [nombre, texto] : destino->Clave) {
        const std::optional<QVariant> valor = valorClave(nombre, texto);
        if (!valor)
            return std::nullopt;
        a.Clave.append({nombre, *valor});
        columnasClave << nombre;
    }
    // An amount reaches the engine as a double and the engine fits it to the column, refusing what
    // does not fit; bound straight to a scaled column, the client library would wrap it silently.
    const QString valor =
        Tipo == QLatin1String("D") ? QStringLiteral("CAST(:VALUE AS DOUBLE PRECISION)") : QStringLiteral(":VALUE");
    a.Sentencias =
        QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %4").arg(tabla, columna, valor, condicion(columnasClave));
    const QString total = totalDeCabecera(tabla, columna);
    if (!total.isEmpty()) {
        // The header of the edited item's own version only: each version keeps its own items.
        const QString version =
            condicion({QStringLiteral("ANIOID"), QStringLiteral("NROID"), QStringLiteral("IDSOLICITUD")});
        a.Sentencias += QStringLiteral(";UPDATE DATDEC SET %1 = (SELECT SUM(%2) FROM DATDECL WHERE %3) WHERE %3")
                            .arg(total, columna, version);
    }
    return a;
}

TDialogoEdicion DialogoEdicion(const TlvVRapidaItem& Item) {
    if (Item.Tipo == QLatin1String("S") && Item.Valorstr)
        return Item.MaxLength >= kLargoMemo ? TDialogoEdicion::Memo : TDialogoEdicion::Linea;
    if (Item.Tipo == QLatin1String("F") && Item.Valordate)
        return TDialogoEdicion::Fecha;
    if (Item.Tipo == QLatin1String("D") && Item.Valordouble)
        return TDialogoEdicion::Importe;
    if (Item.Tipo == QLatin1String("I") && Item.Valorint)
        return TDialogoEdicion::Entero;
    return TDialogoEdicion::Ninguno;
}

QString TextoEditado(const TlvVRapidaItem& Item) {
    switch (DialogoEdicion(Item)) {
    case TDialogoEdicion::Memo:
        return Item.Valorstr->left(kMuestraMemo);
    case TDialogoEdicion::Linea:
        return *Item.Valorstr;
    case TDialogoEdicion::Fecha:
        return qbx::FormateaFecha(false, *Item.Valordate);
    case TDialogoEdicion::Importe:
        return qbx::FormateaDouble22(true, *Item.Valordouble);
    case TDialogoEdicion::Entero:
        return qbx::FormateaInteger(*Item.Valorint);
    case TDialogoEdicion::Ninguno:
        break;
    }
    return {};
}

bool RenombraNodo(const TResultadoEdicion& Resultado) {
    return Resultado.UnaLinea &&
           (Resultado.Campo == QStringLiteral("Descripción") || Resultado.Campo == QStringLiteral("Nro. Título"));
}

std::optional<TResultadoEdicion> EditaCampo(QWidget* Owner, TListaCampos& Lista, qsizetype Fila, TdmPluvexDat& Dat) {
    if (Fila < 0 || Fila >= Lista.Cantidad())
        return std::nullopt;
    const TlvVRapidaItem* item = Lista.Descriptor(Fila);
    if (!item || DialogoEdicion(*item) == TDialogoEdicion::Ninguno)
        return std::nullopt;
    std::optional<TActualizacionCampo> actualizacion;
    if (!item->Query.isEmpty()) {
        actualizacion = ActualizacionCampo(item->Query, item->Tipo);
        if (!actualizacion) {
            // Only a loader can give such a target; storing it anywhere would be a guess.
            qbx::platform::logError(kClase, "EditaCampo", QStringLiteral("Destino no válido: ") + item->Query);
            return std::nullopt;
        }
    }
    std::optional<TValorNuevo> valor;
    try {
        valor = pideValor(Owner, *item);
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), kTituloError.toString(), Owner);
        return std::nullopt;
    }
    if (!valor)
        return std::nullopt;
    if (actualizacion && !guarda(Dat, *actualizacion, *valor)) {
        qbx::MuestraError(Dat.LastError(), kTituloError.toString(), Owner);
        return std::nullopt;
    }
    escribe(*item, *valor);
    TResultadoEdicion r;
    r.Campo = item->FieldName;
    r.Texto = TextoEditado(*item);
    r.UnaLinea = DialogoEdicion(*item) == TDialogoEdicion::Linea;
    Lista.CambiaContenido(Fila, r.Texto);
    return r;
}

std::optional<QString> EditaNotas(QWidget* Owner, const TSituacionNotas& s) {
    const bool hayFila = (s.Pagina == TipoLista::Declaraciones && s.Declaracion && s.Dec) ||
                         (s.Pagina == TipoLista::DecValor && s.DeclaracionValor && s.Dec) ||
                         (s.Pagina == TipoLista::Manifiestos && s.Manifiesto && s.Man);
    if (!hayFila)
        return std::nullopt;
    TfrmEZInputMemo d(Owner);
    d.lblValueName->setText(QStringLiteral("NOTAS"));
    escribeEnMayusculas(d.memValue);
    d.memValue->setPlainText(s.TextoInicial.left(kLargoNotas));
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString texto = d.Valor();
    switch (*s.Pagina) {
    case TipoLista::Declaraciones:
        s.Declaracion->Observaciones = texto;
        s.Dec->ActualizaObsDatDec(texto, s.Declaracion->AnioId, s.Declaracion->NroId, kRequestActual);
        break;
    case TipoLista::DecValor:
        s.DeclaracionValor->Observaciones = texto;
        s.Dec->ActualizaObsDecVal(texto, s.DeclaracionValor->AnioId, s.DeclaracionValor->NroId);
        break;
    case TipoLista::Manifiestos:
        s.Manifiesto->Observaciones = texto;
        s.Man->ActualizaObsDatMan(texto, s.Manifiesto->AnioId, s.Manifiesto->NroId, kRequestActual);
        break;
    case TipoLista::Transitos:
        break;
    }
    return texto;
}

} // namespace qbx::vistarapida

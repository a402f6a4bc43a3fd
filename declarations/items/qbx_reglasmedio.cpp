/*
 * Works out which fields of a transport means the rules name, how each is judged and which
 * mandatory ones are still empty. The table kCampos drives both the field list and the rule
 * lookup, while CamposFaltantesMedio pairs names with the values of the means in tables of its own
 * and asks esObligatorio about each. The small helpers for plates and carrier ids stand apart and
 * use none of the rules.
 */
#include "qbx_reglasmedio.h"

#include "qbx_recordfields.h"

#include "qbx_trim.h"

namespace qbx::declaraciones {

namespace {

// The fields the rules name, in the order the editor applies them.
const char* const kCampos[] = {
    "transportista",     "paisConductor",    "nombreConductor", "docConductor",    "licenciaConductor",
    "nroContenedor",     "nroPrecinto",      "cantidadBultos",  "pesoBultos",      "matriculaTransporte",
    "nroEjesTransporte", "pesoTransporteKg", "marcaTransporte", "motorTransporte", "chasisTransporte",
    "matriculaRemolque", "nroEjesRemolque",  "pesoRemolqueKg",
};

// Only the exact code "O" counts; "F", "P" and an empty rule all let the field stay empty.
bool esObligatorio(const TDefItemMedioTransporte& reglas, const QString& nombre) {
    return ReglaCampoMedio(reglas, nombre) == QLatin1String("O");
}

} // namespace

const QList<TCampoMedio>& CamposMedio() {
    static const QList<TCampoMedio> campos = [] {
        // A name that is neither in this list nor the country falls through to Texto, so a new
        // numeric field in kCampos must be added here too. Of the 18 names, 6 become Numero, 1
        // Pais and 11 Texto.
        const QStringList numeros{QStringLiteral("cantidadBultos"),    QStringLiteral("pesoBultos"),
                                  QStringLiteral("nroEjesTransporte"), QStringLiteral("pesoTransporteKg"),
                                  QStringLiteral("nroEjesRemolque"),   QStringLiteral("pesoRemolqueKg")};
        QList<TCampoMedio> lista;
        for (const char* campo : kCampos) {
            const QString nombre = QString::fromLatin1(campo);
            TTipoCampoMedio tipo = TTipoCampoMedio::Texto;
            if (nombre == QLatin1String("paisConductor"))
                tipo = TTipoCampoMedio::Pais;
            else if (numeros.contains(nombre))
                tipo = TTipoCampoMedio::Numero;
            lista.append({nombre, tipo});
        }
        return lista;
    }();
    return campos;
}

// The name is matched against kCampos and the table's own literal is handed on, so an unknown name
// never reaches textField.
QString ReglaCampoMedio(const TDefItemMedioTransporte& Reglas, const QString& Nombre) {
    for (const char* campo : kCampos)
        if (Nombre == QLatin1String(campo))
            return qbx::textField(TDefItemMedioTransporte::RecordInfo(), &Reglas, campo);
    return {};
}

QStringList CamposFaltantesMedio(const TDefItemMedioTransporte& Reglas, const TItemMedioTransporte& Medio) {
    QStringList faltan;
    // These names must match kCampos letter for letter: a misspelt one would get an empty rule and
    // never be reported as missing.
    const std::pair<const char*, const QString*> textos[] = {
        {"transportista", &Medio.transportista},
        {"nombreConductor", &Medio.nombreConductor},
        {"docConductor", &Medio.docConductor},
        {"licenciaConductor", &Medio.licenciaConductor},
        {"nroContenedor", &Medio.nroContenedor},
        {"nroPrecinto", &Medio.nroPrecinto},
        {"matriculaTransporte", &Medio.matriculaTransporte},
        {"marcaTransporte", &Medio.marcaTransporte},
        {"motorTransporte", &Medio.motorTransporte},
        {"chasisTransporte", &Medio.chasisTransporte},
        {"matriculaRemolque", &Medio.matriculaRemolque},
    };
    for (const auto& [nombre, texto] : textos) {
        const QString campo = QString::fromLatin1(nombre);
        if (esObligatorio(Reglas, campo) && qbx::trimBlanks(*texto).isEmpty())
            faltan.append(campo);
    }
    if (esObligatorio(Reglas, QStringLiteral("paisConductor")) && qbx::trimBlanks(Medio.paisConductor).isEmpty())
        faltan.append(QStringLiteral("paisConductor"));
    const std::pair<const char*, double> numeros[] = {
        {"cantidadBultos", Medio.cantidadBultos},
        {"pesoBultos", Medio.pesoBultos},
        {"nroEjesTransporte", double(Medio.nroEjesTransporte)},
        {"pesoTransporteKg", Medio.pesoTransporteKg},
        {"nroEjesRemolque", double(Medio.nroEjesRemolque)},
        {"pesoRemolqueKg", Medio.pesoRemolqueKg},
    };
    for (const auto& [nombre, valor] : numeros) {
        const QString campo = QString::fromLatin1(nombre);
        // Zero is the only value taken as missing, so an entered 0 cannot be told from an
        // untouched field, while 0.5 passes.
        if (esObligatorio(Reglas, campo) && valor == 0)
            faltan.append(campo);
    }
    return faltan;
}

bool PlacaConsultable(const QString& Placa) {
    // Five characters fail, six pass.
    return Placa.size() > 5;
}

QString FiltroPlacaDuxel(const QString& Placa) {
    // A shorter plate is kept whole: "ABC12345" gives "ABC1234", and "AB123" stays as it is.
    return qbx::trimBlanks(Placa).left(7);
}

bool RtnTransportistaCompleto(const QString& Rtn) {
    return qbx::trimBlanks(Rtn).size() == 14;
}

} // namespace qbx::declaraciones

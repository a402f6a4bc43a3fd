/*
 * Ties the field names of a means of transport to their rules and reports which mandatory fields a
 * record leaves empty. One table maps each name to a member of the rules record; the field list is
 * built from it and rule lookups walk it. The missing-field check asks for the rule by name, then
 * tests the value as text or as number. The last three functions are separate tests and trims for
 * plates and the carrier's RTN.
 */
#include "qbx_reglasmedio.h"

#include "qbx_trim.h"

namespace qbx::declaraciones {

namespace {

using Regla = QString TDefItemMedioTransporte::*;

// Pairs a name with a pointer to member, not with a value, so one constant table serves whichever
// rules record is passed in.
struct ReglaDeCampo {
    const char* nombre;
    Regla regla;
};

// The order here is the order of CamposMedio. A name must be spelled as in the lists of
// CamposFaltantesMedio: one that differs finds no rule there and its field is never reported as
// missing.
const ReglaDeCampo kReglas[] = {
    {"transportista", &TDefItemMedioTransporte::transportista},
    {"paisConductor", &TDefItemMedioTransporte::paisConductor},
    {"nombreConductor", &TDefItemMedioTransporte::nombreConductor},
    {"docConductor", &TDefItemMedioTransporte::docConductor},
    {"licenciaConductor", &TDefItemMedioTransporte::licenciaConductor},
    {"nroContenedor", &TDefItemMedioTransporte::nroContenedor},
    {"nroPrecinto", &TDefItemMedioTransporte::nroPrecinto},
    {"cantidadBultos", &TDefItemMedioTransporte::cantidadBultos},
    {"pesoBultos", &TDefItemMedioTransporte::pesoBultos},
    {"matriculaTransporte", &TDefItemMedioTransporte::matriculaTransporte},
    {"nroEjesTransporte", &TDefItemMedioTransporte::nroEjesTransporte},
    {"pesoTransporteKg", &TDefItemMedioTransporte::pesoTransporteKg},
    {"marcaTransporte", &TDefItemMedioTransporte::marcaTransporte},
    {"motorTransporte", &TDefItemMedioTransporte::motorTransporte},
    {"chasisTransporte", &TDefItemMedioTransporte::chasisTransporte},
    {"matriculaRemolque", &TDefItemMedioTransporte::matriculaRemolque},
    {"nroEjesRemolque", &TDefItemMedioTransporte::nroEjesRemolque},
    {"pesoRemolqueKg", &TDefItemMedioTransporte::pesoRemolqueKg},
};

// Only the exact text "O" makes a field mandatory; an empty rule, another letter or an unknown
// name does not.
bool esObligatorio(const TDefItemMedioTransporte& reglas, const QString& nombre) {
    return ReglaCampoMedio(reglas, nombre) == QLatin1String("O");
}

} // namespace

const QList<TCampoMedio>& CamposMedio() {
    static const QList<TCampoMedio> campos = [] {
        // A name absent from this list, other than paisConductor, becomes a text field, so a new
        // numeric row in kReglas needs its name here too.
        const QStringList numeros{QStringLiteral("cantidadBultos"),    QStringLiteral("pesoBultos"),
                                  QStringLiteral("nroEjesTransporte"), QStringLiteral("pesoTransporteKg"),
                                  QStringLiteral("nroEjesRemolque"),   QStringLiteral("pesoRemolqueKg")};
        QList<TCampoMedio> lista;
        for (const ReglaDeCampo& r : kReglas) {
            const QString nombre = QString::fromLatin1(r.nombre);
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

// Compares names exactly, case included. An unknown name gives an empty rule, the same answer as a
// known field whose rule is empty.
QString ReglaCampoMedio(const TDefItemMedioTransporte& Reglas, const QString& Nombre) {
    for (const ReglaDeCampo& r : kReglas) {
        if (Nombre == QLatin1String(r.nombre))
            return Reglas.*(r.regla);
    }
    return {};
}

// The result lists the texts first, then the driver's country, then the numbers, so its order
// differs from that of CamposMedio. With "O" on pesoBultos and nroPrecinto and both empty, it
// gives nroPrecinto, pesoBultos.
QStringList CamposFaltantesMedio(const TDefItemMedioTransporte& Reglas, const TItemMedioTransporte& Medio) {
    QStringList faltan;
    // Holds pointers into Medio rather than copies, which is fine because the array does not
    // outlive the call.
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
    // The axle counts are widened to double so that one loop can test all the numbers.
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
        // Zero stands for "not filled in": a mandatory weight of 0 is reported, while 0.5 is not.
        if (esObligatorio(Reglas, campo) && valor == 0)
            faltan.append(campo);
    }
    return faltan;
}

// Takes six characters or more, counted as given, blanks included: "ABC123" passes and "ABC12"
// does not.
bool PlacaConsultable(const QString& Placa) {
    return Placa.size() > 5;
}

// Trims before cutting, so leading blanks do not use up the seven places: "  ABC12345" gives
// "ABC1234". A shorter plate comes back whole.
QString FiltroPlacaDuxel(const QString& Placa) {
    return qbx::trimBlanks(Placa).left(7);
}

// Checks the length alone; the 14 characters need not be digits.
bool RtnTransportistaCompleto(const QString& Rtn) {
    return qbx::trimBlanks(Rtn).size() == 14;
}

} // namespace qbx::declaraciones

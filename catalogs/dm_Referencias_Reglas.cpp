// Field-presence rules: which fields of a declaration (by regime) and of a manifest (by type)
// are mandatory ("O"), optional ("F") or not allowed ("P"), from the catalog tables JEN and
// JAN, and how a rule marks an editor's control.

#include "dm_Referencias.h"

#include "qbx_combocodigos.h"
#include "qbx_logger.h"
#include "qbx_transaccioncatalogo.h"

#include <QtSql/QSqlError>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateTimeEdit>
#include <QtWidgets/QDoubleSpinBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTextEdit>

#include <cstring>

namespace {

// One governed field: its name in the rule class, its default (null: none), its catalog code
// (null: no code governs it) and, for the declaration rules, its value for the free-zone
// transfer regimes "TMZL" and "TTZL" (null: the default stays).
struct Regla {
    // Must match the name of a text field in the rule class, letter case included. The functions
    // that apply a table dereference what campoTexto returns, so a misspelt name here is a null
    // pointer at run time and not a compile error.
    const char* campo;
    const char* omision;
    const char* codigo;
    // Read only by aplicaZonaLibre, which runs on the three declaration tables. The manifest
    // tables leave it null throughout.
    const char* zonaLibre;
};

// A row without a catalog code, such as "modalidad" or "comentario", cannot be changed by JEN.
// "domDestProv" has no default either, so it stays as the rule class creates it except in the
// free-zone regimes, where it becomes "P".
const Regla kCaratula[] = {
    {"regimen", "O", nullptr, nullptr},
    {"modalidad", "O", nullptr, "P"},
    {"aduana", "O", "CDDTBUR", nullptr},
    {"rucImpoExpo", "F", "CDDTIMPEXP", nullptr},
    {"rucEmpresa", "F", "CDDTAGR", nullptr},
    {"manifiestoCourrier", "F", "IDSO", "P"},
    {"docDestProv", "F", "CDDTFOD", "P"},
    {"nomDestProv", "F", "LDDTNOMFOD", "P"},
    {"domDestProv", nullptr, nullptr, "P"},
    {"nroPreimpreso", "F", "IEXT", nullptr},
    {"aduanaIngSal", "F", "CDDTBURDST", nullptr},
    {"paisOrigen", "F", "CDDTPAYORI", "P"},
    {"paisProcDestino", "F", "CDDTPAIDST", "P"},
    {"pesoBruto", "F", "QDDTPDSBRT", nullptr},
    {"cantidadBultos", "F", "QDDTBULTOS", nullptr},
    {"claseBultos", "F", "CDDTEMB", nullptr},
    {"canItems", "F", "NDDTART", nullptr},
    {"comentario", "F", nullptr, nullptr},
    {"entFinancieraMed", "F", "LDDTORG", "P"},
    {"condicionEntrega", "F", "CDDTIVA", "P"},
    {"divisaFactura", "F", "CDDTDEVFOB", "P"},
    {"totalFactura", "F", "MDDTFOB", "F"},
    {"cotDivFactura", "F", nullptr, "F"},
    {"divisaFlete", "F", "CDDTDEVFLE", "P"},
    {"totalFlete", "F", "MDDTFLE", "P"},
    {"divisaSeguro", "F", "CDDTDEVASS", "P"},
    {"totalSeguro", "F", "MDDTASS", "P"},
    {"totalOGastos", "F", "MDDTFRAIS", "P"},
    {"totalAlmacenaje", "F", "MDDTEMMA", "P"},
    {"formaPagoFac", "F", "CDDTMODPAG", "P"},
    {"porcInteresFac", "F", "NDDTPOURINT", "P"},
    {"motivoSusp", "F", "CDDTMOT", "P"},
    {"plazo", "F", "NDDTDELAI", "P"},
    {"depAlmacenamiento", "F", "CDDTENTREP", "P"},
    {"aduanaTransitoDest", "F", "CDDTTRADST", "P"},
    {"depositoTransitoDest", "F", "CDDTDEPDST", "P"},
    {"rutaTransito", "F", "CDDTCODROU", "P"},
};

// For the free-zone regimes a row here either turns into "P" or keeps its default; "descripcion",
// for example, stays at "F".
const Regla kItem[] = {
    {"nroItem", "F", nullptr, nullptr},
    {"tipoItem", "F", "CARTTYP", "P"},
    {"posArancelaria", "F", "IESPNCE", nullptr},
    {"tituloCourrier", "F", "NROTITCOUR", "P"},
    {"idMatrizInsumos", "F", "CARTMATRICE", "P"},
    {"nroItemAsoc", "F", "NARTPRDFIN", "P"},
    {"decACancelar", "F", "IDDTAPU", nullptr},
    {"nroItemACancelar", "F", "NARTAPU", nullptr},
    {"pesoNeto", "F", "QARTKGRNET", nullptr},
    {"pesoBruto", "F", "QARTKGRBRT", nullptr},
    {"cantBultos", "F", "QARTBUL", nullptr},
    {"paisOrigen", "F", "CARTPAYORI", nullptr},
    {"paisProcDestino", "F", "CARTPAYPRC", "P"},
    {"paisAdquisicion", "F", "CARTPAYACQ", "P"},
    {"estadoMercancia", "F", "CARTETAMRC", "P"},
    {"uniComercial", "F", "CARTUNTDCL", nullptr},
    {"cantComercial", "F", "QARTUNTDCL", nullptr},
    {"uniEstadistica", "F", "CARTUNTEST", "P"},
    {"cantEstadistica", "F", "QARTUNTEST", "P"},
    {"importeFOB", "F", "MARTFOB", nullptr},
    {"importeFlete", "F", "MARTFLE", "P"},
    {"importeSeguro", "F", "MARTASS", "P"},
    {"importeOGastos", "F", "MARTFRAI", "P"},
    {"importeAlmacenaje", "F", "MARTEMMA", "P"},
    {"ajusteAIncluir", "F", "MARTAJUINC", "P"},
    {"ajusteADeducir", "F", "MARTAJUDED", "P"},
    {"descripcion", "F", "LARTDESIG", nullptr},
    {"comentario", "F", "CARTOBS", "P"},
    {"cuotaArancelaria", "F", "CARTQUOTE", "P"},
    {"convenioPerfActivo", "F", "CARTCONV", "P"},
    {"nroExoneracionAdu", "F", "NARTEXO", "P"},
    {"nroResolucion", "F", "NRORESOL", "P"},
    {"preciounitario", "F", nullptr, nullptr},
};

// Each field here has a code, so JEN can change them all. Some free-zone values repeat the
// default, as the "O" of "cantidadBultos" does, and have the same effect as null.
const Regla kMedios[] = {
    {"matriculaTransporte", "O", "MTMATTRANS", nullptr},
    {"transportista", "O", "MTTRANS", "P"},
    {"nroContenedor", "O", "MTNROCONT", "P"},
    {"matriculaRemolque", "F", "MTMATREM", "P"},
    {"nroEjesTransporte", "F", "MTNROEJESTR", "P"},
    {"nroPrecinto", "O", "MTNROPREC", nullptr},
    {"pesoTransporteKg", "F", "MTPESOTRANS", "P"},
    {"marcaTransporte", "O", "MTMARCTRANS", nullptr},
    {"motorTransporte", "O", "MTMTRTRANS", nullptr},
    {"chasisTransporte", "O", "MTCHSTRANS", nullptr},
    {"nroEjesRemolque", "F", "MTNROEJEREM", "P"},
    {"pesoRemolqueKg", "F", "MTPESOREM", "P"},
    {"nombreConductor", "O", "MTNOMCOND", nullptr},
    {"docConductor", "O", "MTDOCCOND", "P"},
    {"paisConductor", "O", "MTPAICOND", "P"},
    {"licenciaConductor", "O", "MTLICCOND", nullptr},
    {"cantidadBultos", "O", "MTCANTBULT", "O"},
    {"pesoBultos", "O", "MTPESOBULT", "O"},
};

// These fields sit directly in TDefDatMan, while the title, line and container tables below
// describe the objects nested in it.
const Regla kManifiesto[] = {
    {"identificador", "F", nullptr, nullptr},
    {"tipoManifiesto", "O", nullptr, nullptr},
    {"idDeclarante", "O", nullptr, nullptr},
    {"aduana", "O", "CDSOCODBUR", nullptr},
    {"refExterna", "F", "IDSOEXT", nullptr},
    {"transportista", "F", "LDSOTRN", nullptr},
    {"fechaArvSalTrn", "F", "DDSOARVDPT", nullptr},
    {"paisTrn", "F", "CDSONTN", nullptr},
    {"matriculaTrn", "F", "LDSOIMM", nullptr},
    {"nroVueloTrn", "F", "CDSONROVOL", nullptr},
    {"nomMedioTrn", "F", "LDSONAV", nullptr},
    {"paisPartidaTrn", "F", "CDSOORITRN", nullptr},
    {"paisProcedenciaTrn", "F", "CDSOPRVDTN", nullptr},
    {"paisDestinoTrn", "F", "CDSODESTRN", nullptr},
    {"agenteNavegacion", "F", "LDSOAGNAV", nullptr},
    {"lugarExpedicion", "F", "LDSOEXP", nullptr},
    {"fechaExpedicion", "F", "DDSOEXP", nullptr},
    {"indDesconsolidacion", "F", "TDSOMANDES", nullptr},
    {"manConsolidado", "F", "IDSOMADRE", nullptr},
    {"tituloConsolidado", "F", "CDSOTITGRP", nullptr},
    {"fechaDesconsolidacion", "F", nullptr, nullptr},
    {"tipoUnidadTrn", "F", "CDSOTYPTRN", nullptr},
    {"modeloTrn", "F", "CDSOMODTRN", nullptr},
    {"marcaTrn", "F", "CDSOMARTRN", nullptr},
    {"matriculaRem", "F", "CDSOIMMREM", nullptr},
    {"comentario", "F", "LDSOCMT", nullptr},
};

// The prefix and the number are the only fields of a title that are mandatory by default.
const Regla kTitulo[] = {
    {"prefijo", "O", "CCTITPFXTIT", nullptr},         {"nroTitulo", "O", "CTITCRPZN1", nullptr},
    {"fechaEmbarque", "F", "DTITEMB", nullptr},       {"indTrasbordo", "F", "TTITINDTRA", nullptr},
    {"indConsolidado", "F", "TTITIETGRP", nullptr},   {"nomExpedidor", "F", "LTITEXP", nullptr},
    {"nomConsignatario", "F", "LTITDSTMAR", nullptr}, {"aNotificar", "F", "LTITNTF", nullptr},
    {"importeFlete", "F", "MTITFLE", nullptr},        {"valorFOB", "F", "MTITFOB", nullptr},
    {"importeOGastos", "F", "MTITFRAI", nullptr},     {"indFraccionado", "F", "TTITINDFRA", nullptr},
    {"manFracionado", "F", "ITITDSOFRA", nullptr},    {"rucExportador", "F", "CTITDOCEXP", nullptr},
    {"indTitMasterCou", "F", "TTITINDCOU", nullptr},  {"CategoriaEnvioCou", "F", "CTITCATCOU", nullptr},
    {"MontoSeguroCou", "F", "MTITMONSEG", nullptr},   {"comentario", "F", "LTITCMT", nullptr},
    {"declaracionExpo", "F", "ITDEDDTEXP", nullptr},
};

// "nroLinea" has no code, so the line number stays mandatory whatever JAN says.
const Regla kLinea[] = {
    {"nroLinea", "O", nullptr, nullptr},
    {"marcas", "O", "LLDSNUMCLS", nullptr},
    {"claseBulto", "O", "CLDSNATEMB", nullptr},
    {"cantidad", "O", "NLDSNBRCLS", nullptr},
    {"cantidadParcial", "F", "NLDSNBRPAR", nullptr},
    {"descripcion", "F", "LLDSNATMRC", nullptr},
    {"estadoMercancia", "F", "CLDSETAT", nullptr},
    {"manipuleoEsp", "F", "CLDSSMAN", nullptr},
    {"pesoBruto", "F", "NLDSMSRBRT", nullptr},
    {"unidadPeso", "F", "TLDSUNTMSR", nullptr},
    {"volumen", "F", "NLDSCUBAG", nullptr},
    {"comentario", "F", "LLDSCMT", nullptr},
};

// No row has a code, so the container rules are the same for all manifest types, and GetDefDatMan
// does not look for catalog codes in this table.
const Regla kContenedor[] = {
    {"nroContenedor", "O", nullptr, nullptr}, {"indicadorVacio", "F", nullptr, nullptr},
    {"dimensiones", "F", nullptr, nullptr},   {"tipoCarga", "F", nullptr, nullptr},
    {"nroPrecinto", "F", nullptr, nullptr},
};

// The text field of that name in a rule object (all the rule fields are texts).
QString* campoTexto(const qbx::RecordInfo& info, void* registro, const char* nombre) {
    // The field list ends at an entry with a null name. A field that has the right name but
    // another kind is passed over, since the cast below holds only for QString members.
    for (const qbx::FieldInfo* f = info.fields; f->name; ++f)
        if (f->kind == qbx::FieldKind::S && std::strcmp(f->name, nombre) == 0)
            return static_cast<QString*>(f->member(registro));
    // Reached when no text field has that name; the callers do not test for it, so the names in
    // the tables must be right.
    return nullptr;
}

// The table is taken as a reference to an array, so its length comes from its type and a new row
// is picked up without changing a count. A null default leaves the field as the class created it.
template <class T, size_t N> void aplicaOmisiones(T& reglas, const Regla (&tabla)[N]) {
    for (const Regla& r : tabla)
        if (r.omision)
            *campoTexto(T::RecordInfo(), &reglas, r.campo) = QString::fromLatin1(r.omision);
}

// Has to run after aplicaOmisiones, because it overwrites only the rows that have a free-zone
// value: "modalidad" goes from "O" to "P", while "aduana" keeps its "O".
template <class T, size_t N> void aplicaZonaLibre(T& reglas, const Regla (&tabla)[N]) {
    for (const Regla& r : tabla)
        if (r.zonaLibre)
            *campoTexto(T::RecordInfo(), &reglas, r.campo) = QString::fromLatin1(r.zonaLibre);
}

// The field governed by a catalog code takes the row's presence code unchanged.
template <class T, size_t N>
bool aplicaFila(T& reglas, const Regla (&tabla)[N], const QString& codigo, const QString& presencia) {
    // The presence text is stored without checking it against "O", "F" and "P"; VerificaControl
    // does nothing for a value it does not know.
    for (const Regla& r : tabla) {
        // The null test must come first: a null QLatin1String equals an empty text, so a row with
        // an empty code would otherwise match the first field that has no code. For example, the
        // pair ("CDDTBUR", "F") turns the mandatory "aduana" into an optional one.
        if (r.codigo && codigo == QLatin1String(r.codigo)) {
            *campoTexto(T::RecordInfo(), &reglas, r.campo) = presencia;
            // Stops at the first match, which lets the callers chain tables with ||. A code should
            // therefore stand in one table only, since a second one would not be reached.
            return true;
        }
    }
    return false;
}

// emplace creates the three optional parts, and the later steps dereference them without a test. A
// rule set for a declaration must therefore start from this function.
TDefDatDec reglasDecPorOmision(const QString& Regimen) {
    TDefDatDec def;
    def.Regimen = Regimen;
    aplicaOmisiones(def.Caratula.emplace(), kCaratula);
    aplicaOmisiones(def.Item.emplace(), kItem);
    aplicaOmisiones(def.MediosTransporte.emplace(), kMedios);
    return def;
}

// Builds the nested title, line and container objects together with their defaults, so
// GetDefDatMan can dereference them directly. The title reference points into def and is used only
// while def is in place.
TDefDatMan reglasManPorOmision() {
    TDefDatMan def;
    aplicaOmisiones(def, kManifiesto);
    TDefDatManT& titulo = def.Titulo.emplace();
    aplicaOmisiones(titulo, kTitulo);
    aplicaOmisiones(titulo.Linea.emplace(), kLinea);
    aplicaOmisiones(titulo.Contenedor.emplace(), kContenedor);
    return def;
}

// Transit regimes ("8…") and exports leave the transit destination optional, whatever the
// catalog says.
void aplicaTransito(TDefDatDec& def, const QString& Regimen, const QString& ATipo) {
    // Has to run after the catalog rows, because it undoes what they set for these two fields.
    // Either condition is enough: regime "8100" of any type, or type "E" with any regime that gets
    // this far.
    if (Regimen.startsWith(QLatin1Char('8')) || ATipo == QLatin1String("E")) {
        def.Caratula->aduanaTransitoDest = QStringLiteral("F");
        def.Caratula->depositoTransitoDest = QStringLiteral("F");
    }
}

} // namespace

// Starts from the defaults and then takes one of three ways: regime "0001" keeps them, the
// free-zone regimes apply their fixed column, and the others read JEN and then the transit rule.
// ATipo matters only in the last case.
TDefDatDec TdmReferencias::GetDefDatDec(const QString& Regimen, const QString& ATipo) {
    QBX_TRACE("TdmReferencias", "GetDefDatDec");
    TDefDatDec def = reglasDecPorOmision(Regimen);
    if (Regimen == QLatin1String("0001"))
        return def;
    // Returns before the catalog and the transit rule, so the transit destination stays "P" here
    // even for type "E".
    if (Regimen == QLatin1String("TMZL") || Regimen == QLatin1String("TTZL")) {
        aplicaZonaLibre(*def.Caratula, kCaratula);
        aplicaZonaLibre(*def.Item, kItem);
        aplicaZonaLibre(*def.MediosTransporte, kMedios);
        return def;
    }
    // Kept outside the block so that the message is shown after the query and the transaction have
    // ended, and not while the user's answer would hold them open.
    QString error;
    {
        CatalogReadTransaction t(*this);
        CatalogQuery q = CreateQuery(QStringLiteral("SELECT CJENREF,CJENPRES FROM JEN WHERE CJEN = :CJEN"));
        q.addBindValue(Regimen);
        if (!q.exec()) {
            error = q.lastError().text();
        } else {
            while (q.next()) {
                const QString codigo = q.value(0).toString();
                const QString presencia = q.value(1).toString();
                // The || chain is used for its order and not for its result: the next table is
                // tried only if the previous one does not know the code. A code found in none of
                // the three is ignored.
                aplicaFila(*def.Caratula, kCaratula, codigo, presencia) ||
                    aplicaFila(*def.Item, kItem, codigo, presencia) ||
                    aplicaFila(*def.MediosTransporte, kMedios, codigo, presencia);
            }
        }
    }
    if (!error.isEmpty()) {
        // Part of a rule set is a wrong rule set: the editor works with the defaults and the
        // user learns that the catalog could not be read.
        def = reglasDecPorOmision(Regimen);
        reportaError(error);
    }
    aplicaTransito(def, Regimen, ATipo);
    return def;
}

// Works like GetDefDatDec, but over JAN and without special types: each manifest type begins with
// the same defaults and differs only by its catalog rows.
TDefDatMan TdmReferencias::GetDefDatMan(const QString& TipoMan) {
    QBX_TRACE("TdmReferencias", "GetDefDatMan");
    TDefDatMan def = reglasManPorOmision();
    QString error;
    {
        CatalogReadTransaction t(*this);
        CatalogQuery q = CreateQuery(QStringLiteral("SELECT CJANREF,CJANPRES FROM JAN WHERE CJAN = :CJAN"));
        q.addBindValue(TipoMan);
        if (!q.exec()) {
            error = q.lastError().text();
        } else {
            // Refers to the inside of def, so it must not be used once def is replaced after an
            // error; its block ends before that.
            TDefDatManT& titulo = *def.Titulo;
            while (q.next()) {
                const QString codigo = q.value(0).toString();
                const QString presencia = q.value(1).toString();
                // The same first-match chain, from the manifest down to the line. Containers are
                // left out because their table has no codes.
                aplicaFila(def, kManifiesto, codigo, presencia) || aplicaFila(titulo, kTitulo, codigo, presencia) ||
                    aplicaFila(*titulo.Linea, kLinea, codigo, presencia);
            }
        }
    }
    if (!error.isEmpty()) {
        def = reglasManPorOmision();
        reportaError(error);
    }
    return def;
}

// ---- applying a rule to a control ----

namespace {

// setColor without a colour group also covers the disabled group, which is the one painted once
// the widget is off. Nothing in VerificaControl reverses this, so a control keeps its grey look
// until other code restores it.
void grisDeshabilitado(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    w->setPalette(p);
    w->setEnabled(false);
}

// AEdit and ALabel count only for a code-and-description combo. AClearValue decides whether text
// and numbers are emptied; a combo loses its selection in either case, and a date keeps its value.
// A control of a class not listed here is left as it is.
void prohibe(QWidget* Control, QWidget* AEdit, QLabel* ALabel, bool AClearValue) {
    // A subclass takes the row of the first class it belongs to, so the code-and-description
    // combo comes before the plain combo, and the date edit before the numeric edits.
    if (auto* edit = qobject_cast<QLineEdit*>(Control)) {
        grisDeshabilitado(edit);
        // Without AClearValue the old text stays readable in the disabled field.
        if (AClearValue)
            edit->clear();
    } else if (auto* columnas = qobject_cast<TComboCodigos*>(Control)) {
        grisDeshabilitado(columnas);
        // This branch does not ask for AClearValue: the selection and the typed text both go,
        // because a code left behind would still count as the field's content.
        columnas->setCurrentIndex(-1);
        if (columnas->isEditable())
            columnas->setEditText(QString());
        if (AEdit)
            grisDeshabilitado(AEdit);
        if (ALabel)
            ALabel->hide();
    } else if (auto* combo = qobject_cast<QComboBox*>(Control)) {
        grisDeshabilitado(combo);
        combo->setCurrentIndex(-1);
        // The selection has already been dropped above; only text typed by hand depends on
        // AClearValue.
        if (AClearValue && combo->isEditable())
            combo->setEditText(QString());
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(Control)) {
        grisDeshabilitado(memo);
        if (AClearValue)
            memo->clear();
    } else if (auto* memo2 = qobject_cast<QTextEdit*>(Control)) {
        grisDeshabilitado(memo2);
        if (AClearValue)
            memo2->clear();
    } else if (auto* fecha = qobject_cast<QDateTimeEdit*>(Control)) {
        // Greyed only. The date edit keeps showing its date, so whoever reads the control must go
        // by the rule and not by the value.
        grisDeshabilitado(fecha);
    } else if (auto* entero = qobject_cast<QSpinBox*>(Control)) {
        grisDeshabilitado(entero);
        if (AClearValue) {
            // The order matters: clear() empties only the shown text, and a later setValue could
            // write a number back. setValue also respects the control's range, so with a minimum
            // of 5 the value becomes 5 while the field looks empty.
            entero->setValue(0);
            entero->clear();
        }
    } else if (auto* decimal = qobject_cast<QDoubleSpinBox*>(Control)) {
        grisDeshabilitado(decimal);
        if (AClearValue) {
            // As with the whole numbers: first the value, then the shown text.
            decimal->setValue(0);
            decimal->clear();
        }
    }
}

// Only shows a hint and stops nobody from leaving the field empty. The placeholder disappears as
// soon as the control has text.
void marcaObligatorio(QWidget* Control, QLabel* ALabel) {
    const QString obligatorio = QStringLiteral("OBLIGATORIO");
    if (auto* edit = qobject_cast<QLineEdit*>(Control)) {
        edit->setPlaceholderText(obligatorio);
    } else if (qobject_cast<TComboCodigos*>(Control)) {
        // A code-and-description combo is marked through its label, which prohibe hides. Without a
        // label this control gets no mark.
        if (ALabel)
            ALabel->show();
    } else if (auto* combo = qobject_cast<QComboBox*>(Control)) {
        // An editable combo shows the hint in its line edit. One that is not editable has no line
        // edit, and its own placeholder shows while no row is selected.
        if (combo->lineEdit())
            combo->lineEdit()->setPlaceholderText(obligatorio);
        else
            combo->setPlaceholderText(obligatorio);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(Control)) {
        memo->setPlaceholderText(obligatorio);
    } else if (auto* memo2 = qobject_cast<QTextEdit*>(Control)) {
        memo2->setPlaceholderText(obligatorio);
    } else if (qobject_cast<QDateTimeEdit*>(Control)) {
        // a date always shows a value
    } else if (auto* numero = qobject_cast<QAbstractSpinBox*>(Control)) {
        // The spin box keeps its line edit behind a protected method, so it is looked up among the
        // children. The hint is visible only while the box has no text.
        if (auto* texto = numero->findChild<QLineEdit*>())
            texto->setPlaceholderText(obligatorio);
    }
}

} // namespace

// Takes a presence code from the rule objects and marks one control by it. "P" acts for any
// TipoForma, while "O" marks the control only when TipoForma is 1 or 2. "F", an empty text and
// other values change nothing, and an earlier mark is not removed.
void TdmReferencias::VerificaControl(QWidget* Control, QLabel* ALabel2, const QString& Tipo, int TipoForma,
                                     QWidget* AEdit, QLabel* ALabel, bool AClearValue) {
    if (!Control)
        return;
    if (Tipo == QLatin1String("P")) {
        // ALabel2 is dimmed along with a control of any class, whereas ALabel is hidden or shown
        // only for a code-and-description combo.
        if (ALabel2)
            ALabel2->setEnabled(false);
        prohibe(Control, AEdit, ALabel, AClearValue);
    } else if (Tipo == QLatin1String("O") && (TipoForma == 1 || TipoForma == 2)) {
        marcaObligatorio(Control, ALabel);
    }
}

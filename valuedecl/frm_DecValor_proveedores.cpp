// TfrmDecValor: the supplier list, its commands, the declaration handed out, printing and saving.

#include "frm_DecValor.h"

#include "Globales_Clonas.h"
#include "dm_Globales.h"
#include "dm_Globales_CargaCampos.h"
#include "dm_Globales_vinculos.h"
#include "dm_PluvexDec.h"
#include "dm_Referencias.h"
#include "dm_ReportesDec.h"
#include "frm_CampoValor.h"
#include "frm_Declaracion.h"
#include "frm_EzInput.h"
#include "frm_Proveedor.h"
#include "qbx_datetime.h"
#include "qbx_dialogos.h"
#include "qbx_error.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"
#include "qbx_numbers.h"
#include "qbx_texts.h"
#include "qbx_trim.h"

#include <QtCore/QSignalBlocker>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <cmath>
#include <memory>

namespace {

// Keeps the visible rows and FProvedores in step: one row number indexes both, and FLastIndexProv
// holds the selected row or -1. A command changes the list, redraws the rows it touched and goes
// through lvProvedoresSelectItem, which works out the buttons and the quick view again. Changes
// clear the saved mark; btnSalvarClick gathers the header and the suppliers into a new TDecVal,
// stores it and hands it to CargaDecVal. The functions in qbx::decvalor hold the rules and touch
// no widgets.
constexpr const char* kClaseDecValorProv = "TfrmDecValor";

TDateTime ahoraProveedores() {
    return qbx::fromQDateTime(QDateTime::currentDateTime());
}

// Amounts of a column are summed as whole ten-thousandths, so that many invoices add up exactly.
qint64 escalado(const std::optional<TDouble>& monto) {
    // Rounding each amount before adding keeps binary fractions out of the sums: 0.1 and 0.2
    // become 1000 and 2000, together exactly 3000. A missing amount counts as 0.
    return monto ? std::llround(monto->Valor * 10000.0) : 0;
}

QString montoTexto(qint64 escalado) {
    return qbx::formatFloat(u"#,##0.00", double(escalado) / 10000.0);
}

} // namespace

namespace qbx::decvalor {

void RenumeraProveedores(QList<TProveedor>& AProvedores, TDateTime AAhora) {
    for (int i = 0; i < AProvedores.size(); ++i) {
        TProveedor& p = AProvedores[i];
        p.ProvId = i + 1;
        p.FechaAlta = AAhora;
        for (int j = 0; j < p.Facturas.size(); ++j) {
            TFactura& f = p.Facturas[j];
            // The parent's number is repeated at each level, so the third item of the second
            // supplier's first invoice ends up with 2, 1, 3.
            f.ProvId = i + 1;
            f.FactId = j + 1;
            for (int k = 0; k < f.Items.size(); ++k) {
                TItemDecValor& it = f.Items[k];
                it.ProvId = i + 1;
                it.FactId = j + 1;
                it.NroItem = k + 1;
            }
        }
    }
}

TProveedor DuplicaProveedor(const TProveedor& AOrigen, TDateTime AAhora) {
    TProveedor copia = qbx::ClonaTProvedor(AOrigen);
    // The cut comes after the suffix is added, so a name of 99 characters gains just "_" and one
    // of 100 stays as it is.
    copia.Setnombre((AOrigen.nombre + QStringLiteral("_CP")).left(100));
    // Without a DEVA number the copy can be deleted, and its send button reads "Registrar".
    copia.idDva.clear();
    // A supplier with an association opens read-only and cannot be validated; clearing it makes
    // the copy editable.
    copia.IdDecAsoc.clear();
    copia.NumId = 0;
    copia.FechaRegistro = 0;
    copia.FechaDecAsoc = 0;
    copia.FechaAlta = AAhora;
    // The copy's invoices went into no customs declaration yet.
    for (TFactura& f : copia.Facturas) {
        f.AnioIdDec = 0;
        f.NroIdDec = 0;
    }
    return copia;
}

TProveedor ProveedorEditado(const TProveedor& AAnterior, TProveedor ANuevo) {
    // The replaced row is the source of the number and date, whatever the editor returned in these
    // fields.
    ANuevo.idDva = AAnterior.idDva;
    ANuevo.FechaRegistro = AAnterior.FechaRegistro;
    // BotonesProveedor grants Registrar at status 1 alone, so an edited supplier cannot be sent
    // until its status changes.
    ANuevo.Estatus = 0;
    return ANuevo;
}

QStringList TextosFilaProveedor(const TProveedor& AProveedor,
                                const std::function<QString(const QString&)>& NombreAduana) {
    QStringList t;
    t.reserve(kColumnasProveedor);
    // The texts must follow the order of ColumnaProveedor, because ModificaItemProveedor uses each
    // position as the column number.
    t << qbx::EliminaAduanaFromDesc(NombreAduana(AProveedor.idAduanaIngreso))
      << qbx::EliminaAduanaFromDesc(NombreAduana(AProveedor.idAduanaDespacho))
      << qbx::toQDateTime(AProveedor.FechaAceptacion).toString(QStringLiteral("dd/MM/yyyy")) << AProveedor.idDva
      << AProveedor.IdDecAsoc << AProveedor.nombre << QString::number(AProveedor.Facturas.size());
    // Currency and delivery terms come from the first invoice alone, while the amounts below are
    // summed over the whole list. Without invoices both texts are empty.
    const TFactura* primera = AProveedor.Facturas.isEmpty() ? nullptr : &AProveedor.Facturas.first();
    t << (primera ? primera->Divisa : QString()) << (primera ? primera->IncoTerms : QString());
    qint64 factura = 0, flete = 0, seguro = 0;
    for (const TFactura& f : AProveedor.Facturas) {
        // An invoice without value details still counts in the invoice column but adds nothing to
        // the amounts.
        if (!f.DetValorAdu)
            continue;
        factura += escalado(f.DetValorAdu->importeFactura);
        flete += escalado(f.DetValorAdu->importeTransporte);
        seguro += escalado(f.DetValorAdu->importeSeguro);
    }
    // The total is taken from the unrounded sums, so it may differ from the sum of the shown
    // columns: 1.004 and 1.004 show as 1.00 and 1.00, with a total of 2.01.
    t << montoTexto(factura) << montoTexto(flete) << montoTexto(seguro) << montoTexto(factura + flete + seguro);
    return t;
}

TBotonesProveedor BotonesProveedor(const TProveedor* AProveedor, int ATipo) {
    TBotonesProveedor b;
    // With no row selected the defaults stand: every command off and the text "Registrar".
    if (!AProveedor)
        return b;
    const bool edita = ATipo != 3;
    // Eliminar is granted only in the other branch, so a supplier that has a DEVA number can never
    // be deleted, in any mode.
    if (!AProveedor->idDva.isEmpty())
        b.TextoEnvio = QStringLiteral("Modificar");
    else
        b.Eliminar = edita;
    b.Duplicar = edita;
    b.Validar = edita;
    b.Exportar = true;
    b.Imprimir = true;
    // Status 1 turns Validar on even in mode 3; lvProvedoresSelectItem switches the button off
    // again for that mode.
    if (AProveedor->Estatus == 1) {
        b.Registrar = true;
        b.Validar = true;
    } else if (AProveedor->Estatus == 2) {
        b.Registrar = false;
        b.Validar = edita;
    }
    // This test must stay after the status tests, since it overrides them: status 1 with an
    // association gives Registrar on and Validar off.
    if (!AProveedor->IdDecAsoc.isEmpty())
        b.Validar = false;
    b.Declaracion = !AProveedor->IdDecAsoc.isEmpty();
    return b;
}

void ActualizaCotizacionUSD(QList<TProveedor>& AProvedores, double ACotizacion) {
    // The currency is compared exactly, so "usd" would not match, and a supplier without invoices
    // is passed over.
    for (TProveedor& p : AProvedores)
        if (!p.Facturas.isEmpty() && p.Facturas.first().Divisa == QLatin1String("USD"))
            p.Facturas.first().CotDivisa = ACotizacion;
}

int BuscaNombreProveedor(const QStringList& ANombres, int ASeleccionado, const QString& ATexto) {
    const int n = int(ANombres.size());
    if (n == 0)
        return -1;
    // An index outside the list counts as no selection, and the search starts at row 0.
    const int inicio = ASeleccionado >= 0 && ASeleccionado < n ? ASeleccionado + 1 : 0;
    for (int k = 0; k < n; ++k) {
        // The remainder makes the search go round: with 5 names and row 2 selected, the order is
        // 3, 4, 0, 1, 2. A single selected row is compared with itself.
        const int i = (inicio + k) % n;
        // An empty text is contained in any name, so it simply moves on to the next row.
        if (ANombres.at(i).contains(ATexto, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

} // namespace qbx::decvalor

// ---- the list ----

int TfrmDecValor::CantidadProveedores() const {
    return int(FProvedores.size());
}

const TProveedor& TfrmDecValor::Proveedor(int AFila) const {
    // The index is not checked for the caller, who must keep it from 0 to CantidadProveedores() -
    // 1.
    return FProvedores.at(AFila);
}

void TfrmDecValor::SeleccionaFila(int AFila) {
    QTreeWidgetItem* fila = lvProvedores->topLevelItem(AFila);
    // A row number outside the list gives a null item, and the selection stays as it was.
    if (!fila)
        return;
    lvProvedores->setCurrentItem(fila);
    fila->setSelected(true);
    // Called directly, so the buttons and FLastIndexProv are refreshed even when the row was
    // already current and the list has no change to signal.
    lvProvedoresSelectItem();
}

void TfrmDecValor::AgregaItemProveedor(TProveedor AProveedor, bool AlInicio) {
    auto* fila = new QTreeWidgetItem;
    const int posicion = AlInicio ? 0 : int(FProvedores.size());
    // The supplier goes in before its row, so whoever looks up the new row by number already finds
    // its data.
    FProvedores.insert(posicion, std::move(AProveedor));
    lvProvedores->insertTopLevelItem(posicion, fila);
    // The shading depends on the row number, so the rows pushed down are redrawn too: all of them
    // after an insertion at the top, just the new one after an addition at the end.
    for (int i = posicion; i < FProvedores.size(); ++i)
        ModificaItemProveedor(i);
}

void TfrmDecValor::ModificaItemProveedor(int AFila) {
    QTreeWidgetItem* fila = lvProvedores->topLevelItem(AFila);
    if (!fila)
        return;
    const QStringList textos = qbx::decvalor::TextosFilaProveedor(
        FProvedores.at(AFila), [this](const QString& codigo) { return M.Ref.BuscaDescAduana(codigo); });
    for (int c = 0; c < textos.size(); ++c)
        fila->setText(c, textos.at(c));
    // Counts and amounts are aligned to the right; the two text columns that lie between them keep
    // the default.
    for (int c = qbx::decvalor::colFacturas; c < qbx::decvalor::kColumnasProveedor; ++c)
        if (c != qbx::decvalor::colDivisa && c != qbx::decvalor::colIncoterm)
            fila->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Odd rows (counted from 1) have the window colour, even rows the shaded one.
    const QBrush fondo = AFila % 2 == 1 ? QBrush(M.G.DifuminaColorBackGroundItem()) : QBrush();
    // The empty brush matters too: it removes the shading from a row that has moved to an unshaded
    // position.
    for (int c = 0; c < qbx::decvalor::kColumnasProveedor; ++c)
        fila->setBackground(c, fondo);
}

void TfrmDecValor::lvProvedoresSelectItem() {
    QTreeWidgetItem* actual = lvProvedores->currentItem();
    // After clearSelection an item can still be the current one, so being current is not enough to
    // count as selected.
    const bool seleccionada = actual && actual->isSelected();
    FLastIndexProv = seleccionada ? lvProvedores->indexOfTopLevelItem(actual) : -1;
    const TProveedor* p = FLastIndexProv >= 0 ? &FProvedores.at(FLastIndexProv) : nullptr;
    const qbx::decvalor::TBotonesProveedor b = qbx::decvalor::BotonesProveedor(p, FTipo);
    btnDupItem->setEnabled(b.Duplicar);
    btnEliminar->setEnabled(b.Eliminar);
    btnValidar2->setEnabled(b.Validar);
    btnRegDec2->setEnabled(b.Registrar);
    btnRegDec2->setText(b.TextoEnvio);
    btnExportarDEVA->setEnabled(b.Exportar);
    btnImprimirDVA->setEnabled(b.Imprimir);
    // A collapsed panel is not refilled, which spares the work of loading fields nobody sees.
    if (btnVistaRapida->isChecked())
        CargaVistaRapida();
    if (FTipo == 3) {
        // The consult layout keeps the editing and sending commands off whatever is selected.
        for (QToolButton* c : {btnAgregar, btnDupItem, btnEliminar, btnImportarDEVA, btnValidar2, btnRegDec2})
            c->setEnabled(false);
    }
}

void TfrmDecValor::CargaVistaRapida() {
    // The rows point into the shown copy: they go before it is replaced.
    qbx::vistarapida::LimpiaListaVistaRapida(*VistaRapida);
    FProveedorVista.reset();
    if (FLastIndexProv < 0)
        return;
    // The panel needs its own copy because entries of FProvedores can move or vanish on an
    // insertion or removal, while the panel's rows keep pointing at their supplier.
    FProveedorVista = FProvedores.at(FLastIndexProv);
    const qbx::vistarapida::TEntornoCampos entorno{M.G, M.Ref, &M.Dec, &M.Dat};
    qbx::vistarapida::CargaCamposProveedor(*VistaRapida, *FProveedorVista, entorno);
}

void TfrmDecValor::ActualizaMenuProveedores() {
    const std::pair<QAction*, QToolButton*> pares[] = {
        {Agregar1, btnAgregar},       {Duplicar1, btnDupItem},      {Eliminar1, btnEliminar},
        {Validar1, btnValidar2},      {Registrar1, btnRegDec2},     {Imprimir1, btnImprimirDVA},
        {Exportar1, btnExportarDEVA}, {Importar1, btnImportarDEVA},
    };
    // Taking the state from the buttons carries over later adjustments as well, such as the
    // consult restrictions or the disabling done in ReemplazaProveedor.
    for (const auto& [accion, boton] : pares)
        accion->setEnabled(boton->isEnabled());
    Registrar1->setText(btnRegDec2->text());
    const TProveedor* p = FLastIndexProv >= 0 ? &FProvedores.at(FLastIndexProv) : nullptr;
    // This entry has no button to copy from, so its state comes from the selected supplier's
    // association.
    VerDeclaracion1->setEnabled(p && !p->IdDecAsoc.isEmpty());
}

void TfrmDecValor::SeleccionaItemAnterior(int AIndice) {
    const int n = lvProvedores->topLevelItemCount();
    // With the last row gone there is nothing to select, but the handler must still run to disable
    // the commands and empty an open quick view.
    if (n == 0) {
        lvProvedoresSelectItem();
        return;
    }
    const int anterior = AIndice - 1;
    // AIndice is the row just removed: after removing row 3 the selection goes to row 2, after
    // removing row 0 to the new row 0.
    SeleccionaFila(anterior >= 0 && anterior < n ? anterior : 0);
}

void TfrmDecValor::InsertaProveedor(TProveedor AProveedor) {
    AgregaItemProveedor(std::move(AProveedor), true);
    lvProvedores->clearSelection();
    // The insertion moved the other rows down by one, so FLastIndexProv is out of date until this
    // call sets it to 0.
    SeleccionaFila(0);
    SetSaved(false);
}

void TfrmDecValor::ReemplazaProveedor(int AFila, const TProveedor& ANuevo) {
    if (AFila < 0 || AFila >= FProvedores.size())
        return;
    // ProveedorEditado reads the old entry and returns a separate value, so the old number and
    // date are taken over before the entry is overwritten.
    FProvedores[AFila] = qbx::decvalor::ProveedorEditado(FProvedores.at(AFila), ANuevo);
    ModificaItemProveedor(AFila);
    lvProvedoresSelectItem();
    // This must follow the selection handler, which sets the same button.
    btnRegDec2->setEnabled(false);
    SetSaved(false);
}

// ---- supplier commands ----

std::optional<TProveedor> TfrmDecValor::EditaProveedor(const std::optional<TDecVal>& AEncabezado,
                                                       const TProveedor* AProveedor, int AModo) {
    // An absent header reaches the editor as nullptr. Both arguments outlive the modal run, so the
    // pointers stay valid until exec returns.
    TfrmProveedor editor(this, M, AEncabezado ? &*AEncabezado : nullptr, AProveedor, AModo);
    if (editor.exec() != QDialog::Accepted)
        return std::nullopt;
    return editor.Provedor();
}

void TfrmDecValor::btnAgregarClick() {
    QBX_TRACE(kClaseDecValorProv, "btnAgregarClick");
    if (FTipo == 3)
        return;
    // The editor gets the header as it stands on the screen, without suppliers. Cancel returns
    // nullopt and leaves both the list and the saved mark alone.
    if (std::optional<TProveedor> nuevo = EditaProveedor(ObtieneDecVal(false, false), nullptr, 1))
        InsertaProveedor(std::move(*nuevo));
    lvProvedores->setFocus();
}

void TfrmDecValor::lvProvedoresDblClick() {
    QBX_TRACE(kClaseDecValorProv, "lvProvedoresDblClick");
    const int fila = FLastIndexProv;
    if (fila < 0)
        return;
    // The editor works from a local copy, and the row number was taken beforehand, so neither
    // depends on the list while the dialog runs.
    const TProveedor actual = FProvedores.at(fila);
    if (FTipo == 3) {
        EditaProveedor(std::nullopt, &actual, 3);
        return;
    }
    // A supplier already associated with a declaration opens in consult mode even when the
    // declaration itself is being edited.
    const int modo = actual.IdDecAsoc.isEmpty() ? 2 : 3;
    const std::optional<TProveedor> nuevo = EditaProveedor(ObtieneDecVal(false, false), &actual, modo);
    // In consult mode the result is dropped even after OK, because replacing the row would reset
    // its status and the saved mark.
    if (modo != 3 && nuevo)
        ReemplazaProveedor(fila, *nuevo);
}

void TfrmDecValor::btnDupItemClick() {
    QBX_TRACE(kClaseDecValorProv, "btnDupItemClick");
    if (FTipo == 3 || FLastIndexProv < 0)
        return;
    // The duplicate becomes the first row and the selected one; it is not placed beside its
    // original.
    InsertaProveedor(qbx::decvalor::DuplicaProveedor(FProvedores.at(FLastIndexProv), ahoraProveedores()));
}

void TfrmDecValor::btnEliminarClick() {
    QBX_TRACE(kClaseDecValorProv, "btnEliminarClick");
    const int fila = FLastIndexProv;
    // The rule of BotonesProveedor is checked again because this public method can be called
    // without going through the button.
    if (FTipo == 3 || fila < 0 || !FProvedores.at(fila).idDva.isEmpty()) {
        lvProvedores->setFocus();
        return;
    }
    // Only rows without a DEVA number can go; the name tells the clerk which one.
    const QString pregunta =
        QStringLiteral("¿Está seguro(a) de eliminar proveedor(DEVA) ") + FProvedores.at(fila).nombre + u'?';
    if (qbx::Confirma(pregunta, qbx::kTituloCONFIRMAR.toString(), this)) {
        {
            // Between the next two steps the rows and FProvedores differ in length. With signals
            // blocked, no selection handler can run and use a row number on the wrong supplier.
            const QSignalBlocker sinSeleccion(lvProvedores);
            // takeTopLevelItem hands the item over to the caller, who must delete it.
            delete lvProvedores->takeTopLevelItem(fila);
            FProvedores.removeAt(fila);
            for (int i = fila; i < FProvedores.size(); ++i)
                ModificaItemProveedor(i);
        }
        // The old number now belongs to the following row or to none, so it is dropped before a
        // new row is selected.
        FLastIndexProv = -1;
        SeleccionaItemAnterior(fila);
        SetSaved(false);
    }
    lvProvedores->setFocus();
}

void TfrmDecValor::VerDeclaracion1Click() {
    QBX_TRACE(kClaseDecValorProv, "VerDeclaracion1Click");
    if (FLastIndexProv < 0)
        return;
    const QString registro = FProvedores.at(FLastIndexProv).IdDecAsoc;
    if (registro.isEmpty())
        return;
    std::optional<TDatDec> dec = M.Dec.LeeDeclaracion(registro);
    if (!dec)
        return;
    TfrmDeclaracion editor(this, M, std::move(*dec), 3, 0, 0, QStringLiteral("0"));
    editor.exec();
}

void TfrmDecValor::Imprime(bool ALineas) {
    if (FLastIndexProv < 0)
        return;
    // The report shows the selected supplier with the values now on the screen, stored or not. The
    // call also updates FidDva and FProvId.
    TDecVal copia = ObtieneDecVal2();
    M.G.AplicaCondEntrega(copia);
    // The report module is built inside the block too, so its construction errors also end in a
    // message box instead of leaving the command.
    try {
        TdmReportesDec reportes(this, M.Dat, M.Dec, M.Ref, M.G);
        if (ALineas)
            reportes.ShowReporteDecValorL(copia, true);
        else
            reportes.ShowReporteDecValorH(copia, false);
    } catch (const qbx::Error& e) {
        qbx::MuestraError(e.message(), qbx::kTituloError.toString(), this);
    } catch (const std::exception& e) {
        qbx::MuestraError(QString::fromUtf8(e.what()), qbx::kTituloError.toString(), this);
    }
}

void TfrmDecValor::Caratula1Click() {
    QBX_TRACE(kClaseDecValorProv, "Caratula1Click");
    Imprime(false);
}

void TfrmDecValor::Lineas1Click() {
    QBX_TRACE(kClaseDecValorProv, "Lineas1Click");
    Imprime(true);
}

void TfrmDecValor::btnDatosAdicionalesClick() {
    QBX_TRACE(kClaseDecValorProv, "btnDatosAdicionalesClick");
    TfrmCampoValor datos(this, 2);
    if (!FDatosAdicionales.isEmpty())
        datos.CargaValues(FDatosAdicionales.join(u'\n'));
    if (FTipo == 3)
        datos.SetFormaConsulta();
    const int resultado = datos.exec();
    if (FTipo == 3 || resultado != QDialog::Accepted)
        return;
    SetSaved(false);
    FDatosAdicionales.clear();
    // Lines are trimmed and blank ones dropped: " a ", "" and "b" are kept as "a" and "b".
    // Emptying the dialog therefore leaves an empty list.
    for (const QString& linea : datos.ObtieneValues().split(u'\n'))
        if (!qbx::trimBlanks(linea).isEmpty())
            FDatosAdicionales << qbx::trimBlanks(linea);
}

void TfrmDecValor::btnBuscarItemClick() {
    TfrmEzInputStr entrada(this);
    entrada.setWindowTitle(QStringLiteral("Digite el nombre a buscar"));
    entrada.lblValueName->setText(QStringLiteral("Nombre del proveedor"));
    entrada.edStr->setMaxLength(70);
    entrada.edStr->setText(FLastBusca);
    if (entrada.exec() != QDialog::Accepted)
        return;
    // The text is remembered before the search, so it is offered again next time even when nothing
    // was found; Cancel keeps the previous one.
    FLastBusca = entrada.Valor();
    BuscaProveedor(FLastBusca);
}

bool TfrmDecValor::BuscaProveedor(const QString& ATexto) {
    QStringList nombres;
    // The names are gathered in row order, so the index found is also the row to select.
    for (const TProveedor& p : FProvedores)
        nombres << p.nombre;
    const int fila = qbx::decvalor::BuscaNombreProveedor(nombres, FLastIndexProv, ATexto);
    if (fila < 0) {
        qbx::MuestraError(QStringLiteral("No se encontró ningún proveedor con ese nombre."),
                          qbx::kTituloError.toString(), this);
        return false;
    }
    lvProvedores->clearSelection();
    SeleccionaFila(fila);
    lvProvedores->scrollToItem(lvProvedores->topLevelItem(fila));
    return true;
}

// ---- the declaration handed out ----

TDecVal TfrmDecValor::ObtieneDecVal(bool AFull, bool ASelected) const {
    TDecVal d;
    // The key is left at zero here; ObtieneDecVal2 fills it in, and btnSalvarClick passes it
    // separately when modifying.
    d.AnioId = 0;
    d.NroId = 0;
    d.AnioIdDec = 0;
    d.NroIdDec = 0;
    d.SetidDva(FidDva);
    d.idDeclarante = 0;
    d.PreImpreso = qbx::trimBlanks(edRefExterno->text());
    d.DatosAdicionales = qbx::trimBlanks(FDatosAdicionales.join(QStringLiteral("\r\n")));
    // In consult mode the codes are read from the text fields, otherwise from the combo boxes.
    if (FTipo == 3) {
        d.SetpaisImportador(qbx::trimBlanks(edPais->text()));
        d.SetnivComImportador(qbx::trimBlanks(edNivelComercial->text()));
    } else {
        d.SetpaisImportador(cbPais->CodigoSeleccionado());
        d.SetnivComImportador(qbx::trimBlanks(cbNivelComercial->CodigoSeleccionado()));
    }
    d.SetrtnImportador(qbx::trimBlanks(edRTNAgencia->text()));
    d.SetnumRegImportador(qbx::trimBlanks(edRegistroImportador->text()));
    d.SetnomImportador(qbx::trimBlanks(edNombreAgencia->text()));
    d.SetdirImportador(qbx::trimBlanks(edDireccion->toPlainText()));
    d.SetciuImportador(qbx::trimBlanks(edCiudad->text()));
    d.SettelImportador(qbx::trimBlanks(edTelefono->text()));
    d.SetfaxImportador(qbx::trimBlanks(edFAX->text()));
    d.SetemailImportador(qbx::trimBlanks(edEmail->text()));
    d.Setobservaciones(QString());
    d.SetotrNivComImportador(qbx::trimBlanks(edNivelComercial->text()));
    QList<TProveedor> provedores;
    if (AFull) {
        if (ASelected) {
            // Asking for the selected supplier with no row selected gives an empty list, not an
            // error.
            if (FLastIndexProv >= 0)
                provedores << M.G.ClonaTProvedor(FProvedores.at(FLastIndexProv));
        } else {
            for (const TProveedor& p : FProvedores)
                provedores << M.G.ClonaTProvedor(p);
        }
    }
    // The dates and customs offices of the header come from the first supplier handed out: row 0
    // for the full list, the selected row with ASelected. A header requested without suppliers
    // takes the other branch.
    if (!provedores.isEmpty()) {
        const TProveedor& primero = provedores.first();
        d.FechaAlta = primero.FechaAlta;
        d.fechaAceptDecla = primero.FechaAceptacion;
        d.SetidAduanaIngreso(primero.idAduanaIngreso);
        d.SetidAduanaDespacho(primero.idAduanaDespacho);
    } else {
        d.fechaAceptDecla = 0;
    }
    if (AFull)
        d.SetProvedores(std::move(provedores));
    return d;
}

TDecVal TfrmDecValor::ObtieneDecVal2() {
    TDecVal d = ObtieneDecVal(true, true);
    d.AnioId = FAnioId;
    d.NroId = FNroId;
    if (FLastIndexProv >= 0) {
        const TProveedor& p = FProvedores.at(FLastIndexProv);
        FidDva = p.idDva;
        // FProvId takes the supplier's NumId, not its position number ProvId.
        FProvId = p.NumId;
        // ObtieneDecVal filled in the earlier FidDva, so the selected supplier's number has to be
        // set again on the record.
        d.SetidDva(p.idDva);
    }
    return d;
}

void TfrmDecValor::ActualizaCotizacionDivisa(double ACotizacionDivisa) {
    // No row is redrawn, as no column shows the rate. The new rate stays in the list even if the
    // save then returns false.
    qbx::decvalor::ActualizaCotizacionUSD(FProvedores, ACotizacionDivisa);
    btnSalvarClick();
}

// ---- saving ----

bool TfrmDecValor::btnSalvarClick() {
    QBX_TRACE(kClaseDecValorProv, "btnSalvarClick");
    if (qbx::trimBlanks(edRTNAgencia->text()).isEmpty()) {
        qbx::MuestraError(QStringLiteral("Debe digitar RTN importador(5)"), QStringLiteral("Error"), this);
        return false;
    }
    TDecVal d = ObtieneDecVal(true, false);
    FFModifica = ahoraProveedores();
    TActualizadorListas* listas = M.G.ActualizadorListas();
    // A key with either part set means the declaration has been stored before, so it is modified;
    // 0 and 0 means a first save.
    if (FAnioId != 0 || FNroId != 0) {
        if (!M.Dec.ModificaDeclaracionValor(FAnioId, FNroId, d))
            return false;
        // CargaDecVal takes its argument by value, so d remains usable for the list update below.
        CargaDecVal(d);
        // Marked as saved after the reload, so nothing the reload does to the controls can leave
        // the declaration marked as changed.
        SetSaved(true);
        FGuardada = true;
        if (FItemDec && listas) {
            listas->HabilitaBotonesDeclaracionesVal(FItemDec);
            if (TItemListaDecVal* seleccionada = listas->DecValSeleccionada()) {
                listas->ModificaItemDecVal(*FItemDec, seleccionada, d);
                listas->CargaVistaRapidaDecVal(FItemDec, true);
            }
        }
        return true;
    }
    const std::optional<TItemListaDecVal> fila = M.Dec.GuardaDeclaracionValor(d);
    if (!fila)
        return false;
    // Keeping the returned key sends the next save down the modify branch instead of storing a
    // second declaration.
    FAnioId = fila->AnioId;
    FNroId = fila->NroId;
    CargaDecVal(d);
    SetSaved(true);
    FGuardada = true;
    btnExportar->setEnabled(true);
    btnExportar->setToolTip(QStringLiteral("Exportar a declaración aduanera"));
    // Ownership of the new row passes to the list; FItemDec merely points to it and stays null
    // when there is no list updater.
    if (listas)
        FItemDec = listas->AgregaItemDeclaracionValor(std::make_unique<TItemListaDecVal>(*fila), d, true);
    for (QToolButton* b : {btnValidar, btnValidarDEI, btnRegDec, btnImprimirResumen})
        b->setEnabled(true);
    return true;
}

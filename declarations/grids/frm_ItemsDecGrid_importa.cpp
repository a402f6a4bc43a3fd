// TfrmItemsDecGrid: "Importar" (items and vehicles workbooks, XML vehicles) and "Exportar". The
// files are read and written by the plain import functions; here their rows are placed in the grid.

#include "frm_ImpExcelDecVal.h"
#include "frm_ItemsDecGrid.h"

#include "dm_Globales.h"
#include "qbx_importagriditems.h"
#include "qbx_logger.h"
#include "qbx_mensajes.h"

#include <QtGui/QCursor>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

using namespace qbx::declaraciones;

// Imports run in a fixed order: the source is chosen, LimpiaParaImportar offers to empty the grid,
// FilaParaImportar supplies a row for each record, and AplicaReglasCampos runs over the filled
// grid. Refusing to empty it does not stop an import, since the new rows then go after the old
// ones. Rows are numbered from 1 here but from 0 in the model, so a row loses one when passed to
// the model directly. Export changes nothing and reads the model in screen order.
void TfrmItemsDecGrid::btnImportarClick() {
    if (FConsulta)
        return;
    PopupImportar->popup(QCursor::pos());
}

void TfrmItemsDecGrid::LimpiaParaImportar(int ACampoClave) {
    // Row 1 alone decides: with its key field blank there is no question and nothing is removed.
    if (RowCount() < 2 || Celda(ACampoClave, 1).trimmed().isEmpty())
        return;
    if (qbx::Pregunta(QStringLiteral("¿Desea eliminar los items actuales?"), QStringLiteral("Confirme"),
                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Question, this) != QMessageBox::Yes)
        return;
    // Rows and the items they carry go together.
    Modelo().setFilas(1);
    // The single row left is the one FilaParaImportar hands out first.
    AplicaReglasFila(1);
}

// A lone row is reused only if it carries no source item, which would otherwise be replaced. With
// three data rows RowCount() is 4: the new row goes in at model index 3 and the result is 4.
int TfrmItemsDecGrid::FilaParaImportar(int ACampoClave) {
    if (RowCount() == 2 && Celda(ACampoClave, 1).trimmed().isEmpty() && !TieneItemFuente(1))
        return 1;
    Modelo().InsertaFila(Modelo().rowCount());
    return RowCount() - 1;
}

void TfrmItemsDecGrid::QuitaFilaFinalVacia() {
    const int ultima = RowCount() - 1;
    // The last row is never removed when it is the only one. With RowCount() 4, ultima is 3 and
    // model row 2 goes.
    if (ultima > 1 && Celda(kCampoPosArancel, ultima).trimmed().isEmpty() && !TieneItemFuente(ultima))
        Modelo().EliminaFila(ultima - 1);
}

void TfrmItemsDecGrid::ImportaExcel(int ATipoArchivo) {
    QBX_TRACE("TfrmItemsDecGrid", "ImportaExcel");
    if (FConsulta)
        return;
    TfrmImpExcelDecVal dialogo(this, ATipoArchivo);
    dialogo.exec();
    // Agregar, not the result of exec(), says whether to import. Leaving here keeps the current
    // rows, as clearing comes later.
    if (!dialogo.Agregar)
        return;
    LimpiaParaImportar(kCampoPosArancel);
    QString error;
    if (ATipoArchivo == TfrmImpExcelDecVal::kItemsDeclaracion) {
        const TImportacionGridItems importacion = ImportaItemsExcel(dialogo, M.Ref);
        for (const TFilaImportadaGrid& f : importacion.Filas) {
            const int fila = FilaParaImportar(kCampoPosArancel);
            const int r = fila - 1;
            for (auto it = f.Celdas.cbegin(); it != f.Celdas.cend(); ++it) {
                // Cells arrive by header, and one whose header the grid lacks is skipped; the
                // extra cells below get their column created instead.
                const int col = GridItems->Columna(it.key());
                if (col >= 0)
                    Modelo().setTexto(r, col, it.value());
            }
            Modelo().setGlobo(r, ObtieneColumnaDeCampo(kCampoPosArancel), f.GloboTitulo, f.GloboTexto);
            for (const TCeldaExtraGrid& e : f.Extras)
                Modelo().setTexto(r, ColumnaExtra(e.Titulo), e.Valor);
        }
        error = importacion.Error;
    } else {
        const TImportacionVehiculos importacion = ImportaVehiculosExcel(dialogo, M.Ref);
        for (const TItemDec& item : importacion.Items)
            AgregaItem2Grid(&item, FilaParaImportar(kCampoPosArancel));
        error = importacion.Error;
    }
    FSaved = false;
    QuitaFilaFinalVacia();
    AplicaReglasCampos();
    // Rows returned along with an error are already in the grid and stay there.
    if (!error.isEmpty())
        qbx::MuestraError(error, qbx::kTituloError.toString(), this);
}

void TfrmItemsDecGrid::ImportaXML() {
    QBX_TRACE("TfrmItemsDecGrid", "ImportaXML");
    if (FConsulta)
        return;
    FItemCount = 0;
    const QString archivo = PideArchivoXmlVehiculos(this);
    if (archivo.isEmpty())
        return;
    LimpiaParaImportar(kCampoTipo);
    // The vehicles are built apart from the copy buffer, which keeps a copied item.
    const TImportacionVehiculos importacion = ImportaVehiculosXmlArchivo(archivo, M.Ref);
    for (const TItemDec& item : importacion.Items) {
        AgregaItem2Grid(&item, FilaParaImportar(kCampoTipo));
        ++FItemCount;
        FSaved = false;
    }
    AplicaReglasCampos();
    if (!importacion.Error.isEmpty()) {
        FSaved = false;
        qbx::MuestraError(importacion.Error, qbx::kTituloError.toString(), this);
    }
}

void TfrmItemsDecGrid::btnExportarClick() {
    QBX_TRACE("TfrmItemsDecGrid", "btnExportarClick");
    // Every column as the clerk sees them, extra ones included, with the cells' full texts.
    QStringList titulos;
    QList<int> columnas;
    // Screen positions are turned into logical columns once, so that titles and cells share the
    // same order.
    for (int pos = 0; pos < Modelo().columnCount(); ++pos) {
        const int col = GridItems->ColumnaEnPosicion(pos);
        columnas << col;
        titulos << Modelo().Titulo(col);
    }
    QList<QStringList> filas;
    filas.reserve(Modelo().rowCount());
    for (int r = 0; r < Modelo().rowCount(); ++r) {
        QStringList fila;
        fila.reserve(columnas.size());
        for (int col : columnas)
            fila << Modelo().Texto(r, col);
        filas << fila;
    }
    ExportaGridConDialogo(this, titulos, filas);
}

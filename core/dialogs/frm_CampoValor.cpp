/*
 * Turns name=value lines into a two-column grid and back: CargaValues splits the text into rows
 * and ObtieneValues joins them again through ComponeValues. Both ways of adding a row, loading and
 * AgregaCampo, ask filaDe first, which keeps names unique without regard to case. Accepting only
 * closes the dialog, so the caller has to read the result with ObtieneValues.
 */
#include "frm_CampoValor.h"

#include "frm_EzInput.h"
#include "qbx_dialogos.h"
#include "qbx_mensajes.h"

#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

namespace qbx::campovalor {

QStringList NombresSugeridos(int Tipo) {
    switch (Tipo) {
    case 0:
    case 1:
        return {QStringLiteral("CODARTICULO"), QStringLiteral("MARCA"),       QStringLiteral("MODELO"),
                QStringLiteral("TIPO"),        QStringLiteral("AÑO"),         QStringLiteral("COLOR"),
                QStringLiteral("CILINDRAJE"),  QStringLiteral("COMBUSTIBLE"), QStringLiteral("MOTOR"),
                QStringLiteral("CHASIS"),      QStringLiteral("VIN"),         QStringLiteral("HP")};
    case 2:
        return {QStringLiteral("NROREGINGRESO"), QStringLiteral("NROORDEN")};
    default:
        return {};
    }
}

QString ComponeValues(const QList<QPair<QString, QString>>& Pares) {
    QString texto;
    for (const auto& par : Pares) {
        // Trimming serves only this test; what is written keeps its spaces. COLOR with ROJO and HP
        // with a blank value give just "COLOR=ROJO" and a line break, so a name left without a
        // value is gone at the next load.
        if (par.first.trimmed().isEmpty() || par.second.trimmed().isEmpty())
            continue;
        texto += par.first + QLatin1Char('=') + par.second + QStringLiteral("\r\n");
    }
    return texto;
}

} // namespace qbx::campovalor

TfrmCampoValor::TfrmCampoValor(QWidget* AOwner, int ATipo) : QDialog(AOwner), FTipo(ATipo) {
    setWindowTitle(QStringLiteral("Datos Adicionales"));
    edValues = new QTableWidget(0, 2, this);
    edValues->setHorizontalHeaderLabels(
        {FTipo == 3 ? QStringLiteral("Código") : QStringLiteral("Campo"), QStringLiteral("Valor")});
    edValues->setColumnWidth(0, 150);
    edValues->setColumnWidth(1, 352);
    edValues->horizontalHeader()->setStretchLastSection(true);
    edValues->verticalHeader()->hide();
    edValues->setSelectionMode(QAbstractItemView::SingleSelection);
    edValues->setEditTriggers(QAbstractItemView::AllEditTriggers);
    edValues->setMinimumSize(520, 220);

    // Rows are deleted with Ctrl+Del.
    auto* borrar = new QAction(edValues);
    borrar->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // This context keeps the shortcut working while a cell's editor, a child of the grid, has the
    // focus.
    borrar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(borrar, &QAction::triggered, this, [this] {
        // The edit triggers double as the read-only mark: SetFormaConsulta clears them and so
        // turns deletion off as well. The current row is -1 when no cell is current.
        if (edValues->editTriggers() != QAbstractItemView::NoEditTriggers && edValues->currentRow() >= 0)
            edValues->removeRow(edValues->currentRow());
    });
    edValues->addAction(borrar);

    btnAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter pressed while
    // filling in the grid could then trigger one of them.
    btnAgregar->setAutoDefault(false);
    btnAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btnAceptar->setAutoDefault(false);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setAutoDefault(false);
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnAgregar);
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto* capa = new QVBoxLayout(this);
    capa->addWidget(edValues);
    capa->addLayout(botones);
    qbx::dialogos::AplicaAspecto(this, true);

    connect(btnAgregar, &QPushButton::clicked, this, &TfrmCampoValor::btnAgregarClick);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

int TfrmCampoValor::agregaFila(const QString& nombre, const QString& valor) {
    // Appends without looking for duplicates, so callers must check filaDe beforehand.
    const int fila = edValues->rowCount();
    edValues->insertRow(fila);
    auto* celdaNombre = new QTableWidgetItem(nombre);
    // Names are chosen through "Agregar", never typed over.
    celdaNombre->setFlags(celdaNombre->flags() & ~Qt::ItemIsEditable);
    edValues->setItem(fila, 0, celdaNombre);
    edValues->setItem(fila, 1, new QTableWidgetItem(valor));
    return fila;
}

int TfrmCampoValor::filaDe(const QString& nombre) const {
    for (int fila = 0; fila < edValues->rowCount(); ++fila) {
        const QTableWidgetItem* celda = edValues->item(fila, 0);
        // A row may have no item in this column, and then it matches no name.
        if (celda && celda->text().compare(nombre, Qt::CaseInsensitive) == 0)
            return fila;
    }
    return -1;
}

void TfrmCampoValor::CargaValues(const QString& ATexto) {
    // Loading replaces what the grid held; it does not merge.
    edValues->setRowCount(0);
    const QStringList lineas = ATexto.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")), Qt::SkipEmptyParts);
    for (const QString& linea : lineas) {
        // Only the first equals sign splits: "A=B=C" gives the name A and the value "B=C". A line
        // without one becomes a name with an empty value.
        const qsizetype igual = linea.indexOf(QLatin1Char('='));
        const QString nombre = igual < 0 ? linea : linea.left(igual);
        const QString valor = igual < 0 ? QString() : linea.mid(igual + 1);
        // When a name is repeated the first line wins and the values of later ones are dropped.
        if (filaDe(nombre) < 0)
            agregaFila(nombre, valor);
    }
}

QString TfrmCampoValor::ObtieneValues() const {
    QList<QPair<QString, QString>> pares;
    for (int fila = 0; fila < edValues->rowCount(); ++fila) {
        const QTableWidgetItem* nombre = edValues->item(fila, 0);
        const QTableWidgetItem* valor = edValues->item(fila, 1);
        // A missing cell counts as empty text, which ComponeValues then leaves out.
        pares.append({nombre ? nombre->text() : QString(), valor ? valor->text() : QString()});
    }
    return qbx::campovalor::ComponeValues(pares);
}

void TfrmCampoValor::SetFormaConsulta() {
    btnAceptar->hide();
    btnAgregar->hide();
    btnCancelar->setText(QStringLiteral("Cerrar"));
    // Besides blocking the cell editors, this is what the Ctrl+Del action tests before it removes
    // a row.
    edValues->setEditTriggers(QAbstractItemView::NoEditTriggers);
    edValues->setSelectionBehavior(QAbstractItemView::SelectRows);
}

bool TfrmCampoValor::AgregaCampo(const QString& ANombre) {
    // The name is trimmed before both the search and the insertion, so " COLOR " is refused when
    // COLOR is already listed.
    const QString nombre = ANombre.trimmed();
    if (nombre.isEmpty())
        return false;
    if (filaDe(nombre) >= 0) {
        qbx::MuestraError(QStringLiteral("Campo ya existe."), qbx::kTituloError.toString(), this);
        return false;
    }
    const int fila = agregaFila(nombre, QString());
    // The value cell becomes the current one, since the name cell beside it cannot be edited.
    edValues->setCurrentCell(fila, 1);
    edValues->setFocus();
    return true;
}

void TfrmCampoValor::btnAgregarClick() {
    TfrmEzInputCombo dialogo(this);
    dialogo.lblValueName->setText(QStringLiteral("Campo"));
    dialogo.cbCombo2->lineEdit()->setMaxLength(50);
    dialogo.cbCombo2->addItems(qbx::campovalor::NombresSugeridos(FTipo));
    // Adding items to an empty combo selects the first; without this reset, accepting straight
    // away would add a name nobody chose.
    dialogo.cbCombo2->setCurrentIndex(-1);
    dialogo.cbCombo2->show();
    // A cancelled input adds nothing. A blank or repeated name is turned down by AgregaCampo, and
    // the input is not opened again.
    if (dialogo.exec() == QDialog::Accepted)
        AgregaCampo(dialogo.Valor());
}

void TfrmCampoValor::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edValues->setFocus();
    // Starts on the first value rather than on its name, which is read-only.
    if (edValues->rowCount() > 0)
        edValues->setCurrentCell(0, 1);
}

#include "frm_ImpExcelDecVal.h"

#include "dm_Globales.h"
#include "qbx_lectorxlsx.h"
#include "qbx_tablahoja.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

TfrmImpExcelDecVal::TfrmImpExcelDecVal(QWidget* AOwner, const QString& AFileName) : QDialog(AOwner) {
    CreaControles();
    // Each step needs the one before; a workbook that cannot be read leaves the dialog as it is.
    if (!CargaLibro(AFileName))
        return;
    btnOpenFile->hide();
    btnAgregarItems->hide();
    setWindowTitle(AFileName);
}

void TfrmImpExcelDecVal::CreaControles() {
    setObjectName(QStringLiteral("frmImpExcelDecVal"));
    setWindowTitle(QStringLiteral("Importa Items desde archivo de Excel"));
    setWindowState(windowState() | Qt::WindowMaximized);

    GridItems = new QTableWidget(1, 14, this);
    GridItems->setObjectName(QStringLiteral("GridItems"));
    GridItems->verticalHeader()->hide();
    GridItems->horizontalHeader()->hide();
    GridItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridItems->setAlternatingRowColors(true);
    // Odd rows shaded with the item colour, even rows in the window's own.
    QPalette paleta = GridItems->palette();
    paleta.setColor(QPalette::Base, QGuiApplication::palette().color(QPalette::Base));
    if (dmGlobales)
        paleta.setColor(QPalette::AlternateBase, dmGlobales->DifuminaColorBackGroundItem());
    GridItems->setPalette(paleta);

    auto boton = [this](const char* nombre, const QString& texto, const QString& pista) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setToolTip(pista);
        return b;
    };
    btnOpenFile =
        boton("btnOpenFile", QStringLiteral("Abrir archivo"), QStringLiteral("Abrir archivo de excel a importar"));
    btnExportar =
        boton("btnExportar", QStringLiteral("Exportar"), QStringLiteral("Exportar Ítems a un archivo de Excel"));
    btnExportar->hide();
    btnAgregarItems =
        boton("btnAgregarItems", QStringLiteral("Agregar"), QStringLiteral("Agregar nuevos ítems a declaración"));
    btnAgregarItems->setEnabled(false);
    btnCancelar = boton("btnCancelar", QStringLiteral("Cerrar"), QStringLiteral("Cerrar ventana"));
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    // "Cerrar" sits first, so with the open button hidden it takes that place.
    auto* botones = new QHBoxLayout;
    botones->addWidget(btnCancelar);
    botones->addWidget(btnOpenFile);
    botones->addWidget(btnExportar);
    botones->addWidget(btnAgregarItems);
    botones->addStretch();
    auto* raiz = new QVBoxLayout(this);
    raiz->addLayout(botones);
    raiz->addWidget(GridItems);
}

bool TfrmImpExcelDecVal::CargaLibro(const QString& AFileName) {
    const std::optional<qbx::xlsx::THoja> hoja = qbx::xlsx::LeeHojaArchivo(AFileName);
    if (!hoja)
        return false;
    qbx::archivos::LlenaTablaHoja(GridItems, *hoja);
    return true;
}

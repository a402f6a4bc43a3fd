#pragma once
// What the title, line and container editors' tests share: a real catalog with a few rows of each
// list they offer, the manifest store's fixture (global module and document database), the client
// store over that database, and a way to answer a modal child dialog.

#include "catalog_fixture.h"
#include "frm_TituloMan.h"
#include "pluvexman_fixture.h"
#include "qbx_almacenclientes_dat.h"

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolButton>

#include <functional>
#include <memory>

namespace qbxtest {

inline const char* kCatalogoTitulos = R"(
INSERT INTO CIE (CCIE, LCIE) VALUES ('AA', 'AMERICAN AIRLINES');
INSERT INTO CIE (CCIE, LCIE) VALUES ('TA', 'TACA');
INSERT INTO PTR (CTPT, APTR, CPTRNAT, LPTRNAT) VALUES ('TYPCTD', 1, 'FCL', 'CONTENEDOR LLENO');
INSERT INTO SMA (CSMA, LSMA) VALUES ('FR', 'FRAGIL');
INSERT INTO DOC (CDOC, LDOCDESC) VALUES ('380', 'FACTURA');
)";

class EntornoTitulo {
public:
    EntornoTitulo() {
        // The catalog's folder goes with the fixture, so the engine's lock folder must be the run's own
        // private one, which lasts until the process ends: it is set after the catalog fixture's.
        catalogos = std::make_unique<CatalogFixture>();
        usaCarpetaMaquinaPrivada();
        const QString archivo = catalogos->createCatalog(QStringLiteral("catalogo.fdb"), {"catalogo.sql"});
        catalogos->runSql(archivo, QString::fromUtf8(kCatalogoTitulos));
        refs = catalogos->open(archivo);
        man = std::make_unique<PluvexManFixture>();
        clientes = std::make_unique<TAlmacenClientesDat>(*man->dat);
    }
    ~EntornoTitulo() {
        clientes.reset();
        man.reset();
        refs.reset();
    }
    TModulosTitulo modulos() { return {*refs, *man->dat, *clientes}; }

    std::unique_ptr<CatalogFixture> catalogos;
    std::unique_ptr<TdmReferencias> refs;
    std::unique_ptr<PluvexManFixture> man;
    std::unique_ptr<TAlmacenClientesDat> clientes;
};

// Runs `paso` on the next modal dialog as soon as its exec() turns the event loop.
inline void alAbrirModal(std::function<void(QWidget*)> paso) {
    QTimer::singleShot(0, [paso] {
        QWidget* w = QApplication::activeModalWidget();
        QVERIFY2(w, "no modal dialog opened");
        paso(w);
    });
}

// Presses a dialog's save button by its name.
inline void pulsaGuardar(QWidget* dialogo) {
    dialogo->findChild<QToolButton*>(QStringLiteral("btnAceptar"))->click();
}

} // namespace qbxtest

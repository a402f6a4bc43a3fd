#pragma once
// The common dialogs' seams for the tests, handed over while the object lives. Each answer is a
// function a test may replace; the defaults answer as an empty catalog, no item editor, no XML
// and no support desks, and links are only recorded, never handed to the desktop.

#include "qbx_dialogos.h"

#include <QtCore/QUrl>

#include <functional>

class EnlacesPrueba : public qbx::dialogos::ICatalogoDialogos,
                      public qbx::dialogos::IDocumentosDialogos,
                      public qbx::dialogos::ISoporteDialogos {
public:
    EnlacesPrueba() {
        qbx::dialogos::EstableceCatalogo(this);
        qbx::dialogos::EstableceDocumentos(this);
        qbx::dialogos::EstableceSoporte(this);
    }
    ~EnlacesPrueba() override {
        qbx::dialogos::EstableceCatalogo(nullptr);
        qbx::dialogos::EstableceDocumentos(nullptr);
        qbx::dialogos::EstableceSoporte(nullptr);
    }
    EnlacesPrueba(const EnlacesPrueba&) = delete;
    EnlacesPrueba& operator=(const EnlacesPrueba&) = delete;

    // Back to the defaults.
    void reinicia() {
        datosSup = nullptr;
        ventajas = nullptr;
        descVentaja = nullptr;
        tratados = nullptr;
        consultaItem = nullptr;
        decXML = nullptr;
        correoAduana.clear();
        correoFabricante.clear();
        abiertos.clear();
    }

    std::function<TListaCodigoDesc(bool Manifiesto)> datosSup;
    std::function<TListaCodigoDesc()> ventajas;
    std::function<QString(const QString& Codigo)> descVentaja;
    std::function<QStringList(const QString& posArancelaria, const QString& paisOrigen)> tratados;
    std::function<void(QWidget* AOwner, const TItemDec& AItemDec, const TDefDatDec* ADefDec, const QString& ARegimen,
                       const QString& ATipoImpExp)>
        consultaItem;
    std::function<QString(const TDatDec& DatDec)> decXML;
    QString correoAduana;
    QString correoFabricante;
    QList<QUrl> abiertos; // every link handed over, in order

    TListaCodigoDesc ListaDatosSup(bool Manifiesto) override {
        return datosSup ? datosSup(Manifiesto) : TListaCodigoDesc();
    }
    TListaCodigoDesc ListaVentajas() override { return ventajas ? ventajas() : TListaCodigoDesc(); }
    QString BuscaDescVentaja(const QString& Codigo) override {
        return descVentaja ? descVentaja(Codigo) : qbx::dialogos::kNoDefinido.toString();
    }
    QStringList LlenaTratadosArancel(const QString& posArancelaria, const QString& paisOrigen) override {
        return tratados ? tratados(posArancelaria, paisOrigen) : QStringList();
    }
    void ConsultaItemDec(QWidget* AOwner, const TItemDec& AItemDec, const TDefDatDec* ADefDec, const QString& ARegimen,
                         const QString& ATipoImpExp) override {
        if (consultaItem)
            consultaItem(AOwner, AItemDec, ADefDec, ARegimen, ATipoImpExp);
    }
    QString GuardaDecXML(const TDatDec& DatDec) override { return decXML ? decXML(DatDec) : QString(); }
    QString CorreoSoporteAduana() const override { return correoAduana; }
    QString CorreoSoporteFabricante() const override { return correoFabricante; }
    bool AbreEnlace(const QUrl& Enlace) override {
        abiertos << Enlace;
        return true;
    }
};

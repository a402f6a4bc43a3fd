#pragma once
// The Póliza tab and the three extra-document tabs (transport guide, invoice, waybill) as the
// declaration editor sees them: it fills them from the record, asks whether they show, and takes
// back what they hold when it reads the form or saves. The editor owns one implementation.

#include "Comunes.h"
#include "qbx_rec_declaracion.h"

#include <QtCore/QString>

#include <optional>

namespace qbx::declaraciones {

class IPestanasDocumentosDec {
public:
    virtual ~IPestanasDocumentosDec() = default;

    // The extra documents of the record (its "datos extra" text, or the older guide and invoice
    // texts when that is blank): the tabs of the kinds found are filled and shown.
    virtual void LlenaDatosExtra(const TDatDec& ADatDec) = 0;
    // The printable form data of the record: true when there were some and the Póliza tab shows.
    virtual bool LlenaPoliza(const TDatDec& ADatDec) = 0;

    virtual bool PolizaVisible() const = 0;
    // Whether one of the guide, invoice and waybill tabs shows.
    virtual bool DatosExtraVisibles() const = 0;

    // The printable form data as the Póliza tab holds them; none when the tab holds none.
    virtual std::optional<TPoliza> ObtienePoliza() const = 0;
    // The extra-documents text composed from the tabs.
    virtual QString ObtieneDatosExtra() const = 0;
    // The waybill number of its tab.
    virtual QString NroCartaPorte() const = 0;
};

// The tabs of this build: they never show, and what the record carried for them is handed back
// unchanged, so reading and saving the declaration keeps it.
class TPestanasDocumentosOcultas : public IPestanasDocumentosDec {
public:
    void LlenaDatosExtra(const TDatDec& ADatDec) override;
    bool LlenaPoliza(const TDatDec& ADatDec) override;
    bool PolizaVisible() const override { return false; }
    bool DatosExtraVisibles() const override { return false; }
    std::optional<TPoliza> ObtienePoliza() const override { return std::nullopt; }
    QString ObtieneDatosExtra() const override { return FDatosExtra; }
    QString NroCartaPorte() const override { return FNroCartaPorte; }

private:
    QString FDatosExtra;
    QString FNroCartaPorte;
};

} // namespace qbx::declaraciones

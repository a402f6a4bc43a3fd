#pragma once
// The save of the declaration editor without its widgets: which parts of the declaration are
// stored, in which branch, with which history rows, and what the editor must change afterwards.
// The editor copies its state in, runs it, and takes the state and the changes back.
//
// A part's saved flag becomes true only when that part was stored or had nothing to store, so a
// save that failed leaves the editor unsaved (its close asks again) instead of losing the changes.

#include "Comunes.h"
#include "IDuxelWS.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <optional>

class TdmPluvexDec;
class TActualizadorListas;

namespace qbx::declaraciones {

// What the save reads of the editor, asked only for a part it stores.
class IFuenteGuardado {
public:
    virtual ~IFuenteGuardado() = default;
    // The record built from the screen; may throw.
    virtual TDatDec ObtieneDatDec() = 0;
    // The Póliza tab is shown; its printable form data (none: the stored ones are cleared).
    virtual bool PolizaVisible() = 0;
    virtual std::optional<TPoliza> ObtienePoliza() = 0;
    // One of the guide, invoice and waybill tabs is shown; the extra documents' text.
    virtual bool DatosExtraVisibles() = 0;
    virtual QString ObtieneDatosExtra() = 0;
};

// The editor's state that the save reads and changes.
struct TEstadoGuardado {
    int Tipo = 1; // the editor's mode
    int AnioId = 0;
    int NroId = 0;
    QString IdSolicitud = QStringLiteral("0");
    QString IdRegistro;
    bool Saved = false;
    bool SavedPoliza = true;
    bool SavedDatosExtra = true;
    bool AutoSave = false;
    bool GuardarParaRect = false;
    bool Guardada = false;
    bool DecModificada = false;
    TDateTime FModifica = 0;
    TSaveOptionsSet SaveOptions;
    QByteArray OldDatDec;
    TItemListaDec* ItemDec = nullptr; // the main window's row, owned by the list
    QString NroGuia;
    QString NroFactura;
    // Read from the screen.
    QString RTNExpImp;
    QString AduanaRegistro;
    QString MotivoCorr;
};

// What the editor must change on its widgets after a save.
struct TCambiosGuardado {
    bool HabilitaHistorico = false;
    // The registration was dropped: the registration id, its date, the inspector and the
    // liquidation id are emptied and the channel is hidden.
    bool QuitaRegistro = false;
    // A new declaration was stored: customs validation and print become available.
    bool HabilitaValidacionImpresion = false;
    // A rectification was stored: its customs validation becomes available.
    bool HabilitaValidacionDEI = false;
    // A fetched declaration was stored: the editor closes.
    bool Cierra = false;
};

// History texts of the save.
inline constexpr QStringView kAccionNueva = u"NUEVA DECLARACION";
inline constexpr QStringView kDescripcionNueva = u"Se agregó la declaración con éxito.";
inline constexpr QStringView kAccionModificacion = u"MODIFICACION DECLARACION";
inline constexpr QStringView kDescripcionModificacion = u"Se modificó la declaración exitosamente.";

class TGuardaDeclaracion {
public:
    // Listas may be none (no main window): then no row is added or rewritten.
    TGuardaDeclaracion(TdmPluvexDec& Dec, TActualizadorListas* Listas, IFuenteGuardado& Fuente);

    // Runs the save on the state. Clon: the copy the editor stores unchanged (mode 3 of a record
    // that came with its liquidation); none otherwise. True when nothing is left unstored: the
    // three saved flags are set. The boxes go through the message seam.
    bool Guarda(TEstadoGuardado& Estado, std::optional<TDatDec>& Clon, TCambiosGuardado& Cambios);

    // The rectification kind stored for an editor mode: 22-24 are stored as 12-14.
    static int TipoRectificacion(int ATipo);

private:
    struct Partes;
    void nuevaConClon(TEstadoGuardado& e, TDatDec& clon, TCambiosGuardado& c, Partes& p);
    void nuevaDePantalla(TEstadoGuardado& e, TCambiosGuardado& c, Partes& p);
    void modifica(TEstadoGuardado& e, Partes& p);
    void rectificacion(TEstadoGuardado& e, TCambiosGuardado& c, Partes& p);
    void paraRectificar(TEstadoGuardado& e, TCambiosGuardado& c, Partes& p);
    void guardaPoliza(const TEstadoGuardado& e, bool siVisible, Partes& p);
    void guardaDatosExtra(const TEstadoGuardado& e, bool siVisible, Partes& p);
    TItemListaDec* agregaFila(const TItemListaDec& fila, const TDatDec& dec);

    TdmPluvexDec& FDec;
    TActualizadorListas* FListas;
    IFuenteGuardado& FFuente;
};

} // namespace qbx::declaraciones

#pragma once

// The transfer classes of the maker's data service that are not customs records: the control
// record that goes with nearly every operation, the session and user answer, the header of a
// server backup, the container inventory and the tutorial videos. They travel as JSON objects
// with these member names, written and read by the records' own JSON form.

#include "IDuxelWS.h"

// Field lists keep one field per line: the formatter would fold them into the statement before.
// clang-format off

#define QBX_FIELDS_TXControlReg(X) \
    X(I, Usuario, PUB) \
    X(S, Clave, PUB) \
    X(I, UsuarioDuxel, PUB) \
    X(S, ClaveDuxel, PUB) \
    X(S, IdInstalacion, PUB) \
    X(I, AnioId, PUB) \
    X(I, NroId, PUB) \
    X(S, IpAddress, PUB) \
    X(L, AppVersion, PUB) \
    X(T, FechaAlta, PUB) \
    X(S, NombreUsuario, PUB) \
    X(S, CorreoUsuario, PUB) \
    X(S, IdSession, PUB) \
    X(B, EdicionSorvel, PUB)
struct TXControlReg {
    QBX_FIELDS_TXControlReg(QBX_DECLARE_FIELD)
    QBX_RECORD(TXControlReg)
};

#define QBX_FIELDS_TXValidaResponse(X) \
    X(S, Respuesta, PUB) \
    X(S, Tipousuario, PUB) \
    X(S, URLUpdate, PUB) \
    X(S, UrlPassword, PUB) \
    X(S, UrlUser, PUB) \
    X(B, UsuarioDec, PUB) \
    X(B, UsuarioMan, PUB)
struct TXValidaResponse {
    QBX_FIELDS_TXValidaResponse(QBX_DECLARE_FIELD)
    QBX_RECORD(TXValidaResponse)
};

#define QBX_FIELDS_TXRegistroBackUp(X) \
    X(S, MsjError, PUB) \
    X(L, Tamano, PUB) \
    X(T, Fecha, PUB) \
    X(I, Id, PUB) \
    X(I, IdTmp, PUB)
struct TXRegistroBackUp {
    QBX_FIELDS_TXRegistroBackUp(QBX_DECLARE_FIELD)
    QBX_RECORD(TXRegistroBackUp)
};

#define QBX_FIELDS_TXItemInvCont(X) \
    X(S, Numero, PUB) \
    X(I, NroItem, PUB) \
    X(I, Tipo, PUB) \
    X(I, Color, PUB) \
    X(S, IdRegistroIn, PUB) \
    X(S, PreImpreso, PUB) \
    X(T, Ingreso, PUB) \
    X(T, Vencimiento, PUB) \
    X(I, Dias, PUB) \
    X(O, pesoNeto, PUB) \
    X(O, pesoBruto, PUB) \
    X(O, cantBultos, PUB) \
    X(S, uniComercial, PUB) \
    X(O, cantComercial, PUB) \
    X(S, uniEstadistica, PUB) \
    X(O, cantEstadistica, PUB) \
    X(O, importeFOB, PUB) \
    X(O, importeFlete, PUB) \
    X(O, importeSeguro, PUB) \
    X(O, importeOGastos, PUB) \
    X(S, descripcion, PUB) \
    X(S, paisOrigen, PUB) \
    X(S, paisProcDestino, PUB) \
    X(S, paisAdquisicion, PUB) \
    X(S, estadoMercancia, PUB)
struct TXItemInvCont {
    QBX_FIELDS_TXItemInvCont(QBX_DECLARE_FIELD)
    QBX_RECORD(TXItemInvCont)
};

#define QBX_FIELDS_TXInventarioCont(X) \
    X(T, FechaIni, PUB) \
    X(T, FechaFin, PUB) \
    X(A, Items, PUB, TXItemInvCont)
struct TXInventarioCont {
    QBX_FIELDS_TXInventarioCont(QBX_DECLARE_FIELD)
    QBX_RECORD(TXInventarioCont)
};

#define QBX_FIELDS_TXVideoItem(X) \
    X(I, Id, PUB) \
    X(S, Nombre, PUB) \
    X(S, Categoria, PUB) \
    X(S, URL, PUB) \
    X(I, Tamano, PUB) \
    X(I, Duracion, PUB) \
    X(T, Fecha, PUB)
struct TXVideoItem {
    QBX_FIELDS_TXVideoItem(QBX_DECLARE_FIELD)
    QBX_RECORD(TXVideoItem)
};

// clang-format on

#pragma once
// The installation names its servers either by host name ("api.example.com", "host:9000") or by
// a whole address with its scheme ("http://127.0.0.1:8080"). These turn either form into the
// address a request or a browser page needs.

#include <QtCore/QString>

namespace qbx::direcciones {

// True when the setting carries its own scheme ("https://...").
bool TieneEsquema(const QString& ajuste);

// The base address of the maker's data service: a host name gets TLS and the service's path; a
// whole address keeps its scheme, host and port and gets the service's path unless it already
// ends with it. Empty for an empty setting.
QString DireccionServicio(const QString& ajuste);

// The second server when the installation names none: the primary's first host label followed by
// "2", in the same domain, with the service's path ("api.example.com" gives
// "https://api2.example.com/QORVA/xdata/QBX"). Empty when the primary names no host.
QString ServidorAlterno(const QString& primario);

// A customs start page: a host name gets plain HTTP, the page's port when it names none, and the
// page's path; a whole address is the page itself and is used as it is. Empty for an empty setting.
QString PaginaAduana(const QString& ajuste, int puerto, const QString& ruta);

} // namespace qbx::direcciones

#pragma once
// One ICMP echo to a host, as the link check shows it. The unprivileged ICMP socket is tried first
// (allowed for the groups in net.ipv4.ping_group_range); else a raw socket, which needs the
// capability to open one; else the echo fails with the reason.

#include <QtCore/QString>

namespace qbx::platform {

enum TViaPing : unsigned {
    kPingDatagrama = 1, // SOCK_DGRAM + IPPROTO_ICMP
    kPingCrudo = 2,     // SOCK_RAW + IPPROTO_ICMP
    kPingTodas = kPingDatagrama | kPingCrudo,
};

struct TRespuestaPing {
    bool Ok = false;
    QString Error;     // why it failed
    int Bytes = 0;     // ICMP bytes received (header and data)
    QString Direccion; // the replying address
    QString Host;      // the host name asked for
    int Secuencia = 0;
    int Ttl = 0;
    int TiempoMs = 0;
    QString Mensaje;  // "Echo Reply"
    unsigned Via = 0; // the socket kind used
};

// Resolves `host` (IPv4) and sends one echo of `tamano` data bytes, waiting up to `timeOutMs`.
TRespuestaPing Ping(const QString& host, int tamano = 1024, int timeOutMs = 5000, unsigned vias = kPingTodas);

// The reply as the log shows it (after "PING:").
QString TextoPing(const TRespuestaPing& r);

} // namespace qbx::platform

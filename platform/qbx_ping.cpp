/*
 * Sends one ICMP echo over IPv4 and returns the matching reply, or the reason there is none, as a
 * TRespuestaPing. Ping resolves the name, opens a socket of a permitted kind, builds and sends the
 * packet, then reads packets until one answers it or the time runs out. The socket kind, kept in
 * Via, later decides where the reply's header and TTL are found. A failure returns with Ok still
 * false and the reason in Error.
 */
#include "qbx_ping.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qbx::platform {

namespace {

// The Internet checksum over big-endian 16-bit words. The checksum field itself must be zero while
// it runs. The bytes 08 00 00 01 add up to 0x0801 and give 0xf7fe.
quint16 sumaIcmp(const unsigned char* datos, size_t largo) {
    quint32 suma = 0;
    for (size_t i = 0; i + 1 < largo; i += 2)
        suma += static_cast<quint32>(datos[i] << 8 | datos[i + 1]);
    // An odd last byte counts as the high half of a word whose low half is zero.
    if (largo % 2)
        suma += static_cast<quint32>(datos[largo - 1] << 8);
    // Carries are added back into the low 16 bits. One fold can carry again, hence the loop:
    // 0x1ffff becomes 0x10000, then 1.
    while (suma >> 16)
        suma = (suma & 0xffff) + (suma >> 16);
    return static_cast<quint16>(~suma);
}

QString textoErrno(int numero) {
    return QString::fromLocal8Bit(std::strerror(numero));
}

// Owns the descriptor, so that each return of Ping closes it; -1 means none is open.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

TRespuestaPing Ping(const QString& host, int tamano, int timeOutMs, unsigned vias) {
    TRespuestaPing r;
    r.Host = host;
    addrinfo pista{};
    // Asking for IPv4 only is what allows the result to be copied into a sockaddr_in below.
    pista.ai_family = AF_INET;
    addrinfo* lista = nullptr;
    const int resuelto = ::getaddrinfo(host.toUtf8().constData(), nullptr, &pista, &lista);
    if (resuelto != 0 || !lista) {
        r.Error = QStringLiteral("No se encontró el servidor %1 (%2)")
                      .arg(host, QString::fromLocal8Bit(gai_strerror(resuelto)));
        return r;
    }
    sockaddr_in destino{};
    // Only the first address found is used; the copy lets the list be freed at once.
    std::memcpy(&destino, lista->ai_addr, sizeof destino);
    ::freeaddrinfo(lista);

    Socket s;
    int errorDatagrama = 0;
    if (vias & kPingDatagrama) {
        s.fd = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
        if (s.fd >= 0)
            r.Via = kPingDatagrama;
        else
            errorDatagrama = errno;
    }
    // Reached when the datagram socket failed or vias left it out. A failure here replaces the
    // earlier reason.
    if (s.fd < 0 && (vias & kPingCrudo)) {
        s.fd = ::socket(AF_INET, SOCK_RAW, IPPROTO_ICMP);
        if (s.fd >= 0)
            r.Via = kPingCrudo;
        else
            errorDatagrama = errno;
    }
    if (s.fd < 0) {
        r.Error = QStringLiteral("No se puede abrir un socket ICMP: %1")
                      .arg(errorDatagrama ? textoErrno(errorDatagrama) : QStringLiteral("ninguna vía permitida"));
        return r;
    }
    // A datagram socket hands over no IP header, so the TTL has to be requested as a control
    // message.
    if (r.Via == kPingDatagrama) {
        const int uno = 1;
        ::setsockopt(s.fd, IPPROTO_IP, IP_RECVTTL, &uno, sizeof uno);
    }

    const quint16 id = static_cast<quint16>(::getpid() & 0xffff);
    const quint16 secuencia = 1;
    // Eight header bytes, then the data: 1024 gives a packet of 1032, and a negative size sends
    // the header alone. The zero fill also leaves the checksum field ready for sumaIcmp.
    QByteArray paquete(8 + qMax(0, tamano), '\0');
    auto* p = reinterpret_cast<unsigned char*>(paquete.data());
    p[0] = ICMP_ECHO;
    p[4] = static_cast<unsigned char>(id >> 8);
    p[5] = static_cast<unsigned char>(id & 0xff);
    p[6] = static_cast<unsigned char>(secuencia >> 8);
    p[7] = static_cast<unsigned char>(secuencia & 0xff);
    for (int i = 8; i < paquete.size(); ++i)
        p[i] = static_cast<unsigned char>(i & 0xff);
    // Computed last, since it covers the id, the sequence and the data.
    const quint16 suma = sumaIcmp(p, static_cast<size_t>(paquete.size()));
    p[2] = static_cast<unsigned char>(suma >> 8);
    p[3] = static_cast<unsigned char>(suma & 0xff);

    // Started after the name was resolved, so resolving counts neither in the time limit nor in
    // TiempoMs.
    QElapsedTimer reloj;
    reloj.start();
    if (::sendto(s.fd, paquete.constData(), static_cast<size_t>(paquete.size()), 0,
                 reinterpret_cast<const sockaddr*>(&destino), sizeof destino) < 0) {
        r.Error = QStringLiteral("No se pudo enviar el eco: %1").arg(textoErrno(errno));
        return r;
    }

    QByteArray buffer(65536, '\0');
    for (;;) {
        // Worked out anew on each pass, so that unrelated packets cannot prolong the wait: with
        // 5000 ms allowed and 1200 gone, poll gets 3800.
        const qint64 queda = timeOutMs - reloj.elapsed();
        if (queda <= 0) {
            r.Error = QStringLiteral("Tiempo de espera agotado");
            return r;
        }
        pollfd espera{s.fd, POLLIN, 0};
        const int listo = ::poll(&espera, 1, static_cast<int>(queda));
        if (listo < 0 && errno == EINTR)
            continue;
        if (listo <= 0) {
            r.Error = QStringLiteral("Tiempo de espera agotado");
            return r;
        }
        sockaddr_in origen{};
        iovec bloque{buffer.data(), static_cast<size_t>(buffer.size())};
        char control[64];
        // Filled again for each read, because recvmsg overwrites the lengths in it.
        msghdr mensaje{};
        mensaje.msg_name = &origen;
        mensaje.msg_namelen = sizeof origen;
        mensaje.msg_iov = &bloque;
        mensaje.msg_iovlen = 1;
        mensaje.msg_control = control;
        mensaje.msg_controllen = sizeof control;
        const ssize_t leido = ::recvmsg(s.fd, &mensaje, 0);
        if (leido < 0) {
            if (errno == EINTR)
                continue;
            r.Error = QStringLiteral("No se pudo leer la respuesta: %1").arg(textoErrno(errno));
            return r;
        }
        const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
        size_t inicio = 0;
        int ttl = 0;
        if (r.Via == kPingCrudo) {
            if (leido < 20)
                continue;
            // The raw socket delivers the IP header first. Its length is the low four bits of byte
            // 0 in 32-bit words (0x45 gives 5 * 4 = 20), and its TTL is byte 8.
            inicio = static_cast<size_t>(b[0] & 0x0f) * 4;
            ttl = b[8];
        } else {
            for (cmsghdr* c = CMSG_FIRSTHDR(&mensaje); c; c = CMSG_NXTHDR(&mensaje, c))
                if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL)
                    std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
        }
        // Too short for an ICMP header: ignored, and the wait goes on.
        if (static_cast<size_t>(leido) < inicio + 8)
            continue;
        const unsigned char* icmp = b + inicio;
        const quint16 idRecibido = static_cast<quint16>(icmp[4] << 8 | icmp[5]);
        const quint16 secRecibida = static_cast<quint16>(icmp[6] << 8 | icmp[7]);
        // The datagram socket's id is the kernel's; the raw socket sees every echo of the machine.
        if (icmp[0] != ICMP_ECHOREPLY || secRecibida != secuencia || (r.Via == kPingCrudo && idRecibido != id))
            continue;
        r.Ok = true;
        // The IP header is not counted: 1052 bytes read raw behind a 20-byte header give 1032.
        r.Bytes = static_cast<int>(static_cast<size_t>(leido) - inicio);
        char texto[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &origen.sin_addr, texto, sizeof texto);
        r.Direccion = QString::fromLatin1(texto);
        r.Secuencia = secRecibida;
        r.Ttl = ttl;
        r.TiempoMs = static_cast<int>(reloj.elapsed());
        r.Mensaje = QStringLiteral("Echo Reply");
        return r;
    }
}

// Looks at neither Ok nor Error, so a failed result prints with zeros for its numbers.
QString TextoPing(const TRespuestaPing& r) {
    return QString::asprintf("%d bytes from %s ( %s ): icmp_seq=%d ttl=%d time%s %d ms msg=%s", r.Bytes,
                             qPrintable(r.Direccion), qPrintable(r.Host), r.Secuencia, r.Ttl, "", r.TiempoMs,
                             qPrintable(r.Mensaje));
}

} // namespace qbx::platform

#pragma once
// Whether closing the window starts the automatic online backup, and with which notice.

#include <QtCore/QDate>
#include <QtCore/QString>

#include <functional>

namespace qbx::ventana {

struct TEntradaRespaldoCierre {
    bool FromUpdate = false;        // a restart or a clean-up of personal settings is under way
    int UserId = 0;                 // customs-system user id; 0 when not set
    bool EsBaseDatosRemota = false; // the document database path names another machine
    QString RemoteDBUri;            // a shared database through another workstation
    int DiasRespaldo = 7;           // days between automatic backups
    QDate Hoy;
};

enum class TRespaldoCierre { Ninguno, Primero, Nuevo };

struct TDecisionRespaldo {
    TRespaldoCierre Tipo = TRespaldoCierre::Ninguno;
    QString Texto; // the notice shown before the backup starts
};

inline constexpr QStringView kTituloRespaldo = u"Respaldo de datos";

// `fechaRespaldo` answers the last online backup as the maker's service reports it (days since
// 30 December 1899: 0 when none was ever made, negative when the service did not answer);
// `existenDatos` whether the document database holds data. Each is asked only when the answer
// matters, so a shared database or a missing user id never reaches the service.
TDecisionRespaldo DecideRespaldoCierre(const TEntradaRespaldoCierre& entrada,
                                       const std::function<double()>& fechaRespaldo,
                                       const std::function<bool()>& existenDatos);

} // namespace qbx::ventana

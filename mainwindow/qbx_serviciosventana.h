#pragma once
// The program's services that the main window uses beyond the data modules: the date of the last
// online backup, and the restart.

namespace qbx::servicio {
class TSesionServicioQORVA;
}

namespace qbx::ventana {

class IServiciosVentana {
public:
    virtual ~IServiciosVentana() = default;
    // The last online backup as the maker's service reports it, without a box: days since
    // 30 December 1899, 0 when none was made, negative when the service did not answer.
    virtual double ObtieneFechaRespaldo() = 0;
    // Starts a new copy of the program (which ends this one) and ends the main loop.
    virtual void ReiniciaPrograma() = 0;
};

// The program's own: the session with the maker's service (none: no date, negative) and the
// program's executable started again with the argument "docloseapp".
class TServiciosPrograma : public IServiciosVentana {
public:
    explicit TServiciosPrograma(qbx::servicio::TSesionServicioQORVA* sesion) : FSesion(sesion) {}
    double ObtieneFechaRespaldo() override;
    void ReiniciaPrograma() override;

private:
    qbx::servicio::TSesionServicioQORVA* FSesion;
};

} // namespace qbx::ventana

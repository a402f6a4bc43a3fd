#pragma once
// What the options dialog and the restore ask of the main window.

class IVentanaMantenimiento {
public:
    virtual ~IVentanaMantenimiento() = default;
    // The document lists read again (a restored database).
    virtual void CargaDatos() = 0;
    // The lists' column widths and images follow a new style.
    virtual void AplicaAdvStyler() = 0;
};

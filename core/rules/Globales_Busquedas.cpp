/*
 * Plain linear scans over lists that the caller owns; nothing is cached between calls.
 */
#include "Globales_Busquedas.h"

namespace qbx {

// The pointer leads into the caller's list and must not outlive it or a change to it.
const TInfoComp* ExisteInfoComp(const QList<TInfoComp>& InfoComps, const QString& codDatoComp) {
    for (const TInfoComp& info : InfoComps)
        if (info.codDatoComp == codDatoComp)
            return &info;
    return nullptr;
}

void ObtieneTotalesTitulos(const QList<TTitulo>& Titulos, qint32& TotalBultos, double& TotalPeso) {
    TotalBultos = 0;
    TotalPeso = 0;
    for (const TTitulo& titulo : Titulos)
        for (const TLinea& linea : titulo.Lineas) {
            TotalBultos += linea.cantidad;
            if (linea.pesoBruto)
                TotalPeso += linea.pesoBruto->Valor;
        }
}

} // namespace qbx

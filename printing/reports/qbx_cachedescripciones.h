#pragma once
// Catalog descriptions kept for the length of one print. A report asks for a row's display texts
// each time it draws the row, and every catalog look-up is a statement: a code is looked up once.

#include <QtCore/QHash>
#include <QtCore/QString>

#include <functional>

namespace qbx::impresion {

class TCacheDescripciones {
public:
    // The description of the code for that kind of look-up; Consulta runs only the first time.
    QString Busca(const QString& Tipo, const QString& Codigo, const std::function<QString()>& Consulta);
    // How many look-ups reached the catalog.
    int Consultas() const { return FConsultas; }

private:
    QHash<QString, QString> FDescripciones;
    int FConsultas = 0;
};

} // namespace qbx::impresion

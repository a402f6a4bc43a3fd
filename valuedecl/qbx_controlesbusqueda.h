#pragma once
// The controls the search dialogs share: texts with a length and, for codes, capitals; office
// boxes that offer the catalog's offices and take a 4-character code; name labels.

#include "dm_Referencias.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QString;
class QWidget;

namespace qbx::busqueda {

QLineEdit* CreaTexto(const QString& nombre, int largo, bool mayusculas, QWidget* parent);
QComboBox* CreaAduana(const QString& nombre, const TListaCodigos& aduanas, QWidget* parent);
QLabel* CreaEtiqueta(const QString& nombre, const QString& texto, QWidget* parent);

} // namespace qbx::busqueda

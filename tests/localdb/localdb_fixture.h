#pragma once
// What the document database tests share: an in-memory environment for TdmPluvexDat, a private
// machine folder (and so a private Firebird lock folder) for the test run, and new databases in
// temporary folders.

#include "Comunes.h"
#include "PluvexDatEntorno.h"
#include "dm_PluvexDat.h"
#include "sample_localdb.h"

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include <functional>

namespace qbxtest {

using EntornoPrueba = qbxsample::EntornoMemoria;

// Call first in initTestCase: the run's machine folder becomes a private temporary folder.
void usaCarpetaMaquinaPrivada();

using qbxsample::ajustesLocales;
using qbxsample::consulta;
using qbxsample::creaBase;
using qbxsample::ejecuta;
using qbxsample::sinEscriturasForzadas;

// A copy, in the folder, of one new database made once per test run: much quicker than making
// each one.
QString copiaBaseNueva(const QTemporaryDir& carpeta, const QString& nombre);

} // namespace qbxtest

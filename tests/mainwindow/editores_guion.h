#pragma once
// The three editor families' stand-ins in one object, and the window's maintenance dialogs doing
// nothing: a test derives from them and overrides what it scripts.

#include "qbx_dialogosventana.h"
#include "qbx_editores.h"
#include "qbx_editoresdeclaracion.h"
#include "qbx_editoresdecvalor.h"
#include "qbx_editoresmanifiesto.h"

namespace qbxtest {

struct EditoresGuion : qbx::declaraciones::TEditoresDeclaracion,
                       qbx::decvalor::TEditoresDecValor,
                       qbx::manifiestos::TEditoresManifiesto {
    qbx::ventana::TEditores Familias() { return {this, this, this}; }
};

struct DialogosGuion : qbx::ventana::IDialogosVentana {
    void AbreOpciones(QWidget*, QObject*, bool) override {}
    TResultadoOpciones AbreOpcionesResultado(QWidget*, QObject*, bool) override { return {}; }
    void AbreAcercaDe(QWidget*) override {}
    void BuscaActualizacion(QWidget*, bool) override {}
    void AbrePlgImportaciones(QWidget*, const QString&, const QString&) override {}
    void AbrePlgExportaciones(QWidget*) override {}
    void AbreReporteImportaciones(QWidget*, const QString&) override {}
};

} // namespace qbxtest

# Common dialogs and numeric edit controls, relative to core/.
list(APPEND QBX_CORE_SOURCES
  controls/MathCtrl.h controls/MathCtrl.cpp
  controls/qbx_combocodigos.h controls/qbx_combocodigos.cpp
  dialogs/qbx_dialogos.h dialogs/qbx_dialogos.cpp
  dialogs/qbx_dialogodetalle.h dialogs/qbx_dialogodetalle.cpp
  dialogs/frm_TxtLicencia.h dialogs/frm_TxtLicencia.cpp
  dialogs/frm_MsjError.h dialogs/frm_MsjError.cpp
  dialogs/frm_Errores.h dialogs/frm_Errores.cpp
  dialogs/frm_EzInput.h dialogs/frm_EzInput.cpp
  dialogs/frm_CampoValor.h dialogs/frm_CampoValor.cpp
  dialogs/frm_RegistroMan.h dialogs/frm_RegistroMan.cpp
  dialogs/frm_TipoRectificacion.h dialogs/frm_TipoRectificacion.cpp
  dialogs/frm_Valida.h dialogs/frm_Valida.cpp
  dialogs/frm_DatoComp.h dialogs/frm_DatoComp.cpp
  dialogs/frm_Ventaja.h dialogs/frm_Ventaja.cpp
  dialogs/frm_Lineabulto.h dialogs/frm_Lineabulto.cpp
)

#include "qbx_importagriditems.h"

namespace qbx::declaraciones {

const QStringList& TitulosFijosGridItems() {
    static const QStringList t;
    return t;
}
int CampoDeTituloGridItems(const QString&) { return -1; }
QString NormalizaPosArancel(const QString& ATexto) { return ATexto; }
TImportacionGridItems ImportaItemsExcel(const TfrmImpExcelDecVal&, TdmReferencias&) { return {}; }
TImportacionVehiculos ImportaVehiculosExcel(const TfrmImpExcelDecVal&, TdmReferencias&) { return {}; }
TImportacionVehiculos ImportaVehiculosXml(const QByteArray&, TdmReferencias&) { return {}; }
TImportacionVehiculos ImportaVehiculosXmlArchivo(const QString&, TdmReferencias&) { return {}; }
bool ExportaGridExcel(const QString&, const QStringList&, const QList<QStringList>&, QString*) { return false; }
QString NombreLibroXlsx(const QString& AFileName) { return AFileName; }
QString PideLibroExcelGuardar(QWidget*, const QString&, const QString&) { return {}; }

} // namespace qbx::declaraciones

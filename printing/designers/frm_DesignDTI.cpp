/*
 * Builds the layout sheet of the transit declaration from four field tables and adapts the general
 * designer to it. The constructor makes the sheet, stacks three bands on it, puts the back page
 * below as a panel, fills each with its boxes and then loads the design. The overrides tell the
 * base class which panels hold boxes and how each is treated. Header, lines and footer hang
 * together by their heights, while the back page keeps its own place.
 */
#include "frm_DesignDTI.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace {

// Each entry gives the box's key, the short caption and the longer description. The stored design
// and the code know a box by its key, so the captions can change more freely than the keys.
const QList<TfrmDisenoReporte::TDefCampo> kEncabezado = {
    {"NroPagina", "PAGINA", "Número de página"},
    {"DescAduanaPar", "ADUANA PARTIDA", "Aduana de partida"},
    {"DireccionCGT", "DIRECCION CGT", "Dirección del consignatario"},
    {"FechaDuPar", "FECHA PARTIDA", "Fecha en la aduana de partida"},
    {"Consignatario", "CONSIGNATARIO", "Consignatario"},
    {"Transportista", "TRANSPORTISTA", "Transportista"},
    {"RegistroTransportista", "REG. TRANSPORTISTA", "Registro del transportista"},
    {"Exportador", "EXPORTADOR", "Exportador"},
    {"DireccionExp", "DIRECCION EXP.", "Dirección del exportador"},
    {"PaisAduanaPar", "PAIS PARTIDA", "País de la aduana de partida"},
    {"ReferenciaExt", "REFERENCIA", "Referencia externa"},
    {"NombreConductor", "CONDUCTOR", "Nombre del conductor"},
    {"DocConductor", "DOC. CONDUCTOR", "Documento del conductor"},
    {"LicenciaConductor", "LICENCIA", "Licencia del conductor"},
    {"PaisLicConductor", "PAIS LICENCIA", "País de la licencia del conductor"},
    {"MatriculaTransporte", "MATRICULA", "Matrícula del transporte"},
    {"DescPaisRegTrans", "PAIS REGISTRO", "País de registro del transporte"},
    {"NroEjesTransporte", "EJES", "Número de ejes del transporte"},
    {"TaraTrans", "TARA", "Tara del transporte"},
    {"DescPaisProc", "PAIS PROCEDENCIA", "País de procedencia"},
    {"DescPaisDst", "PAIS DESTINO", "País de destino"},
    {"MarcaTransporte", "MARCA", "Marca del transporte"},
    {"MotorTransporte", "MOTOR", "Motor del transporte"},
    {"ChasisTransporte", "CHASIS", "Chasis del transporte"},
    {"MatriculaRemolque", "MATRICULA REMOLQUE", "Matrícula del remolque"},
    {"DescPaisRem", "PAIS REMOLQUE", "País del remolque"},
    {"NroEjesRemolque", "EJES REMOLQUE", "Número de ejes del remolque"},
    {"TaraRem", "TARA REMOLQUE", "Tara del remolque"},
    {"PaisConductor", "PAIS CONDUCTOR", "País del conductor"},
};

const QList<TfrmDisenoReporte::TDefCampo> kLineas = {
    {"CantBultos", "BULTOS", "Cantidad de bultos"},
    {"PartidaArasac", "PARTIDA", "Partida arancelaria"},
    {"Descripcion", "DESCRIPCION", "Descripción de la mercancía"},
    {"PesoBrutoKg", "PESO BRUTO", "Peso bruto en kilos"},
    {"ValorDeclarado", "VALOR", "Valor declarado"},
    {"Marcas", "MARCAS", "Marcas de los bultos"},
    {"Comentario", "COMENTARIO", "Comentario"},
};

const QList<TfrmDisenoReporte::TDefCampo> kPie = {
    {"TotalKgs", "TOTAL KGS", "Total de kilos"},
    {"TotalVal", "TOTAL VALOR", "Total del valor"},
};

// The back page repeats two header fields on the same sheet; the 2 in PaisAduanaPar2 and
// DescAduanaPar2 keeps their keys apart from the header's.
const QList<TfrmDisenoReporte::TDefCampo> kDorso = {
    {"PaisAduanaPar2", "PAIS PARTIDA", "País de la aduana de partida"},
    {"DescAduanaPar2", "ADUANA PARTIDA", "Aduana de partida"},
    {"AduanaPar", "COD. ADUANA", "Código de la aduana de partida"},
    {"NroPrecinto2", "PRECINTO", "Número de precinto"},
    {"DescAduanaDst", "ADUANA DESTINO", "Aduana de destino"},
    {"FechaSalidaTransito", "FECHA SALIDA", "Fecha de salida del tránsito"},
    {"PlazoTransito", "PLAZO", "Plazo del tránsito"},
};

} // namespace

TfrmDesignDTI::TfrmDesignDTI(QWidget* AOwner, int, int) : TfrmDisenoReporte(AOwner) {
    setObjectName(QStringLiteral("frmDesignDTI"));
    setWindowTitle(QStringLiteral("Ajusta impresión DTI"));

    pnlDTI = AgregaHoja(QStringLiteral("DTI"), QStringLiteral("pnlDTI"), 1056);
    // The starting places follow from the heights: 0 + 300 puts the lines at 300, and 300 + 30
    // puts the footer at 330. AcomodaBandas keeps this chain when a height changes.
    PanelHdr = AgregaBanda(pnlDTI, QStringLiteral("PanelHdr"), 0, 300, QColor(235, 242, 255));
    PanelLineas = AgregaBanda(pnlDTI, QStringLiteral("PanelLineas"), 300, 30, QColor(235, 255, 238));
    PanelFooter = AgregaBanda(pnlDTI, QStringLiteral("PanelFooter"), 330, 40, QColor(255, 245, 230));
    // A label serves as the panel, so the back page carries its title at the top while the boxes
    // lie on it as children.
    auto* dorso = new QLabel(QStringLiteral("D O R S O   D T I"), pnlDTI);
    dorso->setObjectName(QStringLiteral("PanelDorso"));
    dorso->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    dorso->setFrameShape(QFrame::Box);
    dorso->setBackgroundRole(QPalette::Window);
    dorso->setForegroundRole(QPalette::WindowText);
    dorso->setGeometry(0, 420, pnlDTI->width(), 200);
    PanelDorso = dorso;
    // The back page holds boxes like a band; it is stored by its place.
    Movedor()->AgregaBanda(PanelDorso);

    AgregaCajas(PanelHdr, kEncabezado, 8, 8);
    AgregaCajas(PanelLineas, kLineas, 8, 6);
    AgregaCajas(PanelFooter, kPie, 8, 10);
    AgregaCajas(PanelDorso, kDorso, 8, 24);

    // The program prints no transit declaration: both previews do nothing.
    btnVistaPrevia->setPopupMode(QToolButton::InstantPopup);
    btnVistaPrevia->setMenu(new QMenu(btnVistaPrevia));
    acVistaDeclaracion = btnVistaPrevia->menu()->addAction(QStringLiteral("&Declaración Mercancias"));
    acVistaDorso = btnVistaPrevia->menu()->addAction(QStringLiteral("D&orso"));

    // Comes last, when every panel and box exists.
    CargaDiseno();
}

QString TfrmDesignDTI::NombreDiseno() const {
    return QStringLiteral("DTI");
}

QList<QWidget*> TfrmDesignDTI::Contenedores() const {
    return {pnlDTI, PanelHdr, PanelLineas, PanelFooter, PanelDorso};
}

bool TfrmDesignDTI::EsBanda(const QWidget* Control) const {
    // Narrower than Bandas(): the lines band is reported by SeOmite instead, and the back page by
    // neither.
    return Control == PanelHdr || Control == PanelFooter;
}

bool TfrmDesignDTI::SeOmite(const QWidget* Control) const {
    return Control == PanelLineas;
}

QList<TCajaCampo*> TfrmDesignDTI::CajasSinContenedor() const {
    QList<TCajaCampo*> cajas;
    // Collects the boxes in the order header, lines, footer, back page; one lying directly on the
    // sheet would not be included.
    for (QWidget* b : Bandas())
        cajas += CajasDe(b);
    return cajas;
}

void TfrmDesignDTI::MueveCamposReporte(QWidget* Panel, int DeltaTop, int DeltaLeft) {
    const QList<QWidget*> seleccion = Seleccion();
    // One selected band means its boxes, and the band itself stays in place. Several selected
    // controls, a single box or no selection go to the base class.
    if (seleccion.size() == 1 && Bandas().contains(seleccion.first())) {
        Modificado();
        for (TCajaCampo* c : CajasDe(seleccion.first())) {
            // One direction per call, and the vertical one wins: a box at (8, 6) goes to (8, 11)
            // with DeltaTop 5, whatever DeltaLeft is, and to (5, 6) with DeltaTop 0 and DeltaLeft
            // -3.
            if (DeltaTop != 0)
                c->move(c->x(), c->y() + DeltaTop);
            else
                c->move(c->x() + DeltaLeft, c->y());
        }
        return;
    }
    TfrmDisenoReporte::MueveCamposReporte(Panel, DeltaTop, DeltaLeft);
}

QString TfrmDesignDTI::PistaCampo(QWidget* Caja) const {
    // A null box, or one whose direct parent is not one of the four panels, gets an empty hint.
    return Caja && Bandas().contains(Caja->parentWidget()) ? TfrmDisenoReporte::PistaCampo(Caja) : QString();
}

void TfrmDesignDTI::AcomodaBandas() {
    PanelHdr->move(0, 0);
    PanelLineas->move(0, PanelHdr->y() + PanelHdr->height());
    PanelFooter->move(0, PanelLineas->y() + PanelLineas->height());
}

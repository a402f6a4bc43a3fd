// The look of TdmGlobales: the visual style, the matching component styles and icon sets, the
// alternate row colour, greyed data controls and the main window's arrangement.

#include "dm_Globales.h"

#include "qbx_estilos.h"
#include "qbx_logger.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

#include <exception>

using namespace qbx;

// Tries up to three looks in turn: the chosen style, the default style, then the native one. An
// empty or native name returns at once and leaves the running look untouched, so switching back to
// native goes through SetWindowsTheme instead.
void TdmGlobales::AplicaVCLStyle() {
    QBX_TRACE("TdmGlobales", "AplicaVCLStyle");
    const QString estilo = AparienciaVcl();
    if (estilo.isEmpty() || estilo == estilos::kEstiloNativo)
        return;
    if (estilos::AplicaEstilo(estilo))
        return;
    // The fallback replaces the chosen name in the setting itself, so later readers of
    // AparienciaVcl, AplicaAdvStyler among them, see the default style and not the one that
    // failed.
    setAparienciaVcl(estilos::kEstiloPredeterminado.toString());
    if (estilos::AplicaEstilo(AparienciaVcl()))
        return;
    estilos::AplicaEstiloNativo();
}

// Derives the component styles, IsDarkTheme and both icon sets from UseVCLTheme and AparienciaVcl.
// It also reads the application palette, so it belongs after the visual style has been applied;
// earlier, the caption colour would come from the previous look.
void TdmGlobales::AplicaAdvStyler() {
    QBX_TRACE("TdmGlobales", "AplicaAdvStyler");
    // Cleared first because only the dark branch sets it, and the icon choice at the end depends
    // on it.
    IsDarkTheme = false;
    const QColor textoVentana = QGuiApplication::palette().color(QPalette::WindowText);
    if (!UseVCLTheme) {
        AdvToolBarOfficeStyler1.Style = TAdvToolBarStyle::bsOffice2016White;
        AdvPanelStyler1 = TAdvPanelStyle::psOffice2007Silver;
        officeStyler = TAdvPagerStyle::psOffice2016White;
    } else if (estilos::EsEstiloOscuro(AparienciaVcl())) {
        AdvToolBarOfficeStyler1.Style = TAdvToolBarStyle::bsOffice2016Black;
        AdvToolBarOfficeStyler1.CaptionFontColor = QColor(192, 192, 192);
        AdvPanelStyler1 = TAdvPanelStyle::psOffice2016Black;
        officeStyler = TAdvPagerStyle::psOffice2016Black;
        IsDarkTheme = true;
    } else if (estilos::EsEstiloGris(AparienciaVcl())) {
        AdvToolBarOfficeStyler1.Style = TAdvToolBarStyle::bsOffice2016Gray;
        AdvToolBarOfficeStyler1.CaptionFontColor = textoVentana;
        AdvPanelStyler1 = TAdvPanelStyle::psOffice2016Gray;
        officeStyler = TAdvPagerStyle::psOffice2016Gray;
    } else {
        AdvToolBarOfficeStyler1.Style = TAdvToolBarStyle::bsOffice2016White;
        AdvToolBarOfficeStyler1.CaptionFontColor = textoVentana;
        AdvPanelStyler1 = TAdvPanelStyle::psOffice2007Silver;
        officeStyler = TAdvPagerStyle::psOffice2016White;
    }
    // Light icons stand out on a dark style; grey ones on a light style.
    ImageListSmallButons2Origen = IsDarkTheme ? TColeccionIconos::Claros : TColeccionIconos::Grises;
    // Disabled buttons take the opposite set, so the two states stay distinguishable in either
    // look.
    ImageListSmallButonsD2Origen = IsDarkTheme ? TColeccionIconos::Grises : TColeccionIconos::Claros;
}

// The reference is to whichever list is current at the call; ask again after AplicaAdvStyler,
// which may switch the set.
const QList<QPixmap>& TdmGlobales::ImageListSmallButons2() const {
    return ImageListSmallButons2Origen == TColeccionIconos::Claros ? scGPImageCollectionW : scGPImageCollectionG;
}

const QList<QPixmap>& TdmGlobales::ImageListSmallButonsD2() const {
    return ImageListSmallButonsD2Origen == TColeccionIconos::Claros ? scGPImageCollectionW : scGPImageCollectionG;
}

void TdmGlobales::SetWindowsTheme() {
    QBX_TRACE("TdmGlobales", "SetWindowsTheme");
    // The name must change before AplicaAdvStyler runs, since that method picks its branch from
    // it.
    setAparienciaVcl(estilos::kEstiloNativo.toString());
    if (AutoThemeChanged)
        RandomTheme.clear();
    estilos::AplicaEstiloNativo();
    AplicaAdvStyler();
}

QColor TdmGlobales::DifuminaColorBackGroundItem() const {
    return estilos::DifuminaColor(QGuiApplication::palette().color(QPalette::Base), !estilos::EstiloActivo().isEmpty());
}

namespace {

// The casts also accept subclasses, so spin boxes and date editors pass as QAbstractSpinBox.
// QTextEdit and QPlainTextEdit need separate tests because neither derives from the other.
bool esControlDeDatos(const QWidget* w) {
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w);
}

} // namespace

void TdmGlobales::SetControlesForma(QWidget* Forma, bool AEnabled) const {
    if (!Forma)
        return;
    const QPalette paleta = QGuiApplication::palette();
    // Taken from the application palette, not the control's, so enabling again brings back the
    // normal background after an earlier call greyed it.
    const QColor fondo = paleta.color(AEnabled ? QPalette::Base : QPalette::Button);
    for (QWidget* control : Forma->findChildren<QWidget*>()) {
        if (qobject_cast<QLabel*>(control)) {
            // Labels are only ever switched on here.
            if (AEnabled)
                control->setEnabled(true);
        } else if (esControlDeDatos(control)) {
            control->setEnabled(AEnabled);
            // Working on a copy of the control's own palette keeps its other colours; only Base is
            // replaced.
            QPalette propia = control->palette();
            propia.setColor(QPalette::Base, fondo);
            control->setPalette(propia);
        }
    }
}

// Only ever disables labels, those whose object name starts with "lblDesc". SetControlesForma with
// true enables every label, so this has to come after it to last.
void TdmGlobales::SetControlesDarkTheme(QWidget* Forma, bool) const {
    if (!Forma || !IsDarkTheme)
        return;
    for (QLabel* label : Forma->findChildren<QLabel*>()) {
        if (label->objectName().startsWith(QLatin1StringView("lblDesc")))
            label->setEnabled(false);
    }
}

void TdmGlobales::SetupMainForm(bool Updatelayout) {
    QBX_TRACE("TdmGlobales", "SetupMainForm");
    try {
        // Read before the window check, so the layout is loaded even when no window exists yet.
        if (Updatelayout)
            LeeMainFormLayOut();
        if (!FVentana)
            return;
        FVentana->SetItemMenuVisible(0, UseTabDec);
        FVentana->SetItemMenuVisible(1, UseTabMan);
        FVentana->SetBotonesModulosVisibles(btnModulosVisible);
        if (Updatelayout && UseTabDec) {
            FVentana->SetPaginaActivaDeclaraciones(ActivePageDec);
            FVentana->PagerDeclaracionesChange();
        }
        // A hidden tab yields to the other: with ActivePage 1 and UseTabMan false, page 0 opens if
        // UseTabDec is on. Any other value, including the initial -1, tries page 0 first. With
        // both off, neither is opened.
        if (ActivePage == 1) {
            if (UseTabMan)
                FVentana->AppPagerItems1Click();
            else if (UseTabDec)
                FVentana->AppPagerItems0Click();
        } else {
            if (UseTabDec)
                FVentana->AppPagerItems0Click();
            else if (UseTabMan)
                FVentana->AppPagerItems1Click();
        }
        FVentana->MainToolBarPagerChange();
        FVentana->SetUpForma();
    } catch (const std::exception& e) {
        // An exception skips the remaining steps but does not undo those already done.
        platform::logError("TdmGlobales", "SetupMainForm", QString::fromUtf8(e.what()));
    }
}

// Builds one double-width glyph, normal icon on the left and disabled icon on the right: 16x16
// icons give a 32x16 bitmap. An index outside the normal list leaves ABitmap as the caller passed
// it.
void TdmGlobales::GetButtonBitmap(int AIdx, QPixmap& ABitmap) const {
    const QList<QPixmap>& normales = ImageListSmallButons2();
    const QList<QPixmap>& inactivos = ImageListSmallButonsD2();
    if (AIdx < 0 || AIdx >= normales.size())
        return;
    const QPixmap normal = normales.at(AIdx);
    QPixmap glifo(normal.width() * 2, normal.height());
    // A new QPixmap starts with undefined content, so it is cleared before drawing icons that have
    // transparent areas.
    glifo.fill(Qt::transparent);
    QPainter painter(&glifo);
    painter.drawPixmap(0, 0, normal);
    // With no disabled icon at this index, the right half stays transparent.
    if (AIdx < inactivos.size())
        painter.drawPixmap(normal.width() + 1, 0, inactivos.at(AIdx));
    painter.end();
    ABitmap = glifo;
}

#pragma once
// TfrmAgregarUserUrl: the list of web pages the browser opens for the user. The caller reads Urls()
// after OK.

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

class QListWidget;
class QPushButton;

class TfrmAgregarUserUrl : public QDialog {
    Q_OBJECT
public:
    TfrmAgregarUserUrl(const QStringList& AUrls, QWidget* AOwner = nullptr);

    QStringList Urls() const;

    void btnAgregarClick();
    void btnEliminarClick();
    void lvUserUrlsClick();
    // What "Agregar" does with the typed address: kept trimmed, an empty one is not added.
    void AgregaDireccion(const QString& ADireccion);

    QListWidget* lvUserUrls = nullptr;
    QPushButton* btnAgregar = nullptr;
    QPushButton* btnEliminar = nullptr;
    QPushButton* btnAceptar = nullptr;
    QPushButton* btnCancelar = nullptr;
};

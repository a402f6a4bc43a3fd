#pragma once
// In-memory tables that feed the reports: typed fields, rows appended and posted, a detail table
// that follows the current row of its master through link fields, and calculated and display
// fields computed each time they are read, so they always see the current row.

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <stdexcept>

namespace qbx::informes {

enum class TipoCampo { Texto, Entero, EnteroCorto, Flotante, FechaHora, TextoFijo };

// A mistake of the program's own use of a table (unknown field, no row): never caused by data.
class ErrorDatos : public std::runtime_error {
public:
    explicit ErrorDatos(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

class TDataSetInforme;
using FuncionCalculo = std::function<QVariant(const TDataSetInforme&)>;
using FuncionTexto = std::function<QString(const TDataSetInforme&)>;

struct TCampoInforme {
    QString nombre;
    TipoCampo tipo = TipoCampo::Texto;
    int longitud = 0;          // texts: the most characters kept
    FuncionCalculo calculo;    // set: a calculated field, never stored
    FuncionTexto textoVisible; // set: the text shown in place of the value
    bool esCalculado() const { return bool(calculo); }
};

class TDataSetInforme {
public:
    // A text field with no length keeps 20 characters.
    static constexpr int kLongitudTexto = 20;

    explicit TDataSetInforme(QString nombre);
    TDataSetInforme(const TDataSetInforme&) = delete;
    TDataSetInforme& operator=(const TDataSetInforme&) = delete;

    const QString& Nombre() const { return nombre_; }

    // Fields, declared before the first row.
    void AgregaCampo(const QString& nombre, TipoCampo tipo, int longitud = 0);
    void AgregaCampoCalculado(const QString& nombre, TipoCampo tipo, FuncionCalculo calculo, int longitud = 0);
    // The text shown for a field (its display handler); the value stays as stored.
    void AsignaTextoVisible(const QString& campo, FuncionTexto texto);
    const QList<TCampoInforme>& Campos() const { return campos_; }
    bool TieneCampo(const QString& nombre) const { return indiceCampo(nombre) >= 0; }
    const TCampoInforme* Campo(const QString& nombre) const;

    // Follows the current row of the master: only rows whose own link fields equal the master's
    // link fields are seen. The master must outlive this table.
    void AsignaMaestro(TDataSetInforme* maestro, const QStringList& camposMaestro, const QStringList& camposPropios);
    TDataSetInforme* Maestro() const { return maestro_; }

    // Editing: Append starts an empty row, AsignaValor fills it, Post keeps it (Cancel drops it).
    void Append();
    // False when the value does not convert to the field's type (the field keeps its value). A
    // longer text is cut to the field's length. A null value empties the field.
    bool AsignaValor(const QString& campo, const QVariant& valor);
    void Post();
    void Cancel();
    bool EnEdicion() const { return editando_; }

    // Walking the rows the table sees now (all, or those of the master's current row).
    int RecordCount() const;
    int TotalRegistros() const { return int(filas_.size()); }
    void First();
    void Next();
    bool Eof() const;
    int RecNo() const { return pos_; } // 0-based among the rows seen

    // The current row's value (calculated fields computed now); null when the field is empty.
    QVariant Valor(const QString& campo) const;
    // The text of the value as a report shows it: the display handler's text, else the value's own.
    QString Texto(const QString& campo) const;
    static QString TextoDeValor(const QVariant& valor);

private:
    int indiceCampo(const QString& nombre) const;
    const TCampoInforme& campoOError(const QString& nombre, int* indice) const;
    void recalculaVisibles() const;
    void indexaFila(int fila) const;
    const QList<QVariant>* filaActual() const;

    QString nombre_;
    QList<TCampoInforme> campos_;
    QList<QList<QVariant>> filas_;
    QList<QVariant> nueva_;
    bool editando_ = false;
    TDataSetInforme* maestro_ = nullptr;
    QStringList camposMaestro_;
    QStringList camposPropios_;
    mutable QHash<QString, QList<int>> indice_; // rows by link key
    mutable bool indiceValido_ = false;
    mutable QList<int> visibles_;
    mutable int pos_ = 0;
};

} // namespace qbx::informes

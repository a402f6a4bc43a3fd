#pragma once

// The record classes list their fields once, in their fixed order, through an X-macro
// (QBX_FIELDS_<Class>). From that one list come the members, the presence flags and
// their setters, and a small run-time description that the JSON code, equality and
// the generic helpers walk. Records are value types: a copy is a deep copy.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <optional>
#include <type_traits>

// Days since 30 December 1899; the time of day is the fraction; 0 is "no date".
using TDateTime = double;

// An optional amount or quantity. A record holds it as std::optional<TDouble>:
// no value means "not given", which differs from a given 0.
struct TDouble {
    double Valor = 0;
    bool operator==(const TDouble& o) const { return Valor == o.Valor; }
};

namespace qbx {

// How a field is stored.
enum class FieldKind : unsigned char {
    S, // QString
    I, // qint32
    L, // qint64
    D, // double
    T, // TDateTime
    B, // bool
    O, // std::optional<TDouble>
    Y, // QByteArray
    R, // std::optional<record>
    A, // QList<record>
};

// Where a field stands: a public data field, a public property, a published property
// without presence flag, or a published property with one.
enum class FieldVis : unsigned char { DATA, PUB, PUBL, FLAG };

struct RecordInfo;

struct FieldInfo {
    const char* name;
    FieldKind kind;
    FieldVis vis;
    void* (*member)(void* record);
    bool* (*flag)(void* record); // null when the field has no presence flag
    const RecordInfo& (*sub)();  // element type of R and A fields, else null
};

struct RecordInfo {
    const char* name;
    std::size_t size;              // sizeof the record, for the JSON reader's budget
    const RecordInfo* base;        // its fields come first
    void* (*toBase)(void* record); // this record seen as its base
    const FieldInfo* fields;       // ends with a field whose name is null
    // Type-erased access to std::optional<Record> and QList<Record> of this record.
    void* (*optGet)(void* opt);     // null when empty
    void* (*optEmplace)(void* opt); // resets to a new record and returns it
    void (*optReset)(void* opt);
    qsizetype (*listSize)(const void* list);
    void* (*listAt)(void* list, qsizetype i);              // detaches a shared list
    const void* (*listCAt)(const void* list, qsizetype i); // never detaches
    void* (*listAppend)(void* list);                       // appends a new record and returns it
    void (*listClear)(void* list);
    void (*listReserve)(void* list, qsizetype n);
};

// The JSON form of a record (written as the data service expects it, to the byte) and
// the reading of such a text into a record; reading throws qbx::Error.
QString recordToJson(const RecordInfo& info, const void* record);
void recordFromJson(const RecordInfo& info, void* record, QStringView json);

// The error text for a JSON value of a form that a field of this kind does not take.
QString unsupportedDeserializationText(FieldKind kind);

// Field-by-field equality of two records of the same class; presence flags do not count.
bool recordEquals(const RecordInfo& info, const void* a, const void* b);

template <class T>
RecordInfo makeRecordInfo(const char* name, const RecordInfo* base, void* (*toBase)(void*), const FieldInfo* fields) {
    using Opt = std::optional<T>;
    using List = QList<T>;
    RecordInfo ri{};
    ri.name = name;
    ri.size = sizeof(T);
    ri.base = base;
    ri.toBase = toBase;
    ri.fields = fields;
    ri.optGet = [](void* o) -> void* {
        auto* opt = static_cast<Opt*>(o);
        return opt->has_value() ? static_cast<void*>(&**opt) : nullptr;
    };
    ri.optEmplace = [](void* o) -> void* { return &static_cast<Opt*>(o)->emplace(); };
    ri.optReset = [](void* o) { static_cast<Opt*>(o)->reset(); };
    ri.listSize = [](const void* l) -> qsizetype { return static_cast<const List*>(l)->size(); };
    ri.listAt = [](void* l, qsizetype i) -> void* { return &(*static_cast<List*>(l))[i]; };
    ri.listCAt = [](const void* l, qsizetype i) -> const void* { return &static_cast<const List*>(l)->at(i); };
    ri.listAppend = [](void* l) -> void* { return &static_cast<List*>(l)->emplace_back(); };
    ri.listClear = [](void* l) { static_cast<List*>(l)->clear(); };
    ri.listReserve = [](void* l, qsizetype n) { static_cast<List*>(l)->reserve(n); };
    return ri;
}

} // namespace qbx

// ---- member declarations ----
#define QBX_TYPE_S(...) QString
#define QBX_TYPE_I(...) qint32
#define QBX_TYPE_L(...) qint64
#define QBX_TYPE_D(...) double
#define QBX_TYPE_T(...) TDateTime
#define QBX_TYPE_B(...) bool
#define QBX_TYPE_O(...) std::optional<TDouble>
#define QBX_TYPE_Y(...) QByteArray
#define QBX_TYPE_R(T) std::optional<T>
#define QBX_TYPE_A(T) QList<T>

#define QBX_INIT_S                                                                                                     \
    {}
#define QBX_INIT_I = 0
#define QBX_INIT_L = 0
#define QBX_INIT_D = 0
#define QBX_INIT_T = 0
#define QBX_INIT_B = false
#define QBX_INIT_O                                                                                                     \
    {}
#define QBX_INIT_Y                                                                                                     \
    {}
#define QBX_INIT_R                                                                                                     \
    {}
#define QBX_INIT_A                                                                                                     \
    {}

// A flagged property gets its flag, a setter that stores the value and sets the flag
// whatever the value, and the stored test that returns the flag.
#define QBX_FLAG_DATA(k, n, ...)
#define QBX_FLAG_PUB(k, n, ...)
#define QBX_FLAG_PUBL(k, n, ...)
#define QBX_FLAG_FLAG(k, n, ...)                                                                                       \
    bool F##n##_Specified = false;                                                                                     \
    void Set##n(QBX_TYPE_##k(__VA_ARGS__) value) {                                                                     \
        n = std::move(value);                                                                                          \
        F##n##_Specified = true;                                                                                       \
    }                                                                                                                  \
    bool n##_Specified() const {                                                                                       \
        return F##n##_Specified;                                                                                       \
    }

#define QBX_DECLARE_FIELD(k, n, v, ...)                                                                                \
    QBX_TYPE_##k(__VA_ARGS__) n QBX_INIT_##k;                                                                          \
    QBX_FLAG_##v(k, n, __VA_ARGS__)

// Declares what every record class has besides its fields.
#define QBX_RECORD(T)                                                                                                  \
    QBX_RECORD_COMMON(T)                                                                                               \
    static T FromJSON(QStringView json) {                                                                              \
        T record;                                                                                                      \
        qbx::recordFromJson(RecordInfo(), &record, json);                                                              \
        return record;                                                                                                 \
    }

// The same without FromJSON, for the descendants of TBaseJSON, which take theirs from it.
#define QBX_RECORD_COMMON(T)                                                                                           \
    static const qbx::RecordInfo& RecordInfo();                                                                        \
    QString ToJSON() const {                                                                                           \
        return qbx::recordToJson(RecordInfo(), this);                                                                  \
    }                                                                                                                  \
    bool operator==(const T& other) const {                                                                            \
        return qbx::recordEquals(RecordInfo(), this, &other);                                                          \
    }

// The document records nest deeply (lists of records holding optional records holding
// lists), so an inline copy, move or destruction of one expands into a great deal of code in
// every unit that copies it. Those records declare their special members with
// QBX_VALUE_MEMBERS and define them once, beside their description, with
// QBX_DEFINE_VALUE_MEMBERS: copies stay deep and moves stay noexcept (QList growth and
// std::optional rely on it). Small records that callers build with braces keep the
// implicit members, which declaring any constructor would take from them.
#define QBX_VALUE_MEMBERS(T)                                                                                           \
    T();                                                                                                               \
    T(const T&);                                                                                                       \
    T(T&&) noexcept;                                                                                                   \
    T& operator=(const T&);                                                                                            \
    T& operator=(T&&) noexcept;                                                                                        \
    ~T();

#define QBX_DEFINE_VALUE_MEMBERS(T)                                                                                    \
    T::T() = default;                                                                                                  \
    T::T(const T&) = default;                                                                                          \
    T::T(T&&) noexcept = default;                                                                                      \
    T& T::operator=(const T&) = default;                                                                               \
    T& T::operator=(T&&) noexcept = default;                                                                           \
    T::~T() = default;                                                                                                 \
    static_assert(std::is_nothrow_move_constructible_v<T> && std::is_nothrow_move_assignable_v<T>,                     \
                  #T " must move without throwing");

// ---- run-time description (used in one source file) ----
#define QBX_FLAGPTR_DATA(n) nullptr
#define QBX_FLAGPTR_PUB(n) nullptr
#define QBX_FLAGPTR_PUBL(n) nullptr
#define QBX_FLAGPTR_FLAG(n) [](void* r) -> bool* { return &static_cast<Self*>(r)->F##n##_Specified; }

#define QBX_SUB_S(...) nullptr
#define QBX_SUB_I(...) nullptr
#define QBX_SUB_L(...) nullptr
#define QBX_SUB_D(...) nullptr
#define QBX_SUB_T(...) nullptr
#define QBX_SUB_B(...) nullptr
#define QBX_SUB_O(...) nullptr
#define QBX_SUB_Y(...) nullptr
#define QBX_SUB_R(T) &T::RecordInfo
#define QBX_SUB_A(T) &T::RecordInfo

#define QBX_FIELD_INFO(k, n, v, ...)                                                                                   \
    {#n,                                                                                                               \
     qbx::FieldKind::k,                                                                                                \
     qbx::FieldVis::v,                                                                                                 \
     [](void* r) -> void* { return &static_cast<Self*>(r)->n; },                                                       \
     QBX_FLAGPTR_##v(n),                                                                                               \
     QBX_SUB_##k(__VA_ARGS__)},

#define QBX_DEFINE_RECORD_IMPL(T, BASEINFO, TOBASE)                                                                    \
    const qbx::RecordInfo& T::RecordInfo() {                                                                           \
        using Self [[maybe_unused]] = T;                                                                               \
        static const qbx::FieldInfo fields[] = {QBX_FIELDS_##T(QBX_FIELD_INFO){                                        \
            nullptr, qbx::FieldKind::S, qbx::FieldVis::PUB, nullptr, nullptr, nullptr}};                               \
        static const qbx::RecordInfo info = qbx::makeRecordInfo<T>(#T, BASEINFO, TOBASE, fields);                      \
        return info;                                                                                                   \
    }

#define QBX_DEFINE_RECORD(T) QBX_DEFINE_RECORD_IMPL(T, nullptr, nullptr)
#define QBX_DEFINE_RECORD_BASE(T, B)                                                                                   \
    QBX_DEFINE_RECORD_IMPL(T, &B::RecordInfo(), [](void* r) -> void* { return static_cast<B*>(static_cast<T*>(r)); })

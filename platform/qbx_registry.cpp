/*
 * Keeps registry-style keys and typed values in one JSON file per root, and lets a Registry object
 * work on one open key at a time. Opening a key loads the file into a private store; values are
 * read from that copy, and each write changes it and also queues a Change. Closing the key or
 * destroying the object commits: under a lock file, the store file is loaded afresh, the queued
 * changes are replayed on it and the file is replaced whole. Edits other processes made meanwhile
 * to other values therefore survive. Names are compared case-folded but keep the spelling they
 * were first written with.
 */
#include "qbx_registry.h"

#include "qbx_logger.h"
#include "qbx_machinefolder.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLockFile>
#include <QtCore/QMap>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>
#include <QtCore/QtEndian>

#include <cstring>
#include <limits>
#include <optional>

namespace qbx::platform {

namespace {

// How long opening for writing, and later the commit, each wait for the lock file.
constexpr int kLockWaitMs = 10000;
// A lock file older than this may be taken over by QLockFile as left behind by a process that
// ended.
constexpr int kStaleLockMs = 30000;
// parse() accepts this number alone; a file with another one is reported as damaged, not
// converted.
constexpr int kFormatVersion = 1;

// Only the field that matches type carries data; the others keep their defaults.
struct Value {
    QString name;
    RegistryDataType type = RegistryDataType::None;
    QString text;
    qint32 number = 0;
    QByteArray bytes;
};

// Keys are stored flat, not nested: a subkey is recognised by its path starting with the parent's
// path and a "\".
struct Key {
    QString path;                // as first written, without the leading "\"
    QMap<QString, Value> values; // by case-folded name
};

using Store = QMap<QString, Key>; // by case-folded path

// One edit, kept so that commit() can repeat it on a newer copy of the file. The path is the full
// one, never relative to the open key.
struct Change {
    enum Kind { CreateKey, SetValue, DeleteValue, DeleteKey } kind;
    QString path;
    Value value; // SetValue: the value; DeleteValue: only its name
};

// Gives the map keys for both paths and value names, so each lookup in a Store has to go through
// it.
QString fold(const QString& s) {
    return s.toCaseFolded();
}

// Drops leading, trailing and doubled separators: "\A\\B\" becomes "A\B". A path of separators
// alone becomes empty, which names no key.
QString normalizePath(const QString& path) {
    return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts).join(QLatin1Char('\\'));
}

// ---- the store as data ------------------------------------------------------------------------

void createKey(Store& store, const QString& path) {
    // Adds each missing ancestor as well: "A\B\C" enters "a", "a\b" and "a\b\c". Keys already
    // there keep their spelling and values.
    const QStringList parts = path.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    QString prefix;
    for (const QString& part : parts) {
        prefix = prefix.isEmpty() ? part : prefix + QLatin1Char('\\') + part;
        const QString folded = fold(prefix);
        if (!store.contains(folded))
            store.insert(folded, Key{prefix, {}});
    }
}

// Creates the key when needed, then replaces both type and data of the value. createKey() has to
// run first: operator[] on a missing entry would add a key without a path.
void setValue(Store& store, const QString& path, const Value& value) {
    createKey(store, path);
    Key& key = store[fold(path)];
    const QString folded = fold(value.name);
    Value stored = value;
    const auto existing = key.values.constFind(folded);
    if (existing != key.values.constEnd())
        stored.name = existing->name; // a value keeps the name it was first written with
    key.values.insert(folded, stored);
}

// Uses find() so that a missing key is not created by the attempt. The key stays even when its
// last value goes.
bool deleteValueFrom(Store& store, const QString& path, const QString& name) {
    const auto key = store.find(fold(path));
    return key != store.end() && key->values.remove(fold(name)) > 0;
}

// Removes the key with its whole subtree; true when at least one entry went.
bool deleteKeyFrom(Store& store, const QString& path) {
    const QString folded = fold(path);
    if (folded.isEmpty())
        return false;
    // The separator at the end spares siblings: deleting "a\b" takes "a\b\c" but not "a\bc".
    const QString childPrefix = folded + QLatin1Char('\\');
    bool removed = store.remove(folded) > 0;
    for (auto it = store.begin(); it != store.end();) {
        if (it.key().startsWith(childPrefix)) {
            // erase() already returns the next entry, so the iterator advances by itself only when
            // nothing was erased.
            it = store.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

// Runs both on the object's own store and on the fresh copy in commit(). The results of the
// deletions are ignored, because another process may have removed the same entry already.
void apply(Store& store, const Change& change) {
    switch (change.kind) {
    case Change::CreateKey:
        createKey(store, change.path);
        break;
    case Change::SetValue:
        setValue(store, change.path, change.value);
        break;
    case Change::DeleteValue:
        deleteValueFrom(store, change.path, change.value.name);
        break;
    case Change::DeleteKey:
        deleteKeyFrom(store, change.path);
        break;
    }
}

// ---- the store file ---------------------------------------------------------------------------
// {"format": "qbx-registry", "version": 1,
//  "keys": {"Software\\Qorvix\\QBX\\1.0": {"UserId": {"type": "REG_DWORD", "data": 7}, ...}, ...}}
// REG_SZ data is the text, REG_DWORD a number, REG_BINARY the bytes in Base64.

QLatin1StringView typeName(RegistryDataType type) {
    // These names are part of the file format: parseValue() compares against them, so changing one
    // makes existing files unreadable.
    switch (type) {
    case RegistryDataType::String:
        return QLatin1StringView("REG_SZ");
    case RegistryDataType::Integer:
        return QLatin1StringView("REG_DWORD");
    case RegistryDataType::Binary:
        return QLatin1StringView("REG_BINARY");
    case RegistryDataType::None:
        break;
    }
    return QLatin1StringView("REG_NONE");
}

// Writes the stored spellings of paths and names, not the folded map keys.
QByteArray serialize(const Store& store) {
    QJsonObject keys;
    for (const Key& key : store) {
        QJsonObject values;
        for (const Value& value : key.values) {
            QJsonObject item{{QStringLiteral("type"), typeName(value.type)}};
            switch (value.type) {
            case RegistryDataType::String:
                item.insert(QStringLiteral("data"), value.text);
                break;
            case RegistryDataType::Integer:
                item.insert(QStringLiteral("data"), value.number);
                break;
            case RegistryDataType::Binary:
                item.insert(QStringLiteral("data"), QString::fromLatin1(value.bytes.toBase64()));
                break;
            case RegistryDataType::None:
                break;
            }
            values.insert(value.name, item);
        }
        keys.insert(key.path, values);
    }
    const QJsonObject root{{QStringLiteral("format"), QStringLiteral("qbx-registry")},
                           {QStringLiteral("version"), kFormatVersion},
                           {QStringLiteral("keys"), keys}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// The type name and the kind of JSON data must agree, so a REG_DWORD holding text is refused
// rather than converted.
std::optional<Value> parseValue(const QString& name, const QJsonValue& json) {
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject item = json.toObject();
    const QString type = item.value(QStringLiteral("type")).toString();
    const QJsonValue data = item.value(QStringLiteral("data"));
    Value value;
    value.name = name;
    if (type == typeName(RegistryDataType::String) && data.isString()) {
        value.type = RegistryDataType::String;
        value.text = data.toString();
    } else if (type == typeName(RegistryDataType::Integer) && data.isDouble()) {
        // JSON numbers arrive as doubles. 7 is accepted; 7.5 fails the whole-number test and
        // 2147483648 the range test.
        const double number = data.toDouble();
        if (number != static_cast<double>(static_cast<qint64>(number)) || number < std::numeric_limits<qint32>::min() ||
            number > std::numeric_limits<qint32>::max())
            return std::nullopt;
        value.type = RegistryDataType::Integer;
        value.number = static_cast<qint32>(number);
    } else if (type == typeName(RegistryDataType::Binary) && data.isString()) {
        // The abort option makes one bad character fail the value; by default the decoder would
        // skip it and return other bytes.
        const auto decoded =
            QByteArray::fromBase64Encoding(data.toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return std::nullopt;
        value.type = RegistryDataType::Binary;
        value.bytes = decoded.decoded;
    } else {
        return std::nullopt;
    }
    return value;
}

// All or nothing: a single bad entry refuses the whole file, so that a commit cannot rewrite it
// with that entry silently dropped.
std::optional<Store> parse(const QByteArray& bytes) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1StringView("qbx-registry") ||
        root.value(QStringLiteral("version")).toInt() != kFormatVersion ||
        !root.value(QStringLiteral("keys")).isObject())
        return std::nullopt;
    Store store;
    const QJsonObject keys = root.value(QStringLiteral("keys")).toObject();
    for (auto k = keys.begin(); k != keys.end(); ++k) {
        const QString path = normalizePath(k.key());
        if (path.isEmpty() || !k.value().isObject())
            return std::nullopt;
        // Keeps keys that have no values, and supplies parents the file does not list.
        createKey(store, path);
        const QJsonObject values = k.value().toObject();
        for (auto v = values.begin(); v != values.end(); ++v) {
            const std::optional<Value> value = parseValue(v.key(), v.value());
            if (!value)
                return std::nullopt;
            // Two names that differ only in case end as one value, with the first spelling and the
            // last data.
            setValue(store, path, *value);
        }
    }
    return store;
}

// A missing file is an empty store.
std::optional<Store> loadStore(RegistryRoot root, const QString& fileName, QString* error) {
    // An empty result means failure, with the reason in *error; it must not be mistaken for an
    // empty store, which is a valid answer.
    QFile file(fileName);
    if (!file.exists())
        return Store{};
    // Shared settings that any account may rewrite could point the program anywhere.
    if (root == RegistryRoot::LocalMachine) {
        // Checked before the file is opened; a non-empty answer becomes the error text and nothing
        // is read.
        const QString refusal = settingsFileRefusal(fileName);
        if (!refusal.isEmpty()) {
            *error = refusal;
            return std::nullopt;
        }
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("No se puede leer la configuración '%1': %2").arg(fileName, file.errorString());
        return std::nullopt;
    }
    std::optional<Store> store = parse(file.readAll());
    // parse() gives no details, so bad JSON, a wrong version and a bad value share this message.
    if (!store)
        *error = QStringLiteral("El archivo de configuración '%1' está dañado").arg(fileName);
    return store;
}

// A separate file beside the store, since each commit replaces the store file itself. canWrite()
// and commit() must use the same name to exclude each other.
QString lockFileName(const QString& storeFile) {
    return storeFile + QStringLiteral(".lock");
}

} // namespace

// ---- Registry ---------------------------------------------------------------------------------

struct Registry::Impl {
    // Selects the store file, the kind of folder and the file permissions.
    RegistryRoot root;
    QString fileName;
    Store store; // the file as read at opening, with this object's changes applied
    bool keyOpen = false;
    // Set only by openKey(); a key opened read-only refuses every change.
    bool writable = false;
    QString path;          // the open key
    QList<Change> changes; // not yet committed
    // Why the last opening failed. Reads and writes of values throw instead of setting it.
    QString error;

    // Gives the full path. With "A\B" open, "C" means "A\B\C" and "\C" means "C"; with no key open
    // both mean "C".
    QString resolve(const QString& keyPath) const {
        if (keyPath.startsWith(QLatin1Char('\\')) || !keyOpen)
            return normalizePath(keyPath);
        return normalizePath(path + QLatin1Char('\\') + keyPath);
    }

    // Null when no key is open, and also when the open key was deleted through this object. The
    // pointer holds only until the store changes.
    const Key* currentKey() const {
        if (!keyOpen)
            return nullptr;
        const auto it = store.constFind(fold(path));
        return it == store.constEnd() ? nullptr : &*it;
    }

    const Value* find(const QString& name) const {
        const Key* key = currentKey();
        if (!key)
            return nullptr;
        const auto it = key->values.constFind(fold(name));
        return it == key->values.constEnd() ? nullptr : &*it;
    }

    // The strict read: a missing value and one of another type both throw, and nothing is
    // converted.
    const Value& require(const QString& name, RegistryDataType type) const {
        const Value* value = find(name);
        if (!value)
            throw PlatformError(QStringLiteral("No se puede leer el valor '%1': no existe").arg(name));
        if (value->type != type)
            throw PlatformError(QStringLiteral("Tipo de dato no válido para el valor '%1'").arg(name));
        return *value;
    }

    void requireWritable() const {
        if (!keyOpen)
            throw PlatformError(QStringLiteral("No hay una clave de configuración abierta"));
        if (!writable)
            throw PlatformError(QStringLiteral("La clave '%1' está abierta sólo para lectura").arg(path));
    }

    // The way each change enters: refused before anything is touched, then applied to the private
    // store so that reads see it at once, then queued for commit().
    void record(const Change& change) {
        requireWritable();
        apply(store, change);
        changes.append(change);
    }

    // Fills in the name here, so the public write methods set only the type and the data.
    void write(const QString& name, Value value) {
        value.name = name;
        record(Change{Change::SetValue, path, value});
    }

    bool ensureStoreFolder() const {
        const QString folder = QFileInfo(fileName).absolutePath();
        return root == RegistryRoot::LocalMachine ? ensureSharedFolder(folder) : ensureFolder(folder);
    }

    // Whether this process may replace the store file: its folder exists or can be made, a lock
    // file can be created in it, and an existing store file is writable.
    bool canWrite() {
        const QString folder = QFileInfo(fileName).absolutePath();
        if (!ensureStoreFolder()) {
            error = QStringLiteral("No se puede crear la carpeta de configuración '%1'").arg(folder);
            return false;
        }
        // The lock is released when this function returns, so none is held while the key stays
        // open. commit() takes it again and can still fail.
        QLockFile probe(lockFileName(fileName));
        probe.setStaleLockTime(kStaleLockMs);
        if (!probe.tryLock(kLockWaitMs)) {
            // LockFailedError means that someone else holds the lock; other errors mean the lock
            // file could not be created.
            error = probe.error() == QLockFile::LockFailedError
                        ? QStringLiteral("La configuración '%1' está bloqueada por otro proceso").arg(fileName)
                        : QStringLiteral("No se puede escribir en la carpeta de configuración '%1'").arg(folder);
            return false;
        }
        const QFileInfo info(fileName);
        // A missing file is no obstacle, because commit() creates it.
        if (info.exists() && !info.isWritable()) {
            error = QStringLiteral("No se puede escribir la configuración '%1'").arg(fileName);
            return false;
        }
        return true;
    }

    void commit() {
        // Without changes the disk is not touched, so closing a key opened read-only neither locks
        // nor writes.
        if (changes.isEmpty())
            return;
        // Always throws, so no step after a failed one runs, and the changes stay queued.
        const auto fail = [this](const QString& why) {
            throw PlatformError(QStringLiteral("No se pudo guardar la configuración en '%1': %2").arg(fileName, why));
        };
        if (!ensureStoreFolder())
            fail(QStringLiteral("no se puede crear la carpeta"));
        // Held until the function ends, over loading, replaying and replacing. Otherwise two
        // processes could start from the same file, and the later one would erase the other's
        // changes.
        QLockFile lock(lockFileName(fileName));
        lock.setStaleLockTime(kStaleLockMs);
        if (!lock.tryLock(kLockWaitMs))
            fail(QStringLiteral("no se puede bloquear el archivo"));
        // Apply this object's changes to what other processes may have written meanwhile.
        QString readError;
        std::optional<Store> fresh = loadStore(root, fileName, &readError);
        if (!fresh)
            fail(readError);
        // Replayed in the order they were made: deleting a key and then writing a value leaves the
        // key with that value, while the reverse order would leave neither.
        for (const Change& change : std::as_const(changes))
            apply(*fresh, change);

        // Writes to a temporary file that takes the store's name only in commit(); a failure
        // before that leaves the old file whole.
        QSaveFile out(fileName);
        if (!out.open(QIODevice::WriteOnly))
            fail(out.errorString());
        // Every user of the workstation rewrites the machine store: they share it through the group.
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        if (root == RegistryRoot::LocalMachine)
            permissions |= QFileDevice::ReadGroup | QFileDevice::WriteGroup;
        // Set before any data is written: owner only for the user store, owner and group for the
        // machine store.
        out.setPermissions(permissions);
        const QByteArray bytes = serialize(*fresh);
        if (out.write(bytes) != bytes.size())
            fail(out.errorString());
        if (!out.flush() || !out.commit())
            fail(out.errorString());
        // Done only once the file is in place. The object now also sees the other processes'
        // edits, and emptying the queue keeps the changes from being replayed twice.
        store = std::move(*fresh);
        changes.clear();
    }

    // Drops changes not yet saved. The store itself stays loaded but is not consulted until a key
    // is opened again.
    void reset() {
        keyOpen = false;
        writable = false;
        path.clear();
        changes.clear();
    }
};

// Only settles the file name; nothing is read until a key is opened or looked for.
Registry::Registry(RegistryRoot root) : d(std::make_unique<Impl>()) {
    d->root = root;
    d->fileName = storeFilePath(root);
}

Registry::~Registry() {
    // A destructor must not throw, so a failed save ends as a warning in the log. A caller that
    // has to know about it calls closeKey() first.
    try {
        d->commit();
    } catch (const PlatformError& e) {
        qCWarning(lcQbxPlatform).noquote() << e.message();
    }
}

QString Registry::storeFilePath(RegistryRoot root) {
    if (root == RegistryRoot::LocalMachine)
        return machineFolder() + QStringLiteral("/machine-settings.json");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Qorvix/QBX/user-settings.json");
}

bool Registry::openKeyReadOnly(const QString& keyPath) {
    // Resolved before closeKey(), which forgets the open key that a relative path starts from.
    // closeKey() also saves pending changes and may throw.
    const QString path = d->resolve(keyPath);
    closeKey();
    d->error.clear();
    std::optional<Store> store = loadStore(d->root, d->fileName, &d->error);
    if (!store)
        return false;
    if (path.isEmpty() || !store->contains(fold(path))) {
        d->error = QStringLiteral("La clave '%1' no existe").arg(path);
        return false;
    }
    d->store = std::move(*store);
    // Takes the stored spelling: asking for "software\qbx" may report "Software\QBX".
    d->path = d->store.value(fold(path)).path;
    d->keyOpen = true;
    d->writable = false;
    return true;
}

// Returns false with the reason in errorString() and no key open. Being unable to write counts as
// a failure even when the key exists.
bool Registry::openKey(const QString& keyPath, bool canCreate) {
    const QString path = d->resolve(keyPath);
    closeKey();
    d->error.clear();
    if (path.isEmpty()) {
        d->error = QStringLiteral("La clave de configuración no tiene nombre");
        return false;
    }
    std::optional<Store> store = loadStore(d->root, d->fileName, &d->error);
    if (!store)
        return false;
    const bool exists = store->contains(fold(path));
    // Decided before canWrite(), so asking for a missing key without canCreate makes no folder or
    // lock file.
    if (!exists && !canCreate) {
        d->error = QStringLiteral("La clave '%1' no existe").arg(path);
        return false;
    }
    if (!d->canWrite())
        return false;
    d->store = std::move(*store);
    // Both flags must be set before record(), which refuses changes otherwise.
    d->keyOpen = true;
    d->writable = true;
    if (!exists)
        d->record(Change{Change::CreateKey, path, {}});
    // Read after the key was recorded; before that a new key has no entry to take the path from.
    d->path = d->store.value(fold(path)).path;
    return true;
}

void Registry::closeKey() {
    if (!d->keyOpen)
        return;
    try {
        d->commit();
    } catch (...) {
        // The key closes even when saving fails: the pending changes are lost and the caller gets
        // the exception. Without the reset, the destructor would try the same commit again.
        d->reset();
        throw;
    }
    d->reset();
}

bool Registry::hasOpenKey() const {
    return d->keyOpen;
}
QString Registry::currentPath() const {
    return d->path;
}
QString Registry::errorString() const {
    return d->error;
}

bool Registry::keyExists(const QString& keyPath) const {
    const QString path = d->resolve(keyPath);
    if (path.isEmpty())
        return false;
    // With a key open, the answer comes from the private store and includes changes not yet saved.
    if (d->keyOpen)
        return d->store.contains(fold(path));
    // With none open, the file is loaded for this question alone; one that cannot be read counts
    // as not having the key.
    QString ignored;
    const std::optional<Store> store = loadStore(d->root, d->fileName, &ignored);
    return store && store->contains(fold(path));
}

QStringList Registry::getKeyNames() const {
    QStringList names;
    if (!d->keyOpen)
        return names;
    const QString prefix = fold(d->path) + QLatin1Char('\\');
    for (auto it = d->store.constBegin(); it != d->store.constEnd(); ++it) {
        // Direct children only: with "a" open, "a\b" is listed and "a\b\c" is not.
        if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains(QLatin1Char('\\')))
            names.append(it->path.mid(prefix.size()));
    }
    return names;
}

// Spelled as first written, in the order of the folded names; empty when no key is open.
QStringList Registry::getValueNames() const {
    QStringList names;
    if (const Key* key = d->currentKey()) {
        for (const Value& value : key->values)
            names.append(value.name);
    }
    return names;
}

bool Registry::valueExists(const QString& name) const {
    return d->find(name) != nullptr;
}

RegistryDataType Registry::getDataType(const QString& name) const {
    const Value* value = d->find(name);
    return value ? value->type : RegistryDataType::None;
}

// A missing value reads as empty text, whereas readInteger() and the binary reads throw. A value
// of another type throws here too.
QString Registry::readString(const QString& name) const {
    if (!d->find(name))
        return QString();
    return d->require(name, RegistryDataType::String).text;
}

QStringList Registry::readStringList(const QString& name) const {
    const QString text = readString(name);
    if (text.isEmpty())
        return {};
    // The text "a\r\nb\r\n" splits into "a", "b" and an empty piece, which is dropped below.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (lines.constLast().isEmpty())
        lines.removeLast(); // a list's text ends with a line break
    return lines;
}

qint32 Registry::readInteger(const QString& name) const {
    return d->require(name, RegistryDataType::Integer).number;
}

// Any number other than 0 reads as true; a missing value throws, as in readInteger().
bool Registry::readBool(const QString& name) const {
    return readInteger(name) != 0;
}

double Registry::readFloat(const QString& name) const {
    const QByteArray& bytes = d->require(name, RegistryDataType::Binary).bytes;
    // Checked before the bytes are decoded, since exactly eight are read.
    if (bytes.size() != static_cast<qsizetype>(sizeof(double)))
        throw PlatformError(QStringLiteral("Tipo de dato no válido para el valor '%1'").arg(name));
    const quint64 bits = qFromLittleEndian<quint64>(bytes.constData());
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

QByteArray Registry::readBinaryData(const QString& name) const {
    return d->require(name, RegistryDataType::Binary).bytes;
}

void Registry::writeString(const QString& name, const QString& value) {
    Value v;
    v.type = RegistryDataType::String;
    v.text = value;
    d->write(name, v);
}

// Ends each line with a break, the last one too, so that a list holding one empty line differs
// from an empty list when read back.
void Registry::writeStringList(const QString& name, const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    writeString(name, text);
}

void Registry::writeInteger(const QString& name, qint32 value) {
    Value v;
    v.type = RegistryDataType::Integer;
    v.number = value;
    d->write(name, v);
}

void Registry::writeBool(const QString& name, bool value) {
    writeInteger(name, value ? 1 : 0);
}

// Stores the bits of the double, not a decimal text, so readFloat() returns exactly the same
// number. The fixed byte order keeps the file readable on machines of either kind.
void Registry::writeFloat(const QString& name, double value) {
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    QByteArray bytes(sizeof bits, Qt::Uninitialized);
    qToLittleEndian(bits, bytes.data());
    writeBinaryData(name, bytes);
}

void Registry::writeBinaryData(const QString& name, const QByteArray& value) {
    Value v;
    v.type = RegistryDataType::Binary;
    v.bytes = value;
    d->write(name, v);
}

bool Registry::deleteValue(const QString& name) {
    // Asked first, so that a closed or read-only key throws instead of looking like a missing
    // value.
    d->requireWritable();
    if (!d->find(name))
        return false;
    Value v;
    v.name = name;
    d->record(Change{Change::DeleteValue, d->path, v});
    return true;
}

// The path is relative to the open key, so an empty one deletes the open key with its subtree.
// Reads then find nothing, and the next write creates the key again.
bool Registry::deleteKey(const QString& keyPath) {
    d->requireWritable();
    const QString path = d->resolve(keyPath);
    if (path.isEmpty() || !d->store.contains(fold(path)))
        return false;
    d->record(Change{Change::DeleteKey, path, {}});
    return true;
}

} // namespace qbx::platform

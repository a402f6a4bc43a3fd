#pragma once
// The settings store: a small registry with two scopes.
//
// LocalMachine is one file shared by every user of the workstation, in the machine folder
// (qbx_machinefolder.h), readable and writable by the workstation's group only (mode 0660); a file
// that other accounts may write is refused, for reading too. CurrentUser is a file of the user's own, under the user's
// configuration folder (GenericConfigLocation + "/Qorvix/QBX"). Both hold keys named by paths such as
// "\Software\Qorvix\QBX\1.0\lvDeclaraciones"; a key holds typed values. Key paths and value names are
// matched without regard to case and keep the case they were first written with.
//
// Usage mirrors the system registry: open a key (read-only, or for writing and created when
// missing), read or write values, close it. Reading parses the file once when the key is opened,
// so a hundred reads cost one file read. Writes are gathered in memory and committed by closeKey():
// the store file is locked against writers in other processes, read again, the changes are applied
// to what is there now and the file is replaced in one step. A store that cannot be written is
// refused when the key is opened for writing, and a failed commit leaves the previous file whole.

#include "qbx_platformerror.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

namespace qbx::platform {

// The product's key, in both scopes.
inline constexpr QLatin1StringView kQbxRegistryKey{"\\Software\\Qorvix\\QBX\\1.0\\"};

enum class RegistryRoot { LocalMachine, CurrentUser };

// The value kinds the program uses: text, 32-bit integer (Booleans are 0 or 1), and binary data
// (a Double or a date is 8 bytes holding the IEEE 754 double, little-endian).
enum class RegistryDataType { None, String, Integer, Binary };

class Registry {
public:
    explicit Registry(RegistryRoot root);
    // Closes the key. Changes not yet committed are committed here too, but a failure can then only
    // be logged: call closeKey() to learn the outcome.
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The file that holds the scope.
    static QString storeFilePath(RegistryRoot root);

    // Opens an existing key for reading. False when the key does not exist or the store cannot be
    // read (errorString() says why). A path that does not begin with "\" is relative to the key
    // that is open, if any.
    bool openKeyReadOnly(const QString& keyPath);
    // Opens a key for reading and writing, creating it (and its parents) when canCreate is set.
    // False when the key is missing and may not be created, or when the store cannot be written
    // (its folder cannot be created or written, the store is damaged): then nothing is written.
    bool openKey(const QString& keyPath, bool canCreate);
    // Commits the changes made since the key was opened and closes it. Throws PlatformError when
    // the commit fails; the store then stays as it was before the commit.
    void closeKey();

    bool hasOpenKey() const;
    QString currentPath() const; // without the leading "\"
    QString errorString() const; // why the last open failed

    bool keyExists(const QString& keyPath) const;
    QStringList getKeyNames() const;   // the immediate subkeys of the open key
    QStringList getValueNames() const; // the values of the open key
    bool valueExists(const QString& name) const;
    RegistryDataType getDataType(const QString& name) const;

    // Readers throw PlatformError when the value holds another type. A missing text reads as
    // empty; a missing number or binary value throws.
    QString readString(const QString& name) const;
    QStringList readStringList(const QString& name) const; // lines separated by CR LF
    qint32 readInteger(const QString& name) const;
    bool readBool(const QString& name) const;    // any non-zero integer is true
    double readFloat(const QString& name) const; // also dates, as their day number
    QByteArray readBinaryData(const QString& name) const;

    // Writers throw PlatformError when no key is open or the key was opened read-only.
    void writeString(const QString& name, const QString& value);
    void writeStringList(const QString& name, const QStringList& lines);
    void writeInteger(const QString& name, qint32 value);
    void writeBool(const QString& name, bool value);
    void writeFloat(const QString& name, double value);
    void writeBinaryData(const QString& name, const QByteArray& value);

    // False when there was nothing to delete. Deleting a key deletes its subkeys.
    bool deleteValue(const QString& name);
    bool deleteKey(const QString& keyPath);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace qbx::platform

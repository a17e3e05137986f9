// Shared by the files of the data layer and seen by nobody else: SQLite statements and errors,
// reading stored values, the table file handles, and what cursors and queries ask of their
// connection.
#pragma once

#include "platform/db/Db.h"

#include <QByteArray>
#include <QHash>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace db::detail {

inline constexpr int kApplicationId = 0x57594C54; // marks our table files
inline constexpr char kMetaTable[] = "_wb_meta";  // the table password check

// --- SQLite statements (Statements.cpp) ---

QString fileLabel(const QString& path);
DbError::Kind errorKind(int code);
DbError errorFor(int code, const QString& engine, const QString& path, const QString& what);
[[noreturn]] void failWith(int code, const QString& engine, const QString& path, const QString& what);
[[noreturn]] void fail(sqlite3* h, const QString& path, const QString& what);

// A prepared statement that always ends reset, so no statement keeps a file locked.
// One SQL statement prepared (DbError naming the file when it cannot be, or when more follow).
sqlite3_stmt* prepareOne(sqlite3* h, const QByteArray& sql, const QString& path);

struct FileHandle;
class Stmt {
public:
    Stmt(sqlite3* h, const QString& sql, const QString& path);
    // The statement kept with the handle for that text (prepared when none is), handed back at the end.
    Stmt(FileHandle& fh, const QString& sql);
    ~Stmt();
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return m_s; }
    bool step(); // true on a row; DbError on failure
    void reset();

private:
    sqlite3* m_h;
    QString m_path;
    sqlite3_stmt* m_s = nullptr;
    FileHandle* m_owner = nullptr;
};

void bindValue(sqlite3_stmt* s, int i, const QVariant& v);
QVariant columnValue(sqlite3_stmt* s, int c);
QString columnText(sqlite3_stmt* s, int c);
void exec(sqlite3* h, const QString& path, const QString& sql);
// An open handle on a table file (create: a new file), synchronous=FULL.
sqlite3* openHandle(const QString& path, int busyMs, bool create);
void flushToDisk(const QString& path);
QString passwordDigest(const QString& salt, const QString& password);

// --- Field values (FieldTypes.cpp) ---

// Texts as the user types them: "True"/"F"/"yes", "03/15/2024", "1,234.50", ...
std::optional<bool> parseBool(const QString& text);
QDate parseDate(const QString& text);
QDateTime parseDateTime(const QString& text);
bool parseCurrency(QString text, qint64* units);

// A stored value read as a field of the given type. Empty reads as "", 0, false or an invalid
// date; std::nullopt when the stored value does not fit the type.
std::optional<qint64> storedInteger(FieldType type, const QVariant& v);
std::optional<double> storedFloat(FieldType type, const QVariant& v);
std::optional<bool> storedBoolean(FieldType type, const QVariant& v);
std::optional<QDate> storedDate(FieldType type, const QVariant& v);
std::optional<QDateTime> storedDateTime(FieldType type, const QVariant& v);
std::optional<qint64> storedCurrencyUnits(FieldType type, const QVariant& v);
// The text of a stored value: "True", "03/15/2024", "03/15/2024 14:05:00", "12.5", "(Picture)".
std::optional<QString> storedText(FieldType type, const QVariant& v);

// --- Table files (TableFiles.cpp) ---

// Which file a path names at this moment: a file replaced by another one (a restore, an upgrade)
// has another identity. Not valid when the path names no regular file.
struct FileIdentity {
    bool valid = false;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity& o) const { return valid && o.valid && device == o.device && inode == o.inode; }
};
FileIdentity fileIdentity(const QString& path);

// What a handle read of a file's structure, for the next handle on the same, unchanged file.
struct FileStructure {
    FileIdentity identity;
    int schemaVersion = -1;
    QString tableName;
    QVector<FieldDef> fields;
    QVector<QVector<QString>> indexes;
    QVector<bool> indexUnique;
};

// One SQLite handle on a table file, shared by the cursors and queries of a connection.
struct FileHandle {
    QString fileName;
    QString path;
    sqlite3* h = nullptr;
    bool exclusive = false; // held against every other handle (holdExclusively)
    int readBatches = 0;    // Table::ReadBatch objects living on the handle
    bool looked = false;    // checkExternal() looked since the first of them began
    int busyMs = 0;         // how long it waits for other handles while shared
    quint64 generation = 1; // counts changes of the rows
    int dataVersion = -1;
    QString tableName;
    QVector<FieldDef> fields;
    QVector<QVector<QString>> indexes; // lower-case column lists
    QVector<bool> indexUnique;         // per index: each key at most once
    QString passwordRecord;            // "salt$digest" or empty
    sqlite3_stmt* versionStmt = nullptr;
    // Prepared statements kept with the handle for the next cursor or query that runs the same
    // text; taken out while in use.
    QHash<QByteArray, sqlite3_stmt*> keptStatements;
    QHash<QString, sqlite3_stmt*> readStatements; // those of Connection::readTransaction
    FileIdentity identity;  // of the file when the handle was opened
    int schemaVersion = -1; // of the file when its structure was read
    sqlite3_stmt* schemaStmt = nullptr;
    const TableDef* madeAs = nullptr; // the definition the file was found made as, when it was
    // What every cursor on the handle makes of its structure, made by the first one.
    struct CursorShape {
        QString sqlName;                  // the table, quoted
        QHash<QString, int> fieldIdx;     // lower-case name -> index
        QHash<QString, int> fieldExact;   // name as stored -> index
        QByteArray rowSql;                // one row by row id
        QByteArray windowSql;             // rows by up to `window` row ids
    };
    std::optional<CursorShape> cursorShape;

    FileHandle() = default;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    // Reads the table, its fields, its indexes and its password check from the file.
    void readStructure();
    // Reads the table password check alone (it can change while the structure stays).
    void readPassword();
    // Notices changes made by other programs since the last look.
    void checkExternal();
    // The file's schema version now (-1 when it cannot be read).
    int readSchemaVersion();
    // The path still names the file this handle opened, with the structure it read.
    bool stillCurrent();
    // Holds the file against every other handle (DbError InUse when another one holds it) until
    // shareAgain(). What the handle read stays with it, and is read again only when another
    // handle wrote the file meanwhile.
    void holdExclusively();
    // Lets the other handles at the file again (not while a transaction is open on it).
    void shareAgain() noexcept;
    // A statement of one SQL statement on this handle, prepared or kept (DbError when it cannot
    // be prepared); give() hands it back when done.
    sqlite3_stmt* take(const QByteArray& sql);
    void give(sqlite3_stmt* s);
};

// The file holds its table and indexes exactly as a new file of the definition would (the data
// layer's own tables aside). *passwordCheck: whether it keeps a table password check.
bool madeAsDefined(sqlite3* h, const QString& path, const TableDef& def, bool* passwordCheck = nullptr);
// The structure a handle would read from a file made as defined, without reading it: the table,
// its fields, its indexes (as the engine lists them: the last made first).
void takeStructure(FileHandle& fh, const TableDef& def);

// The column of a field as a new table file declares it (texts compare without trailing blanks).
QString columnDefinition(const FieldDef& f);
QString createIndexStatement(const OrderDef& o, const QString& tableName, bool unique);

// --- Connection (Connection.cpp) ---

// What cursors and queries ask of their connection.
struct ConnectionAccess {
    static std::shared_ptr<FileHandle> acquire(Connection& c, const QString& fileName, bool exclusive) {
        return c.acquire(fileName, exclusive);
    }
    static void registerCursor(Connection& c, Table* t) { c.registerCursor(t); }
    static void unregisterCursor(Connection& c, Table* t) { c.unregisterCursor(t); }
    static void notifyFileChanged(Connection& c, const QString& fileName, const Table* except = nullptr) {
        c.notifyFileChanged(fileName, except);
    }
};

} // namespace db::detail

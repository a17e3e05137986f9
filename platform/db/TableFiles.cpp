// Table files: creating one, and the shared handle that reads a file's structure.
#include "platform/db/DbInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <string_view>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace db {

using namespace detail;

namespace detail {

// Gives the same identity for the same file on disk and an invalid one for anything that is not a
// regular file. On Unix that is device plus inode. Elsewhere the birth time in milliseconds goes
// in the inode slot and the device stays at its default.
FileIdentity fileIdentity(const QString& path) {
    FileIdentity id;
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return id;
    id.device = static_cast<quint64>(st.st_dev);
    id.inode = static_cast<quint64>(st.st_ino);
#else
    const QFileInfo fi(path);
    if (!fi.isFile()) return id;
    id.inode = static_cast<quint64>(fi.birthTime().toMSecsSinceEpoch());
#endif
    id.valid = true;
    return id;
}

// Finalizes every cached and prepared statement before closing, so that sqlite3_close_v2 can
// release the connection at once instead of deferring it. A handle whose h was set to null closes
// nothing.
FileHandle::~FileHandle() {
    for (sqlite3_stmt* s : std::as_const(keptStatements))
        sqlite3_finalize(s);
    for (sqlite3_stmt* s : std::as_const(readStatements))
        sqlite3_finalize(s);
    sqlite3_finalize(versionStmt);
    sqlite3_finalize(schemaStmt);
    if (h) sqlite3_close_v2(h);
}

// Fills tableName, fields, indexes and indexUnique from the open file, then reloads the password
// record. Throws if no user table exists. The file's table is the first by rowid whose name starts
// with neither "sqlite_" nor "_wb_".
void FileHandle::readStructure() {
    {
        Stmt s(
            h,
            // The data layer's own tables (_wb_...) are not the file's table, wherever they stand.
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                           "AND name NOT LIKE '\\_wb\\_%' ESCAPE '\\' ORDER BY rowid"),
            path);
        if (!s.step()) throw DbError(QStringLiteral("\"%1\" holds no table.").arg(fileLabel(path)));
        tableName = columnText(s.get(), 0);
        s.reset();
    }
    {
        Stmt s(h, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), path);
        bindValue(s.get(), 1, tableName);
        // One field per column in declared order, converted from the column's declared type text.
        while (s.step())
            fields.append(fieldFromDeclared(columnText(s.get(), 0), columnText(s.get(), 1)));
    }
    {
        Stmt s(h,
               QStringLiteral("SELECT il.name, ii.name, il.\"unique\" FROM pragma_index_list(?1) il "
                              "JOIN pragma_index_info(il.name) ii ORDER BY il.seq, ii.seqno"),
               path);
        bindValue(s.get(), 1, tableName);
        QString current;
        // The join yields one row per (index, column), ordered by index then column position. A
        // new inner vector starts whenever the index name changes. An index on (Name, City) gives
        // two rows and one entry {"name", "city"} with its unique flag.
        while (s.step()) {
            const QString idx = columnText(s.get(), 0);
            const QString col = columnText(s.get(), 1);
            if (idx != current) {
                indexes.append(QVector<QString>());
                indexUnique.append(sqlite3_column_int(s.get(), 2) != 0);
                current = idx;
            }
            indexes.last().append(col.toLower());
        }
    }
    {
        readPassword();
    }
}

// The meta table is optional. Without it, or without a 'password' key, passwordRecord stays empty.
void FileHandle::readPassword() {
    passwordRecord.clear();
    Stmt s(*this, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='%1'")
                      .arg(QLatin1String(kMetaTable)));
    s.step();
    const bool hasMeta = sqlite3_column_int(s.get(), 0) > 0;
    s.reset();
    if (hasMeta) {
        Stmt p(*this, QStringLiteral("SELECT value FROM %1 WHERE key='password'").arg(QLatin1String(kMetaTable)));
        if (p.step()) passwordRecord = columnText(p.get(), 0);
        p.reset();
    }
}

void FileHandle::checkExternal() {
    // While a read batch is open, the version is checked once; later calls in the same batch
    // return early.
    if (readBatches > 0 && looked) return; // nobody else writes the file while it is read
    if (!versionStmt && sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &versionStmt, nullptr) != SQLITE_OK)
        fail(h, path, QStringLiteral("Reading"));
    int v = dataVersion;
    if (sqlite3_step(versionStmt) == SQLITE_ROW) v = sqlite3_column_int(versionStmt, 0);
    sqlite3_reset(versionStmt);
    if (dataVersion != -1 && v != dataVersion) ++generation;
    dataVersion = v;
    // looked stays true only inside a batch, so the next batch or unbatched call checks again.
    looked = readBatches > 0;
}

// Reuses a cached statement for the same SQL text, removing it from the cache while in use.
// Otherwise a new one is prepared.
sqlite3_stmt* FileHandle::take(const QByteArray& sql) {
    if (sqlite3_stmt* s = keptStatements.take(sql)) return s;
    return prepareOne(h, sql, path);
}

// Returns a statement to the cache, reset and with its bindings cleared. At most 64 are kept, one
// per SQL text. A second copy of the same text, or any statement past the limit, is finalized
// instead.
void FileHandle::give(sqlite3_stmt* s) {
    constexpr qsizetype kKept = 64;
    if (!s) return;
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    const QByteArray sql(sqlite3_sql(s));
    if (keptStatements.size() >= kKept || keptStatements.contains(sql))
        sqlite3_finalize(s);
    else
        keptStatements.insert(sql, s);
}

// The statements that make the table of a definition and its indexes, as a new file keeps them.
namespace {
// Wraps a name in double quotes, doubling any quote inside it: a"b becomes "a""b".
void appendQuoted(QString& out, const QString& name) {
    out += QLatin1Char('"');
    if (name.contains(QLatin1Char('"')))
        out += QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""));
    else
        out += name;
    out += QLatin1Char('"');
}

// A text field of width 30 named Name becomes "Name" CHAR(30) COLLATE RTRIM, so trailing blanks
// are ignored when comparing. Other types use declaredType.
void appendColumn(QString& out, const FieldDef& f) {
    appendQuoted(out, f.name);
    out += QLatin1Char(' ');
    if (f.type == FieldType::Text) {
        out += QLatin1String("CHAR(");
        out += QString::number(f.width);
        out += QLatin1String(") COLLATE RTRIM");
    } else {
        out += declaredType(f);
    }
}
} // namespace

// Returns the CREATE TABLE statement first, then one CREATE INDEX per order in definition order.
// madeAsDefined compares a file against exactly this list and sequence.
QStringList definitionStatements(const TableDef& def) {
    QString table;
    table.reserve(32 + 48 * def.fields.size());
    table += QLatin1String("CREATE TABLE ");
    appendQuoted(table, def.tableName);
    table += QLatin1String(" (");
    for (qsizetype i = 0; i < def.fields.size(); ++i) {
        if (i) table += QLatin1String(", ");
        appendColumn(table, def.fields.at(i));
    }
    table += QLatin1Char(')');
    QStringList statements{table};
    statements.reserve(1 + def.orders.size());
    for (const OrderDef& o : def.orders)
        statements << createIndexStatement(o, def.tableName, o.unique);
    return statements;
}

// True only if the file's table and index SQL, in rowid order, equals definitionStatements text
// for text. A definition with two orders expects three statements; an extra or reordered index
// makes it false.
bool madeAsDefined(sqlite3* h, const QString& path, const TableDef& def, bool* passwordCheck) {
    // The data layer's own tables (_wb_...) and their indexes aside.
    Stmt s(h, QStringLiteral("SELECT type, tbl_name, sql FROM sqlite_master ORDER BY rowid"), path);
    const QStringList wanted = definitionStatements(def);
    qsizetype next = 0;
    bool same = true;
    if (passwordCheck) *passwordCheck = false;
    while (s.step()) {
        const std::string_view type(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
        // Entries with NULL sql, such as automatic indexes, and other object types are not
        // compared.
        if ((type != "table" && type != "index") || sqlite3_column_type(s.get(), 2) == SQLITE_NULL) continue;
        const std::string_view table(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
        // Any object whose table name starts with "_wb_", in any case, is skipped. Seeing the meta
        // table itself sets *passwordCheck.
        if (QLatin1String(table.data(), qsizetype(std::min<size_t>(4, table.size())))
                .compare(QLatin1String("_wb_"), Qt::CaseInsensitive) == 0) {
            if (passwordCheck && type == "table" && table == kMetaTable) *passwordCheck = true;
            continue;
        }
        // Compared as the engine keeps the text: UTF-8 against UTF-16, without converting.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 2));
        const int bytes = sqlite3_column_bytes(s.get(), 2);
        // Once one statement differs, same stays false, but the loop still counts the rest.
        same = same && next < wanted.size() && QAnyStringView::equal(QUtf8StringView(text, bytes), wanted.at(next));
        ++next;
    }
    return same && next == wanted.size();
}

// Sets the handle's structure straight from the definition without reading the file. Non-text
// fields get width 0. Orders are walked in reverse and their column names lowercased, like those
// readStructure collects.
void takeStructure(FileHandle& fh, const TableDef& def) {
    fh.tableName = def.tableName;
    fh.fields.clear();
    fh.fields.reserve(def.fields.size());
    for (const FieldDef& f : def.fields) // as the declared type reads back: a width for texts only
        fh.fields << FieldDef{f.name, f.type, f.type == FieldType::Text ? f.width : 0};
    fh.indexes.clear();
    fh.indexUnique.clear();
    for (auto o = def.orders.crbegin(); o != def.orders.crend(); ++o) {
        QVector<QString> columns;
        for (const QString& c : o->fields)
            columns << c.toLower();
        fh.indexes << columns;
        fh.indexUnique << o->unique;
    }
}

int FileHandle::readSchemaVersion() {
    if (!schemaStmt && sqlite3_prepare_v2(h, "PRAGMA schema_version", -1, &schemaStmt, nullptr) != SQLITE_OK)
        return -1;
    const int v = sqlite3_step(schemaStmt) == SQLITE_ROW ? sqlite3_column_int(schemaStmt, 0) : -1;
    sqlite3_reset(schemaStmt);
    return v;
}

bool FileHandle::stillCurrent() {
    // False if the path now names another file, if no schema version was ever recorded (-1), or if
    // the schema changed since.
    return fileIdentity(path) == identity && schemaVersion != -1 && readSchemaVersion() == schemaVersion;
}

// With a busy timeout of 0, a lock held by another user fails at once. In exclusive locking mode,
// BEGIN EXCLUSIVE followed by COMMIT leaves the exclusive lock held. On any failure the normal
// mode and timeout are restored before rethrowing.
void FileHandle::holdExclusively() {
    if (exclusive) return;
    sqlite3_busy_timeout(h, 0); // another user's lock is reported at once
    try {
        Stmt(*this, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")).step();
        Stmt(*this, QStringLiteral("BEGIN EXCLUSIVE")).step();
        Stmt(*this, QStringLiteral("COMMIT")).step();
    } catch (...) {
        sqlite3_exec(h, "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(h, busyMs);
        throw;
    }
    exclusive = true;
}

void FileHandle::shareAgain() noexcept {
    // Does nothing inside an open transaction, since the lock cannot be dropped then.
    if (!exclusive || !sqlite3_get_autocommit(h)) return;
    // The lock goes with the next read of the file.
    if (sqlite3_exec(h, "PRAGMA locking_mode=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        readSchemaVersion() == -1)
        return; // still held: tried again when the handle is next taken or let go
    sqlite3_busy_timeout(h, busyMs);
    exclusive = false;
}

// The column text of a single field, as used inside CREATE TABLE.
QString columnDefinition(const FieldDef& f) {
    QString s;
    appendColumn(s, f);
    return s;
}

// Example: order Idx on (A, B), unique, on table T gives CREATE UNIQUE INDEX "Idx" ON "T" ("A",
// "B"). The unique argument can differ from o.unique, so a unique order can be made as a plain
// index.
QString createIndexStatement(const OrderDef& o, const QString& tableName, bool unique) {
    QString s = QLatin1String(unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + quoteIdentifier(o.indexName) +
                QLatin1String(" ON ") + quoteIdentifier(tableName) + QLatin1String(" (");
    for (qsizetype i = 0; i < o.fields.size(); ++i) {
        if (i) s += QLatin1String(", ");
        s += quoteIdentifier(o.fields.at(i));
    }
    return s + QLatin1Char(')');
}

} // namespace detail

namespace {

// The engine makes a new file changeable by its owner only. In a folder that its group may change
// (a data folder shared by the members of a group), a table file of that group is made changeable
// by the group too; otherwise a file one user made (a restored table, a table brought up to date)
// would lock every other user of the folder out of it.
void shareWithFolderGroup(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    // Acts only when the folder is group-writable and the file has the folder's group.
    if (!(folder.permissions() & QFileDevice::WriteGroup) || file.groupId() != folder.groupId()) return;
    QFile::setPermissions(path, file.permissions() | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
}

} // namespace


// Refuses an existing path. On any failure the half-made file is closed and deleted, and the error
// is rethrown.
void createTableFile(const QString& path, const TableDef& def, const QString& password) {
    if (QFileInfo::exists(path))
        throw DbError(
            QStringLiteral("The table file \"%1\" already exists.").arg(QDir::toNativeSeparators(path)));
    sqlite3* h = openHandle(path, 1000, true);
    try {
        // A new file needs no journal: on failure it is removed; it is flushed once when complete.
        exec(h, path, QStringLiteral("PRAGMA journal_mode=OFF"));
        exec(h, path, QStringLiteral("PRAGMA synchronous=OFF"));
        exec(h, path, QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
        exec(h, path, QStringLiteral("BEGIN"));
        for (const QString& statement : definitionStatements(def))
            exec(h, path, statement);
        // The meta table is made when the definition asks for a password, even an empty one, or
        // when one is given.
        if (def.password || !password.isEmpty()) {
            exec(h, path,
                 QStringLiteral("CREATE TABLE %1 (key TEXT PRIMARY KEY, value TEXT)")
                     .arg(QLatin1String(kMetaTable)));
            // The stored record is a random 64-bit salt in hex, a '$', then the digest of salt and
            // password.
            const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
            Stmt s(h, QStringLiteral("INSERT INTO %1 VALUES ('password', ?)").arg(QLatin1String(kMetaTable)),
                   path);
            bindValue(s.get(), 1, salt + QLatin1Char('$') + passwordDigest(salt, password));
            s.step();
        }
        // The handle is closed before flushing so that the file is complete on disk; only then are
        // group permissions widened.
        exec(h, path, QStringLiteral("COMMIT"));
        sqlite3_close_v2(h);
        flushToDisk(path);
        shareWithFolderGroup(path);
    } catch (...) {
        sqlite3_close_v2(h);
        QFile::remove(path);
        throw;
    }
}

namespace {

// One index as read from a file. textCompareTrimmed turns false if any text key column lacks RTRIM
// collation.
struct IndexState {
    QString name;
    bool unique = false;
    QStringList columns;
    bool textCompareTrimmed = true; // every text column of the key compares without trailing blanks
};

// One file's table as read for an upgrade. textCompareTrimmed turns false if any text column lacks
// RTRIM collation.
struct FileState {
    QString table;
    QVector<FieldDef> fields;
    bool textCompareTrimmed = true; // every text column does
    QVector<IndexState> indexes;    // made by CREATE INDEX
};

// Column names match case-insensitively. An unknown column counts as not text.
bool isText(const QVector<FieldDef>& fields, const QString& column) {
    for (const FieldDef& f : fields)
        if (f.name.compare(column, Qt::CaseInsensitive) == 0) return f.type == FieldType::Text;
    return false;
}

FileState readState(sqlite3* h, const QString& path) {
    // Borrows the caller's connection. h is set back to null on both paths so ~FileHandle does not
    // close it.
    FileHandle fh; // only to read the structure; the handle stays ours
    fh.h = h;
    fh.path = path;
    try {
        fh.readStructure();
    } catch (...) {
        fh.h = nullptr;
        throw;
    }
    fh.h = nullptr;
    FileState st;
    st.table = fh.tableName;
    st.fields = fh.fields;
    const QByteArray table = st.table.toUtf8();
    for (const FieldDef& f : std::as_const(st.fields)) {
        if (f.type != FieldType::Text) continue;
        const char* coll = nullptr;
        // Asks SQLite for each text column's collation; a column with none or another one marks
        // the table for rebuilding.
        if (sqlite3_table_column_metadata(h, "main", table.constData(), f.name.toUtf8().constData(), nullptr,
                                          &coll, nullptr, nullptr, nullptr) != SQLITE_OK)
            fail(h, path, QStringLiteral("Reading the fields"));
        if (!coll || qstricmp(coll, "RTRIM") != 0) st.textCompareTrimmed = false;
    }
    Stmt s(h,
           QStringLiteral("SELECT il.name, il.\"unique\", ii.name, ii.coll FROM pragma_index_list(?1) il "
                          "JOIN pragma_index_xinfo(il.name) ii WHERE ii.key = 1 AND il.origin = 'c' "
                          "ORDER BY il.seq, ii.seqno"),
           path);
    bindValue(s.get(), 1, st.table);
    while (s.step()) {
        const QString name = columnText(s.get(), 0);
        // Rows of one index are consecutive, so a new IndexState starts when the name changes.
        if (st.indexes.isEmpty() || st.indexes.last().name != name) {
            st.indexes.append(IndexState{name, sqlite3_column_int(s.get(), 1) != 0, {}, true});
        }
        const QString column = columnText(s.get(), 2);
        st.indexes.last().columns << column;
        if (isText(st.fields, column) && columnText(s.get(), 3).compare(QLatin1String("RTRIM"), Qt::CaseInsensitive))
            st.indexes.last().textCompareTrimmed = false;
    }
    return st;
}

const IndexState* findIndex(const FileState& st, const QString& name) {
    for (const IndexState& i : st.indexes)
        if (i.name.compare(name, Qt::CaseInsensitive) == 0) return &i;
    return nullptr;
}

bool sameColumns(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0) return false;
    return true;
}

// The keys of an order that more than one row holds (rows with an empty key field aside: the
// unique index allows those).
QVector<DuplicateKey> duplicatesOf(sqlite3* h, const QString& path, const QString& table, const OrderDef& o) {
    // Rows with NULL in any key field are excluded, since a unique index permits those.
    QStringList keys, notEmpty;
    for (const QString& f : o.fields) {
        keys << quoteIdentifier(f);
        notEmpty << quoteIdentifier(f) + QStringLiteral(" IS NOT NULL");
    }
    Stmt s(h,
           QStringLiteral("SELECT %1, count(*) FROM %2 WHERE %3 GROUP BY %1 HAVING count(*) > 1 ORDER BY %1")
               .arg(keys.join(QStringLiteral(", ")), quoteIdentifier(table), notEmpty.join(QStringLiteral(" AND "))),
           path);
    QVector<DuplicateKey> out;
    while (s.step()) {
        DuplicateKey d;
        d.fileName = fileLabel(path);
        d.indexName = o.indexName;
        d.fields = o.fields;
        for (int i = 0; i < o.fields.size(); ++i)
            d.values << columnValue(s.get(), i).toString();
        // The query returns the key values in columns 0..n-1 and the count in column n; for fields
        // (A, B) the count is in column 2.
        d.count = sqlite3_column_int(s.get(), static_cast<int>(o.fields.size()));
        out << d;
    }
    return out;
}

// What an order of the definition lacks in the file: nothing, or the index must be made again.
bool orderUpToDate(const FileState& st, const OrderDef& o) {
    const IndexState* i = findIndex(st, o.indexName);
    return i && sameColumns(i->columns, o.fields) && i->textCompareTrimmed && i->unique == o.unique;
}

} // namespace

// Brings a file's table and indexes to the definition and returns the keys that stop a unique
// order. If the file already matches exactly, it returns at once. A first read-only pass decides
// whether any work is needed. If so, the changes run in one IMMEDIATE transaction that re-reads
// the state and is rolled back on any error.
QVector<DuplicateKey> upgradeTableFile(const QString& path, const TableDef& def, int busyMs) {
    sqlite3* h = openHandle(path, busyMs, false);
    const QString file = fileLabel(path);
    QVector<DuplicateKey> duplicates;
    try {
        if (madeAsDefined(h, path, def)) {
            sqlite3_close_v2(h);
            return duplicates;
        }
        FileState st = readState(h, path);
        // Throws if the file's fields do not fit the definition.
        checkFields(def, st.fields, file);
        bool work = !st.textCompareTrimmed;
        for (const OrderDef& o : def.orders)
            if (!orderUpToDate(st, o)) {
                // A plain index standing in for a unique one because of duplicates stays while they do.
                const IndexState* i = findIndex(st, o.indexName);
                // A plain index with the right columns is what an earlier upgrade leaves for a
                // unique order that had duplicates. If duplicates still exist there is nothing to
                // do, only keys to report.
                const bool waiting = o.unique && i && !i->unique && i->textCompareTrimmed &&
                                     sameColumns(i->columns, o.fields) && st.textCompareTrimmed;
                const QVector<DuplicateKey> d = waiting ? duplicatesOf(h, path, st.table, o) : QVector<DuplicateKey>();
                if (d.isEmpty())
                    work = true;
                else
                    duplicates += d;
            }
        if (!work) {
            sqlite3_close_v2(h);
            return duplicates;
        }
        // Duplicates are gathered again under the write lock, so the first pass's list is dropped.
        duplicates.clear();
        exec(h, path, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            st = readState(h, path); // as it is now that no other program can change it
            const QString table = quoteIdentifier(st.table);
            if (!st.textCompareTrimmed) {
                // Text columns get their collation only with a new table: copy every row, row ids too.
                const QString fresh = quoteIdentifier(st.table + QStringLiteral("_upgrade"));
                QStringList cols, names;
                for (const FieldDef& f : std::as_const(st.fields)) {
                    cols << columnDefinition(f);
                    names << quoteIdentifier(f.name);
                }
                const QString list = names.join(QStringLiteral(", "));
                exec(h, path, QStringLiteral("CREATE TABLE %1 (%2)").arg(fresh, cols.join(QStringLiteral(", "))));
                exec(h, path,
                     QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT rowid, %2 FROM %3").arg(fresh, list, table));
                exec(h, path, QStringLiteral("DROP TABLE %1").arg(table));
                exec(h, path, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(fresh, table));
                st = readState(h, path);
            }
            for (const OrderDef& o : def.orders) {
                if (orderUpToDate(st, o)) continue;
                const QVector<DuplicateKey> d =
                    o.unique ? duplicatesOf(h, path, st.table, o) : QVector<DuplicateKey>();
                const IndexState* i = findIndex(st, o.indexName);
                if (!d.isEmpty() && i && !i->unique && i->textCompareTrimmed && sameColumns(i->columns, o.fields)) {
                    duplicates += d; // the plain index stays
                    continue;
                }
                if (i) exec(h, path, QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(i->name)));
                // A unique order with duplicates is created as a plain index, and its keys are
                // reported.
                exec(h, path, createIndexStatement(o, st.table, o.unique && d.isEmpty()));
                duplicates += d;
            }
            exec(h, path, QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        sqlite3_close_v2(h);
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    return duplicates;
}

} // namespace db

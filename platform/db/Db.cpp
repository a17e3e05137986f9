/*
 * Keeps SQLite table files in a data folder and works on them through three parts. Connection
 * shares one live handle per file, holding weak references so a handle closes once no cursor or
 * query holds it, and a per-handle generation number marks when the rows changed. Table is a
 * cursor over one file: it keeps the ordered, filtered list of rowids, reads rows ahead in
 * windows, edits through a buffer and posts with INSERT or UPDATE by rowid. Query runs one
 * statement on the file that the SQL names and copies its result into memory. Writes call
 * notifyFileChanged, so every other cursor on that file rereads its list lazily on next use.
 */
#include "platform/db/Db.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <sqlite3.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace db {

// Keeps the message as a QString beside the std::runtime_error text, so callers can read it
// without converting back from UTF-8.
DbError::DbError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}

namespace {

// Written into the header of each file that createTableFile makes.
constexpr int kApplicationId = 0x57594C54; // marks our table files
// Side table holding key/value rows; readStructure skips it when it looks for the file's data
// table, and the code here uses only its 'password' row.
const char* const kMetaTable = "_wb_meta";

// Quotes an identifier for SQL, doubling any embedded quote: a"b becomes "a""b".
QString quoted(const QString& ident) {
    QString s = ident;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Messages name only the file, not its folder.
QString fileLabel(const QString& path) { return QFileInfo(path).fileName(); }

// Turns an engine result code into a DbError: a busy or locked file is reported as in use, a
// non-database file as damaged or of another kind, and anything else carries the engine's own
// message. These comparisons rely on openHandle turning extended result codes off.
[[noreturn]] void failWith(int code, const QString& engine, const QString& path, const QString& what) {
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
        throw DbError(QStringLiteral("The table file \"%1\" is in use by another program or window.")
                          .arg(fileLabel(path)));
    if (code == SQLITE_NOTADB)
        throw DbError(QStringLiteral("\"%1\" is not a table file (the file is damaged or of another kind).")
                          .arg(fileLabel(path)));
    throw DbError(QStringLiteral("%1 failed on table file \"%2\": %3").arg(what, fileLabel(path), engine));
}

// With no handle there is no error code or message to read, so a generic SQLITE_ERROR with an
// empty message is reported.
[[noreturn]] void fail(sqlite3* h, const QString& path, const QString& what) {
    failWith(h ? sqlite3_errcode(h) : SQLITE_ERROR, h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString(), path, what);
}

// A prepared statement that always ends reset, so no statement keeps a file locked.
class Stmt {
public:
    // The whole SQL text is prepared at once; any non-blank tail means a second statement, which
    // is refused rather than silently dropped.
    Stmt(sqlite3* h, const QString& sql, const QString& path) : m_h(h), m_path(path) {
        const QByteArray utf8 = sql.toUtf8();
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(h, utf8.constData(), static_cast<int>(utf8.size()), &m_s, &tail) != SQLITE_OK)
            fail(h, path, QStringLiteral("Preparing a statement"));
        if (tail && QByteArray(tail).trimmed().size() > 0) {
            sqlite3_finalize(m_s);
            throw DbError(QStringLiteral("Only one statement at a time may run on \"%1\".").arg(fileLabel(path)));
        }
    }
    // Finalizing ends the statement even if it was left mid-result.
    ~Stmt() { sqlite3_finalize(m_s); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return m_s; }
    // Returns true while rows remain. On SQLITE_DONE and on any error the statement is reset
    // before returning or throwing, so one read to the end releases its read lock; a caller that
    // stops early on a row must call reset() itself.
    bool step() {
        const int rc = sqlite3_step(m_s);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) {
            sqlite3_reset(m_s);
            return false;
        }
        // The message is read before the reset, which could replace the handle's error state.
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_h));
        sqlite3_reset(m_s);
        failWith(rc, msg, m_path, QStringLiteral("Reading or writing"));
    }
    // Also clears bindings, so a reused statement starts with all parameters NULL.
    void reset() { sqlite3_reset(m_s); sqlite3_clear_bindings(m_s); }

private:
    sqlite3* m_h;
    QString m_path;
    sqlite3_stmt* m_s = nullptr;
};

// Binds one value by 1-based index. Invalid and null variants become SQL NULL; integer types
// become 64-bit integers; dates are stored as ISO text ("2024-03-05", "2024-03-05T08:30:00.000")
// so their text sorts in time order; any other type falls back to its string form.
void bindValue(sqlite3_stmt* s, int i, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(s, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(s, i, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        sqlite3_bind_int64(s, i, v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(s, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(s, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate:
        // SQLITE_TRANSIENT makes the engine copy the text, which matters because the QByteArray
        // here is a temporary that dies at the end of the statement.
        sqlite3_bind_text(s, i, v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(), -1,
                          SQLITE_TRANSIENT);
        break;
    case QMetaType::QDateTime:
        sqlite3_bind_text(s, i,
                          v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8().constData(),
                          -1, SQLITE_TRANSIENT);
        break;
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(s, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    }
}

// Reads one result column back: integers always as qint64, which the as...() readers test for with
// QMetaType::LongLong; NULL becomes an invalid QVariant.
QVariant columnValue(sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(s, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, c));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                          sqlite3_column_bytes(s, c)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c)));
    default:
        return QVariant();
    }
}

// Runs SQL with no parameters or results. The engine's message string is freed and the error is
// reported from the handle's own code and message instead.
void exec(sqlite3* h, const QString& path, const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        sqlite3_free(err);
        fail(h, path, QStringLiteral("A statement"));
    }
}

// Forces a finished file to disk through a fresh file descriptor; if the file cannot be opened it
// returns quietly.
void flushToDisk(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite)) return;
#ifdef Q_OS_WIN
    _commit(f.handle());
#else
    ::fsync(f.handle());
#endif
}

// SHA-256 hex digest of "salt:password"; the salt keeps equal passwords from giving equal stored
// digests.
QString passwordDigest(const QString& salt, const QString& password) {
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Opens a read-write handle. Unless create is set, a missing path is refused first, because the
// engine would otherwise report a generic open error. A failed open may still return a handle,
// which is closed before throwing.
sqlite3* openHandle(const QString& path, int busyMs, bool create) {
    if (!create && !QFileInfo(path).isFile())
        throw DbError(QStringLiteral("The table file \"%1\" cannot be found.").arg(QDir::toNativeSeparators(path)));
    sqlite3* h = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, nullptr) != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
        sqlite3_close_v2(h);
        throw DbError(QStringLiteral("The table file \"%1\" cannot be opened: %2").arg(fileLabel(path), msg));
    }
    // Waits up to busyMs for another program's lock before a statement returns SQLITE_BUSY; 0
    // fails at once.
    sqlite3_busy_timeout(h, busyMs);
    // Primary result codes only, so failWith can compare against SQLITE_BUSY, SQLITE_LOCKED and
    // SQLITE_NOTADB directly.
    sqlite3_extended_result_codes(h, 0);
    try {
        exec(h, path, QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    return h;
}

// Case-insensitive and trimmed: "Yes", " t ", "1" give true; "No", "F", "0" give false; anything
// else sets *ok to false.
bool parseBool(const QString& text, bool* ok) {
    const QString t = text.trimmed().toLower();
    *ok = true;
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("yes") || t == QLatin1String("y") ||
        t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("no") ||
        t == QLatin1String("n") || t == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

// Tries each format in turn and returns the first valid date; an invalid QDate means none matched.
QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* fmt : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(fmt));
        if (d.isValid()) return d;
    }
    return {};
}

// Time formats are tried first; text that is only a date falls back to parseDate and becomes that
// day at 00:00.
QDateTime parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    for (const char* fmt : {"yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "MM/dd/yyyy HH:mm:ss", "MM/dd/yyyy HH:mm",
                            "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(fmt));
        if (d.isValid()) return d;
    }
    const QDate d = parseDate(t);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// Exact decimal text -> ten-thousandths ("1,234.5", "$12.3456", "-0.5").
bool parseCurrency(QString text, qint64* units) {
    // "$1,234.5" loses the dollar sign and comma, giving whole 1234 and fraction "5" padded to
    // "5000". A fifth fraction digit of 5 or more rounds up: "0.12345" gives 1234 + 1 = 1235
    // units. A leading minus is taken off first and applied at the end.
    text.remove(QLatin1Char('$'));
    text.remove(QLatin1Char(','));
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text = text.mid(1).trimmed();
    }
    static const QRegularExpression re(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(text);
    // The pattern accepts "12", "12.", ".5" but not "." or an empty string, which both groups
    // being empty rules out.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) return false;
    // More than 14 whole digits are refused, which keeps whole * kCurrencyScale within qint64.
    if (m.captured(1).size() > 14) return false;
    qint64 whole = m.captured(1).isEmpty() ? 0 : m.captured(1).toLongLong();
    QString frac = m.captured(2);
    bool roundUp = frac.size() > 4 && frac.at(4) >= QLatin1Char('5');
    frac = frac.left(4).leftJustified(4, QLatin1Char('0'));
    qint64 v = whole * kCurrencyScale + frac.toLongLong() + (roundUp ? 1 : 0);
    *units = negative ? -v : v;
    return true;
}

// Formats units with at least two and at most four decimals: 15000 gives "1.50", 12345 gives
// "1.2345", -5000 gives "-0.50".
QString currencyText(qint64 units) {
    const bool negative = units < 0;
    // Negating units + 1 and then adding 1 gives the magnitude even for the most negative qint64,
    // whose plain negation would overflow.
    const quint64 a = negative ? static_cast<quint64>(-(units + 1)) + 1 : static_cast<quint64>(units);
    QString frac = QString::number(a % kCurrencyScale).rightJustified(4, QLatin1Char('0'));
    while (frac.size() > 2 && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(a / kCurrencyScale) + QLatin1Char('.') + frac;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Types

QString declaredType(const FieldDef& f) {
    // The declared type written into CREATE TABLE; each string is one that fieldFromDeclared reads
    // back as the same FieldType, e.g. Currency as "MONEY INTEGER". The trailing word gives the
    // engine its storage affinity.
    switch (f.type) {
    case FieldType::Text:
        return QStringLiteral("CHAR(%1)").arg(f.width);
    case FieldType::Memo:
        return QStringLiteral("MEMO TEXT");
    case FieldType::Boolean:
        return QStringLiteral("LOGICAL INTEGER");
    case FieldType::Date:
        return QStringLiteral("DATE TEXT");
    case FieldType::DateTime:
        return QStringLiteral("TIMESTAMP TEXT");
    case FieldType::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
        return QStringLiteral("DOUBLE");
    case FieldType::Currency:
        return QStringLiteral("MONEY INTEGER");
    case FieldType::Picture:
        return QStringLiteral("PICTURE BLOB");
    }
    return QStringLiteral("TEXT");
}

// Reverses declaredType and also accepts common SQL spellings: "VARCHAR(30)" and "CHAR(30)" give
// Text of width 30, "INT" and "BIGINT" give Integer, "REAL" gives Float. "MEMO TEXT", an empty
// declaration and any unknown type all end as Memo; anything containing BLOB is a Picture.
FieldDef fieldFromDeclared(const QString& name, const QString& declared) {
    FieldDef f;
    f.name = name;
    const QString d = declared.trimmed().toUpper();
    static const QRegularExpression charRe(QStringLiteral("^(?:VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const auto m = charRe.match(d);
    if (m.hasMatch()) {
        f.type = FieldType::Text;
        f.width = m.captured(1).toInt();
    } else if (d == QLatin1String("LOGICAL INTEGER")) {
        f.type = FieldType::Boolean;
    } else if (d == QLatin1String("DATE TEXT")) {
        f.type = FieldType::Date;
    } else if (d == QLatin1String("TIMESTAMP TEXT")) {
        f.type = FieldType::DateTime;
    } else if (d == QLatin1String("SMALLINT")) {
        f.type = FieldType::SmallInt;
    } else if (d == QLatin1String("INTEGER") || d == QLatin1String("INT") || d == QLatin1String("BIGINT")) {
        f.type = FieldType::Integer;
    } else if (d == QLatin1String("DOUBLE") || d == QLatin1String("REAL") || d == QLatin1String("FLOAT")) {
        f.type = FieldType::Float;
    } else if (d == QLatin1String("MONEY INTEGER")) {
        f.type = FieldType::Currency;
    } else if (d.contains(QLatin1String("BLOB"))) {
        f.type = FieldType::Picture;
    } else {
        f.type = FieldType::Memo;
    }
    return f;
}

// Rounds to the nearest unit, so binary fractions such as 0.1 * kCurrencyScale land on whole
// units.
qint64 currencyFromDouble(double v) { return static_cast<qint64>(std::llround(v * kCurrencyScale)); }
double currencyToDouble(qint64 units) { return static_cast<double>(units) / kCurrencyScale; }

// ---------------------------------------------------------------------------------------------
// Files

namespace detail {

// One open engine handle on one table file plus the structure read from it. Cursors and queries
// share it through shared_ptr; generation counts changes so cursors know when their row lists are
// stale.
struct FileHandle {
    QString fileName;
    QString path;
    sqlite3* h = nullptr;
    bool exclusive = false;
    // Bumped by checkExternal when another program committed, and by Connection::notifyFileChanged
    // after a write through this connection; cursors compare it with the generation their list and
    // window were built from.
    quint64 generation = 1;
    // -1 until the first checkExternal, which only records the value and does not count it as a
    // change.
    int dataVersion = -1;
    QString tableName;
    QVector<FieldDef> fields;
    QVector<QVector<QString>> indexes; // lower-case column lists
    QString passwordRecord;            // "salt$digest" or empty

    // The version statement is finalized before the handle is closed; finalizing a null statement
    // does nothing.
    ~FileHandle() {
        sqlite3_finalize(versionStmt);
        if (h) sqlite3_close_v2(h);
    }

    // Reads the data table's name, its fields, its indexes and the stored password record. The
    // data table is the first table by rowid that is neither internal nor the meta table; a file
    // with none is refused.
    void readStructure() {
        {
            Stmt s(h, QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                                     "AND name <> '%1' ORDER BY rowid")
                          .arg(QLatin1String(kMetaTable)),
                   path);
            if (!s.step())
                throw DbError(QStringLiteral("\"%1\" holds no table.").arg(fileLabel(path)));
            tableName = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
            s.reset();
        }
        {
            Stmt s(h, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), path);
            bindValue(s.get(), 1, tableName);
            while (s.step()) {
                const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
                const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
                fields.append(fieldFromDeclared(name, type));
            }
        }
        {
            // Rows come ordered by index and then column position, so all columns of one index
            // arrive together; a new index name starts a new list.
            Stmt s(h, QStringLiteral("SELECT il.name, ii.name FROM pragma_index_list(?1) il "
                                     "JOIN pragma_index_info(il.name) ii ORDER BY il.seq, ii.seqno"),
                   path);
            bindValue(s.get(), 1, tableName);
            QString current;
            while (s.step()) {
                const QString idx = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
                const QString col = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1)));
                if (idx != current) {
                    indexes.append(QVector<QString>());
                    current = idx;
                }
                indexes.last().append(col.toLower());
            }
        }
        {
            // Only files made with a password have the meta table, so its presence is checked
            // before it is queried.
            Stmt s(h, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='%1'")
                          .arg(QLatin1String(kMetaTable)),
                   path);
            s.step();
            const bool hasMeta = sqlite3_column_int(s.get(), 0) > 0;
            s.reset();
            if (hasMeta) {
                Stmt p(h, QStringLiteral("SELECT value FROM %1 WHERE key='password'").arg(QLatin1String(kMetaTable)),
                       path);
                if (p.step())
                    passwordRecord = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(p.get(), 0)));
                p.reset();
            }
        }
    }

    // Notices changes made by other programs since the last look.
    sqlite3_stmt* versionStmt = nullptr;

    void checkExternal() {
        if (!versionStmt && sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &versionStmt, nullptr) != SQLITE_OK)
            fail(h, path, QStringLiteral("Reading"));
        int v = dataVersion;
        if (sqlite3_step(versionStmt) == SQLITE_ROW) v = sqlite3_column_int(versionStmt, 0);
        sqlite3_reset(versionStmt);
        if (dataVersion != -1 && v != dataVersion) ++generation;
        dataVersion = v;
    }
};

} // namespace detail

// Builds a new table file with its table and indexes and, when a password is asked for, the meta
// table holding "salt$digest". An existing file is never overwritten. On any failure the half-made
// file is closed and deleted.
void createTableFile(const QString& path, const TableDef& def, const QString& password) {
    if (QFileInfo::exists(path))
        throw DbError(QStringLiteral("The table file \"%1\" already exists.").arg(QDir::toNativeSeparators(path)));
    sqlite3* h = openHandle(path, 1000, true);
    try {
        QStringList cols;
        for (const FieldDef& f : def.fields) cols << quoted(f.name) + QLatin1Char(' ') + declaredType(f);
        // A new file needs no journal: on failure it is removed; it is flushed once when complete.
        exec(h, path, QStringLiteral("PRAGMA journal_mode=OFF"));
        // Without a journal and without syncing, the steps are fast; completeness comes from
        // deleting the file on failure and from flushToDisk after the handle is closed.
        exec(h, path, QStringLiteral("PRAGMA synchronous=OFF"));
        exec(h, path, QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
        exec(h, path, QStringLiteral("BEGIN"));
        exec(h, path, QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(def.tableName), cols.join(QStringLiteral(", "))));
        for (const OrderDef& o : def.orders) {
            QStringList keys;
            for (const QString& k : o.fields) keys << quoted(k);
            exec(h, path,
                 QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                     .arg(quoted(o.indexName), quoted(def.tableName), keys.join(QStringLiteral(", "))));
        }
        if (def.password || !password.isEmpty()) {
            exec(h, path,
                 QStringLiteral("CREATE TABLE %1 (key TEXT PRIMARY KEY, value TEXT)").arg(QLatin1String(kMetaTable)));
            // A random 64-bit salt in hex; it goes before the '$' in the stored record, which
            // Table::open splits on the first '$'.
            const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
            Stmt s(h, QStringLiteral("INSERT INTO %1 VALUES ('password', ?)").arg(QLatin1String(kMetaTable)), path);
            bindValue(s.get(), 1, salt + QLatin1Char('$') + passwordDigest(salt, password));
            s.step();
        }
        exec(h, path, QStringLiteral("COMMIT"));
        // Closed before flushing, so the flush sees everything the engine wrote.
        sqlite3_close_v2(h);
        flushToDisk(path);
    } catch (...) {
        sqlite3_close_v2(h);
        QFile::remove(path);
        throw;
    }
}

// ---------------------------------------------------------------------------------------------
// Connection

Connection::Connection() = default;

// Closes every cursor first, so none keeps a pointer to a dead connection.
Connection::~Connection() { disconnect(); }

// The checks run in order and only a folder that passes all three marks the connection as
// connected; an empty path is treated as not existing.
void Connection::connect() {
    const QFileInfo fi(m_path);
    if (m_path.isEmpty() || !fi.exists())
        throw DbError(QStringLiteral("The data folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(m_path)));
    if (!fi.isDir())
        throw DbError(QStringLiteral("\"%1\" is a file, not a data folder.").arg(QDir::toNativeSeparators(m_path)));
    if (!fi.isReadable() || !QDir(m_path).isReadable())
        throw DbError(QStringLiteral("The data folder \"%1\" cannot be read.").arg(QDir::toNativeSeparators(m_path)));
    m_connected = true;
}

void Connection::disconnect() {
    // Works on a copy of the cursor list, since forceClose notifies listeners that could change
    // the list.
    const QVector<Table*> cursors = m_cursors;
    for (Table* t : cursors) t->forceClose();
    m_cursors.clear();
    // Only weak references are dropped here; a handle itself closes when the last shared_ptr to it
    // goes, which forceClose has just released for each cursor.
    m_handles.clear();
    m_connected = false;
}

QString Connection::filePath(const QString& fileName) const { return QDir(m_path).filePath(fileName); }

// A name with a dot is taken as a file name unchanged. Otherwise the folder is listed and the
// first file whose base name matches case-insensitively and whose suffix is adt is returned, so
// "lading" finds "LADING.adt".
QString Connection::fileForTable(const QString& tableName) const {
    const QString t = tableName.trimmed();
    if (t.contains(QLatin1Char('.'))) return t;
    const QStringList files = QDir(m_path).entryList(QDir::Files);
    for (const QString& f : files) {
        const QFileInfo fi(f);
        if (fi.completeBaseName().compare(t, Qt::CaseInsensitive) == 0 &&
            fi.suffix().compare(QLatin1String("adt"), Qt::CaseInsensitive) == 0)
            return f;
    }
    throw DbError(QStringLiteral("No table file for the table \"%1\" in \"%2\".")
                      .arg(t, QDir::toNativeSeparators(m_path)));
}

// Reuses the live handle of the file if there is one. An exclusive request, or an existing
// exclusive handle, makes sharing impossible and raises DbError instead. The key is the lower-case
// file name, so "Lading.ADT" and "lading.adt" share one handle.
std::shared_ptr<detail::FileHandle> Connection::acquire(const QString& fileName, bool exclusive) {
    if (!m_connected) throw DbError(QStringLiteral("The database is not connected."));
    const QString key = fileName.toLower();
    if (auto existing = m_handles.value(key).lock()) {
        if (exclusive || existing->exclusive)
            throw DbError(QStringLiteral("The table file \"%1\" is already in use and cannot be opened exclusively.")
                              .arg(fileName));
        return existing;
    }
    auto fh = std::make_shared<detail::FileHandle>();
    fh->fileName = fileName;
    fh->path = filePath(fileName);
    // An exclusive open must not wait: with a timeout of 0, a file that another program holds
    // fails at once.
    fh->h = openHandle(fh->path, exclusive ? 0 : m_busyMs, false);
    fh->exclusive = exclusive;
    // In exclusive locking mode the engine keeps the lock it takes; the empty exclusive
    // transaction takes the write lock now, so other programs are kept out from the start and not
    // only after the first write.
    if (exclusive) {
        exec(fh->h, fh->path, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        exec(fh->h, fh->path, QStringLiteral("BEGIN EXCLUSIVE"));
        exec(fh->h, fh->path, QStringLiteral("COMMIT"));
    }
    // If reading the structure throws, fh is destroyed here and its handle closes; nothing has
    // been stored in m_handles yet.
    fh->readStructure();
    // Records the starting data_version so later changes can be told apart.
    fh->checkExternal();
    // Only a weak reference is kept; the cursors and queries that use the handle own it.
    m_handles.insert(key, fh);
    return fh;
}

void Connection::registerCursor(Table* t) {
    // A cursor is listed once however often it registers.
    if (!m_cursors.contains(t)) m_cursors.append(t);
}

void Connection::unregisterCursor(Table* t) { m_cursors.removeAll(t); }

// Bumping the shared handle's generation makes every cursor on it, including the writer, rebuild
// its list and window on next use; fileChanged also tells the other listed cursors whose
// tableName() matches the file name at once, so they can signal a row change.
void Connection::notifyFileChanged(const QString& fileName, const Table* except) {
    if (auto fh = m_handles.value(fileName.toLower()).lock()) ++fh->generation;
    const QVector<Table*> cursors = m_cursors;
    for (Table* t : cursors)
        if (t != except && t->tableName().compare(fileName, Qt::CaseInsensitive) == 0) t->fileChanged();
}

// If an open cursor of this connection has the file, that cursor empties it, so it also cancels
// its own edit and rebuilds its list; only the first such cursor is used. Otherwise a handle is
// acquired and every row deleted directly.
void Connection::zapFile(const QString& fileName) {
    for (Table* t : std::as_const(m_cursors))
        if (t->isOpen() && t->tableName().compare(fileName, Qt::CaseInsensitive) == 0) {
            t->zap();
            return;
        }
    auto fh = acquire(fileName, false);
    exec(fh->h, fh->path, QStringLiteral("DELETE FROM %1").arg(quoted(fh->tableName)));
    notifyFileChanged(fileName);
}

// Opens a fresh handle on the first file and attaches the others as f1, f2, ... in the given
// order, then runs work inside BEGIN IMMEDIATE. An empty list returns without calling work.
// Cursors are told of the change only after the handle is closed and the commit is complete.
void Connection::transaction(const QStringList& fileNames, const std::function<void(Transaction&)>& work) {
    if (!m_connected) throw DbError(QStringLiteral("The database is not connected."));
    if (fileNames.isEmpty()) return;
    if (fileNames.size() > 10) throw DbError(QStringLiteral("At most 10 table files can change together."));
    const QString first = filePath(fileNames.first());
    sqlite3* h = openHandle(first, m_busyMs, false);
    try {
        for (int i = 1; i < fileNames.size(); ++i) {
            const QString p = filePath(fileNames.at(i));
            // Checked first because attaching a path that does not exist would create an empty
            // database there.
            if (!QFileInfo(p).isFile())
                throw DbError(QStringLiteral("The table file \"%1\" cannot be found.").arg(QDir::toNativeSeparators(p)));
            Stmt s(h, QStringLiteral("ATTACH DATABASE ? AS f%1").arg(i), first);
            bindValue(s.get(), 1, p);
            s.step();
        }
        // IMMEDIATE takes the write lock before work runs, so reads made by work see the same rows
        // its writes will change.
        exec(h, first, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            // Built with only the handle: no paths, no kept statements and no read-only check.
            Transaction t(h);
            work(t);
            exec(h, first, QStringLiteral("COMMIT"));
        } catch (...) {
            // Any exception from work or from COMMIT rolls back every attached file and is passed
            // on; the rollback's own result is ignored.
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        sqlite3_close_v2(h);
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    for (const QString& f : fileNames) notifyFileChanged(f);
}

// Parameters bind by position from 1. All result rows are stepped through and dropped; the count
// is the engine's sqlite3_changes for the handle, i.e. rows changed by the last INSERT, UPDATE or
// DELETE.
int Transaction::exec(const QString& sql, const QVariantList& params) {
    Stmt s(m_h, sql, QStringLiteral("transaction"));
    for (int i = 0; i < params.size(); ++i) bindValue(s.get(), i + 1, params.at(i));
    while (s.step()) {
    }
    return sqlite3_changes(m_h);
}

// Only the first row's first column is read; the reset afterwards ends the statement so it holds
// no lock. No row gives an invalid QVariant.
QVariant Transaction::scalar(const QString& sql, const QVariantList& params) {
    Stmt s(m_h, sql, QStringLiteral("transaction"));
    for (int i = 0; i < params.size(); ++i) bindValue(s.get(), i + 1, params.at(i));
    QVariant v;
    if (s.step()) v = columnValue(s.get(), 0);
    s.reset();
    return v;
}

// ---------------------------------------------------------------------------------------------
// Table

Table::Table(Connection* conn, QObject* parent) : QObject(parent), m_conn(conn) {}

// Closes and unregisters only if open, since a closed cursor was already unregistered by close or
// cleared by Connection::disconnect.
Table::~Table() {
    if (isOpen()) {
        forceClose();
        if (m_conn) m_conn->unregisterCursor(this);
    }
}

// Closing first means an open cursor never keeps a handle of the old connection while pointing at
// the new one.
void Table::setConnection(Connection* conn) {
    if (isOpen()) close();
    m_conn = conn;
}

// Valid only while open; m_fh is null otherwise.
sqlite3* Table::handle() const { return m_fh->h; }

// Only Inactive counts as closed; Browse, Edit and Insert all pass.
void Table::requireOpen(const char* what) const {
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("Cannot %1: the table \"%2\" is not open.").arg(QLatin1String(what), m_fileName));
}

// Listeners hear of a state change only when the state really changes.
void Table::setState(State s) {
    if (m_state == s) return;
    m_state = s;
    notifyState();
}

// Order matters: the handle is acquired and the password checked before anything is kept, so a
// wrong password leaves the cursor closed. Field maps come next, because the order and filter set
// while closed can only be checked now, and the two read statements are prepared last; a failure
// in these steps drops the handle reference.
void Table::open() {
    if (isOpen()) return;
    if (!m_conn) throw DbError(QStringLiteral("The table \"%1\" has no connection.").arg(m_fileName));
    if (m_fileName.isEmpty()) throw DbError(QStringLiteral("A table without a file name cannot be opened."));
    auto fh = m_conn->acquire(m_fileName, m_exclusive);
    // The record is "salt$digest"; the salt is the text before the first '$', and the entered
    // password must give the same digest.
    if (!fh->passwordRecord.isEmpty()) {
        const QString salt = fh->passwordRecord.section(QLatin1Char('$'), 0, 0);
        const QString digest = fh->passwordRecord.section(QLatin1Char('$'), 1);
        if (m_password.isEmpty() || passwordDigest(salt, m_password) != digest)
            throw DbError(QStringLiteral("The table file \"%1\" is protected: its table password is missing or wrong.")
                              .arg(m_fileName));
    }
    m_fh = fh;
    m_sqlName = quoted(fh->tableName);
    m_fields = fh->fields;
    m_fieldIdx.clear();
    m_fieldExact.clear();
    for (int i = 0; i < m_fields.size(); ++i) {
        // Two maps: exact spelling is tried first, the lower-case map only when that fails (see
        // fieldIndexSlow).
        m_fieldIdx.insert(m_fields.at(i).name.toLower(), i);
        m_fieldExact.insert(m_fields.at(i).name, i);
    }
    m_indexes = fh->indexes;
    try {
        // An index order or filter set while the cursor was closed was not checked then; invalid
        // ones make open fail here.
        validateOrder(m_orderFields, m_orderNames);
        if (!m_filterText.isEmpty()) setFilter(m_filterText);
        QStringList cols;
        for (const FieldDef& f : m_fields) cols << quoted(f.name);
        const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?")
                                   .arg(cols.join(QStringLiteral(",")), m_sqlName)
                                   .toUtf8();
        // Single-row read by rowid, used after a post and by rowAt.
        if (sqlite3_prepare_v2(handle(), sql.constData(), -1, &m_rowStmt, nullptr) != SQLITE_OK)
            fail(handle(), fh->path, QStringLiteral("Opening"));
        QStringList marks;
        // The window read has kWindow numbered placeholders; loadRow binds the rowids of one
        // window to them and NULL to the unused ones.
        for (int i = 1; i <= kWindow; ++i) marks << QStringLiteral("?%1").arg(i);
        const QByteArray winSql = QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid IN (%3)")
                                      .arg(cols.join(QStringLiteral(",")), m_sqlName, marks.join(QLatin1Char(',')))
                                      .toUtf8();
        if (sqlite3_prepare_v2(handle(), winSql.constData(), -1, &m_winStmt, nullptr) != SQLITE_OK)
            fail(handle(), fh->path, QStringLiteral("Opening"));
    } catch (...) {
        m_fh.reset();
        throw;
    }
    // Registered only after every step succeeded, so a failed open leaves no entry in the
    // connection's cursor list.
    m_conn->registerCursor(this);
    m_listValid = false;
    m_state = State::Browse;
    notifyState();
    // Ends positioned on the first row of the current order and filter.
    first();
}

void Table::close() {
    if (!isOpen()) return;
    forceClose();
    if (m_conn) m_conn->unregisterCursor(this);
}

// Unlike close, it does not unregister from the connection; Connection::disconnect uses it and
// clears its list itself.
void Table::forceClose() {
    if (m_state == State::Inactive) return;
    sqlite3_finalize(m_rowStmt);
    m_rowStmt = nullptr;
    sqlite3_finalize(m_winStmt);
    m_winStmt = nullptr;
    m_win.clear();
    dropSeekStatements();
    // Releasing the shared_ptr may close the file handle, if this cursor was its last user.
    m_fh.reset();
    m_rowids.clear();
    m_posOf.clear();
    m_posOfValid = false;
    m_listValid = false;
    m_pos = -1;
    m_eof = m_bof = true;
    m_rowLoaded = false;
    m_buffer.clear();
    m_modified = false;
    m_state = State::Inactive;
    notifyState();
}

// Cached search statements embed the order and filter, so they must go whenever either changes.
void Table::dropSeekStatements() {
    for (sqlite3_stmt* st : std::as_const(m_seekStmts)) sqlite3_finalize(st);
    m_seekStmts.clear();
}

// An order must be backed by an index whose leading fields are the order's fields.
void Table::validateOrder(const QStringList& fields, const QString& names) const {
    // The index's leading columns must equal the order fields one by one, ignoring case: an index
    // on (cust, date, no) backs "Cust;Date" but not "Date" or "Date;Cust". No fields means rowid
    // order and needs no index.
    if (fields.isEmpty()) return;
    for (const auto& idx : std::as_const(m_indexes)) {
        if (idx.size() < fields.size()) continue;
        bool match = true;
        for (int i = 0; i < fields.size() && match; ++i) match = idx.at(i) == fields.at(i).toLower();
        if (match) return;
    }
    throw DbError(QStringLiteral("Not a valid index field name: %1").arg(names));
}

// Names are separated by ';' and trimmed, so "Cust; Date;" gives Cust and Date. While closed, the
// names are kept unchecked until open.
void Table::setIndexFieldNames(const QString& names) {
    QStringList fields;
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) fields << part.trimmed();
    if (isOpen()) validateOrder(fields, names);
    const bool changed = fields != m_orderFields;
    if (changed) dropSeekStatements();
    m_orderNames = names;
    m_orderFields = fields;
    // Reordering keeps the cursor on the same row by its rowid; if that row is not in the list it
    // moves to the first row, or to -1 when the list is empty.
    if (isOpen() && changed) {
        checkBrowse();
        const Bookmark b = bookmark();
        m_listValid = false;
        ensureList();
        const int p = b ? positionOf(b) : -1;
        moveTo(p >= 0 ? p : (m_rowids.empty() ? -1 : 0));
    }
}

// Only the form Field = "value" or Field = 'value' is accepted; the backreference makes the
// closing quote match the opening one. The field is checked only while open. The filter takes
// effect only while filtering is on.
void Table::setFilter(const QString& expression) {
    const QString e = expression.trimmed();
    QString field, value;
    if (!e.isEmpty()) {
        static const QRegularExpression re(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*(\"|')(.*)\\2$"));
        const auto m = re.match(e);
        if (!m.hasMatch())
            throw DbError(QStringLiteral("The filter \"%1\" is not understood; use Field = \"value\".").arg(e));
        field = m.captured(1);
        value = m.captured(3);
        if (isOpen()) fieldIndexOrThrow(field);
    }
    dropSeekStatements();
    m_filterText = e;
    m_filterField = field;
    m_filterValue = value;
    if (isOpen() && m_filtered) {
        checkBrowse();
        m_listValid = false;
        first();
    }
}

void Table::setFiltered(bool on) {
    if (m_filtered == on) return;
    dropSeekStatements();
    m_filtered = on;
    if (isOpen()) {
        checkBrowse();
        m_listValid = false;
        first();
    }
}

// Rowid is always the last key, so rows with equal order values keep a fixed order and positions
// stay stable between rebuilds. DESC applies to every key: fields Cust;Date give ORDER BY "Cust"
// DESC, "Date" DESC, rowid DESC.
QString Table::orderBy(bool descending) const {
    QStringList parts;
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    for (const QString& f : m_orderFields) parts << quoted(f) + dir;
    parts << QStringLiteral("rowid") + dir;
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// An empty filter value means null, matching toStored, which stores an empty string as null.
QString Table::whereFilter() const {
    if (!m_filtered || m_filterField.isEmpty()) return {};
    return quoted(m_filterField) + (m_filterValue.isEmpty() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
}

// Reads every rowid of the current order and filter into memory; positions are indexes into this
// list. The filter value is converted as the field stores it, so a date filter "03/05/2024"
// matches the stored text "2024-03-05".
void Table::buildList() {
    const QString where = whereFilter();
    Stmt s(handle(),
           QStringLiteral("SELECT rowid FROM %1%2%3")
               .arg(m_sqlName, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where, orderBy()),
           m_fh->path);
    if (!where.isEmpty() && !m_filterValue.isEmpty()) bindValue(s.get(), 1, toStored(fieldIndexOrThrow(m_filterField), m_filterValue));
    m_rowids.clear();
    while (s.step()) m_rowids.push_back(sqlite3_column_int64(s.get(), 0));
    m_posOf.clear();
    m_posOfValid = false;
    m_listValid = true;
    // The generation it was built from and a new stamp let ensureList and loadRow tell later that
    // the list or its window is stale.
    m_listGeneration = m_fh->generation;
    ++m_listStamp;
}

// A freshly posted row is the current row until ensureList finds its position; 0 means there is no
// current row.
qint64 Table::currentRowid() const {
    if (m_pendingRowid) return m_pendingRowid;
    if (m_pos >= 0 && m_pos < static_cast<int>(m_rowids.size())) return m_rowids[m_pos];
    return 0;
}

// One-based: position -1 (no row) gives 0.
int Table::recNo() {
    if (!isOpen()) return 0;
    ensureList();
    return m_pos + 1;
}

// Rebuilds the list when marked invalid or when the file's generation moved on. The cursor stays
// on the same rowid if the new list holds it; otherwise it keeps its old position, clamped.
// Example: at position 7 of 10 and that row deleted elsewhere, the 9-row list puts it at 7, the
// row that followed.
void Table::ensureList() {
    if (m_listValid && m_listGeneration == m_fh->generation) return;
    const qint64 current = currentRowid();
    // A pending rowid from post is used up here; afterwards the cursor is placed by position.
    m_pendingRowid = 0;
    const int oldPos = m_pos;
    buildList();
    m_rowLoaded = false;
    if (m_rowids.empty()) {
        m_pos = -1;
    } else {
        const int p = current ? positionOf(current) : -1;
        m_pos = p >= 0 ? p : std::clamp(oldPos, 0, static_cast<int>(m_rowids.size()) - 1);
    }
}

// The rowid-to-position map is built in one pass on first use after each rebuild and then answers
// each lookup from the hash; -1 means not in the list.
int Table::positionOf(qint64 rowid) {
    if (!m_posOfValid) {
        m_posOf.clear();
        m_posOf.reserve(static_cast<qsizetype>(m_rowids.size()));
        for (int i = 0; i < static_cast<int>(m_rowids.size()); ++i) m_posOf.insert(m_rowids[i], i);
        m_posOfValid = true;
    }
    return m_posOf.value(rowid, -1);
}

// Both ends are flagged only when the list is empty.
void Table::moveTo(int pos) {
    m_pos = pos;
    m_rowLoaded = false;
    m_eof = m_bof = m_rowids.empty();
    notifyRow();
}

// Moving while editing saves the record if any field was set and discards the edit otherwise.
void Table::checkBrowse() {
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

// Checks for other programs' writes before rebuilding, so the first row reflects them; BOF is set
// even when rows exist.
void Table::first() {
    requireOpen("go to the first record");
    checkBrowse();
    m_fh->checkExternal();
    ensureList();
    m_movingBack = false;
    moveTo(m_rowids.empty() ? -1 : 0);
    m_bof = true;
}

void Table::last() {
    requireOpen("go to the last record");
    checkBrowse();
    m_fh->checkExternal();
    ensureList();
    m_movingBack = true;
    moveTo(static_cast<int>(m_rowids.size()) - 1);
    m_eof = true;
}

// Does not look for other programs' writes; at the last row it only sets EOF and stays put.
void Table::next() {
    requireOpen("go to the next record");
    checkBrowse();
    ensureList();
    m_movingBack = false;
    if (m_pos + 1 < static_cast<int>(m_rowids.size())) {
        m_pos++;
        m_rowLoaded = false;
        m_bof = false;
        m_eof = false;
        notifyRow();
    } else {
        m_eof = true;
    }
}

// Mirror of next: at the first row it sets BOF without moving.
void Table::prior() {
    requireOpen("go to the previous record");
    checkBrowse();
    ensureList();
    m_movingBack = true;
    if (m_pos > 0) {
        m_pos--;
        m_rowLoaded = false;
        m_bof = false;
        m_eof = false;
        notifyRow();
    } else {
        m_bof = true;
    }
}

int Table::recordCount() {
    requireOpen("count the records");
    m_fh->checkExternal();
    ensureList();
    return static_cast<int>(m_rowids.size());
}

// Bumping the shared generation forces this cursor's list and window to be read again, and the
// other cursors on the file too.
void Table::refresh() {
    requireOpen("refresh");
    checkBrowse();
    ++m_fh->generation;
    ensureList();
    moveTo(m_pos);
}

// Only marks the list and row stale; the reread happens on next use, so a burst of writes costs
// one rebuild.
void Table::fileChanged() {
    if (!isOpen()) return;
    m_rowLoaded = false;
    m_listValid = false; // reread when next used
    if (m_state == State::Browse) notifyRow();
}

// Calls nest: each disable needs its own enable, and only the last one emits stateChanged and
// rowChanged to catch listeners up.
void Table::disableControls() { ++m_controlsDisabled; }

void Table::enableControls() {
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) {
        emit stateChanged();
        emit rowChanged();
    }
}

void Table::notifyRow() {
    if (!m_controlsDisabled) emit rowChanged();
}
void Table::notifyData() {
    if (!m_controlsDisabled) emit dataChanged();
}
void Table::notifyState() {
    if (!m_controlsDisabled) emit stateChanged();
}

// A fast path keyed by the address of the name's character data: the top eight bits of the
// multiplied address pick a home slot, and up to four slots from there are probed. A slot with
// that address is trusted only if the field's name has exactly the same characters, because a
// freed string's address can be reused by another name.
int Table::fieldIndex(const QString& name) const {
    // Names are mostly passed as the same string objects again and again: remember where each
    // one was found, and verify the spelling before trusting it.
    const auto key = reinterpret_cast<quintptr>(name.constData());
    const size_t home = static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 56);
    for (size_t probe = 0; probe < 4; ++probe) {
        const NameSlot& slot = m_nameCache[(home + probe) % kNameCacheSize];
        if (slot.data != name.constData()) continue;
        if (slot.index >= 0 && slot.index < m_fields.size()) {
            const QString& f = m_fields.at(slot.index).name;
            if (f.size() == name.size() &&
                std::memcmp(f.constData(), name.constData(), sizeof(QChar) * static_cast<size_t>(f.size())) == 0)
                return slot.index;
        }
        // The first slot with this address decides; if its check failed, the slow lookup runs.
        break;
    }
    const int found = fieldIndexSlow(name);
    // Only exact-case hits are cached, since the fast path checks exact spelling; a
    // case-insensitive hit always takes the slow path.
    if (found >= 0 && m_fields.at(found).name == name) {
        // Takes the first empty or same-address slot in the probe window; if all four hold other
        // names, the home slot is overwritten.
        NameSlot* target = &m_nameCache[home];
        for (size_t probe = 0; probe < 4; ++probe) {
            NameSlot& slot = m_nameCache[(home + probe) % kNameCacheSize];
            if (!slot.data || slot.data == name.constData()) {
                target = &slot;
                break;
            }
        }
        target->data = name.constData();
        target->index = found;
    }
    return found;
}

// Exact spelling first, then case-insensitive through the lower-case map; -1 when neither has the
// name.
int Table::fieldIndexSlow(const QString& name) const {
    const auto it = m_fieldExact.constFind(name);
    if (it != m_fieldExact.constEnd()) return it.value();
    return m_fieldIdx.value(name.toLower(), -1);
}

int Table::fieldIndexOrThrow(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) {
        // A closed cursor has no fields, so every name fails; the message says so instead of
        // claiming the field is missing.
        if (!isOpen()) throw DbError(QStringLiteral("The table \"%1\" is not open (field \"%2\").").arg(m_fileName, name));
        throw DbError(QStringLiteral("Field \"%1\" not found in table file \"%2\".").arg(name, m_fileName));
    }
    return i;
}

const FieldDef& Table::fieldDef(const QString& name) const { return m_fields.at(fieldIndexOrThrow(name)); }

// Rows are read ahead in windows of kWindow rows of the active order: one read of the file per
// window instead of one per row, and every value converted once.
void Table::loadRow() const {
    // Fills m_row for the current position. A freshly posted row is read on its own by rowid;
    // otherwise the window around the position is used, and reloaded when the position lies
    // outside it or the list or file changed since it was read.
    if (m_rowLoaded) return;
    if (m_row.size() != m_fields.size()) m_row.resize(m_fields.size());
    const qint64 rowid = currentRowid();
    // No current row reads as all fields null.
    if (!rowid) {
        m_row.fill(QVariant());
        m_rowLoaded = true;
        return;
    }
    if (!m_pendingRowid) {
        const int n = static_cast<int>(m_rowids.size());
        const bool windowValid = m_winStamp == m_listStamp && m_winGeneration == m_fh->generation;
        if (!windowValid || m_pos < m_winStart || m_pos >= m_winStart + static_cast<int>(m_win.size())) {
            // Moving forward the window starts at the cursor; moving back it ends at the cursor,
            // so prior() also finds its next rows already read. Example: going back from position
            // 100, the window covers positions 101 - kWindow to 100, floored at 0.
            const int start = m_movingBack ? std::max(0, m_pos - kWindow + 1) : m_pos;
            // Near the end of the list the window holds fewer rows; the unused placeholders are
            // bound NULL, which an IN list never matches.
            const int count = std::min(kWindow, n - start);
            for (int i = 0; i < kWindow; ++i) {
                if (i < count)
                    sqlite3_bind_int64(m_winStmt, i + 1, m_rowids[start + i]);
                else
                    sqlite3_bind_null(m_winStmt, i + 1);
            }
            // The window's row buffers are reused from one window to the next.
            m_win.resize(static_cast<size_t>(count));
            m_winFilled.assign(static_cast<size_t>(count), false);
            // The engine returns the rows in rowid order: match them against the window's
            // positions sorted the same way.
            std::array<std::pair<qint64, int>, kWindow> wanted;
            for (int i = 0; i < count; ++i) wanted[static_cast<size_t>(i)] = {m_rowids[start + i], i};
            // Sorted by rowid, each wanted entry keeps the window slot it belongs to, so the
            // results can be merged in one pass.
            std::sort(wanted.begin(), wanted.begin() + count);
            int next = 0;
            int rc;
            while ((rc = sqlite3_step(m_winStmt)) == SQLITE_ROW) {
                const qint64 id = sqlite3_column_int64(m_winStmt, 0);
                while (next < count && wanted[static_cast<size_t>(next)].first < id) ++next;
                if (next >= count || wanted[static_cast<size_t>(next)].first != id) continue;
                const auto slot = static_cast<size_t>(wanted[static_cast<size_t>(next)].second);
                QVector<QVariant>& row = m_win[slot];
                m_winFilled[slot] = true;
                row.resize(m_fields.size());
                for (int c = 0; c < m_fields.size(); ++c) row[c] = columnValue(m_winStmt, c + 1);
                ++next;
            }
            // Reset before any error is raised, so the statement never keeps the file locked.
            sqlite3_reset(m_winStmt);
            if (rc != SQLITE_DONE) fail(m_fh->h, m_fh->path, QStringLiteral("Reading records"));
            m_winStart = start;
            m_winStamp = m_listStamp;
            m_winGeneration = m_fh->generation;
        }
        const auto slot = static_cast<size_t>(m_pos - m_winStart);
        const QVector<QVariant>& row = m_win[slot];
        if (!m_winFilled[slot])
            m_row.fill(QVariant()); // deleted by another program: reads as empty until the cursor moves
        else
            m_row = row;
        m_rowLoaded = true;
        return;
    }
    sqlite3_bind_int64(m_rowStmt, 1, rowid);
    const int rc = sqlite3_step(m_rowStmt);
    if (rc == SQLITE_ROW) {
        for (int c = 0; c < m_fields.size(); ++c) m_row[c] = columnValue(m_rowStmt, c);
        sqlite3_reset(m_rowStmt);
    } else {
        sqlite3_reset(m_rowStmt);
        m_row.fill(QVariant());
        if (rc != SQLITE_DONE) fail(m_fh->h, m_fh->path, QStringLiteral("Reading a record"));
    }
    m_rowLoaded = true;
}

// During Edit and Insert, reads come from the edit buffer, so a field just set reads back as
// stored.
const QVariant& Table::raw(int idx) const {
    if (m_state == State::Edit || m_state == State::Insert) return m_buffer.at(idx);
    loadRow();
    return m_row.at(idx);
}

const QVariant& Table::value(const QString& name) const {
    requireOpen("read a field");
    return raw(fieldIndexOrThrow(name));
}

bool Table::isNull(const QString& name) const { return value(name).isNull(); }

namespace {
// Raised when stored data cannot be read as the field's type, e.g. text "abc" in an Integer field.
[[noreturn]] void badValue(const QString& file, const FieldDef& f, const QVariant& v) {
    throw DbError(QStringLiteral("Field \"%1\" of table file \"%2\" holds a value that is not valid: \"%3\".")
                      .arg(f.name, file, v.toString()));
}
} // namespace

// Formats each type for display: dates as MM/dd/yyyy, booleans as True or False, floats with up to
// 15 significant digits, currency through currencyText, pictures as a fixed label. Null gives an
// empty string.
QString Table::asString(const QString& name) const {
    requireOpen("read a field");
    const int i = fieldIndexOrThrow(name);
    const QVariant& v = raw(i);
    if (v.isNull()) return {};
    const FieldDef& f = m_fields.at(i);
    switch (f.type) {
    case FieldType::Text:
    case FieldType::Memo:
        return v.toString();
    case FieldType::Boolean:
        return asBoolean(name) ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return asDate(name).toString(QStringLiteral("MM/dd/yyyy"));
    case FieldType::DateTime:
        return asDateTime(name).toString(QStringLiteral("MM/dd/yyyy HH:mm:ss"));
    case FieldType::SmallInt:
    case FieldType::Integer:
        return QString::number(asInteger(name));
    case FieldType::Float:
        return QString::number(asFloat(name), 'g', 15);
    case FieldType::Currency:
        return currencyText(asCurrencyUnits(name));
    case FieldType::Picture:
        return QStringLiteral("(Picture)");
    }
    return v.toString();
}

// Null reads as 0. Currency is cut toward zero to whole units of money: 12345 units gives 1 and
// -15000 gives -1. Doubles are rounded; text must parse as a whole number or DbError is raised.
qint64 Table::asInteger(const QString& name) const {
    requireOpen("read a field");
    const int i = fieldIndexOrThrow(name);
    const QVariant& v = raw(i);
    if (v.isNull()) return 0;
    const FieldDef& f = m_fields.at(i);
    if (f.type == FieldType::Currency) return asCurrencyUnits(name) / kCurrencyScale;
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
    if (v.typeId() == QMetaType::Double) return static_cast<qint64>(std::llround(v.toDouble()));
    bool ok = false;
    const qint64 r = v.toString().trimmed().toLongLong(&ok);
    if (!ok) badValue(m_fileName, f, v);
    return r;
}

// Currency is converted from units; stored numbers are returned as they are; text must parse or
// DbError is raised. Null gives 0.0.
double Table::asFloat(const QString& name) const {
    requireOpen("read a field");
    const int i = fieldIndexOrThrow(name);
    const QVariant& v = raw(i);
    if (v.isNull()) return 0.0;
    const FieldDef& f = m_fields.at(i);
    if (f.type == FieldType::Currency) return currencyToDouble(asCurrencyUnits(name));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) return v.toDouble();
    bool ok = false;
    const double r = v.toString().trimmed().toDouble(&ok);
    if (!ok) badValue(m_fileName, f, v);
    return r;
}

// Stored numbers are true when not zero; text goes through parseBool, so "Y" is true and "maybe"
// raises DbError.
bool Table::asBoolean(const QString& name) const {
    requireOpen("read a field");
    const int i = fieldIndexOrThrow(name);
    const QVariant& v = raw(i);
    if (v.isNull()) return false;
    if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double) return v.toDouble() != 0.0;
    bool ok = false;
    const bool r = parseBool(v.toString(), &ok);
    if (!ok) badValue(m_fileName, m_fields.at(i), v);
    return r;
}

// Stored dates are ISO text; the first 10 characters are tried as yyyy-MM-dd, so a date-and-time
// value also reads as its date, before the other accepted formats.
QDate Table::asDate(const QString& name) const {
    requireOpen("read a field");
    const int i = fieldIndexOrThrow(name);
    const QVariant& v = raw(i);
    if (v.isNull()) return {};
    const QString t = v.toString();
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = parseDate(t);
    if (!d.isValid()) badValue(m_fileName, m_fields.at(i), v);
    return d;
}

QDateTime Table::asDateTime(const QString& name) const {
    requireOpen("read a field");
    const int i = fieldIndexOrThrow(name);
    const QVariant& v = raw(i);
    if (v.isNull()) return {};
    const QDateTime d = parseDateTime(v.toString());
    if (!d.isValid()) badValue(m_fileName, m_fields.at(i), v);
    return d;
}

// A Currency field already holds units, as an integer or, if written by other code, as a double
// rounded to units. Other fields are converted: 12 gives 12 * kCurrencyScale units, and text such
// as "$1,234.50" is parsed exactly.
qint64 Table::asCurrencyUnits(const QString& name) const {
    requireOpen("read a field");
    const int i = fieldIndexOrThrow(name);
    const QVariant& v = raw(i);
    if (v.isNull()) return 0;
    const FieldDef& f = m_fields.at(i);
    if (f.type == FieldType::Currency) {
        if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
        if (v.typeId() == QMetaType::Double) return static_cast<qint64>(std::llround(v.toDouble()));
        badValue(m_fileName, f, v);
    }
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong() * kCurrencyScale;
    if (v.typeId() == QMetaType::Double) return currencyFromDouble(v.toDouble());
    qint64 units = 0;
    if (!parseCurrency(v.toString(), &units)) badValue(m_fileName, f, v);
    return units;
}

QByteArray Table::asBlob(const QString& name) const {
    requireOpen("read a field");
    const QVariant& v = raw(fieldIndexOrThrow(name));
    return v.isNull() ? QByteArray() : v.toByteArray();
}

// Converts a value to what is stored for the field; raises DbError for values the field cannot hold.
QVariant Table::toStored(int idx, const QVariant& v) const {
    // Null, invalid and empty-string values are stored as NULL for every type.
    if (!v.isValid() || v.isNull()) return {};
    const FieldDef& f = m_fields.at(idx);
    // Throws; its QVariant return type lets it stand in return expressions.
    const auto bad = [&](const QString& why) -> QVariant {
        throw DbError(QStringLiteral("\"%1\" cannot be stored in field \"%2\" of table file \"%3\": %4.")
                          .arg(v.toString(), f.name, m_fileName, why));
    };
    const bool isText = v.typeId() == QMetaType::QString;
    if (isText && v.toString().isEmpty()) return {};
    switch (f.type) {
    case FieldType::Text:
        // Text longer than the field width is cut to fit: "ABCDEFG" in CHAR(5) is stored as
        // "ABCDE".
        return v.toString().left(f.width);
    case FieldType::Memo:
        return v.toString();
    case FieldType::Boolean: {
        if (v.typeId() == QMetaType::Bool) return qint64(v.toBool() ? 1 : 0);
        if (!isText) return qint64(v.toDouble() != 0.0 ? 1 : 0);
        bool ok = false;
        const bool b = parseBool(v.toString(), &ok);
        if (!ok) return bad(QStringLiteral("it is neither True nor False"));
        return qint64(b ? 1 : 0);
    }
    case FieldType::Date: {
        QDate d;
        if (v.typeId() == QMetaType::QDate) d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime().date();
        else d = parseDate(v.toString());
        // Text that is not a date raises DbError; any other type that yields no valid date is
        // stored as NULL.
        if (!d.isValid()) return isText ? bad(QStringLiteral("it is not a date")) : QVariant();
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case FieldType::DateTime: {
        QDateTime d;
        if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime();
        else if (v.typeId() == QMetaType::QDate) d = QDateTime(v.toDate(), QTime(0, 0));
        else d = parseDateTime(v.toString());
        if (!d.isValid()) return isText ? bad(QStringLiteral("it is not a date and time")) : QVariant();
        return d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    case FieldType::SmallInt:
    case FieldType::Integer: {
        qint64 n = 0;
        if (isText) {
            bool ok = false;
            n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) return bad(QStringLiteral("it is not a whole number"));
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            // A double is accepted only if it is finite and whole: 3.0 gives 3, 3.5 is refused.
            // Magnitudes above 9e15 are refused before the cast.
            if (!std::isfinite(d) || d != std::floor(d)) return bad(QStringLiteral("it is not a whole number"));
            if (std::fabs(d) > 9.0e15) return bad(QStringLiteral("it is out of range"));
            n = static_cast<qint64>(d);
        } else {
            n = v.toLongLong();
        }
        const qint64 lo = f.type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = f.type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
        // The range checked depends on the field: 40000 in a SmallInt raises "allowed are -32768
        // to 32767"; an Integer takes the qint32 range.
        if (n < lo || n > hi) return bad(QStringLiteral("allowed are %1 to %2").arg(lo).arg(hi));
        return n;
    }
    case FieldType::Float: {
        bool ok = true;
        const double d = isText ? v.toString().trimmed().toDouble(&ok) : v.toDouble();
        if (!ok || !std::isfinite(d)) return bad(QStringLiteral("it is not a number"));
        return d;
    }
    case FieldType::Currency: {
        qint64 units = 0;
        if (isText) {
            if (!parseCurrency(v.toString(), &units)) return bad(QStringLiteral("it is not an amount"));
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            // Amounts above 9e14 are refused so multiplying by kCurrencyScale stays within qint64.
            if (!std::isfinite(d) || std::fabs(d) > 9.0e14) return bad(QStringLiteral("it is out of range"));
            units = currencyFromDouble(d);
        } else {
            // An integer is whole money, not units: 12 is stored as 12 * kCurrencyScale.
            units = v.toLongLong() * kCurrencyScale;
        }
        return units;
    }
    case FieldType::Picture:
        return v.toByteArray();
    }
    return v;
}

void Table::requireEditing(const QString& field) const {
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(QStringLiteral("Field \"%1\" of \"%2\" cannot be changed: the record is not being edited.")
                          .arg(field, m_fileName));
}

// Every setter ends here: the cursor must be open and editing, and the value is converted to its
// stored form unless convert is false; a refused value raises DbError and leaves the buffer
// unchanged.
void Table::storeField(const QString& name, const QVariant& stored, bool convert) {
    requireOpen("change a field");
    requireEditing(name);
    const int i = fieldIndexOrThrow(name);
    m_buffer[i] = convert ? toStored(i, stored) : stored;
    m_modified = true;
    notifyData();
}

void Table::setValue(const QString& name, const QVariant& v) { storeField(name, v, true); }
void Table::setString(const QString& name, const QString& v) { storeField(name, v, true); }
void Table::setInteger(const QString& name, qint64 v) { storeField(name, v, true); }
void Table::setFloat(const QString& name, double v) { storeField(name, v, true); }
void Table::setBoolean(const QString& name, bool v) { storeField(name, v, true); }
void Table::setDate(const QString& name, const QDate& v) { storeField(name, v, true); }
void Table::setDateTime(const QString& name, const QDateTime& v) { storeField(name, v, true); }
// An empty byte array clears the field rather than storing an empty blob.
void Table::setBlob(const QString& name, const QByteArray& v) { storeField(name, v.isEmpty() ? QVariant() : QVariant(v), true); }
// Skips conversion: NULL is stored as it is.
void Table::clearField(const QString& name) { storeField(name, QVariant(), false); }

// A Currency field takes the units unconverted; any other field gets the amount as a double, e.g.
// 12345 units becomes 1.2345 in a Float field, and goes through toStored.
void Table::setCurrencyUnits(const QString& name, qint64 units) {
    requireOpen("change a field");
    const int i = fieldIndexOrThrow(name);
    if (m_fields.at(i).type == FieldType::Currency)
        storeField(name, units, false);
    else
        storeField(name, currencyToDouble(units), true);
}

// An unsaved edit is posted or dropped first by checkBrowse; the new buffer starts with every
// field null, and rowid 0 marks it as an insert.
void Table::append() {
    requireOpen("add a record");
    checkBrowse();
    m_buffer.fill(QVariant(), m_fields.size());
    m_editRowid = 0;
    m_modified = false;
    setState(State::Insert);
    notifyData();
}

// Already editing is a no-op, keeping the buffer as it is. The rowid is remembered so post updates
// this row even if the list is rebuilt meanwhile.
void Table::edit() {
    requireOpen("edit a record");
    if (m_state == State::Edit || m_state == State::Insert) return;
    ensureList();
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rowids.size()))
        throw DbError(QStringLiteral("There is no record to edit in \"%1\".").arg(m_fileName));
    loadRow();
    m_buffer = m_row;
    m_editRowid = m_rowids[m_pos];
    m_modified = false;
    setState(State::Edit);
}

// Writes the buffer as a new row or over the edited rowid, every field bound in order. If the step
// fails the exception leaves the state and buffer as they were, so the caller can fix values and
// post again.
void Table::post() {
    requireOpen("save a record");
    if (m_state == State::Browse) return;
    qint64 rowid = m_editRowid;
    const QString& path = m_fh->path;
    if (m_state == State::Insert) {
        QStringList cols, marks;
        for (const FieldDef& f : std::as_const(m_fields)) {
            cols << quoted(f.name);
            marks << QStringLiteral("?");
        }
        Stmt s(handle(),
               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(m_sqlName, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               path);
        for (int i = 0; i < m_fields.size(); ++i) bindValue(s.get(), i + 1, m_buffer.at(i));
        s.step();
        // The new row's rowid lets the cursor stay on it once the list is rebuilt.
        rowid = sqlite3_last_insert_rowid(handle());
    } else {
        QStringList sets;
        for (const FieldDef& f : std::as_const(m_fields)) sets << quoted(f.name) + QStringLiteral("=?");
        Stmt s(handle(), QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(m_sqlName, sets.join(QLatin1Char(','))),
               path);
        for (int i = 0; i < m_fields.size(); ++i) bindValue(s.get(), i + 1, m_buffer.at(i));
        sqlite3_bind_int64(s.get(), m_fields.size() + 1, rowid);
        s.step();
        // An UPDATE that matched no row means another program deleted it; the edit stays open and
        // DbError is raised.
        if (sqlite3_changes(handle()) == 0)
            throw DbError(QStringLiteral("The record could not be saved: it was deleted from \"%1\" meanwhile.")
                              .arg(m_fileName));
    }
    m_buffer.clear();
    m_modified = false;
    m_state = State::Browse;
    // The writer is excluded from fileChanged, but the generation bump on the shared handle still
    // makes its own list rebuild.
    m_conn->notifyFileChanged(m_fileName, this);
    // The order position is found when next needed, so appending many rows stays cheap.
    m_pendingRowid = rowid;
    m_listValid = false;
    m_rowLoaded = false;
    m_eof = m_bof = false;
    notifyRow();
    notifyState();
}

// Does nothing outside Edit and Insert; the row is reread so no buffered value shows through.
void Table::cancel() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    m_buffer.clear();
    m_modified = false;
    m_state = State::Browse;
    m_rowLoaded = false;
    notifyState();
    notifyRow();
}

// In Insert the unsaved row is dropped; in Edit the changes are discarded, not posted, before the
// record is deleted.
void Table::deleteRecord() {
    requireOpen("delete a record");
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit) cancel();
    ensureList();
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rowids.size()))
        throw DbError(QStringLiteral("There is no record to delete in \"%1\".").arg(m_fileName));
    Stmt s(handle(), QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(m_sqlName), m_fh->path);
    sqlite3_bind_int64(s.get(), 1, m_rowids[m_pos]);
    s.step();
    m_conn->notifyFileChanged(m_fileName, this);
    // The generation bump in notifyFileChanged makes this rebuild happen; the deleted rowid is
    // gone, so the position is kept and clamped, landing on the last row if the deleted one was
    // last.
    ensureList(); // the deleted row is gone: the cursor keeps its place, on the following row
    moveTo(m_rowids.empty() ? -1 : m_pos);
}

// Finds the first row, in the cursor's order, whose fields equal the values, within the active
// filter. keyOrder has no effect here.
bool Table::seekWhere(const QStringList& fields, const QVariantList& values, bool keyOrder) {
    Q_UNUSED(keyOrder);
    requireOpen("search");
    checkBrowse();
    m_fh->checkExternal();
    ensureList();
    // One prepared statement per shape of search: fields, empty values, filter.
    QByteArray shape;
    QVector<int> idxs;
    QVector<bool> nulls;
    QVariantList binds;
    for (int i = 0; i < fields.size(); ++i) {
        const int idx = fieldIndexOrThrow(fields.at(i));
        const QVariant stored = toStored(idx, values.at(i));
        idxs << idx;
        nulls << stored.isNull();
        // The shape names each field index and whether its value is null, plus the filter: e.g.
        // "3v,5n,f" for field 3 with a value, field 5 empty and a filter. Equal shapes reuse one
        // statement with new bindings.
        shape.append(QByteArray::number(idx)).append(stored.isNull() ? 'n' : 'v').append(',');
        // Null values become IS NULL in the SQL and bind nothing; the binds list keeps only real
        // values, followed by the filter value.
        if (!stored.isNull()) binds << stored;
    }
    const QString filter = whereFilter();
    if (!filter.isEmpty()) {
        shape.append('f');
        if (!m_filterValue.isEmpty()) binds << toStored(fieldIndexOrThrow(m_filterField), m_filterValue);
    }
    sqlite3_stmt* st = m_seekStmts.value(shape);
    if (!st) {
        QStringList conds;
        for (int k = 0; k < idxs.size(); ++k)
            conds << quoted(m_fields.at(idxs.at(k)).name) +
                         (nulls.at(k) ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
        if (!filter.isEmpty()) conds << filter;
        QStringList cols;
        for (const FieldDef& f : std::as_const(m_fields)) cols << quoted(f.name);
        // LIMIT 1 with the cursor's ORDER BY gives the same row first() and next() would reach
        // first; the row's values come along, so no window read is needed.
        const QString sql = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3%4 LIMIT 1")
                                .arg(cols.join(QLatin1Char(',')), m_sqlName, conds.join(QStringLiteral(" AND ")), orderBy());
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(handle(), utf8.constData(), -1, &st, nullptr) != SQLITE_OK)
            fail(handle(), m_fh->path, QStringLiteral("Searching"));
        m_seekStmts.insert(shape, st);
    }
    for (int i = 0; i < binds.size(); ++i) bindValue(st, i + 1, binds.at(i));
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) fail(handle(), m_fh->path, QStringLiteral("Searching"));
        return false;
    }
    const qint64 rowid = sqlite3_column_int64(st, 0);
    const int p = positionOf(rowid);
    // A match that is not in the cursor's list is reported as not found, and the cursor does not
    // move.
    if (p < 0) {
        sqlite3_reset(st);
        return false;
    }
    m_row.resize(m_fields.size());
    for (int c = 0; c < m_fields.size(); ++c) m_row[c] = columnValue(st, c + 1);
    sqlite3_reset(st);
    // The cursor moves to the match with its values already loaded; EOF and BOF are cleared.
    m_pos = p;
    m_rowLoaded = true;
    m_eof = m_bof = false;
    notifyRow();
    return true;
}

// The key may cover only the leading fields of the order: with order Cust;Date, the key {"A1"}
// searches Cust alone. More values than order fields raise DbError.
bool Table::findKey(const QVariantList& values) {
    requireOpen("search");
    if (m_orderFields.isEmpty())
        throw DbError(QStringLiteral("The table \"%1\" has no active order to search by key.").arg(m_fileName));
    if (values.isEmpty() || values.size() > m_orderFields.size())
        throw DbError(QStringLiteral("The key for \"%1\" has %2 values; the order has %3 fields.")
                          .arg(m_fileName)
                          .arg(values.size())
                          .arg(m_orderFields.size()));
    return seekWhere(m_orderFields.mid(0, values.size()), values, true);
}

bool Table::locate(const QString& field, const QVariant& value) {
    return seekWhere({field}, {value}, false);
}

bool Table::locate(const QString& field1, const QVariant& value1, const QString& field2, const QVariant& value2) {
    return seekWhere({field1, field2}, {value1, value2}, false);
}

// Reads the row at a list position without moving the cursor or touching its window; a position
// outside the list, or a row deleted meanwhile, gives an empty vector.
QVector<QVariant> Table::rowAt(int position) {
    requireOpen("read a record");
    ensureList();
    if (position < 0 || position >= static_cast<int>(m_rowids.size())) return {};
    QVector<QVariant> row;
    sqlite3_bind_int64(m_rowStmt, 1, m_rowids[static_cast<size_t>(position)]);
    const int rc = sqlite3_step(m_rowStmt);
    if (rc == SQLITE_ROW) {
        row.resize(m_fields.size());
        for (int c = 0; c < m_fields.size(); ++c) row[c] = columnValue(m_rowStmt, c);
    }
    sqlite3_reset(m_rowStmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(m_fh->h, m_fh->path, QStringLiteral("Reading a record"));
    return row;
}

// The bookmark is the row's rowid, so it survives reordering and refiltering; 0 when closed or
// when there is no row.
Bookmark Table::bookmark() const {
    if (!isOpen()) return 0;
    return currentRowid();
}

// False, without moving, when the row is not in the current list, e.g. deleted or filtered out.
bool Table::gotoBookmark(Bookmark b) {
    requireOpen("go to a bookmark");
    checkBrowse();
    ensureList();
    const int p = positionOf(b);
    if (p < 0) return false;
    moveTo(p);
    return true;
}

bool Table::bookmarkValid(Bookmark b) {
    requireOpen("check a bookmark");
    ensureList();
    return positionOf(b) >= 0;
}

// A closed cursor passes the work to the connection, which may hand it to another open cursor on
// the same file. An open one cancels its edit, empties the file, and rebuilds its own list right
// away.
void Table::zap() {
    if (!isOpen()) {
        if (!m_conn) throw DbError(QStringLiteral("The table \"%1\" has no connection.").arg(m_fileName));
        m_conn->zapFile(m_fileName);
        return;
    }
    if (m_state != State::Browse) cancel();
    exec(handle(), m_fh->path, QStringLiteral("DELETE FROM %1").arg(m_sqlName));
    m_pendingRowid = 0;
    m_conn->notifyFileChanged(m_fileName, this);
    buildList();
    moveTo(-1);
}

// ---------------------------------------------------------------------------------------------
// Query

namespace {
// Result columns are matched by name ignoring case; the first match wins when names repeat.
int columnIndex(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
} // namespace

Query::Query(Connection* conn) : m_conn(conn) {}
Query::~Query() = default;

void Query::clear() {
    close();
    m_lines.clear();
    m_params.clear();
}

void Query::add(const QString& line) { m_lines << line; }

void Query::setSql(const QString& sql) {
    m_lines = sql.split(QLatin1Char('\n'));
}

// ":Name" and "Name" mean the same parameter; binding it again replaces the value and keeps its
// place.
void Query::bind(const QString& name, const QVariant& value) {
    const QString n = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    for (auto& p : m_params)
        if (p.first == n) {
            p.second = value;
            return;
        }
    m_params.append({n, value});
}

void Query::close() {
    m_open = false;
    m_rows.clear();
    m_names.clear();
    m_colDefs.clear();
    m_pos = 0;
}

// The file is found from the first FROM, UPDATE or INTO in the SQL, quoted or bare: "SELECT * FROM
// Lading WHERE ..." gives "Lading", which fileForTable turns into its .adt file. A bare name with
// a dot is used as a file name as it stands.
QString Query::fileName() const {
    static const QRegularExpression re(
        QStringLiteral("\\b(?:FROM|UPDATE|INTO)\\s+(?:\"([^\"]+)\"|([A-Za-z0-9_$.]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql());
    if (!m.hasMatch()) throw DbError(QStringLiteral("The statement names no table: %1").arg(sql()));
    if (!m_conn) throw DbError(QStringLiteral("The statement has no connection."));
    const QString token = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    return m_conn->fileForTable(token);
}

namespace {
// fh is declared before stmt, so the statement is destroyed first and finalized while its handle
// is still held.
struct PreparedQuery {
    std::shared_ptr<detail::FileHandle> fh;
    std::unique_ptr<Stmt> stmt;
};

// The handle is shared with the connection's cursors. Where the SQL names the table by its file
// name, every mention of that file name, quoted or not, is replaced by the file's quoted table
// name. Parameters bind by name; names the statement does not contain are skipped.
PreparedQuery prepareQuery(Connection* conn, const QString& fileName, QString sql,
                           const QVector<QPair<QString, QVariant>>& params) {
    PreparedQuery q;
    q.fh = conn->acquire(fileName, false);
    // A table named by its file name is the file's table.
    const QString base = QFileInfo(fileName).completeBaseName();
    if (base != q.fh->tableName || fileName.contains(QLatin1Char('.'))) {
        QString pattern = QRegularExpression::escape(fileName);
        sql.replace(QRegularExpression(QStringLiteral("\"?%1\"?").arg(pattern), QRegularExpression::CaseInsensitiveOption),
                    quoted(q.fh->tableName));
    }
    q.stmt = std::make_unique<Stmt>(q.fh->h, sql, q.fh->path);
    for (const auto& p : params) {
        const int i = sqlite3_bind_parameter_index(q.stmt->get(), p.first.toUtf8().constData());
        if (i > 0) bindValue(q.stmt->get(), i, p.second);
    }
    return q;
}
} // namespace

// Runs the statement to the end and keeps every row in memory; the statement is finalized when q
// goes out of scope, so an open result holds no lock on the file.
void Query::open() {
    close();
    const QString file = fileName();
    PreparedQuery q = prepareQuery(m_conn, file, sql(), m_params);
    sqlite3_stmt* s = q.stmt->get();
    const int n = sqlite3_column_count(s);
    for (int c = 0; c < n; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(s, c));
        m_names << name;
        // Only columns taken straight from a table have a declared type; expressions have none and
        // are treated as Memo.
        const char* decl = sqlite3_column_decltype(s, c);
        m_colDefs << fieldFromDeclared(name, decl ? QString::fromUtf8(decl) : QString());
        if (!decl) m_colDefs.last().type = FieldType::Memo;
    }
    m_sourceTable = q.fh->tableName;
    while (q.stmt->step()) {
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c) row[c] = columnValue(s, c);
        m_rows.append(std::move(row));
    }
    m_open = true;
    m_pos = 0;
}

// Read-only statements report 0 changes and tell no cursor anything; writing statements notify
// every cursor on the file.
int Query::execute() {
    close();
    const QString file = fileName();
    PreparedQuery q = prepareQuery(m_conn, file, sql(), m_params);
    const bool readOnly = sqlite3_stmt_readonly(q.stmt->get()) != 0;
    while (q.stmt->step()) {
    }
    const int changed = readOnly ? 0 : sqlite3_changes(q.fh->h);
    if (!readOnly) {
        m_conn->notifyFileChanged(file);
    }
    return changed;
}

// An unknown column raises DbError even when the result has no rows; past the last row, a known
// column reads as null.
const QVariant& Query::cell(const QString& name) const {
    static const QVariant empty;
    const int c = columnIndex(m_names, name);
    if (c < 0) throw DbError(QStringLiteral("The result has no field \"%1\".").arg(name));
    if (m_pos >= m_rows.size()) return empty;
    return m_rows.at(m_pos).at(c);
}

QVariant Query::value(const QString& name) const { return cell(name); }

// Out-of-range rows and columns give null rather than an error.
QVariant Query::value(int column) const {
    if (m_pos >= m_rows.size() || column < 0 || column >= m_names.size()) return {};
    return m_rows.at(m_pos).at(column);
}

// Formats by the column's declared type; columns without one, such as expressions, come back as
// plain text.
QString Query::asString(const QString& name) const {
    const QVariant& v = cell(name);
    if (v.isNull()) return {};
    const int c = columnIndex(m_names, name);
    switch (m_colDefs.at(c).type) {
    case FieldType::Boolean:
        return v.toLongLong() ? QStringLiteral("True") : QStringLiteral("False");
    case FieldType::Date:
        return asDate(name).toString(QStringLiteral("MM/dd/yyyy"));
    case FieldType::Float:
        return QString::number(v.toDouble(), 'g', 15);
    case FieldType::Currency:
        return currencyText(v.toLongLong());
    default:
        return v.toString();
    }
}

// Doubles are rounded, not cut; anything else goes through QVariant's conversion, so null gives 0.
qint64 Query::asInteger(const QString& name) const {
    const QVariant& v = cell(name);
    if (v.typeId() == QMetaType::Double) return static_cast<qint64>(std::llround(v.toDouble()));
    return v.toLongLong();
}

// A Currency column holds units and is scaled to money; other columns convert directly.
double Query::asFloat(const QString& name) const {
    const QVariant& v = cell(name);
    const int c = columnIndex(m_names, name);
    if (m_colDefs.at(c).type == FieldType::Currency) return currencyToDouble(v.toLongLong());
    return v.toDouble();
}

bool Query::asBoolean(const QString& name) const { return cell(name).toLongLong() != 0; }

// Reads the first 10 characters as yyyy-MM-dd; any other form gives an invalid date.
QDate Query::asDate(const QString& name) const {
    const QVariant& v = cell(name);
    if (v.isNull()) return {};
    return QDate::fromString(v.toString().left(10), QStringLiteral("yyyy-MM-dd"));
}

// Writes the result held in memory into a new table file named by path, using the result's columns
// as fields and the source table's name. The source file's orders are kept only where all their
// columns are in the result.
void Query::copyToTableFile(const QString& path) const {
    if (!m_open) throw DbError(QStringLiteral("The query is not open; nothing to copy."));
    TableDef def;
    def.fileName = QFileInfo(path).fileName();
    def.tableName = m_sourceTable.isEmpty() ? QFileInfo(path).completeBaseName() : m_sourceTable;
    def.fields = m_colDefs;
    // Keep the source's orders whose fields all are in the result.
    if (m_conn) {
        auto fh = m_conn->acquire(fileName(), false);
        int n = 0;
        for (const auto& idx : std::as_const(fh->indexes)) {
            OrderDef o;
            // Indexes are numbered by their place in the source, skipped ones included: with
            // source indexes (cust) and (date, no) and only cust in the result, only "T_1" is kept
            // for a table named T.
            o.indexName = QStringLiteral("%1_%2").arg(def.tableName).arg(++n);
            bool all = true;
            for (const QString& col : idx) {
                const int c = columnIndex(m_names, col);
                if (c < 0) {
                    all = false;
                    break;
                }
                o.fields << m_names.at(c);
            }
            if (all) def.orders << o;
        }
    }
    // Refuses an existing file; the new file is complete and flushed before rows go in.
    createTableFile(path, def);
    sqlite3* h = openHandle(path, 1000, false);
    try {
        // All rows go in as one transaction; any failure removes the new file and passes the error
        // on.
        exec(h, path, QStringLiteral("BEGIN"));
        QStringList marks;
        for (int i = 0; i < m_names.size(); ++i) marks << QStringLiteral("?");
        Stmt s(h, QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(def.tableName), marks.join(QLatin1Char(','))),
               path);
        for (const auto& row : m_rows) {
            for (int c = 0; c < row.size(); ++c) bindValue(s.get(), c + 1, row.at(c));
            s.step();
            // Resetting after each row lets one prepared INSERT serve every row.
            s.reset();
        }
        exec(h, path, QStringLiteral("COMMIT"));
        sqlite3_close_v2(h);
    } catch (...) {
        sqlite3_close_v2(h);
        QFile::remove(path);
        throw;
    }
}

} // namespace db

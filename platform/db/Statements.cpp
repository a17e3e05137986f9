// SQLite statements and handles: errors, binding and reading values, opening table files,
// quoting identifiers.
#include "platform/db/DbInternal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace db {

// The message is kept both as a QString and, through runtime_error, as the what() text.
DbError::DbError(const QString& message, Kind kind, const QString& fileName)
    : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind), m_fileName(fileName) {}

// The name is always quoted, and embedded double quotes are doubled, e.g. a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    if (!name.contains(QLatin1Char('"'))) return QLatin1Char('"') + name + QLatin1Char('"');
    QString s = name;
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

namespace detail {

QString fileLabel(const QString& path) {
    return QFileInfo(path).fileName();
}

DbError::Kind errorKind(int code) {
    // Extended codes, which openHandle turns on, carry the primary code in the low byte.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbError::Kind::InUse;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return DbError::Kind::Damaged;
    case SQLITE_CONSTRAINT: // the unique orders; a trigger's or check's refusal is no duplicate
        return code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY ? DbError::Kind::Duplicate
                                                                                         : DbError::Kind::General;
    default:
        return DbError::Kind::General;
    }
}

// Builds the message for each kind. Only the general message names the operation, and only the
// general and duplicate messages carry SQLite's text.
DbError errorFor(int code, const QString& engine, const QString& path, const QString& what) {
    const QString file = fileLabel(path);
    switch (errorKind(code)) {
    case DbError::Kind::InUse:
        return DbError(QStringLiteral("The table file \"%1\" is in use by another program or window.").arg(file),
                       DbError::Kind::InUse, file);
    case DbError::Kind::Damaged:
        return DbError(
            QStringLiteral("\"%1\" is not a table file (the file is damaged or of another kind).").arg(file),
            DbError::Kind::Damaged, file);
    case DbError::Kind::Duplicate:
        // The only constraints of the table files are their unique orders.
        return DbError(
            QStringLiteral("The table file \"%1\" already holds a record with this number (%2).").arg(file, engine),
            DbError::Kind::Duplicate, file);
    default:
        return DbError(QStringLiteral("%1 failed on table file \"%2\": %3").arg(what, file, engine),
                       DbError::Kind::General, file);
    }
}

void failWith(int code, const QString& engine, const QString& path, const QString& what) {
    throw errorFor(code, engine, path, what);
}

void fail(sqlite3* h, const QString& path, const QString& what) {
    // Without a handle there is no SQLite message, so the error reads as general with an empty
    // engine text.
    failWith(h ? sqlite3_errcode(h) : SQLITE_ERROR, h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString(),
             path, what);
}

sqlite3_stmt* prepareOne(sqlite3* h, const QByteArray& sql, const QString& path) {
    sqlite3_stmt* s = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), static_cast<int>(sql.size()), &s, &tail) != SQLITE_OK)
        fail(h, path, QStringLiteral("Preparing a statement"));
    // Anything but whitespace after the first statement is refused. The prepared statement is
    // finalized before the throw so that it is not left open.
    if (tail && QByteArray(tail).trimmed().size() > 0) {
        sqlite3_finalize(s);
        throw DbError(QStringLiteral("Only one statement at a time may run on \"%1\".").arg(fileLabel(path)));
    }
    return s;
}

// Prepares on a bare handle; the destructor finalizes the statement.
Stmt::Stmt(sqlite3* h, const QString& sql, const QString& path)
    : m_h(h), m_path(path), m_s(prepareOne(h, sql.toUtf8(), path)) {}

// Takes the statement from the file handle; the destructor gives it back.
Stmt::Stmt(FileHandle& fh, const QString& sql) : m_h(fh.h), m_path(fh.path), m_s(fh.take(sql.toUtf8())), m_owner(&fh) {}

Stmt::~Stmt() {
    if (m_owner)
        m_owner->give(m_s);
    else
        sqlite3_finalize(m_s);
}

bool Stmt::step() {
    const int rc = sqlite3_step(m_s);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) {
        // Resetting on completion lets the statement run again without a separate reset.
        sqlite3_reset(m_s);
        return false;
    }
    const QString msg = QString::fromUtf8(sqlite3_errmsg(m_h));
    sqlite3_reset(m_s);
    failWith(rc, msg, m_path, QStringLiteral("Reading or writing"));
}

void Stmt::reset() {
    sqlite3_reset(m_s);
    // Clearing the bindings makes any parameter left unbound next time NULL instead of its
    // previous value.
    sqlite3_clear_bindings(m_s);
}

void bindValue(sqlite3_stmt* s, int i, const QVariant& v) {
    // An invalid or null variant binds NULL.
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(s, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        // Booleans go in as 0 or 1 to suit LOGICAL INTEGER columns, which storedBoolean reads back
        // as numbers.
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
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the buffer dies
        // after the call; the text cases below rely on this too.
        sqlite3_bind_blob(s, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QDate:
        // Dates go in as ISO text, the layout isoDate reads back directly.
        sqlite3_bind_text(s, i, v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8().constData(), -1,
                          SQLITE_TRANSIENT);
        break;
    case QMetaType::QDateTime:
        sqlite3_bind_text(
            s, i, v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")).toUtf8().constData(), -1,
            SQLITE_TRANSIENT);
        break;
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(s, i, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
    }
    }
}

// Integers come back as qint64 and reals as double, the two variant types the stored readers test
// for. SQL NULL gives an invalid QVariant, which reads as null.
QVariant columnValue(sqlite3_stmt* s, int c) {
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(s, c)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(s, c));
    case SQLITE_TEXT:
        return QVariant(columnText(s, c));
    case SQLITE_BLOB:
        return QVariant(
            QByteArray(static_cast<const char*>(sqlite3_column_blob(s, c)), sqlite3_column_bytes(s, c)));
    default:
        return QVariant();
    }
}

QString columnText(sqlite3_stmt* s, int c) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
    // The byte count is taken after sqlite3_column_text, as SQLite requires, and used as the
    // length so that text containing NUL characters is kept whole.
    return QString::fromUtf8(text, sqlite3_column_bytes(s, c));
}

void exec(sqlite3* h, const QString& path, const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // The error text from sqlite3_exec is freed, and fail takes the message from the handle
        // instead.
        sqlite3_free(err);
        fail(h, path, QStringLiteral("A statement"));
    }
}

sqlite3* openHandle(const QString& path, int busyMs, bool create) {
    // Unless the file is being created, a missing file is refused before SQLite could create an
    // empty one.
    if (!create && !QFileInfo(path).isFile())
        throw DbError(
            QStringLiteral("The table file \"%1\" cannot be found.").arg(QDir::toNativeSeparators(path)));
    sqlite3* h = nullptr;
    // URIs only for attaching files read-only: a path of a table file never starts with "file:".
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, flags, nullptr) != SQLITE_OK) {
        const QString msg = h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("out of memory");
        // The handle may be allocated even when opening fails, so it is closed here.
        sqlite3_close_v2(h);
        throw DbError(QStringLiteral("The table file \"%1\" cannot be opened: %2").arg(fileLabel(path), msg));
    }
    // Waits up to busyMs milliseconds for another user of the file before reporting it in use.
    sqlite3_busy_timeout(h, busyMs);
    sqlite3_extended_result_codes(h, 1); // tells a duplicate from other refusals
    try {
        exec(h, path, QStringLiteral("PRAGMA synchronous=FULL"));
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    return h;
}

void flushToDisk(const QString& path) {
    QFile f(path);
    // If the file cannot be opened, nothing is flushed and no error is raised.
    if (!f.open(QIODevice::ReadWrite)) return;
#ifdef Q_OS_WIN
    _commit(f.handle());
#else
    ::fsync(f.handle());
#endif
}

// Returns the hex SHA-256 of the UTF-8 text salt, colon, password, which is always 64 characters.
QString passwordDigest(const QString& salt, const QString& password) {
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + QLatin1Char(':') + password).toUtf8(), QCryptographicHash::Sha256)
            .toHex());
}

} // namespace detail
} // namespace db

// File stamps and the change logs that triggers keep inside table files.
#include "platform/db/ChangeLog.h"

#include "platform/db/DbTypes.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace db {

namespace {

// The engine's header is the first 100 bytes of the file; from byte 24 on (change counter,
// size in pages, free pages, schema cookie, ..., the counter's "valid for" copy) every write
// transaction changes some of it.
constexpr int kHeaderSize = 100;
// The stamp keeps bytes 24 to 99 (76 bytes); the leading 24 bytes are not part of it.
constexpr int kChangingPart = 24;

// Each watched table file holds one log table and three triggers under these names; inPlace counts
// exactly these four objects.
const QString kLog = QStringLiteral("_wb_log");
const QString kTriggers[3] = {QStringLiteral("_wb_log_ins"), QStringLiteral("_wb_log_del"),
                              QStringLiteral("_wb_log_upd")};

} // namespace

namespace {

// Identity, size and time of the file at a path (no descriptor opened).
bool statPath(const QString& path, FileStamp& s) {
#ifdef Q_OS_UNIX
    struct stat st;
    // stat reads the path without opening it, so no descriptor is closed afterwards.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
    s.device = static_cast<quint64>(st.st_dev);
    s.inode = static_cast<quint64>(st.st_ino);
    s.size = static_cast<qint64>(st.st_size);
    // Seconds and nanoseconds make one count: 3 s and 5 ns give 3000000005.
    s.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
#else
    // Without stat the device stays 0, the birth time in milliseconds stands for the inode, and
    // the modification time is only as fine as milliseconds.
    const QFileInfo fi(path);
    if (!fi.isFile()) return false;
    s.size = fi.size();
    s.modifiedNs = fi.lastModified().toMSecsSinceEpoch() * 1000000;
    s.inode = static_cast<quint64>(fi.birthTime().toMSecsSinceEpoch());
#endif
    return true;
}

FileStamp stampWithHeader(const QByteArray& head, const QString& path) {
    FileStamp s;
    // A file shorter than the header, an empty one included, gives an invalid stamp, which is
    // equal to no other stamp.
    if (head.size() < kHeaderSize) return s;
    s.header = head.mid(kChangingPart);
    // The header is read before stat runs; a failed stat leaves the stamp invalid even with a
    // header.
    s.valid = statPath(path, s);
    return s;
}

// The header read through the engine's descriptor of one database of a handle.
FileStamp stampThrough(sqlite3* h, const char* schema, const QString& path) {
    // The file control returns the engine's open file object, so the header is read without
    // opening and closing a descriptor of our own.
    sqlite3_file* f = nullptr;
    if (sqlite3_file_control(h, schema, SQLITE_FCNTL_FILE_POINTER, &f) != SQLITE_OK || !f || !f->pMethods)
        return {};
    QByteArray head(kHeaderSize, '\0');
    // A read short of 100 bytes does not return SQLITE_OK, so it gives an invalid stamp as well.
    if (f->pMethods->xRead(f, head.data(), kHeaderSize, 0) != SQLITE_OK) return {};
    return stampWithHeader(head, path);
}

} // namespace

FileStamp fileStamp(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray head = f.read(kHeaderSize);
    f.close();
    return stampWithHeader(head, path);
}

FileStamp fileStamp(sqlite3* h, const QString& path) {
    return stampThrough(h, "main", path);
}

FileStamp fileStamp(const Transaction& t, const QString& path) {
    const qsizetype i = t.m_paths.indexOf(path);
    if (i < 0) return fileStamp(path); // not one of its files: nothing of it is locked
    // The files of a transaction are attached by position: index 0 is "main" and index i is
    // "f<i>", the names Connection::transaction gives them.
    return stampThrough(t.m_h, i == 0 ? "main" : QStringLiteral("f%1").arg(i).toUtf8().constData(), path);
}

ChangeLog::ChangeLog(QString table, QString keyColumn, QStringList watched)
    : m_table(std::move(table)), m_key(std::move(keyColumn)), m_watched(std::move(watched)) {}

QString ChangeLog::schema(Transaction& t) const {
    // With one file, only its main schema can hold the table, so the check is only whether it is
    // there.
    if (t.m_paths.size() == 1) { // one file: its table is in it, or in none
        if (t.scalar(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                     {m_table})
                .isNull())
            throw DbError(QStringLiteral("The table \"%1\" is not in this transaction.").arg(m_table));
        return QStringLiteral("\"main\"");
    }
    const QVariant s =
        t.scalar(QStringLiteral("SELECT schema FROM pragma_table_list WHERE name = ? COLLATE NOCASE "
                                "AND schema <> 'temp'"),
                 {m_table});
    if (s.isNull()) throw DbError(QStringLiteral("The table \"%1\" is not in this transaction.").arg(m_table));
    return quoteIdentifier(s.toString());
}

bool ChangeLog::inPlace(Transaction& t, const QString& schema) const {
    // The triggers count only when they belong to this table; any other count, such as three of
    // four, means the set is not complete.
    return t.scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE (type = 'table' AND name = ?1) OR "
                                   "(type = 'trigger' AND name IN (?2, ?3, ?4) AND tbl_name = ?5 COLLATE NOCASE)")
                        .arg(schema),
                    {kLog, kTriggers[0], kTriggers[1], kTriggers[2], m_table})
               .toInt() == 4;
}

bool ChangeLog::unchangedSince(Transaction& t, const Mark& m) const {
    // Id 0 is a default mark: log ids start at 1, so it names no entry.
    if (m.id == 0) return false;
    const QString s = schema(t);
    if (!inPlace(t, s)) return false;
    const QVariantList at = t.firstRow(
        QStringLiteral("SELECT tok, EXISTS (SELECT 1 FROM %1.%2 WHERE id > ?1) FROM %1.%2 WHERE id = ?1")
            .arg(s, quoteIdentifier(kLog)),
        {m.id});
    // No row means the mark's entry is gone; a different token means its id was used again after
    // the log was emptied or the file was replaced.
    return at.size() == 2 && !at.at(0).isNull() && at.at(0).toLongLong() == m.token && !at.at(1).toBool();
}

bool ChangeLog::ensure(Transaction& t) const {
    const QString s = schema(t);
    if (inPlace(t, s)) return true;
    const QString table = quoteIdentifier(m_table), key = quoteIdentifier(m_key), log = quoteIdentifier(kLog);
    // Old triggers are dropped first, so that a set left half made cannot make the CREATE TRIGGER
    // statements below fail.
    for (const QString& name : kTriggers)
        t.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(s, quoteIdentifier(name)));
    // Trigger bodies cannot name the schema of a table, so the log has to sit in the same file as
    // the table it logs.
    t.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (id INTEGER PRIMARY KEY, k, "
                          "tok INTEGER NOT NULL DEFAULT (random()))")
               .arg(s, log));
    QStringList watched;
    for (const QString& c : m_watched)
        watched << quoteIdentifier(c);
    // %1 is filled now; %2.%3 becomes NEW or OLD and the key, as in INSERT INTO "_wb_log" (k)
    // VALUES (NEW."no");
    const QString add = QStringLiteral("INSERT INTO %1 (k) VALUES (%2.%3);").arg(log);
    t.exec(QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON %3 BEGIN %4 END")
               .arg(s, quoteIdentifier(kTriggers[0]), table, add.arg(QStringLiteral("NEW"), key)));
    t.exec(QStringLiteral("CREATE TRIGGER %1.%2 AFTER DELETE ON %3 BEGIN %4 END")
               .arg(s, quoteIdentifier(kTriggers[1]), table, add.arg(QStringLiteral("OLD"), key)));
    // The old key is always logged, and the new one only when it differs byte for byte, so a key
    // changed from "a" to "A" logs both.
    t.exec(QStringLiteral("CREATE TRIGGER %1.%2 AFTER UPDATE OF %3 ON %4 BEGIN %5 "
                          "INSERT INTO %6 (k) SELECT NEW.%7 WHERE NEW.%7 IS NOT OLD.%7 COLLATE BINARY; END")
               .arg(s, quoteIdentifier(kTriggers[2]), watched.join(QStringLiteral(", ")), table,
                    add.arg(QStringLiteral("OLD"), key), log, key));
    // An entry to start from, so a mark can always be taken.
    t.exec(QStringLiteral("INSERT INTO %1.%2 (k) VALUES (NULL)").arg(s, log));
    return false;
}

ChangeLog::Mark ChangeLog::end(Transaction& t) const {
    const QString s = schema(t), log = quoteIdentifier(kLog);
    const QString last = QStringLiteral("SELECT id, tok FROM %1.%2 ORDER BY id DESC LIMIT 1").arg(s, log);
    QVariantList row = t.firstRow(last);
    if (row.isEmpty()) { // emptied by another program: an entry to start from again
        // With no entry the query below would give an empty row and a mark with id 0.
        t.exec(QStringLiteral("INSERT INTO %1.%2 (k) VALUES (NULL)").arg(s, log));
        row = t.firstRow(last);
    }
    return {row.value(0).toLongLong(), row.value(1).toLongLong()};
}

std::optional<QString> ChangeLog::keysSince(Transaction& t, const Mark& m) const {
    if (m.id == 0) return std::nullopt;
    const QString s = schema(t), log = quoteIdentifier(kLog);
    const QVariant token = t.scalar(QStringLiteral("SELECT tok FROM %1.%2 WHERE id = ?").arg(s, log), {m.id});
    if (token.isNull() || token.toLongLong() != m.token) return std::nullopt;
    // The seed entry is never after a mark; with no keys after the mark, json_group_array gives
    // "[]".
    return t
        .scalar(QStringLiteral("SELECT json_group_array(k) FROM (SELECT DISTINCT k FROM %1.%2 WHERE id > ?)")
                    .arg(s, log),
                {m.id})
        .toString();
}

void ChangeLog::trim(Transaction& t, const Mark& m, qint64 keep) const {
    const QString s = schema(t), log = quoteIdentifier(kLog);
    const qint64 first = t.scalar(QStringLiteral("SELECT min(id) FROM %1.%2").arg(s, log)).toLongLong();
    // Example: with the first id 1 and keep 1000, a mark at 1001 deletes nothing, and a mark at
    // 1002 deletes ids 1 to 1001. The mark's own entry stays, so keysSince can still start from
    // it.
    if (m.id - first > keep) t.exec(QStringLiteral("DELETE FROM %1.%2 WHERE id < ?").arg(s, log), {m.id});
}

} // namespace db

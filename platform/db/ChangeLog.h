// Telling what changed in a table file since a moment before, also when another program or
// another user of the data folder wrote it, or the file was replaced.
//
//   FileStamp  the file's identity and the engine's change counter, read without the engine:
//              equal stamps mean the file was neither written nor replaced in between
//   ChangeLog  the keys of the rows written in a table, recorded inside the table file by
//              triggers, so every program that writes the file records what it wrote
#pragma once

#include "platform/db/Connection.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {

struct FileStamp {
    bool valid = false; // false: the file could not be read (equal to nothing)
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    QByteArray header; // the part of the engine's file header that every write transaction changes

    bool sameAs(const FileStamp& o) const {
        return valid && o.valid && device == o.device && inode == o.inode && size == o.size &&
               modifiedNs == o.modifiedNs && header == o.header;
    }
};

// The stamp of a file read through a descriptor of its own. Closing that descriptor lets go of
// every lock this program holds on the file (POSIX locks belong to the process): only while no
// handle of this program is in a transaction on the file or holds it exclusively.
FileStamp fileStamp(const QString& path);
// The stamp read through the engine's own descriptor of the file: while a handle holds it. For a
// table handle's file, and for a file of a transaction (by its path).
FileStamp fileStamp(sqlite3* h, const QString& path);
FileStamp fileStamp(const Transaction& t, const QString& path);

// The log of one table: each insert and delete, and each update that sets one of the watched
// columns, adds the row's key (before and, when it changed, after) with a random token. Used
// inside a transaction over the table's file.
class ChangeLog {
public:
    // A position in the log: the id of an entry and its token.
    struct Mark {
        qint64 id = 0;
        qint64 token = 0;
    };

    ChangeLog(QString table, QString keyColumn, QStringList watched);

    // true when the log and its triggers are in place; otherwise makes them and returns false (the
    // writes before are unknown).
    bool ensure(Transaction& t) const;
    // The last entry (one is added when the log is empty).
    Mark end(Transaction& t) const;
    // The distinct keys written after a mark, as a JSON array (for json_each; "[]" when none);
    // std::nullopt when the log does not go on from the mark (its entry is gone or is another
    // one: the log was cut, or the file replaced).
    std::optional<QString> keysSince(Transaction& t, const Mark& m) const;
    // Only reading: the log and its triggers are in place and nothing was logged after the mark,
    // which is still the entry it names. false in any doubt.
    bool unchangedSince(Transaction& t, const Mark& m) const;
    // Drops the entries before the mark once there are more than `keep` of them.
    void trim(Transaction& t, const Mark& m, qint64 keep) const;

private:
    QString schema(Transaction& t) const; // the attached name of the table's file
    bool inPlace(Transaction& t, const QString& schema) const; // the log and its three triggers
    QString m_table, m_key;
    QStringList m_watched;
};

} // namespace db

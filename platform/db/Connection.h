// The data folder and the work that spans its table files.
#pragma once

#include "platform/db/DbTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class Table;
class Transaction;
struct FileStamp;
namespace detail {
struct FileHandle;
struct FileStructure;
struct ConnectionAccess;
} // namespace detail

// The data folder; hands out the SQLite handles of its table files to cursors and queries.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setConnectPath(const QString& folder) { m_path = folder; }
    QString connectPath() const { return m_path; }
    // Raises DbError when the folder does not exist, is not a folder or cannot be read.
    void connect();
    // Closes every cursor and query bound to this connection, and the handles kept for reuse.
    void disconnect();
    // Closes the handles of table files that no cursor or query uses: opening a file and reading
    // its structure costs more than most reads, so they are kept open for the next use (checked
    // then to still name the same file with the same structure). They hold no lock, but on some
    // systems an open file cannot be replaced: let go of them before files are swapped.
    void releaseIdleHandles();
    bool isConnected() const { return m_connected; }

    // Path of a table file in the data folder.
    QString filePath(const QString& fileName) const;
    // Table file that holds the table of this name, from the files of the folder ("Lading" -> "Lading.ADT").
    QString fileForTable(const QString& tableName) const;

    // How long a handle waits for a lock held by another program before it reports the file in use.
    void setBusyTimeoutMs(int ms) { m_busyMs = ms; }
    int busyTimeoutMs() const { return m_busyMs; }

    // Runs work in one write transaction over the given table files: all or nothing. Inside, SQL
    // names tables by their table names. At most 10 files. The files are locked at the start, in
    // one fixed order whatever the order given, so work that checks before it writes (a free
    // number) sees the files as its writes will, and two transactions never wait for each other
    // in a circle. A file that another program holds, or that is damaged, is named in the DbError.
    // A staging table (its definition says exclusive) is written without waiting for the disk,
    // here as through its cursor: it holds a copy that the work using it makes again.
    void transaction(const QStringList& fileNames, const std::function<void(Transaction&)>& work);
    // The same, with more files that the work only reads: they too are locked against other
    // writers from the start (after the files written), but opened read-only, so that committing
    // waits for the disk only for the files written. A write into one of them fails (DbError).
    void transaction(const QStringList& fileNames, const QStringList& readOnlyFiles,
                     const std::function<void(Transaction&)>& work);
    // Work that only reads one table file, as of one moment, on the handle that the connection
    // keeps for that file: no handle is opened and nothing attached. A statement that would write
    // fails (DbError). Other programs may write the file as soon as it returns.
    void readTransaction(const QString& fileName, const std::function<void(Transaction&)>& work);

    // The definitions that opening a table file checks its fields against (none by default):
    // a file that lacks a field of its definition, or holds it with another type, is refused with
    // a DbError (Kind::Damaged) that names the file and the field.
    using Definitions = std::function<const TableDef*(const QString& fileName)>;
    void setTableDefinitions(Definitions definitions) { m_definitions = std::move(definitions); }
    const Definitions& tableDefinitions() const { return m_definitions; }

    // A staging table: opened exclusively, its rows made again by the work that uses it.
    bool isStagingFile(const QString& fileName) const;

    // Brings a table file up to date with its definition (see upgradeTableFile in DbTypes.h). A
    // file that is as its definition makes it is only looked at, through the handle that the
    // connection then keeps for its cursors.
    QVector<DuplicateKey> upgradeTableFile(const TableDef& def);

    // Removes every row of a table file that no cursor of this connection has open.
    void zapFile(const QString& fileName);

private:
    // For cursors and queries only (see DbInternal.h).
    friend struct detail::ConnectionAccess;
    // The shared handle of a table file; an exclusive one is never shared.
    std::shared_ptr<detail::FileHandle> acquire(const QString& fileName, bool exclusive);
    // A new handle's table, fields, indexes and password check (key: its file name, lower case).
    void learnStructure(detail::FileHandle& fh, const QString& key);
    void registerCursor(Table* t);
    void unregisterCursor(Table* t);
    // Tells every cursor on a file that its rows changed (after a write).
    void notifyFileChanged(const QString& fileName, const Table* except = nullptr);

    QString m_path;
    bool m_connected = false;
    int m_busyMs = 1000;
    Definitions m_definitions;
    QHash<QString, std::weak_ptr<detail::FileHandle>> m_handles; // key: lower-case file name
    QHash<QString, std::shared_ptr<detail::FileHandle>> m_kept;  // the shared handles, kept for reuse
    // The structure last read from each file (fields, indexes), reused while the file is the same.
    QHash<QString, std::shared_ptr<const detail::FileStructure>> m_structures;
    mutable QHash<QString, QString> m_tableFiles; // table name (lower case) -> its file, as last found
    struct TransactionHandle;
    std::vector<std::shared_ptr<TransactionHandle>> m_transactionHandles; // most recently used first
    QVector<Table*> m_cursors;
};

// One atomic unit of work over several table files (ATTACH), handed to Connection::transaction.
class Transaction {
public:
    // Runs a statement; parameters bind to ? or :name in order.
    int exec(const QString& sql, const QVariantList& params = {});
    // A single value (first column of first row), or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // The values of the first row; empty when there is none.
    QVariantList firstRow(const QString& sql, const QVariantList& params = {});

private:
    friend class Connection;
    friend class Table;
    friend FileStamp fileStamp(const Transaction& t, const QString& path);
    friend class ChangeLog;
    using Statements = QHash<QString, sqlite3_stmt*>;
    Transaction(sqlite3* h, QStringList paths, Statements* kept = nullptr, bool readOnly = false)
        : m_h(h), m_paths(std::move(paths)), m_kept(kept), m_readOnly(readOnly) {}
    // The file a failed statement concerns: the one holding the table the engine names, else
    // the first of the transaction.
    QString pathFor(const QString& engineMessage) const;
    // The statement prepared with its parameters bound; raises DbError naming the file.
    sqlite3_stmt* prepareBound(const QString& sql, const QVariantList& params);
    // Done with a statement of prepareBound(): kept for the next use, or finalized.
    void release(sqlite3_stmt* s);
    sqlite3* m_h;
    QStringList m_paths;
    Statements* m_kept; // the handle's prepared statements by their text (null: none kept)
    bool m_readOnly;    // statements that write are refused
};

} // namespace db

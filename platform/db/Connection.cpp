// The connection to a data folder: its table file handles, its cursors, and transactions over
// several files.
#include "platform/db/DbInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace db {

using namespace detail;

Connection::Connection() = default;

Connection::~Connection() {
    disconnect();
}

void Connection::connect() {
    const QFileInfo fi(m_path);
    if (m_path.isEmpty() || !fi.exists())
        throw DbError(
            QStringLiteral("The data folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(m_path)));
    if (!fi.isDir())
        throw DbError(
            QStringLiteral("\"%1\" is a file, not a data folder.").arg(QDir::toNativeSeparators(m_path)));
    if (!fi.isReadable() || !QDir(m_path).isReadable())
        throw DbError(
            QStringLiteral("The data folder \"%1\" cannot be read.").arg(QDir::toNativeSeparators(m_path)));
    m_tableFiles.clear(); // names found in another folder, or before files were added
    m_connected = true;
}

void Connection::disconnect() {
    const QVector<Table*> cursors = m_cursors;
    for (Table* t : cursors)
        t->forceClose();
    m_cursors.clear();
    releaseIdleHandles();
    m_handles.clear();
    m_tableFiles.clear();
    m_connected = false;
}

// A handle with the files of one transaction attached, kept for the next transaction over the same files.
struct Connection::TransactionHandle {
    QStringList paths; // the files written, then the files only read
    int written = 0;
    QVector<FileIdentity> identities;
    sqlite3* h = nullptr;
    Transaction::Statements statements; // prepared by the transactions on this handle
    TransactionHandle() = default;
    TransactionHandle(const TransactionHandle&) = delete;
    TransactionHandle& operator=(const TransactionHandle&) = delete;
    ~TransactionHandle() {
        for (sqlite3_stmt* s : std::as_const(statements))
            sqlite3_finalize(s);
        sqlite3_close_v2(h);
    }
};

void Connection::releaseIdleHandles() {
    m_kept.clear();
    m_transactionHandles.clear();
    m_structures.clear();
}

QString Connection::filePath(const QString& fileName) const {
    return QDir(m_path).filePath(fileName);
}

QString Connection::fileForTable(const QString& tableName) const {
    const QString t = tableName.trimmed();
    if (t.contains(QLatin1Char('.'))) return t;
    const QString key = t.toLower();
    if (const auto it = m_tableFiles.constFind(key); it != m_tableFiles.cend()) {
        if (QFileInfo(filePath(*it)).isFile()) return *it;
        m_tableFiles.erase(it);
    }
    const QStringList files = QDir(m_path).entryList(QDir::Files);
    for (const QString& f : files) {
        const QFileInfo fi(f);
        if (fi.completeBaseName().compare(t, Qt::CaseInsensitive) == 0 &&
            fi.suffix().compare(QLatin1String("adt"), Qt::CaseInsensitive) == 0) {
            m_tableFiles.insert(key, f);
            return f;
        }
    }
    throw DbError(QStringLiteral("No table file for the table \"%1\" in \"%2\".")
                      .arg(t, QDir::toNativeSeparators(m_path)));
}

std::shared_ptr<detail::FileHandle> Connection::acquire(const QString& fileName, bool exclusive) {
    if (!m_connected) throw DbError(QStringLiteral("The database is not connected."));
    const QString key = fileName.toLower();
    if (auto existing = m_handles.value(key).lock()) {
        // Held only here and in m_kept: no cursor or query uses it.
        const bool idle = existing.use_count() == 2 && m_kept.value(key) == existing;
        if (!idle) {
            if (exclusive || existing->exclusive)
                throw DbError(
                    QStringLiteral("The table file \"%1\" is already in use and cannot be opened exclusively.")
                        .arg(fileName));
            return existing;
        }
        if (existing->stillCurrent()) {
            // A password can be set or changed with the structure as it was (a file made as its
            // definition has no password check: adding one changes the structure).
            if (!existing->madeAs) existing->readPassword();
            if (exclusive)
                existing->holdExclusively();
            else
                existing->shareAgain();
            existing->checkExternal();
            return existing;
        }
        m_kept.remove(key); // opened anew below
        m_handles.remove(key);
    }
    auto fh = std::make_shared<detail::FileHandle>();
    fh->fileName = fileName;
    fh->path = filePath(fileName);
    fh->identity = fileIdentity(fh->path); // before opening: a file replaced meanwhile is noticed at the next use
    fh->h = openHandle(fh->path, m_busyMs, false);
    fh->busyMs = m_busyMs;
    if (isStagingFile(fileName)) exec(fh->h, fh->path, QStringLiteral("PRAGMA synchronous = OFF"));
    if (exclusive) fh->holdExclusively();
    // What is read of the file next is read as of one moment (and with one lock taken).
    Stmt(*fh, QStringLiteral("BEGIN")).step();
    try {
        learnStructure(*fh, key);
        Stmt(*fh, QStringLiteral("COMMIT")).step();
    } catch (...) {
        sqlite3_exec(fh->h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    m_handles.insert(key, fh);
    m_kept.insert(key, fh);
    return fh;
}

void Connection::learnStructure(detail::FileHandle& fh, const QString& key) {
    const QString& fileName = fh.fileName;
    // The structure read before from this very file, unchanged since, is taken as it was read
    // (and checked) then. Not for a protected file: its password could change with no change of
    // structure.
    const int version = fh.readSchemaVersion();
    const auto known = m_structures.value(key);
    if (known && version != -1 && known->schemaVersion == version && known->identity == fh.identity) {
        fh.tableName = known->tableName;
        fh.fields = known->fields;
        fh.indexes = known->indexes;
        fh.indexUnique = known->indexUnique;
    } else {
        const TableDef* def = m_definitions ? m_definitions(fileName) : nullptr;
        // A file made as its definition makes it holds what the definition says (a protected one
        // aside: its password is read with the structure).
        bool passwordCheck = true;
        if (def && !def->password && madeAsDefined(fh.h, fh.path, *def, &passwordCheck) && !passwordCheck) {
            takeStructure(fh, *def);
            fh.madeAs = def;
        } else {
            fh.readStructure();
            if (def) checkFields(*def, fh.fields, fileName);
        }
        if (version != -1 && fh.identity.valid && fh.passwordRecord.isEmpty())
            m_structures.insert(key, std::make_shared<const FileStructure>(FileStructure{
                                         fh.identity, version, fh.tableName, fh.fields, fh.indexes,
                                         fh.indexUnique}));
        else
            m_structures.remove(key);
    }
    fh.schemaVersion = version;
    fh.checkExternal();
}

QVector<DuplicateKey> Connection::upgradeTableFile(const TableDef& def) {
    try {
        const auto fh = acquire(def.fileName, false);
        // Nothing to do: the handle stays for the cursors.
        if (fh->madeAs == &def || madeAsDefined(fh->h, fh->path, def)) return {};
    } catch (const DbError&) {
        // found again below, as bringing it up to date finds it
    }
    const QString key = def.fileName.toLower();
    m_kept.remove(key); // read afresh after the upgrade
    m_structures.remove(key);
    m_transactionHandles.clear();
    return db::upgradeTableFile(filePath(def.fileName), def, m_busyMs);
}

bool Connection::isStagingFile(const QString& fileName) const {
    const TableDef* def = m_definitions ? m_definitions(fileName) : nullptr;
    return def && def->exclusive;
}

void Connection::registerCursor(Table* t) {
    if (!m_cursors.contains(t)) m_cursors.append(t);
}

void Connection::unregisterCursor(Table* t) {
    m_cursors.removeAll(t);
}

void Connection::notifyFileChanged(const QString& fileName, const Table* except) {
    if (auto fh = m_handles.value(fileName.toLower()).lock()) ++fh->generation;
    const QVector<Table*> cursors = m_cursors;
    for (Table* t : cursors)
        if (t != except && t->tableName().compare(fileName, Qt::CaseInsensitive) == 0) t->fileChanged();
}

void Connection::zapFile(const QString& fileName) {
    for (Table* t : std::as_const(m_cursors))
        if (t->isOpen() && t->tableName().compare(fileName, Qt::CaseInsensitive) == 0) {
            t->zap();
            return;
        }
    auto fh = acquire(fileName, false);
    exec(fh->h, fh->path, QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(fh->tableName)));
    notifyFileChanged(fileName);
}

namespace {

// A table file named so that attaching it opens it read-only.
QString readOnlyUri(const QString& path) {
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro");
}


// Why another program keeps us from writing a file now, or that it is damaged: SQLITE_OK when
// the file can be read and written at this moment.
int probeFile(const QString& path) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(h);
        return SQLITE_CANTOPEN;
    }
    int rc = sqlite3_exec(h, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(h);
    return rc;
}

// The error of a transaction that could not lock or read its files, naming the file that is
// actually held or damaged (found by trying each one alone once the transaction let go).
DbError namedFailure(const DbError& e, const QStringList& paths) {
    if (e.kind() != DbError::Kind::InUse && e.kind() != DbError::Kind::Damaged) return e;
    for (const QString& p : paths) {
        const int rc = probeFile(p);
        if (errorKind(rc) == DbError::Kind::InUse || errorKind(rc) == DbError::Kind::Damaged)
            return errorFor(rc, QString(), p, QString());
    }
    if (paths.size() == 1) return errorFor(e.kind() == DbError::Kind::InUse ? SQLITE_BUSY : SQLITE_NOTADB,
                                           QString(), paths.first(), QString());
    // Let go again before it could be found out: say which files it was among.
    QStringList names;
    for (const QString& p : paths)
        names << QLatin1Char('"') + fileLabel(p) + QLatin1Char('"');
    return DbError(QStringLiteral("One of the table files %1 was in use by another program or window.")
                       .arg(names.join(QStringLiteral(", "))),
                   DbError::Kind::InUse);
}

} // namespace

void Connection::transaction(const QStringList& fileNames, const std::function<void(Transaction&)>& work) {
    transaction(fileNames, {}, work);
}

void Connection::transaction(const QStringList& fileNames, const QStringList& readOnlyFiles,
                             const std::function<void(Transaction&)>& work) {
    if (!m_connected) throw DbError(QStringLiteral("The database is not connected."));
    if (fileNames.isEmpty()) return;
    // One fixed order of locking (case-insensitive file names), each file once: the files written,
    // then the files only read.
    const auto sorted = [](QStringList names, const QStringList& except) {
        QStringList out;
        for (const QString& f : names)
            if (!out.contains(f, Qt::CaseInsensitive) && !except.contains(f, Qt::CaseInsensitive)) out << f;
        std::sort(out.begin(), out.end(),
                  [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        return out;
    };
    const QStringList written = sorted(fileNames, {});
    const QStringList files = written + sorted(readOnlyFiles, written);
    if (files.size() > 10) throw DbError(QStringLiteral("At most 10 table files can change together."));
    QStringList paths;
    QVector<FileIdentity> identities;
    for (const QString& f : std::as_const(files)) {
        const QString p = filePath(f);
        const FileIdentity id = fileIdentity(p);
        if (!id.valid)
            throw DbError(
                QStringLiteral("The table file \"%1\" cannot be found.").arg(QDir::toNativeSeparators(p)),
                DbError::Kind::General, f);
        paths << p;
        identities << id;
    }
    // The handle of an earlier transaction over the same files, when they are still the same files.
    std::shared_ptr<TransactionHandle> th;
    for (auto it = m_transactionHandles.begin(); it != m_transactionHandles.end(); ++it)
        if ((*it)->paths == paths && (*it)->written == written.size()) {
            if ((*it)->identities == identities) th = *it;
            m_transactionHandles.erase(it); // in use now, or stale
            break;
        }
    try {
        if (!th) {
            th = std::make_shared<TransactionHandle>();
            th->paths = paths;
            th->written = int(written.size());
            th->identities = identities;
            th->h = openHandle(paths.first(), m_busyMs, false);
            for (int i = 1; i < paths.size(); ++i) {
                Stmt s(th->h, QStringLiteral("ATTACH DATABASE ? AS f%1").arg(i), paths.at(i));
                // Read-only: BEGIN IMMEDIATE takes a read lock on it, and the commit leaves it alone.
                bindValue(s.get(), 1, i < th->written ? paths.at(i) : readOnlyUri(paths.at(i)));
                s.step();
            }
            for (int i = 0; i < th->written; ++i)
                if (isStagingFile(files.at(i)))
                    exec(th->h, paths.at(i),
                         QStringLiteral("PRAGMA %1.synchronous = OFF")
                             .arg(i ? QStringLiteral("f%1").arg(i) : QStringLiteral("main")));
        }
        sqlite3* h = th->h;
        exec(h, paths.first(), QStringLiteral("BEGIN IMMEDIATE"));
        try {
            Transaction t(h, paths, &th->statements);
            work(t);
            exec(h, paths.first(), QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const DbError& e) {
        th.reset(); // a handle that failed is not kept
        throw namedFailure(e, paths);
    }
    constexpr size_t kKeptTransactionHandles = 4;
    m_transactionHandles.insert(m_transactionHandles.begin(), th);
    if (m_transactionHandles.size() > kKeptTransactionHandles) m_transactionHandles.pop_back();
    for (const QString& f : written)
        notifyFileChanged(f);
}

void Connection::readTransaction(const QString& fileName, const std::function<void(Transaction&)>& work) {
    const auto fh = acquire(fileName, false);
    Stmt(*fh, QStringLiteral("BEGIN")).step();
    try {
        Transaction t(fh->h, {fh->path}, &fh->readStatements, true);
        work(t);
        Stmt(*fh, QStringLiteral("COMMIT")).step();
    } catch (...) {
        sqlite3_exec(fh->h, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

QString Transaction::pathFor(const QString& engineMessage) const {
    for (const QString& p : m_paths)
        if (engineMessage.contains(QFileInfo(p).completeBaseName() + QLatin1Char('.'), Qt::CaseInsensitive))
            return p;
    return m_paths.value(0);
}

namespace {
void bindAll(sqlite3_stmt* s, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i)
        bindValue(s, i + 1, params.at(i));
}
} // namespace

sqlite3_stmt* Transaction::prepareBound(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* s = m_kept ? m_kept->take(sql) : nullptr;
    if (s) {
        bindAll(s, params);
        return s;
    }
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(m_h, utf8.constData(), static_cast<int>(utf8.size()), &s, nullptr) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_h));
        throw errorFor(sqlite3_errcode(m_h), msg, pathFor(msg), QStringLiteral("Preparing a statement"));
    }
    if (m_readOnly && !sqlite3_stmt_readonly(s)) {
        sqlite3_finalize(s);
        throw DbError(QStringLiteral("A statement that writes cannot run where \"%1\" is only read.")
                          .arg(fileLabel(m_paths.value(0))));
    }
    bindAll(s, params);
    return s;
}

int Transaction::exec(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* s = prepareBound(sql, params);
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_h));
        sqlite3_finalize(s);
        throw errorFor(rc, msg, pathFor(msg), QStringLiteral("Reading or writing"));
    }
    release(s);
    return sqlite3_changes(m_h);
}

QVariantList Transaction::firstRow(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* s = prepareBound(sql, params);
    QVariantList row;
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(s); ++c)
            row << columnValue(s, c);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_h));
        sqlite3_finalize(s);
        throw errorFor(rc, msg, pathFor(msg), QStringLiteral("Reading"));
    }
    release(s);
    return row;
}

void Transaction::release(sqlite3_stmt* s) {
    constexpr qsizetype kKeptStatements = 64;
    if (!m_kept || m_kept->size() >= kKeptStatements) {
        sqlite3_finalize(s);
        return;
    }
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    const QString sql = QString::fromUtf8(sqlite3_sql(s));
    if (m_kept->contains(sql))
        sqlite3_finalize(s);
    else
        m_kept->insert(sql, s);
}

QVariant Transaction::scalar(const QString& sql, const QVariantList& params) {
    return firstRow(sql, params).value(0);
}

} // namespace db

// The connection to a data folder: its table file handles, its cursors, and transactions over
// several files.
#include "platform/db/DbInternal.h"

#include <QDir>
#include <QFileInfo>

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
    m_connected = true;
}

void Connection::disconnect() {
    const QVector<Table*> cursors = m_cursors;
    for (Table* t : cursors)
        t->forceClose();
    m_cursors.clear();
    m_handles.clear();
    m_connected = false;
}

QString Connection::filePath(const QString& fileName) const {
    return QDir(m_path).filePath(fileName);
}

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

std::shared_ptr<detail::FileHandle> Connection::acquire(const QString& fileName, bool exclusive) {
    if (!m_connected) throw DbError(QStringLiteral("The database is not connected."));
    const QString key = fileName.toLower();
    if (auto existing = m_handles.value(key).lock()) {
        if (exclusive || existing->exclusive)
            throw DbError(
                QStringLiteral("The table file \"%1\" is already in use and cannot be opened exclusively.")
                    .arg(fileName));
        return existing;
    }
    auto fh = std::make_shared<detail::FileHandle>();
    fh->fileName = fileName;
    fh->path = filePath(fileName);
    fh->h = openHandle(fh->path, exclusive ? 0 : m_busyMs, false);
    fh->exclusive = exclusive;
    if (exclusive) {
        exec(fh->h, fh->path, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        exec(fh->h, fh->path, QStringLiteral("BEGIN EXCLUSIVE"));
        exec(fh->h, fh->path, QStringLiteral("COMMIT"));
    }
    fh->readStructure();
    fh->checkExternal();
    m_handles.insert(key, fh);
    return fh;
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

void Connection::transaction(const QStringList& fileNames, const std::function<void(Transaction&)>& work) {
    if (!m_connected) throw DbError(QStringLiteral("The database is not connected."));
    if (fileNames.isEmpty()) return;
    if (fileNames.size() > 10) throw DbError(QStringLiteral("At most 10 table files can change together."));
    const QString first = filePath(fileNames.first());
    sqlite3* h = openHandle(first, m_busyMs, false);
    try {
        for (int i = 1; i < fileNames.size(); ++i) {
            const QString p = filePath(fileNames.at(i));
            if (!QFileInfo(p).isFile())
                throw DbError(QStringLiteral("The table file \"%1\" cannot be found.")
                                  .arg(QDir::toNativeSeparators(p)));
            Stmt s(h, QStringLiteral("ATTACH DATABASE ? AS f%1").arg(i), first);
            bindValue(s.get(), 1, p);
            s.step();
        }
        exec(h, first, QStringLiteral("BEGIN IMMEDIATE"));
        try {
            Transaction t(h);
            work(t);
            exec(h, first, QStringLiteral("COMMIT"));
        } catch (...) {
            sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
        sqlite3_close_v2(h);
    } catch (...) {
        sqlite3_close_v2(h);
        throw;
    }
    for (const QString& f : fileNames)
        notifyFileChanged(f);
}

int Transaction::exec(const QString& sql, const QVariantList& params) {
    Stmt s(m_h, sql, QStringLiteral("transaction"));
    for (int i = 0; i < params.size(); ++i)
        bindValue(s.get(), i + 1, params.at(i));
    while (s.step()) {
    }
    return sqlite3_changes(m_h);
}

QVariant Transaction::scalar(const QString& sql, const QVariantList& params) {
    Stmt s(m_h, sql, QStringLiteral("transaction"));
    for (int i = 0; i < params.size(); ++i)
        bindValue(s.get(), i + 1, params.at(i));
    QVariant v;
    if (s.step()) v = columnValue(s.get(), 0);
    s.reset();
    return v;
}

} // namespace db

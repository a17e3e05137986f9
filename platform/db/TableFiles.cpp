// Table files: creating one, and the shared handle that reads a file's structure.
#include "platform/db/DbInternal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace db {

using namespace detail;

namespace detail {

FileHandle::~FileHandle() {
    sqlite3_finalize(versionStmt);
    if (h) sqlite3_close_v2(h);
}

void FileHandle::readStructure() {
    {
        Stmt s(
            h,
            QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' "
                           "AND name <> '%1' ORDER BY rowid")
                .arg(QLatin1String(kMetaTable)),
            path);
        if (!s.step()) throw DbError(QStringLiteral("\"%1\" holds no table.").arg(fileLabel(path)));
        tableName = columnText(s.get(), 0);
        s.reset();
    }
    {
        Stmt s(h, QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), path);
        bindValue(s.get(), 1, tableName);
        while (s.step())
            fields.append(fieldFromDeclared(columnText(s.get(), 0), columnText(s.get(), 1)));
    }
    {
        Stmt s(h,
               QStringLiteral("SELECT il.name, ii.name FROM pragma_index_list(?1) il "
                              "JOIN pragma_index_info(il.name) ii ORDER BY il.seq, ii.seqno"),
               path);
        bindValue(s.get(), 1, tableName);
        QString current;
        while (s.step()) {
            const QString idx = columnText(s.get(), 0);
            const QString col = columnText(s.get(), 1);
            if (idx != current) {
                indexes.append(QVector<QString>());
                current = idx;
            }
            indexes.last().append(col.toLower());
        }
    }
    {
        Stmt s(h,
               QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name='%1'")
                   .arg(QLatin1String(kMetaTable)),
               path);
        s.step();
        const bool hasMeta = sqlite3_column_int(s.get(), 0) > 0;
        s.reset();
        if (hasMeta) {
            Stmt p(h,
                   QStringLiteral("SELECT value FROM %1 WHERE key='password'").arg(QLatin1String(kMetaTable)),
                   path);
            if (p.step()) passwordRecord = columnText(p.get(), 0);
            p.reset();
        }
    }
}

void FileHandle::checkExternal() {
    if (!versionStmt && sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &versionStmt, nullptr) != SQLITE_OK)
        fail(h, path, QStringLiteral("Reading"));
    int v = dataVersion;
    if (sqlite3_step(versionStmt) == SQLITE_ROW) v = sqlite3_column_int(versionStmt, 0);
    sqlite3_reset(versionStmt);
    if (dataVersion != -1 && v != dataVersion) ++generation;
    dataVersion = v;
}

} // namespace detail

void createTableFile(const QString& path, const TableDef& def, const QString& password) {
    if (QFileInfo::exists(path))
        throw DbError(
            QStringLiteral("The table file \"%1\" already exists.").arg(QDir::toNativeSeparators(path)));
    sqlite3* h = openHandle(path, 1000, true);
    try {
        QStringList cols;
        for (const FieldDef& f : def.fields)
            cols << quoteIdentifier(f.name) + QLatin1Char(' ') + declaredType(f);
        // A new file needs no journal: on failure it is removed; it is flushed once when complete.
        exec(h, path, QStringLiteral("PRAGMA journal_mode=OFF"));
        exec(h, path, QStringLiteral("PRAGMA synchronous=OFF"));
        exec(h, path, QStringLiteral("PRAGMA application_id=%1").arg(kApplicationId));
        exec(h, path, QStringLiteral("BEGIN"));
        exec(h, path,
             QStringLiteral("CREATE TABLE %1 (%2)")
                 .arg(quoteIdentifier(def.tableName), cols.join(QStringLiteral(", "))));
        for (const OrderDef& o : def.orders) {
            QStringList keys;
            for (const QString& k : o.fields)
                keys << quoteIdentifier(k);
            exec(h, path,
                 QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                     .arg(quoteIdentifier(o.indexName), quoteIdentifier(def.tableName),
                          keys.join(QStringLiteral(", "))));
        }
        if (def.password || !password.isEmpty()) {
            exec(h, path,
                 QStringLiteral("CREATE TABLE %1 (key TEXT PRIMARY KEY, value TEXT)")
                     .arg(QLatin1String(kMetaTable)));
            const QString salt = QString::number(QRandomGenerator::system()->generate64(), 16);
            Stmt s(h, QStringLiteral("INSERT INTO %1 VALUES ('password', ?)").arg(QLatin1String(kMetaTable)),
                   path);
            bindValue(s.get(), 1, salt + QLatin1Char('$') + passwordDigest(salt, password));
            s.step();
        }
        exec(h, path, QStringLiteral("COMMIT"));
        sqlite3_close_v2(h);
        flushToDisk(path);
    } catch (...) {
        sqlite3_close_v2(h);
        QFile::remove(path);
        throw;
    }
}

} // namespace db

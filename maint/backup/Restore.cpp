#include "maint/backup/BackupRestore.h"

#include "common/Schema.h"
#include "maint/backup/RestoreSwitch.h"
#include "platform/db/Db.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStorageInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <vector>

namespace backup {

namespace {

// No table copy of this program comes near this size; a larger item is refused unread.
constexpr qint64 kMaxItemBytes = qint64(4) << 30;

QString native(const QString& path) { return QDir::toNativeSeparators(path); }

[[noreturn]] void failBuild(const QString& table, const QString& detail) {
    throw db::DbError(QStringLiteral("The copy of the \"%1\" table in the backup ZIP file cannot be restored: %2")
                          .arg(table, detail),
                      db::DbError::Kind::Damaged);
}

struct Handle {
    sqlite3* h = nullptr;
    ~Handle() { sqlite3_close_v2(h); }
};

void run(sqlite3* h, const QString& table, const QString& sql, const QVariantList& params = {}) {
    sqlite3_stmt* s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK)
        failBuild(table, QString::fromUtf8(sqlite3_errmsg(h)));
    for (int i = 0; i < params.size(); ++i) {
        const QByteArray value = params.at(i).toString().toUtf8();
        sqlite3_bind_text(s, i + 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    }
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    }
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) failBuild(table, QString::fromUtf8(sqlite3_errmsg(h)));
}

QStringList column(sqlite3* h, const QString& table, const QString& sql, const QString& param) {
    sqlite3_stmt* s = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &s, nullptr) != SQLITE_OK)
        failBuild(table, QString::fromUtf8(sqlite3_errmsg(h)));
    const QByteArray value = param.toUtf8();
    sqlite3_bind_text(s, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) failBuild(table, QString::fromUtf8(sqlite3_errmsg(h)));
    return out;
}

// How the new table stores a text field: text, cut to its width, without trailing blanks, empty
// as NULL. wb_misfit(width1, value1, width2, value2, ...) tells whether any of the values is stored
// otherwise (width 0: a memo, any length); `fitted` is the value made to fit.
void misfitFunction(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i + 1 < argc; i += 2) {
        sqlite3_value* v = argv[i + 1];
        const int type = sqlite3_value_type(v);
        if (type == SQLITE_NULL) continue;
        if (type != SQLITE_TEXT) return sqlite3_result_int(context, 1);
        const int width = sqlite3_value_int(argv[i]);
        const auto* text = sqlite3_value_text(v);
        const int bytes = sqlite3_value_bytes(v);
        if (bytes == 0) return sqlite3_result_int(context, 1);
        if (width == 0) continue;
        if (text[bytes - 1] == ' ') return sqlite3_result_int(context, 1);
        if (bytes > width) { // a character takes one to four bytes: count them only when it matters
            int chars = 0;
            for (int b = 0; b < bytes; ++b)
                chars += (text[b] & 0xC0) != 0x80;
            if (chars > width) return sqlite3_result_int(context, 1);
        }
    }
    sqlite3_result_int(context, 0);
}

// The wb_misfit calls for (width, field) pairs, each within SQLite's limit of arguments, or-ed.
QString misfitCalls(const QStringList& pairs) {
    QStringList calls;
    for (qsizetype i = 0; i < pairs.size(); i += 60)
        calls << QStringLiteral("wb_misfit(") + pairs.mid(i, 60).join(QLatin1Char(',')) + QLatin1Char(')');
    return calls.join(QStringLiteral(" OR "));
}

QString fitted(const db::FieldDef& f, const QString& c) {
    if (f.type == db::FieldType::Memo) return QStringLiteral("NULLIF(CAST(%1 AS TEXT),'')").arg(c);
    return QStringLiteral("NULLIF(RTRIM(SUBSTR(CAST(%1 AS TEXT),1,%2),' '),'')").arg(c).arg(f.width);
}

// Builds the new table file `target` from the copy: the copy is attached read-only to a handle
// with SQLite's defensive settings (no trusted schema, no triggers, no views), must hold the
// table as a table, and only the fields of the table's definition are read from it.
void buildTable(const db::TableDef& def, const QString& copyPath, const QString& target) {
    const QString& table = def.tableName;
    db::createTableFile(target, def);
    Handle h;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &h.h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI,
                        nullptr) != SQLITE_OK)
        failBuild(table, QString::fromUtf8(h.h ? sqlite3_errmsg(h.h) : "out of memory"));
    sqlite3_db_config(h.h, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(h.h, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(h.h, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(h.h, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(h.h, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_create_function(h.h, "wb_misfit", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                            misfitFunction, nullptr, nullptr);
    // Built whole or removed: no journal needed; on disk before the switch.
    run(h.h, table, QStringLiteral("PRAGMA journal_mode=OFF"));
    run(h.h, table, QStringLiteral("PRAGMA synchronous=OFF"));
    run(h.h, table, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    run(h.h, table, QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
    run(h.h, table, QStringLiteral("PRAGMA cache_size=-32768"));
    QUrl uri = QUrl::fromLocalFile(QFileInfo(copyPath).absoluteFilePath());
    uri.setQuery(QStringLiteral("mode=ro"));
    run(h.h, table, QStringLiteral("ATTACH DATABASE ? AS src"), {QString::fromUtf8(uri.toEncoded())});
    const QStringList kinds =
        column(h.h, table, QStringLiteral("SELECT type FROM src.sqlite_schema WHERE name = ? COLLATE NOCASE"), table);
    if (kinds != QStringList{QStringLiteral("table")}) failBuild(table, QStringLiteral("the copy does not hold the table."));
    const QStringList present =
        column(h.h, table, QStringLiteral("SELECT name FROM pragma_table_info(?, 'src')"), table);
    QStringList names, values, misfits, fits;
    for (const db::FieldDef& f : def.fields) {
        for (const QString& p : present) {
            if (p.compare(f.name, Qt::CaseInsensitive) != 0) continue;
            const QString name = db::quoteIdentifier(f.name);
            names << name;
            values << db::quoteIdentifier(p);
            if (f.type == db::FieldType::Text || f.type == db::FieldType::Memo) {
                misfits << QString::number(f.type == db::FieldType::Memo ? 0 : f.width) << name;
                fits << name + QLatin1Char('=') + fitted(f, name);
            }
            break;
        }
    }
    if (names.isEmpty()) failBuild(table, QStringLiteral("the copy holds none of the table's fields."));
    run(h.h, table, QStringLiteral("BEGIN"));
    // A copy that holds exactly the table's fields, in their order, is copied whole: SQLite then
    // moves its records without taking them apart where the definitions match.
    const bool same = names.size() == present.size() && values == names;
    run(h.h, table,
        same ? QStringLiteral("INSERT INTO main.%1 SELECT * FROM src.%1").arg(db::quoteIdentifier(table))
             : QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM src.%1")
                   .arg(db::quoteIdentifier(table), names.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
    // Texts that do not fit their fields (rare: only a copy that this program did not write has them)
    // are made to fit in one pass over the new table.
    if (!misfits.isEmpty())
        run(h.h, table,
            QStringLiteral("UPDATE main.%1 SET %2 WHERE %3")
                .arg(db::quoteIdentifier(table), fits.join(QLatin1Char(',')), misfitCalls(misfits)));
    run(h.h, table, QStringLiteral("COMMIT"));
    run(h.h, table, QStringLiteral("DETACH DATABASE src"));
    sqlite3_close_v2(h.h);
    h.h = nullptr;
    if (!syncToDisk(target)) failBuild(table, QStringLiteral("the new table cannot be written to the disk."));
}

} // namespace

QString noVersionMessage() { return QStringLiteral("The backup ZIP file is not valid because it contains no version."); }

QString wrongVersionMessage(const QString& archiveVersion, const QString& dbVersionText) {
    return QStringLiteral("The backup ZIP file was created with version ") + archiveVersion +
           QStringLiteral(" of the program and must be version ") + dbVersionText +
           QStringLiteral(" in order to work properly.");
}

QString missingTableMessage(const QString& table) {
    return QStringLiteral("Missing the \"") + table + QStringLiteral("\" file.");
}

Restore::Restore(const QString& dataDir, const QString& dbVersionText, const QString& archivePath,
                 const QString& password)
    : m_dataDir(dataDir), m_dbVersion(dbVersionText), m_archive(archivePath), m_password(password) {}

Restore::~Restore() { cleanUp(); }

void Restore::cleanUp() {
    for (const QString& path : std::as_const(m_written))
        QFile::remove(path);
    m_written.clear();
}

QString Restore::extract(const Progress& progress) {
    m_prefix.clear();
    m_version.clear();
    const QString shown = native(m_archive);
    try {
        ziparchive::Reader reader(m_archive);
        const QVector<ziparchive::Item>& items = reader.items();
        // Every name is checked before anything is written.
        QHash<QString, int> byName; // lower case -> index
        for (int i = 0; i < items.size(); ++i) {
            const ziparchive::Item& item = items.at(i);
            const QString unsafe = ziparchive::unsafeItem(item);
            const QString key = item.name.toLower();
            if (!unsafe.isEmpty() || byName.contains(key))
                return QStringLiteral("The backup ZIP file \"%1\" cannot be restored: its item \"%2\" is refused "
                                      "because %3. Nothing was restored.")
                    .arg(shown, item.name, unsafe.isEmpty() ? QStringLiteral("its name appears twice") : unsafe);
            byName.insert(key, i);
        }
        // Prefix and version from the first item whose name has a "_".
        for (const ziparchive::Item& item : items) {
            const int first = int(item.name.indexOf(QLatin1Char('_')));
            if (first < 0) continue;
            m_prefix = item.name.left(first + 1);
            const QString rest = item.name.mid(first + 1);
            const int second = int(rest.indexOf(QLatin1Char('_')));
            if (second >= 0) {
                m_prefix += rest.left(second + 1);
                m_version = rest.left(second);
            }
            break;
        }
        if (m_version.isEmpty()) return noVersionMessage();
        if (m_version != m_dbVersion) return wrongVersionMessage(m_version, m_dbVersion);
        QVector<int> wanted;
        qint64 bytes = 0;
        for (const QString& file : tableFiles()) {
            const QString table = tableName(file);
            const int index = byName.value((m_prefix + table + QStringLiteral(".adt")).toLower(), -1);
            if (index < 0) return missingTableMessage(table);
            wanted << index;
            bytes += items.at(index).size;
        }
        const QStorageInfo storage(m_dataDir);
        if (storage.isValid() && storage.bytesAvailable() >= 0 && bytes * 2 > storage.bytesAvailable())
            return QStringLiteral("The backup ZIP file \"%1\" cannot be restored: its tables need %2 MB, more than "
                                  "the disk of the data folder has free. Nothing was restored.")
                .arg(shown)
                .arg(bytes * 2 / (1 << 20) + 1);
        // Extracted under names of our own, whatever the archive calls its items; the largest items
        // go to two readers of their own that work side by side.
        if (progress) progress(QStringLiteral("Unzipping the files ..."));
        const QString own = tempPrefix(m_dbVersion);
        const QDir dir(m_dataDir);
        QVector<int> order(wanted.size());
        for (int i = 0; i < wanted.size(); ++i) {
            order[i] = i;
            m_written << dir.filePath(own + tableName(tableFiles().at(i)) + QStringLiteral(".adt"));
        }
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return items.at(wanted.at(a)).size > items.at(wanted.at(b)).size; });
        QVector<int> halves[2];
        qint64 load[2] = {0, 0};
        for (const int i : order) {
            const int side = load[0] <= load[1] ? 0 : 1;
            halves[side] << i;
            load[side] += items.at(wanted.at(i)).size;
        }
        auto extractAll = [this, &wanted](const QVector<int>& which) {
            ziparchive::Reader own(m_archive);
            for (const int i : which)
                own.extract(wanted.at(i), m_written.at(i), m_password, kMaxItemBytes);
        };
        auto other = std::async(std::launch::async, extractAll, halves[1]);
        try {
            extractAll(halves[0]);
        } catch (...) {
            other.wait();
            throw;
        }
        other.get();
    } catch (const ziparchive::ZipError& e) {
        cleanUp();
        m_prefix.clear();
        m_version.clear();
        if (e.kind() == ziparchive::ZipError::Kind::WrongPassword)
            return QStringLiteral("The backup ZIP file \"%1\" cannot be opened with the backup password. Nothing "
                                  "was restored.")
                .arg(shown);
        return e.message() + QStringLiteral(" Nothing was restored.");
    }
    return QString();
}

void Restore::apply(db::Connection& conn, const Progress& progress) {
    if (m_written.size() != tableFiles().size())
        throw db::DbError(QStringLiteral("The backup ZIP file has not been extracted."));
    FolderLock lock(m_dataDir);
    lock.lockForWork();
    // Whatever an earlier restore left is finished or removed first.
    finishSwitch(m_dataDir);
    const QDir dir(m_dataDir);
    QStringList built;
    try {
        // Two tables are built at a time, each on a handle of its own.
        std::deque<std::future<void>> running;
        auto waitForOne = [&running] {
            std::future<void> oldest = std::move(running.front());
            running.pop_front();
            oldest.get(); // raises what the build raised
        };
        try {
            for (int i = 0; i < tableFiles().size(); ++i) {
                const QString& file = tableFiles().at(i);
                if (running.size() >= 2) waitForOne();
                if (progress) progress(QStringLiteral("Restoring ") + tableName(file) + QStringLiteral(" file ..."));
                const QString target = dir.filePath(file) + kNewSuffix;
                QFile::remove(target);
                built << target;
                running.push_back(std::async(std::launch::async, buildTable, std::cref(*schema::find(file)),
                                             m_written.at(i), target));
            }
            while (!running.empty())
                waitForOne();
        } catch (...) {
            for (auto& build : running)
                build.wait();
            throw;
        }
        // Every live table exclusively: nobody else may be at work in them while they are replaced.
        std::vector<std::unique_ptr<db::Table>> held;
        for (const QString& file : tableFiles()) {
            if (!QFileInfo(dir.filePath(file)).isFile()) continue;
            auto t = std::make_unique<db::Table>(&conn);
            t->setTableName(file);
            t->setExclusive(true);
            t->open();
            held.push_back(std::move(t));
        }
        conn.releaseIdleHandles(); // and no handle kept open for reuse on the files being replaced
#ifdef Q_OS_WIN
        held.clear(); // an open file cannot be renamed there
#endif
        syncToDisk(m_dataDir);
        switchTables(m_dataDir, tableFiles());
    } catch (const std::runtime_error& e) {
        if (!QFileInfo::exists(dir.filePath(kSwitchJournal))) {
            // Before the journal: nothing of the live data changed.
            for (const QString& path : std::as_const(built))
                QFile::remove(path);
        } else {
            // After it the new data counts: finished now if it can be, else at the next start.
            try {
                finishSwitch(m_dataDir);
            } catch (const std::exception&) {
            }
        }
        if (dynamic_cast<const db::DbError*>(&e)) throw;
        throw db::DbError(QString::fromStdString(e.what()));
    }
}

} // namespace backup

/*
 * Backs the data folder up into one password-protected zip file and supplies the shared pieces
 * that restoring uses too: the ordered list of table files, table names, the archive password and
 * the temporary-file prefix. backUp holds the folder lock for work, copies each table in
 * tableFiles() order into a prefixed temporary file, zips the copies and deletes them whether the
 * zip succeeded or not. writeLastBackupRow and the two message functions are called by the window
 * or command line once the backup or restore has finished.
 */
#include "maint/backup/BackupRestore.h"

#include "common/Routines.h"
#include "common/Schema.h"
#include "common/SettingsRows.h"
#include "maint/backup/RestoreSwitch.h"
#include "platform/db/Db.h"
#include "platform/os/Settings.h"
#include "platform/zip/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace backup {

namespace {

// Built-in archive password; the setting ArchivePassword replaces it.
const QString kBuiltInArchivePassword = QStringLiteral("g7osmpl8r7nazfltbkl1au6qfjxqrwndwwy8hddmn78n");

// Copies a live table file into a new file, as one consistent picture of it: SQLite's VACUUM INTO
// inside a read transaction, so writes of other users either are in the copy whole or not at all.
void copyTableFile(const db::Connection& conn, const QString& fileName, const QString& copyPath) {
    const QString live = conn.filePath(fileName);
    // A missing file that the schema knows is created empty; one the schema does not know falls
    // through, and the read-only open below fails with Kind::General.
    if (!QFileInfo(live).isFile()) {
        // A staging table the data folder lacks is backed up empty.
        if (const db::TableDef* def = schema::find(fileName)) {
            db::createTableFile(copyPath, *def);
            return;
        }
    }
    sqlite3* h = nullptr;
    // Every failure closes the handle (a null handle is harmless to sqlite3_close_v2), deletes any
    // partial copy and throws, so no step after a fail() call runs.
    auto fail = [&](const QString& detail, db::DbError::Kind kind) {
        sqlite3_close_v2(h);
        QFile::remove(copyPath);
        throw db::DbError(QStringLiteral("The table file \"%1\" cannot be copied: %2")
                              .arg(QDir::toNativeSeparators(live), detail),
                          kind, fileName);
    };
    if (sqlite3_open_v2(QFile::encodeName(live).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(h ? sqlite3_errmsg(h) : "out of memory"), db::DbError::Kind::General);
    // Waits for other writers up to the connection's own busy timeout before SQLite reports BUSY.
    sqlite3_busy_timeout(h, conn.busyTimeoutMs());
    sqlite3_stmt* s = nullptr;
    // The target path is bound as a parameter, so quotes or other odd characters in it need no
    // escaping.
    if (sqlite3_prepare_v2(h, "VACUUM INTO ?", -1, &s, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(h)), db::DbError::Kind::Damaged);
    const QByteArray target = copyPath.toUtf8();
    sqlite3_bind_text(s, 1, target.constData(), int(target.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(s);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) {
        // Masking drops the extended part of the code: SQLITE_BUSY_SNAPSHOT (517) & 0xff gives 5,
        // SQLITE_BUSY, so it is reported as InUse, not Damaged.
        const bool busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
        fail(busy ? QStringLiteral("another program holds it.") : QString::fromUtf8(sqlite3_errmsg(h)),
             busy ? db::DbError::Kind::InUse : db::DbError::Kind::Damaged);
    }
    sqlite3_close_v2(h);
}

} // namespace

// Built once on first call; backUp and Restore both walk it, and Restore pairs its extracted files
// with it by index.
const QStringList& tableFiles() {
    static const QStringList files = {schema::kCarriersFile,  schema::kConsFile,      schema::kDefaultsFile,
                                      schema::kDetailFile,    schema::kEquipFile,     schema::kLadingFile,
                                      schema::kLadLUFile,     schema::kOriginsFile,   schema::kPathFile,
                                      schema::kReportFile,    schema::kRptLabelsFile, schema::kRptSummaryFile,
                                      schema::kShipperFile};
    return files;
}

// Only the last suffix goes: "Carriers.adt" gives "Carriers", "a.b.adt" gives "a.b".
QString tableName(const QString& fileName) { return QFileInfo(fileName).completeBaseName(); }

// A missing settings key and an empty value both fall back to the built-in password.
QString archivePassword() {
    const auto key = os::Settings::openExisting();
    const QString value = key ? key->readString(kArchivePasswordValue) : QString();
    return value.isEmpty() ? kBuiltInArchivePassword : value;
}

// The version sits between the first and second "_", where Restore::extract looks for it.
QString tempPrefix(const QString& dbVersionText, const QDateTime& at) {
    return AddTimeStamp(kTempStem, at) + QLatin1Char('_') + dbVersionText + QLatin1Char('_');
}

void deleteFilesStartingWith(const QString& dataDir, const QString& text) {
    // Every name starts with an empty text, so without this guard the whole data folder would be
    // deleted.
    if (text.isEmpty()) return;
    const QDir dir(dataDir);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.startsWith(text)) QFile::remove(dir.filePath(name));
}

void backUp(db::Connection& conn, const QString& dbVersionText, const QString& archivePath,
            const Progress& progress) {
    const auto tell = [&](const QString& text) {
        if (progress) progress(text);
    };
    const QString dataDir = conn.connectPath();
    FolderLock lock(dataDir);
    lock.lockForWork();
    // Computed once, so both clean-ups delete exactly this run's copies and nothing of another
    // run.
    const QString prefix = tempPrefix(dbVersionText);
    const QDir dir(dataDir);
    QStringList copies;
    try {
        tell(QStringLiteral("Exporting data ..."));
        for (const QString& file : tableFiles()) {
            const QString table = tableName(file);
            tell(QStringLiteral("Exporting ") + table + QStringLiteral(" ..."));
            const QString copy = dir.filePath(prefix + table + QStringLiteral(".adt"));
            copyTableFile(conn, file, copy);
            copies << copy;
        }
        tell(QStringLiteral("Creating ZIP file ..."));
        ziparchive::writeArchive(archivePath, copies, archivePassword());
    } catch (...) {
        deleteFilesStartingWith(dataDir, prefix);
        throw;
    }
    tell(QStringLiteral("Deleting temp files ..."));
    deleteFilesStartingWith(dataDir, prefix);
}

void writeLastBackupRow(db::Table& pathTab, const QString& archivePath, const QDateTime& at) {
    const QFileInfo info(archivePath);
    QString folder = QDir::toNativeSeparators(info.absolutePath());
    // Chops trailing separators but keeps a one-character root such as "/".
    while (folder.size() > 1 && folder.endsWith(QDir::separator()))
        folder.chop(1);
    if (!PathWrite(schema::settings::kUser, schema::settings::kBackup, folder, pathTab, at, info.fileName()))
        throw db::DbError(QStringLiteral("The last backup could not be written into the settings table."));
}

QString exportedMessage(const QString& archivePath) {
    return QStringLiteral("Waybrook Lite has been exported to file \"") + QDir::toNativeSeparators(archivePath) +
           QStringLiteral("\"");
}

QString restoredMessage() { return QStringLiteral("Data successfully restored."); }

} // namespace backup

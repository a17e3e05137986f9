// Backing the data folder up into one password-protected zip file and restoring it from one.
// No widgets: the backup window and the program's command line run the same steps and show the
// same messages.
//
// Backup: each table (every one but Control) is copied into a temporary table file in the data
// folder named prefix + table + ".adt", the prefix being "DezaRiravo" + "MMDDYYYYHHMMSSZZZ" + "_"
// + data version + "_"; the copies go into the archive under their bare names, AES-256 with the
// archive password; the copies are deleted. An archive already at the chosen place is replaced
// only once the new one is complete.
//
// Restore: the archive is outside input. Its items are listed and checked before anything is
// written; only the thirteen expected table copies are extracted, into the data folder. Each
// copy is opened with SQLite's defensive settings and only the fields of its table's definition
// are read into a new table file. Then the new files replace the live ones all at once (see
// RestoreSwitch.h): a crash at any moment leaves the old data or the new.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
class Table;
} // namespace db

namespace backup {

// The table files backed up and restored, in their order (Control.adt is never among them).
const QStringList& tableFiles();
// The table name of a table file ("Carriers.adt" -> "Carriers").
QString tableName(const QString& fileName);

// The archive password: the setting ArchivePassword of the program's settings key, else the
// built-in one (44 lower-case letters and digits).
inline const QString kArchivePasswordValue = QStringLiteral("ArchivePassword");
QString archivePassword();

// The leading text of every temporary file of a backup or restore in the data folder.
inline const QString kTempStem = QStringLiteral("DezaRiravo");
// "DezaRiravo" + "MMDDYYYYHHMMSSZZZ" + "_" + version + "_".
QString tempPrefix(const QString& dbVersionText, const QDateTime& at = QDateTime::currentDateTime());
// Deletes every file of the data folder whose name begins with text.
void deleteFilesStartingWith(const QString& dataDir, const QString& text);

// Proposed name of a new archive.
inline const QString kDefaultArchiveName = QStringLiteral("WaybLiteBackup.zip");

// Tells the caller what runs now ("Exporting Carriers ..."), so it can show it and repaint.
using Progress = std::function<void(const QString& message)>;

// Backs the data folder of conn up into archivePath. Raises db::DbError or ziparchive::ZipError
// on failure; the temporary copies are deleted either way, and an archive that was at that place
// is left as it was.
void backUp(db::Connection& conn, const QString& dbVersionText, const QString& archivePath,
            const Progress& progress = {});

// Writes the last-backup row: folder (without trailing separator), file name and time.
void writeLastBackupRow(db::Table& pathTab, const QString& archivePath, const QDateTime& at);

// "Waybrook Lite has been exported to file "<archive>""
QString exportedMessage(const QString& archivePath);
// "Data successfully restored."
QString restoredMessage();

class Restore {
public:
    // dataDir: the live data folder; dbVersionText: the version of its data ("2.30").
    Restore(const QString& dataDir, const QString& dbVersionText, const QString& archivePath,
            const QString& password = archivePassword());
    ~Restore();
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

    // Lists the archive, finds its prefix and version, checks the version and that every table
    // copy is there, and extracts the copies into the data folder. Returns the message to show
    // when the archive cannot be restored (nothing of the live data changed), empty when it is good.
    QString extract(const Progress& progress = {});

    // After a good extract(): builds every table anew from its copy, then switches the new tables in
    // for the live ones all at once. Each live table is opened exclusively on conn first (a table
    // held by another user stops the restore before anything changed). Raises db::DbError on
    // failure, leaving the live data as it was.
    void apply(db::Connection& conn, const Progress& progress = {});

    // Deletes every temporary file of this restore (the extracted copies and half-built tables).
    // Also done by the destructor.
    void cleanUp();

    QString archivePrefix() const { return m_prefix; }  // "DezaRiravo..._2.30_", empty before
    QString archiveVersion() const { return m_version; } // "2.30", empty before

private:
    QString m_dataDir;
    QString m_dbVersion;
    QString m_archive;
    QString m_password;
    QString m_prefix;
    QString m_version;
    QStringList m_written; // files this restore made in the data folder
};

// The messages of a restore refused.
QString noVersionMessage();
QString wrongVersionMessage(const QString& archiveVersion, const QString& dbVersionText);
QString missingTableMessage(const QString& table);

} // namespace backup

// Switching restored tables in for the live ones so that the data folder always holds either
// the old data or the new, whatever moment a crash, kill or power loss strikes.
//
// The new tables are built completely, under the name of their live file + ".restore-new", and
// are on disk before the switch begins. The switch then:
//   1. writes the journal RestoreSwitch.journal (first under a temporary name, on disk, then
//      renamed): from now on the new data counts;
//   2. for each table: renames the live file to + ".restore-old", then the new file to the live name;
//   3. deletes the old files;
//   4. deletes the journal, last.
// Every step is repeated safely. A journal found later (at start-up) is completed from wherever
// it stopped; new files found without a journal are half-built and are deleted, leaving the old
// data. The folder lock keeps a start-up of another user of the folder from doing this while a
// backup or restore is still at work.
#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>

#include <memory>

namespace backup {

inline const QString kSwitchJournal = QStringLiteral("RestoreSwitch.journal");
inline const QString kNewSuffix = QStringLiteral(".restore-new");
inline const QString kOldSuffix = QStringLiteral(".restore-old");
inline const QString kFolderLock = QStringLiteral("WaybrookBackup.lock");

// Held while a backup or restore works in a data folder (a lock left by a program that was
// killed is taken over).
class FolderLock {
public:
    explicit FolderLock(const QString& dataDir);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Takes the lock without waiting; false when another program holds it.
    bool tryLock();
    // Takes the lock for a backup or restore; raises db::DbError (Kind::InUse when another program
    // holds it) with the message to show.
    void lockForWork();

private:
    QLockFile m_lock;
};

// Switches the new files (file + ".restore-new", complete and on disk) in for the live files
// (names in the data folder). Raises std::runtime_error when a file operation fails before the
// journal is written (nothing changed then); after that, what is left is finished by
// finishSwitch() at the next start.
void switchTables(const QString& dataDir, const QStringList& files);

// The steps of a switch, one at a time, for tests that stop it between two steps: switchTables
// is writeJournal(), then every renameStep(), then finishSwitch().
void writeJournal(const QString& dataDir, const QStringList& files);
int renameStepCount(const QStringList& files);
void renameStep(const QString& dataDir, const QStringList& files, int step);

// Completes a switch whose journal is there (true when there was one). Raises std::runtime_error
// when a file cannot be renamed or deleted.
bool finishSwitch(const QString& dataDir);

// Run at start-up before the data folder is used: unless another program holds the folder lock,
// completes an interrupted switch and deletes what an interrupted backup or restore left (half-built
// tables, temporary copies). Returns a message when it failed; empty otherwise.
QString recoverDataFolder(const QString& dataDir);

// Writes a file's data, or a folder's entries, through to the disk.
bool syncToDisk(const QString& path);

} // namespace backup

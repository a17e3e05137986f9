#include "maint/backup/RestoreSwitch.h"

#include "maint/backup/BackupRestore.h"
#include "platform/db/DbTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QThread>

#include <sqlite3.h>

#include <stdexcept>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace backup {

namespace {

const QByteArray kJournalHeader = QByteArrayLiteral("WaybrookRestoreSwitch 1");

[[noreturn]] void failFile(const QString& what, const QString& path) {
    throw std::runtime_error(QStringLiteral("%1 \"%2\".").arg(what, QDir::toNativeSeparators(path)).toStdString());
}

bool exists(const QString& path) { return QFileInfo::exists(path); }

void removeFile(const QString& path) {
    if (exists(path) && !QFile::remove(path)) failFile(QStringLiteral("Cannot delete the file"), path);
}

void renameFile(const QString& from, const QString& to) {
    if (!QFile::rename(from, to)) failFile(QStringLiteral("Cannot rename the file"), from);
}

// The table files a journal names; only files of the backed-up tables are taken.
QStringList readJournal(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) failFile(QStringLiteral("Cannot read the file"), path);
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.value(0).trimmed() != kJournalHeader) return {};
    QStringList files;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString name = QString::fromUtf8(lines.at(i).trimmed());
        if (tableFiles().contains(name)) files << name;
    }
    return files;
}

// A rollback journal that a killed program left beside a table file: a hot one is rolled back
// when SQLite first reads the file; one that never became hot (cut off while it was being
// written) would stay until the next write. With the file's write lock held nobody else has a
// journal in flight, so what is left then is removed.
void settleJournal(const QString& tablePath) {
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(tablePath).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        sqlite3_exec(h, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
        QFile::remove(tablePath + QStringLiteral("-journal"));
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(h);
}

} // namespace

bool syncToDisk(const QString& path) {
#ifdef Q_OS_WIN
    QFile f(path);
    if (QFileInfo(path).isDir() || !f.open(QIODevice::ReadWrite)) return true;
    return f.flush();
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#endif
}

FolderLock::FolderLock(const QString& dataDir) : m_lock(QDir(dataDir).filePath(kFolderLock)) {
    m_lock.setStaleLockTime(0); // only a lock whose program is gone is taken over
}

FolderLock::~FolderLock() = default;

bool FolderLock::tryLock() {
    if (m_lock.tryLock(0)) return true;
    if (m_lock.error() != QLockFile::LockFailedError) return false;
    // A program killed while it made the lock file leaves it without an owner written in it: once
    // it stays so for a moment (an owner at work writes it at once), it is taken over unless a
    // program still holds it open locked.
    qint64 pid = 0;
    QString host, app;
    if (m_lock.getLockInfo(&pid, &host, &app)) return false;
    QThread::msleep(20);
    if (m_lock.getLockInfo(&pid, &host, &app) || !m_lock.removeStaleLockFile()) return false;
    return m_lock.tryLock(0);
}

void FolderLock::lockForWork() {
    if (tryLock()) return;
    if (m_lock.error() == QLockFile::LockFailedError)
        throw db::DbError(QStringLiteral("Another backup or restore of this data folder is running. Please try "
                                         "again when it has finished."),
                          db::DbError::Kind::InUse);
    throw db::DbError(QStringLiteral("The data folder \"%1\" cannot be written: a backup or restore needs to write "
                                     "its temporary files there.")
                          .arg(QDir::toNativeSeparators(QFileInfo(m_lock.fileName()).absolutePath())));
}

void writeJournal(const QString& dataDir, const QStringList& files) {
    const QDir dir(dataDir);
    QSaveFile journal(dir.filePath(kSwitchJournal));
    if (!journal.open(QIODevice::WriteOnly)) failFile(QStringLiteral("Cannot write the file"), journal.fileName());
    journal.write(kJournalHeader + '\n');
    for (const QString& file : files)
        journal.write(file.toUtf8() + '\n');
    // QSaveFile writes a temporary file, flushes it to disk and renames it.
    if (!journal.commit()) failFile(QStringLiteral("Cannot write the file"), journal.fileName());
    syncToDisk(dataDir);
}

int renameStepCount(const QStringList& files) { return int(files.size()) * 2; }

void renameStep(const QString& dataDir, const QStringList& files, int step) {
    const QDir dir(dataDir);
    const QString live = dir.filePath(files.at(step / 2));
    const QString fresh = live + kNewSuffix;
    const QString old = live + kOldSuffix;
    if (!exists(fresh)) return; // this table is switched already
    if (step % 2 == 0) {
        if (exists(live)) {
            removeFile(old);
            renameFile(live, old);
        }
    } else {
        if (exists(live)) { // a step that came before it did not run yet
            removeFile(old);
            renameFile(live, old);
        }
        renameFile(fresh, live);
    }
}

bool finishSwitch(const QString& dataDir) {
    const QDir dir(dataDir);
    const QString journal = dir.filePath(kSwitchJournal);
    if (!exists(journal)) return false;
    const QStringList files = readJournal(journal);
    for (int step = 0; step < renameStepCount(files); ++step)
        renameStep(dataDir, files, step);
    syncToDisk(dataDir);
    for (const QString& file : files)
        removeFile(dir.filePath(file) + kOldSuffix);
    syncToDisk(dataDir);
    removeFile(journal);
    syncToDisk(dataDir);
    return true;
}

void switchTables(const QString& dataDir, const QStringList& files) {
    writeJournal(dataDir, files);
    for (int step = 0; step < renameStepCount(files); ++step)
        renameStep(dataDir, files, step);
    finishSwitch(dataDir);
}

QString recoverDataFolder(const QString& dataDir) {
    const QDir dir(dataDir);
    if (dataDir.isEmpty() || !dir.exists()) return QString();
    const bool pending = exists(dir.filePath(kSwitchJournal));
    const QStringList patterns = {kTempStem + QLatin1Char('*'), QLatin1Char('*') + kNewSuffix + QLatin1Char('*'),
                                  QLatin1Char('*') + kOldSuffix + QLatin1Char('*'), kSwitchJournal + QStringLiteral(".*")};
    const auto filters = QDir::Files | QDir::Hidden | QDir::System;
    // A lock file left by a program that was killed is taken over and removed below.
    const QStringList journals = dir.entryList({QStringLiteral("*-journal")}, filters);
    if (!pending && journals.isEmpty() && dir.entryList(patterns + QStringList{kFolderLock}, filters).isEmpty())
        return QString();
    FolderLock lock(dataDir);
    if (!lock.tryLock()) return QString(); // a backup or restore is at work right now
    try {
        finishSwitch(dataDir);
        // Without a journal, new tables are half-built: the old data stays.
        for (const QString& name : dir.entryList(patterns, filters))
            removeFile(dir.filePath(name));
        for (const QString& journal : journals) {
            const QString table = journal.chopped(int(QStringLiteral("-journal").size()));
            if (tableFiles().contains(table) && QFileInfo(dir.filePath(table)).isFile()) settleJournal(dir.filePath(table));
        }
        syncToDisk(dataDir);
    } catch (const std::exception& e) {
        return QStringLiteral("An interrupted restore of the data folder \"%1\" could not be completed: %2")
            .arg(QDir::toNativeSeparators(dataDir), QString::fromStdString(e.what()));
    }
    return QString();
}

} // namespace backup

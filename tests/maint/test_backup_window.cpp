// The backup window as the clerk uses it: the last backup, Backup with its save dialog, Restore
// with its two questions and the retry of a file that is not there.
#include "../backup/BackupFixture.h"
#include "ScriptedDialogs.h"

#include "common/Routines.h"
#include "maint/BackupWindow.h"

#include <QLabel>

namespace {

// Context is a static member of TFormBackup, so its value outlives each window and each test; the
// constructor sets folder and version afresh, which undoes the 2.40 set by the version test.
class BackupWindowTest : public BackupTest {
protected:
    BackupWindowTest() {
        TFormBackup::Context.DataDir.set(dataDir);
        TFormBackup::Context.DbVersionText.set(QStringLiteral("2.30"));
    }
    // FormActivate is called directly on a window that is never shown; with first activation set,
    // it loads the last-backup labels and creates the last-backup row when there is none.
    void open(TFormBackup& w) {
        w.useConnection(&conn);
        w.setFirstActivation(true);
        w.FormActivate();
    }
    ScriptedDialogs dialogs;
};

TEST_F(BackupWindowTest, AFirstBackupProposesTheDefaultNameInTheDataFolderAndIsShownAfterwards) {
    TFormBackup w;
    open(w);
    EXPECT_EQ(w.LblBackupDate->text(), QStringLiteral("* Never *"));
    EXPECT_TRUE(w.LblBackupDest->text().isEmpty());
    EXPECT_TRUE(w.LblBackupFileName->text().isEmpty());

    // Each entry of files answers one file dialog in turn; an empty string acts as a cancelled
    // dialog, which still counts as one call.
    dialogs.files = {QString()}; // cancelled
    w.SBBackupClick();
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls.first().text, QStringLiteral("Name for Backup ZIP File"));
    EXPECT_EQ(dialogs.calls.first().dir, QDir(dataDir).filePath(QStringLiteral("WaybLiteBackup.zip")));
    dialogs.calls.clear();

    // A name without an extension gets ".ZIP"; the archive may lie outside the data folder.
    QDir().mkpath(path(QStringLiteral("elsewhere")));
    // The name has no extension, so the window adds ".ZIP" and the labels and the BACKUP row show
    // "nightly.ZIP".
    dialogs.files = {path(QStringLiteral("elsewhere/nightly"))};
    w.SBBackupClick();
    const QString archive = path(QStringLiteral("elsewhere/nightly.ZIP"));
    EXPECT_EQ(dialogs.informations(),
              QStringList{QStringLiteral("Waybrook Lite has been exported to file \"") + archive + QStringLiteral("\"")});
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_EQ(w.LblBackupDate->text(), DateToText(QStringLiteral("mm/dd/yyyy"), QDate::currentDate()));
    EXPECT_EQ(w.LblBackupDest->text(), path(QStringLiteral("elsewhere")));
    EXPECT_EQ(w.LblBackupFileName->text(), QStringLiteral("nightly.ZIP"));
    EXPECT_EQ(fieldOf(schema::kPathFile, "Path_ReportLink", QStringLiteral("BACKUP"), "Path_FileName"),
              QStringLiteral("nightly.ZIP"));
    // No temporary or partial files may stay behind in the data folder.
    EXPECT_TRUE(strayFiles(dataDir).isEmpty());
    EXPECT_TRUE(w.LblMsg->text().isEmpty());
    dialogs.calls.clear();

    // The next backup starts from the last one.
    dialogs.files = {QString()};
    w.SBBackupClick();
    // The next save dialog opens on the archive of the last backup, not on the default name.
    EXPECT_EQ(dialogs.calls.first().dir, archive);
}

TEST_F(BackupWindowTest, RestoreAsksTwiceRetriesAMissingFileAndReplacesTheDataOnlyOnYes) {
    fill(QStringLiteral("OLD"));
    TFormBackup w;
    open(w); // creates the empty last-backup row
    const QString before = dataFingerprint(dataDir);
    const QString archive = path(QStringLiteral("WaybLiteBackup.zip"));
    dialogs.files = {archive};
    w.SBBackupClick();
    dialogs.calls.clear();
    fill(QStringLiteral("NEW"));
    const QString changed = dataFingerprint(dataDir);

    const QString missing = path(QStringLiteral("nope.zip"));
    const QString warning = QStringLiteral("WARNING! Restoring will replace ALL data. Proceed?");
    const QString good = QStringLiteral("The backup file is good. Proceeding will completely replace your existing data "
                                        "with the data from the backup file. ARE YOU SURE?");
    // Answers are used in order: Yes to the warning, Yes to retry after the missing file, and No
    // to the final question, so nothing is restored. The five calls are the warning, a file
    // dialog, the missing-file question, a second file dialog and the final question.
    dialogs.answers = {ui::Dialogs::Answer::Yes, ui::Dialogs::Answer::Yes, ui::Dialogs::Answer::No};
    dialogs.files = {missing, archive};
    w.SBRestoreClick();
    EXPECT_EQ(dialogs.confirmations(),
              (QStringList{warning, QStringLiteral("File \"") + missing + QStringLiteral("\" does not exist."), good}));
    EXPECT_EQ(dialogs.calls.at(1).text, QStringLiteral("Locate Backup File"));
    // The file dialog opens on the archive of the last backup.
    EXPECT_EQ(dialogs.calls.at(1).dir, archive);
    EXPECT_EQ(dialogs.calls.size(), 5);
    dialogs.calls.clear();
    EXPECT_EQ(dataFingerprint(dataDir), changed);
    EXPECT_TRUE(strayFiles(dataDir).isEmpty());

    // Yes to both questions; the four calls are the warning, the file dialog, the final question
    // and the success message.
    dialogs.answers = {ui::Dialogs::Answer::Yes, ui::Dialogs::Answer::Yes};
    dialogs.files = {archive};
    w.SBRestoreClick();
    EXPECT_EQ(dialogs.confirmations(), (QStringList{warning, good}));
    EXPECT_EQ(dialogs.informations(), QStringList{QStringLiteral("Data successfully restored.")});
    EXPECT_EQ(dialogs.calls.size(), 4);
    // Every table as it was when backed up, the settings table before its last-backup row was written.
    EXPECT_EQ(dataFingerprint(dataDir), before);
    EXPECT_TRUE(strayFiles(dataDir).isEmpty());
    EXPECT_TRUE(w.LblMsg->text().isEmpty());
    EXPECT_FALSE(w.busy());
}

TEST_F(BackupWindowTest, AnArchiveOfAnotherVersionIsRefusedAndNothingChanges) {
    fill(QStringLiteral("OLD"));
    TFormBackup w;
    open(w);
    const QString archive = path(QStringLiteral("WaybLiteBackup.zip"));
    dialogs.files = {archive};
    w.SBBackupClick();
    dialogs.calls.clear();
    const auto before = folderBytes(dataDir);
    // The window now expects version 2.40, so the 2.30 archive is refused after the warning and
    // the file dialog: three calls, and every byte in the data folder is unchanged.
    TFormBackup::Context.DbVersionText.set(QStringLiteral("2.40"));
    dialogs.answers = {ui::Dialogs::Answer::Yes};
    dialogs.files = {archive};
    w.SBRestoreClick();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("The backup ZIP file was created with version 2.30 of the "
                                                           "program and must be version 2.40 in order to work properly.")});
    EXPECT_EQ(dialogs.calls.size(), 3);
    EXPECT_TRUE(folderBytes(dataDir) == before);
    EXPECT_FALSE(w.busy());
}

} // namespace

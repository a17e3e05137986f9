/*
 * Maintenance form that backs up and restores the data files and sends the last backup archive to
 * support. The last-backup labels are filled from the user's backup row in PathTab, and Backup,
 * Restore and Upload all start from those label texts. Backup and Restore close PathTab first;
 * after a backup the row is rewritten and the labels refreshed. A successful upload records the
 * remote name in m_uploadedName, which the e-mail link requires, and loadData clears it again.
 */
#include "maint/BackupWindow.h"

#include "common/Routines.h"
#include "common/Schema.h"
#include "common/SettingsRows.h"
#include "maint/backup/BackupRestore.h"
#include "maint/backup/SupportUpload.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kZipFilter = QStringLiteral("ZIP Files (*.ZIP *.zip);;All Files (*.*)");

QLabel* label(QWidget* parent, const char* name, const QString& text = QString()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Every command button gets the same minimum size and its hint through TMaintForm::setHint.
QToolButton* commandButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setMinimumSize(120, 32);
    TMaintForm::setHint(b, hint);
    return b;
}

// An empty folder stays empty and a folder that already ends in a separator is kept; otherwise the
// native separator is appended, so "D:/Backups" plus a file name joins correctly.
QString withSeparator(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) || folder.endsWith(QDir::separator())
               ? folder
               : folder + QDir::separator();
}

} // namespace

TFormBackup::TFormBackup(QWidget* parent)
    : TMaintForm(QStringLiteral("FormBackup"), tr("Waybrook Lite Backup / Restore"), 150, false, parent) {
    // The work tables start without a connection; bindDataSets attaches them once the form's
    // connection is known.
    WorkTab = new db::Table(nullptr, this);
    WorkTab->setObjectName(QStringLiteral("WorkTab"));
    WorkTab2 = new db::Table(nullptr, this);
    WorkTab2->setObjectName(QStringLiteral("WorkTab2"));

    // Left: the last backup and the two commands.
    auto* left = new QGroupBox(tr("Last Backup"), body());
    left->setObjectName(QStringLiteral("PnlBackup"));
    LblBackupDate = label(left, "LblBackupDate");
    LblBackupDest = label(left, "LblBackupDest");
    LblBackupFileName = label(left, "LblBackupFileName");
    // Destination and file name can be long paths, so they wrap and can be selected for copying.
    for (QLabel* l : {LblBackupDest, LblBackupFileName}) {
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setWordWrap(true);
    }
    auto* form = new QFormLayout;
    form->addRow(tr("When"), LblBackupDate);
    form->addRow(tr("Destination"), LblBackupDest);
    form->addRow(tr("File Name"), LblBackupFileName);
    SBBackup = commandButton(left, "SBBackup", tr("Backup"), tr("Back up the files"));
    SBRestore = commandButton(left, "SBRestore", tr("Restore"), tr("Restore the files"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SBBackup);
    buttons->addWidget(SBRestore);
    buttons->addStretch(1);
    LblMsg = label(left, "LblMsg");
    LblMsg->setWordWrap(true);
    // Progress messages are drawn in green.
    QPalette green = LblMsg->palette();
    green.setColor(QPalette::WindowText, QColor(0, 128, 0));
    LblMsg->setPalette(green);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->addLayout(form);
    leftLayout->addSpacing(12);
    leftLayout->addLayout(buttons);
    leftLayout->addWidget(LblMsg);
    leftLayout->addStretch(1);

    // Right: sending the last backup to support.
    auto* right = new QGroupBox(tr("Send Backup File To Support"), body());
    right->setObjectName(QStringLiteral("PnlUpload"));
    auto text = [&](const QString& t) {
        auto* l = new QLabel(t, right);
        l->setWordWrap(true);
        return l;
    };
    EFName = new QLineEdit(right);
    EFName->setObjectName(QStringLiteral("EFName"));
    SBUpload = commandButton(right, "SBUpload", tr("Upload Backup File "), tr("Send the last backup to support"));
    LblEmailSupport = label(right, "LblEmailSupport");
    // The text is HTML-escaped before it goes into the anchor; clicking the link raises
    // linkActivated, which calls LblEmailSupportClick.
    LblEmailSupport->setText(QStringLiteral("<a href=\"#\" style=\"color:blue;\">%1</a>")
                                 .arg(tr("Finally, click on this to send an e-mail to Support, telling them the "
                                         "problem.")
                                          .toHtmlEscaped()));
    LblEmailSupport->setWordWrap(true);
    LblEmailSupport->setCursor(Qt::PointingHandCursor);
    LBDirList = new QListWidget(right);
    LBDirList->setObjectName(QStringLiteral("LBDirList"));
    // Kept hidden; SBUploadClick fills it with the listing the upload returns.
    LBDirList->hide();
    auto* name = new QFormLayout;
    name->addRow(tr("Your Name"), EFName);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->addWidget(text(tr("Backup files may be transmitted via Internet to Brindlecot, Inc. in order to help "
                                   "resolve problems.")));
    rightLayout->addWidget(text(tr("You must allow this program to transmit through your firewall.")));
    rightLayout->addLayout(name);
    rightLayout->addWidget(text(tr("To send, enter your name in the above field. Please enter letters only.")));
    rightLayout->addWidget(text(tr("Then, click the Upload button below and wait for the transmission to complete.")));
    rightLayout->addWidget(SBUpload, 0, Qt::AlignLeft);
    rightLayout->addWidget(LblEmailSupport);
    rightLayout->addWidget(LBDirList);
    rightLayout->addStretch(1);

    auto* layout = new QHBoxLayout(body());
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);

    connect(SBBackup, &QToolButton::clicked, this, &TFormBackup::SBBackupClick);
    connect(SBRestore, &QToolButton::clicked, this, &TFormBackup::SBRestoreClick);
    connect(SBUpload, &QToolButton::clicked, this, &TFormBackup::SBUploadClick);
    connect(LblEmailSupport, &QLabel::linkActivated, this, &TFormBackup::LblEmailSupportClick);
}

// The base binding runs first, then both work tables and Qy1 are attached to the same connection.
void TFormBackup::bindDataSets() {
    TMaintForm::bindDataSets();
    WorkTab->setConnection(connection());
    WorkTab2->setConnection(connection());
    Qy1.setConnection(connection());
}

// The connection's path is preferred; the context's data folder is used only when there is no
// connection or its path is empty.
QString TFormBackup::dataDir() const {
    return connection() && !connection()->connectPath().isEmpty() ? connection()->connectPath()
                                                                   : Context.DataDir.get();
}

// The backup row is read, or created for the user, and shown; the name and the uploaded name are
// cleared, so the e-mail link refuses until a new upload succeeds.
void TFormBackup::loadData() {
    LblMsg->clear();
    TMaintForm::loadData();
    PathReadOrCreate(schema::settings::kUser, schema::settings::kBackup, QString(), *PathTab, true, QDateTime(),
                     QString());
    showLastBackup();
    // PathTab stays open until a command starts: Backup and Restore close it first.
    EFName->clear();
    m_uploadedName.clear();
}

void TFormBackup::showLastBackup() {
    const QDateTime when = PathTab->asDateTime(QStringLiteral("Path_RunDate"));
    // A zero date means no backup has been made yet and shows "* Never *".
    LblBackupDate->setText(DateIsZero(when) ? tr("* Never *") : DateToText(QStringLiteral("mm/dd/yyyy"), when));
    LblBackupDest->setText(PathTab->asString(QStringLiteral("Path_Path")));
    LblBackupFileName->setText(PathTab->asString(QStringLiteral("Path_FileName")));
}

void TFormBackup::showMsg(const QString& text) {
    LblMsg->setText(text);
    LblMsg->repaint();
    // Pending paint and other events run, but user input is not processed, so messages appear
    // during long synchronous work while clicks are not handled.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormBackup::SBBackupClick() {
    PathTab->close();
    WorkTab->close();
    WorkTab2->close();
    // The last file name and folder are offered again; without them the default archive name and
    // the data folder are used.
    const QString proposed =
        LblBackupFileName->text().isEmpty() ? backup::kDefaultArchiveName : LblBackupFileName->text();
    const QString folder = LblBackupDest->text().isEmpty() ? dataDir() : LblBackupDest->text();
    QString chosen = ui::dialogs().saveFileName(tr("Name for Backup ZIP File"),
                                                QDir(folder).filePath(proposed), kZipFilter);
    // Cancelling the dialog writes nothing and only clears the message.
    if (chosen.isEmpty()) {
        LblMsg->clear();
        return;
    }
    // A name without a suffix gets ".ZIP": "Backup1" becomes "Backup1.ZIP", while "a.zip" stays as
    // typed.
    if (QFileInfo(chosen).suffix().isEmpty()) chosen += QStringLiteral(".ZIP");
    const QString archive = QFileInfo(chosen).absoluteFilePath();
    runHandler([&] {
        DisplayMessage(QString(), true);
        backup::backUp(*connection(), Context.DbVersionText.get(), archive,
                       [this](const QString& text) { showMsg(text); });
        // The last-backup row is written only after backUp returns, so the labels then name the
        // new archive.
        backup::writeLastBackupRow(*PathTab, archive, QDateTime::currentDateTime());
        showLastBackup();
        PathTab->close();
        LblMsg->clear();
        DisplayMessage(QString(), false);
        ui::dialogs().information(backup::exportedMessage(archive));
    });
    // These repeat the handler's closing steps, so they also take effect when the handler's last
    // lines are not reached.
    PathTab->close();
    LblMsg->clear();
    DisplayMessage(QString(), false);
}

void TFormBackup::SBRestoreClick() {
    PathTab->close();
    bool restored = false;
    QString archive;
    // Nothing is asked or opened unless the first warning is answered Yes.
    if (ui::dialogs().confirm(tr("WARNING! Restoring will replace ALL data. Proceed?")) == ui::Dialogs::Answer::Yes) {
        const QString proposed =
            LblBackupFileName->text().isEmpty() ? backup::kDefaultArchiveName : LblBackupFileName->text();
        const QString folder = withSeparator(LblBackupDest->text().isEmpty() ? dataDir() : LblBackupDest->text());
        // The file dialog repeats until the user cancels or picks an existing file; a missing file
        // asks again, and any answer but Yes cancels the restore.
        for (;;) {
            archive = ui::dialogs().openFileName(tr("Locate Backup File"), folder + proposed, kZipFilter);
            if (archive.isEmpty() || QFileInfo(archive).isFile()) break;
            const QString missing = QStringLiteral("File \"") + QDir::toNativeSeparators(archive) +
                                    QStringLiteral("\" does not exist.");
            if (ui::dialogs().confirm(missing) != ui::Dialogs::Answer::Yes) {
                archive.clear();
                break;
            }
        }
    }
    if (!archive.isEmpty()) {
        // The Restore object lives outside the handler, so its clean-up below runs whatever the
        // handler did.
        backup::Restore restore(dataDir(), Context.DbVersionText.get(), archive);
        runHandler([&] {
            DisplayMessage(QString(), true);
            showMsg(tr("Unzipping the files ..."));
            const QString refused = restore.extract();
            // A non-empty refusal text from extract ends the restore with that error; apply is
            // never reached.
            if (!refused.isEmpty()) {
                LblMsg->clear();
                DisplayMessage(QString(), false);
                ui::dialogs().error(refused);
                return;
            }
            showMsg(tr("ARE YOU SURE YOU WANT TO RESTORE?"));
            DisplayMessage(QString(), false);
            // A second confirmation comes only after extract accepted the archive; No returns with
            // restored still false.
            if (ui::dialogs().confirm(tr("The backup file is good. Proceeding will completely replace your existing "
                                         "data with the data from the backup file. ARE YOU SURE?")) !=
                ui::Dialogs::Answer::Yes)
                return;
            DisplayMessage(QString(), true);
            restore.apply(*connection(), [this](const QString& text) { showMsg(text); });
            // Set only after apply returns, so the restored message is shown only for a completed
            // restore.
            restored = true;
        });
        WorkTab->close();
        // The temp-files message is shown only when the restore reports a prefix; cleanUp runs in
        // every case.
        if (!restore.archivePrefix().isEmpty()) showMsg(tr("Deleting temp files ..."));
        restore.cleanUp();
    }
    LblMsg->clear();
    DisplayMessage(QString(), false);
    if (restored) ui::dialogs().information(backup::restoredMessage());
}

void TFormBackup::SBUploadClick() {
    // Cleared first, so the e-mail link stays refused unless this upload succeeds.
    m_uploadedName.clear();
    const auto finish = [this] { LblMsg->clear(); };
    if (LblBackupFileName->text().isEmpty()) {
        ui::dialogs().error(tr("You must first take a backup."));
        return finish();
    }
    // The archive is located from the label texts, that is, from the last backup row shown.
    const QString local = withSeparator(LblBackupDest->text()) + LblBackupFileName->text();
    if (!QFileInfo(local).isFile()) {
        ui::dialogs().error(QStringLiteral("File \"") + local + QStringLiteral("\" does not exist."));
        return finish();
    }
    // The size is saved for the progress text that IdFTP1Work builds.
    m_localSize = QFileInfo(local).size();
    if (EFName->text().trimmed().isEmpty()) {
        ui::dialogs().error(tr("Please enter your name."));
        EFName->setFocus();
        return finish();
    }
    const QString remote = backup::remoteFileName(EFName->text());
    // An empty remote name means the typed name was refused, and the user is asked for letters
    // only.
    if (remote.isEmpty()) {
        ui::dialogs().error(tr("Please enter your name using only letters."));
        EFName->setFocus();
        return finish();
    }
    if (ui::dialogs().confirm(backup::confirmUploadMessage(remote)) != ui::Dialogs::Answer::Yes) return finish();

    DisplayMessage(QString(), true);
    showMsg(tr("Connecting to Brindlecot, Inc. website ..."));
    const backup::SupportAccount account = backup::SupportAccount::fromSettings();
    bool uploading = false;
    // The first progress call switches the message to "Uploading ..."; every call then updates the
    // byte progress.
    const net::UploadResult result = backup::uploadToSupport(account, local, remote, [&](qint64 bytes) {
        if (!uploading) {
            uploading = true;
            showMsg(tr("Uploading ..."));
        }
        IdFTP1Work(bytes);
    });
    // The listing is loaded into the hidden list, whatever the outcome.
    LBDirList->clear();
    LBDirList->addItems(result.listing);
    DisplayMessage(QString(), false);
    switch (result.outcome) {
    case net::UploadOutcome::Stored:
        showMsg(tr("Transmit Successful"));
        // Only a stored upload records the remote name the e-mail link needs.
        m_uploadedName = remote;
        ui::dialogs().information(tr("Transmit successful."));
        break;
    case net::UploadOutcome::NoConnection:
        ui::dialogs().error(backup::cannotConnectMessage());
        break;
    case net::UploadOutcome::FolderMissing:
        ui::dialogs().error(backup::dirChangeErrorMessage());
        break;
    case net::UploadOutcome::TransferFailed:
        ui::dialogs().error(backup::putErrorMessage());
        break;
    }
    finish();
}

void TFormBackup::IdFTP1Work(qint64 bytes) {
    // The text is built from the bytes sent and the size saved before the upload; the repaint and
    // event processing work as in showMsg.
    LblMsg->setText(backup::progressText(bytes, m_localSize));
    LblMsg->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFormBackup::LblEmailSupportClick() {
    if (m_uploadedName.isEmpty()) {
        ui::dialogs().error(tr("No file has been uploaded."));
        return;
    }
    const backup::SupportAccount account = backup::SupportAccount::fromSettings();
    // The mail link combines the support mailbox, the typed name and the uploaded file name, and
    // is passed encoded to LaunchProgram.
    LaunchProgram(QString::fromUtf8(backup::supportMailLink(account.mailbox, EFName->text(), m_uploadedName).toEncoded()),
                  QString(), kShowNormal, QString());
}

// The e-mail settings window against a real credential store (a private gnome-keyring on a
// session bus of its own): the seven rows, saving, closing, and the password kept out of the
// data folder.
#include "common/MailSettings.h"
#include "maint/backup/BackupRestore.h"
#include "common/Schema.h"
#include "maint/EmailSettingsWindow.h"

#include "DataFolderFixture.h"
#include "ScriptedDialogs.h"
#include "SecretService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDirIterator>
#include <QGroupBox>
#include <QTabWidget>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace keys = schema::settings;
using os::credentials::Status;

namespace {

// A text that appears nowhere else, so any file holding it can only have got it from the window.
const QString kPassword = QStringLiteral("Pw-4471-geheim");

class EmailSettingsTest : public FreshDataFolderTest {
protected:
    // One private credential service is started for the whole suite. If it cannot start, it is
    // deleted and left null with the reason kept in whyNot, and SetUp then skips every test.
    static void SetUpTestSuite() {
        service = new PrivateSecretService;
        if (!service->start(&whyNot)) {
            delete service;
            service = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete service;
        service = nullptr;
    }
    void SetUp() override {
        if (!service) GTEST_SKIP() << "no Secret Service could be started here: " << whyNot.toStdString();
    }
    // No test may leave a busy cursor behind, so each action must restore it, including one that
    // failed.
    void TearDown() override { EXPECT_EQ(QApplication::overrideCursor(), nullptr); }

    // The static Context gets the data folder before the window is built; the window is shown and
    // waited on so visibility and the focus chain are real when checked.
    std::unique_ptr<TFormDefaults> openWindow() {
        TFormDefaults::Context.DataDir.set(dataDir);
        auto w = std::make_unique<TFormDefaults>();
        w->useConnection(&conn);
        w->setFirstActivation(true);
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Reads the Path_Path value of the Path table row whose Path_ReportLink is the given key.
    QString row(const QString& key) const {
        return fieldOf(schema::kPathFile, "Path_ReportLink", key, "Path_Path");
    }
    // Selects everything and deletes it before typing, so the text replaces the old one; with an
    // empty text the field is just cleared.
    static void retype(QLineEdit* e, const QString& text) {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // Every file under the folder (the data folder by default) that holds the text (UTF-8 or UTF-16).
    QStringList filesHolding(const QString& text, const QString& folder = {}) const {
        QStringList found;
        QDirIterator it(folder.isEmpty() ? dataDir : folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray bytes = f.readAll();
            // The UTF-16 pattern comes from the string's own 16-bit units in host byte order;
            // files that cannot be opened are skipped.
            const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
            if (bytes.contains(text.toUtf8()) || bytes.contains(utf16)) found << f.fileName();
        }
        return found;
    }

    ScriptedDialogs dialogs;
    static inline PrivateSecretService* service = nullptr;
    static inline QString whyNot;
};

} // namespace

// The first opening writes all seven rows, empty except the authentication flag "0", and leaves
// Save disabled.
TEST_F(EmailSettingsTest, FirstOpeningCreatesTheSevenRowsAndShowsThePage) {
    auto w = openWindow();
    const QString expected[][2] = {{keys::kEmailAddress, ""}, {keys::kEmailName, ""}, {keys::kEmailOrg, ""},
                                   {keys::kEmailSmtp, ""},    {keys::kEmailAuth, "0"}, {keys::kEmailAuthName, ""},
                                   {keys::kEmailAuthPswd, ""}};
    for (const auto& [key, value] : expected)
        EXPECT_EQ(row(key), value) << key.toStdString();
    EXPECT_EQ(w->authIndex(), 0);
    EXPECT_FALSE(w->SBSave->isEnabled());
    EXPECT_EQ(w->NBook->tabText(0), "E-mail");
    EXPECT_EQ(w->EFEMailAuthPswd->echoMode(), QLineEdit::Password);

    const struct {
        QLineEdit* field;
        const char* hint;
    } fields[] = {{w->EFEMailName, "John Doe or Jane's Manufacturing"},
                  {w->EFEMailOrg, "Your company's name or organization name. (Optional field)"},
                  {w->EFEMailSMTP, "Address (URL) of the outgoing SMTP mail server"},
                  {w->EFEMailAuthName, "Log on user name for authentication"},
                  {w->EFEMailAuthPswd, "Log on authentication password"}};
    for (const auto& f : fields) {
        EXPECT_EQ(f.field->toolTip(), f.hint);
        EXPECT_EQ(f.field->maxLength(), 60);
    }
    EXPECT_EQ(w->RGEMailAuth->title(), "Does your Outgoing Mail Server require authentication?");

    // The tab order is the order of the rows (the radio group is one stop).
    const auto nextStop = [](QWidget* from) {
        QWidget* next = from->nextInFocusChain();
        while (!(next->focusPolicy() & Qt::TabFocus) || !next->isVisible())
            next = next->nextInFocusChain();
        return next;
    };
    auto* noAuth = w->findChild<QAbstractButton*>("RGEMailAuthItem0");
    auto* withAuth = w->findChild<QAbstractButton*>("RGEMailAuthItem1");
    QWidget* order[] = {w->EFEMailAddress, w->EFEMailName, w->EFEMailOrg, w->EFEMailSMTP, noAuth};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        EXPECT_EQ(nextStop(order[i]), order[i + 1]) << i;
    // The two radio buttons may form one stop or two, depending on how the group takes focus;
    // either way the stop after the group must be the user-name field.
    EXPECT_EQ(nextStop(noAuth) == withAuth ? nextStop(withAuth) : nextStop(noAuth), w->EFEMailAuthName);
    EXPECT_EQ(nextStop(w->EFEMailAuthName), w->EFEMailAuthPswd);

    // Captions of the required fields carry the red mark.
    QStringList marked;
    for (const QLabel* l : w->findChildren<QLabel*>())
        if (l->text().contains("#ff0000")) marked << l->text().section(' ', 0, 1);
    EXPECT_EQ(marked.size(), 5); // the note and four fields
}

TEST_F(EmailSettingsTest, SavingTrimsWritesTheRowsAndKeepsThePasswordOutOfTheDataFolder) {
    {
        auto w = openWindow();
        // Leading and trailing blanks are typed into several fields, the password too, and all of
        // them are trimmed on saving.
        QTest::keyClicks(w->EFEMailAddress, "  desk@shipper.example ");
        EXPECT_TRUE(w->SBSave->isEnabled());
        QTest::keyClicks(w->EFEMailName, "Shipping Desk  ");
        QTest::keyClicks(w->EFEMailSMTP, " mail.shipper.example:587");
        w->findChild<QAbstractButton*>("RGEMailAuthItem1")->click();
        QTest::keyClicks(w->EFEMailAuthName, "clerk");
        QTest::keyClicks(w->EFEMailAuthPswd, "  " + kPassword + " ");
        w->SBSave->click();
        EXPECT_FALSE(w->SBSave->isEnabled());
        EXPECT_EQ(w->EFEMailAddress->text(), "desk@shipper.example");
        // Nothing is left unsaved, so closing asks no question.
        w->SBExit->click(); // nothing to ask
        EXPECT_FALSE(w->isVisible());
    }
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(row(keys::kEmailAddress), "desk@shipper.example");
    EXPECT_EQ(row(keys::kEmailName), "Shipping Desk");
    EXPECT_EQ(row(keys::kEmailSmtp), "mail.shipper.example:587");
    EXPECT_EQ(row(keys::kEmailAuth), "1");
    EXPECT_EQ(row(keys::kEmailAuthName), "clerk");
    // The row holds only a marker; the password itself goes to the credential store.
    EXPECT_EQ(row(keys::kEmailAuthPswd), mail::kPasswordMarker);
    EXPECT_EQ(filesHolding(kPassword), QStringList());
    // Nor does a backup of the data folder carry it.
    const QString archive = dir.filePath("backup.zip");
    backup::backUp(conn, "2.30", archive);
    QProcess unzip;
    // The backup is extracted with the archive password, and at least 13 files must come out, so
    // the search covers the real tables.
    unzip.start("7zz", {"x", "-p" + backup::archivePassword(), "-o" + dir.filePath("unzipped"), archive});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();
    EXPECT_GE(QDir(dir.filePath("unzipped")).entryList(QDir::Files).size(), 13);
    EXPECT_EQ(filesHolding(kPassword, dir.filePath("unzipped")), QStringList());

    // In the store under this data folder and user only.
    const auto stored = mail::readPassword(dataDir, "clerk");
    EXPECT_EQ(stored.status, Status::Found);
    EXPECT_EQ(stored.value, kPassword);
    EXPECT_EQ(mail::readPassword(dir.filePath("other"), "clerk").status, Status::NotFound);
    EXPECT_EQ(mail::readPassword(dataDir, "someone").status, Status::NotFound);

    // Opened again, the window shows it (masked); cleared and saved, it leaves the store.
    auto w = openWindow();
    // On reopening, the password is read back from the store and the Save button stays disabled;
    // clearing it and saving empties the row and removes it from the store.
    EXPECT_EQ(w->EFEMailAuthPswd->text(), kPassword);
    EXPECT_EQ(w->authIndex(), 1);
    EXPECT_FALSE(w->SBSave->isEnabled());
    retype(w->EFEMailAuthPswd, QString());
    w->SBSave->click();
    EXPECT_EQ(row(keys::kEmailAuthPswd), "");
    EXPECT_EQ(mail::readPassword(dataDir, "clerk").status, Status::NotFound);
}

TEST_F(EmailSettingsTest, ClosingWithEditsAsksAndCancelNoYesDoWhatTheySay) {
    auto w = openWindow();
    QTest::keyClicks(w->EFEMailOrg, "Lind Freight");

    // Cancel keeps the window open and the edit in place; No closes it without saving, so the row
    // stays empty.
    dialogs.answers = {ui::Dialogs::Answer::Cancel};
    w->SBExit->click();
    EXPECT_EQ(dialogs.confirmations(), QStringList{"Save Your Changes?"});
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->SBSave->isEnabled());
    EXPECT_EQ(w->EFEMailOrg->text(), "Lind Freight");

    dialogs.answers = {ui::Dialogs::Answer::No};
    w->SBExit->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->SBSave->isEnabled());
    EXPECT_EQ(row(keys::kEmailOrg), "");

    // The assignment destroys the first window before the second is built.
    w = openWindow();
    QTest::keyClicks(w->EFEMailOrg, " Lind Freight ");
    dialogs.answers = {ui::Dialogs::Answer::Yes};
    w->Exit1->trigger();
    EXPECT_FALSE(w->isVisible());
    // The dialogs are not cleared between the three closings, so all three questions are listed:
    // Cancel, No and Yes.
    EXPECT_EQ(dialogs.confirmations(), QStringList(3, "Save Your Changes?"));
    EXPECT_EQ(row(keys::kEmailOrg), "Lind Freight");
}

TEST_F(EmailSettingsTest, ARowThatCannotBeWrittenIsReportedAndTheEditsStay) {
    auto w = openWindow();
    QTest::keyClicks(w->EFEMailName, "Desk");
    // Another program holds Path.adt for itself.
    db::Connection other;
    other.setConnectPath(dataDir);
    other.connect();
    db::Table held(&other);
    held.setTableName(schema::kPathFile);
    held.setExclusive(true);
    held.open();

    w->SBSave->click();
    // One error naming the failed row; Save stays enabled and the typed text stays, so a second
    // Save after the table is released succeeds.
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().contains(keys::kEmailName)) << dialogs.errors().first().toStdString();
    EXPECT_TRUE(w->SBSave->isEnabled());
    EXPECT_EQ(w->EFEMailName->text(), "Desk");

    held.close();
    w->SBSave->click();
    EXPECT_FALSE(w->SBSave->isEnabled());
    EXPECT_EQ(row(keys::kEmailName), "Desk");
}

TEST_F(EmailSettingsTest, APasswordLeftInTheClearMovesIntoTheStoreAndFollowsTheUserName) {
    const QString old = QStringLiteral("Old-clear-77");
    // A password left in clear text in the table, as older data may hold it, together with its
    // user name.
    for (const auto& [key, v] : {std::pair{keys::kEmailAuthName, QStringLiteral("clerk")}, std::pair{keys::kEmailAuthPswd, old}})
        addRow(schema::kPathFile, {{"Path_UserID", keys::kUser}, {"Path_ReportLink", key}, {"Path_Path", v}});
    // Opening the window moves it into the store under that user name and leaves only the marker
    // in the row; no file in the data folder holds it any more.
    auto w = openWindow();
    EXPECT_EQ(w->EFEMailAuthPswd->text(), old);
    EXPECT_EQ(row(keys::kEmailAuthPswd), mail::kPasswordMarker);
    EXPECT_EQ(filesHolding(old), QStringList());
    EXPECT_EQ(mail::readPassword(dataDir, "clerk").value, old);

    // Saving under a new user name moves the stored password to that name and removes it under the
    // old one, without a dialog.
    retype(w->EFEMailAuthName, "shipping");
    w->SBSave->click();
    EXPECT_EQ(mail::readPassword(dataDir, "clerk").status, Status::NotFound);
    EXPECT_EQ(mail::readPassword(dataDir, "shipping").value, old);
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

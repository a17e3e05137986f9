// Sending the last backup to support from the backup window, against a real FTP server
// (pyftpdlib on 127.0.0.1), and the texts and checks around it.
#include "BackupFixture.h"
#include "Peers.h"
#include "RecordedUrls.h"
#include "ScriptedDialogs.h"

#include "maint/BackupWindow.h"
#include "maint/backup/SupportUpload.h"

#include <QLabel>
#include <QLineEdit>
#include <QUrlQuery>

namespace {

// The upload folder as the FTP server sees it; the constructor creates it under served() so the
// server can reach it.
const QString kFolder = QStringLiteral("/public_html/soft/files/tosupport");

class SupportUploadTest : public BackupTest {
protected:
    // The window works on the fixture's connection and is activated as on its first showing.
    SupportUploadTest() {
        QDir().mkpath(served() + kFolder);
        window.useConnection(&conn);
        window.setFirstActivation(true);
        window.FormActivate();
    }

    QString served() const { return path(QStringLiteral("served")); }

    // Writes server, user, password and folder into the user-scope settings, where
    // SupportAccount::fromSettings reads the account.
    void useServer(const QString& url, const QString& folder = kFolder) {
        auto key = os::Settings::openOrCreate(os::Settings::Scope::User);
        ASSERT_TRUE(key);
        key->writeString(backup::kSupportServerValue, url);
        key->writeString(backup::kSupportUserValue, QStringLiteral("wlsuppt1"));
        key->writeString(backup::kSupportPasswordValue, QStringLiteral("s3cr3t-pw"));
        key->writeString(backup::kSupportFolderValue, folder);
    }
    bool startServer() {
        // The server is started with the same user and password that useServer writes, with write
        // access.
        if (!ftp.start(served(), QStringLiteral("wlsuppt1"), QStringLiteral("s3cr3t-pw"), FtpPeer::Access::Write)) return false;
        useServer(QStringLiteral("ftp://127.0.0.1:%1").arg(ftp.port()));
        return true;
    }

    // A backup through the window, as the clerk takes one.
    QString takeBackup() {
        const QString archive = path(QStringLiteral("WaybLiteBackup.zip"));
        // The scripted save dialog answers with this path.
        dialogs.files = {archive};
        window.SBBackupClick();
        EXPECT_EQ(dialogs.informations(), QStringList{backup::exportedMessage(archive)});
        EXPECT_EQ(dialogs.calls.size(), 2); // the save dialog and the message
        // Cleared so later checks count only the dialogs of their own step.
        dialogs.calls.clear();
        return archive;
    }

    ScriptedDialogs dialogs;
    FtpPeer ftp;
    TFormBackup window;
};

TEST_F(SupportUploadTest, TheArchiveIsStoredUnderTheNameMadeFromTheUsersNameAndTheMailNamesIt) {
    fill(QStringLiteral("OLD"), 200);
    ASSERT_TRUE(startServer());
    const QString archive = takeBackup();
    // Only letters and digits of the typed name are kept: "J. R. Shipping 2" becomes
    // "JRShipping2", then "-WaybLite.zip" is added.
    window.EFName->setText(QStringLiteral("J. R. Shipping 2"));
    // The single answer is for the confirmation asked before anything is sent.
    dialogs.answers = {ui::Dialogs::Answer::Yes};
    window.SBUploadClick();
    EXPECT_EQ(dialogs.confirmations(),
              QStringList{QStringLiteral("This will transmit the backup file to Brindlecot, Inc. as "
                                         "\"JRShipping2-WaybLite.zip\". Are you sure?")});
    EXPECT_EQ(dialogs.informations(), QStringList{QStringLiteral("Transmit successful.")});
    QFile stored(served() + kFolder + QStringLiteral("/JRShipping2-WaybLite.zip"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    QFile local(archive);
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    // The stored file must hold exactly the bytes of the local archive.
    EXPECT_TRUE(stored.readAll() == local.readAll());
    EXPECT_EQ(window.uploadedName(), QStringLiteral("JRShipping2-WaybLite.zip"));
    EXPECT_TRUE(window.LblMsg->text().isEmpty());
    EXPECT_EQ(dialogs.calls.size(), 2);
    dialogs.calls.clear();

    // RecordedUrls collects the URLs the window opens, so the mail link can be inspected here.
    RecordedUrls urls;
    window.LblEmailSupportClick();
    ASSERT_EQ(urls.opened.size(), 1);
    const QUrl mail = urls.opened.first();
    EXPECT_EQ(mail.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(mail.path(), QStringLiteral("support@brindlecot.com"));
    const QUrlQuery query(mail);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Backup File Upload JRShipping2-WaybLite.zip"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded),
              QStringLiteral("Name: J. R. Shipping 2\r\nFile Name: JRShipping2-WaybLite.zip\r\n\r\nPlease provide the "
                             "details about the problem after this line:\r\n"));

    // A failed attempt clears the uploaded name: a missing folder, then no server at all.
    useServer(QStringLiteral("ftp://127.0.0.1:%1").arg(ftp.port()), kFolder + QStringLiteral("/gone"));
    // A folder that does not exist on the server fails at the directory change and clears the
    // uploaded name.
    dialogs.answers = {ui::Dialogs::Answer::Yes};
    window.SBUploadClick();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Transmit not successful. (Dir change error)")});
    EXPECT_TRUE(window.uploadedName().isEmpty());
    EXPECT_EQ(dialogs.calls.size(), 2);
    dialogs.calls.clear();
    // Nothing listens on closedPort(), so the connection itself fails.
    useServer(QStringLiteral("ftp://127.0.0.1:%1").arg(closedPort()));
    dialogs.answers = {ui::Dialogs::Answer::Yes};
    window.SBUploadClick();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Cannot connect to the Brindlecot, Inc. website. Please "
                                                           "exit and try again later.")});
    dialogs.calls.clear();
    // After the failures cleared the uploaded name, the mail link refuses with an error instead of
    // opening.
    window.LblEmailSupportClick();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("No file has been uploaded.")});
}

TEST_F(SupportUploadTest, ProgressReachesTheWholeFileAndThePercentageNeverPasses100) {
    ASSERT_TRUE(startServer());
    const QString big = path(QStringLiteral("big.zip"));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 3 << 20 is 3,145,728 bytes, large enough for the callback to report more than once.
    f.write(QByteArray(3 << 20, 'z'));
    f.close();
    QList<qint64> seen;
    // The callback receives the bytes sent so far: the values must never decrease and must end at
    // the full size.
    const net::UploadResult result =
        backup::uploadToSupport(backup::SupportAccount::fromSettings(), big, QStringLiteral("x.zip"),
                                [&](qint64 bytes) { seen << bytes; });
    ASSERT_EQ(result.outcome, net::UploadOutcome::Stored) << result.error.toStdString();
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last(), 3 << 20);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(QFileInfo(served() + kFolder + QStringLiteral("/x.zip")).size(), 3 << 20);

    // Percent is bytes * 100 / size rounded down and capped at 100: 199 of 200 gives 99, 250 of
    // 200 gives 100; a size of 0 shows no percent at all.
    const struct {
        qint64 bytes, size;
        const char* text;
    } cases[] = {{0, 200, "0 bytes transferred (0%)"},
                 {199, 200, "199 bytes transferred (99%)"},
                 {250, 200, "250 bytes transferred (100%)"},
                 {7, 0, "7 bytes transferred"}};
    for (const auto& c : cases)
        EXPECT_EQ(backup::progressText(c.bytes, c.size), QString::fromLatin1(c.text));
}

TEST_F(SupportUploadTest, NothingIsSentWithoutABackupAUsableNameAndAYes) {
    useServer(QStringLiteral("ftp://127.0.0.1:%1").arg(closedPort())); // never reached
    // With no backup taken yet, the upload stops at once with an error.
    window.SBUploadClick();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("You must first take a backup.")});
    dialogs.calls.clear();

    const QString archive = takeBackup();
    // Blank or space-only names and names without letters are refused before anything is asked;
    // each case shows exactly one dialog.
    const struct {
        const char* name;
        const char* error; // nullptr: asked, and answered No
    } cases[] = {{"   ", "Please enter your name."},
                 {"", "Please enter your name."},
                 {"-.-, !", "Please enter your name using only letters."},
                 {"Ann", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window.EFName->setText(QString::fromLatin1(c.name));
        // The valid name reaches the confirmation, and answering No sends nothing.
        if (!c.error) dialogs.answers = {ui::Dialogs::Answer::No};
        window.SBUploadClick();
        EXPECT_EQ(dialogs.errors(), c.error ? QStringList{QString::fromLatin1(c.error)} : QStringList{});
        if (!c.error) {
            EXPECT_EQ(dialogs.confirmations().size(), 1);
        }
        EXPECT_EQ(dialogs.calls.size(), 1);
        dialogs.calls.clear();
        EXPECT_TRUE(window.uploadedName().isEmpty());
    }

    // The window still knows the archive's path after the file is deleted, and reports it missing
    // by that path.
    QFile::remove(archive);
    window.EFName->setText(QStringLiteral("Ann"));
    window.SBUploadClick();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("File \"") + archive + QStringLiteral("\" does not exist.")});
}

} // namespace

// E-mailing a bill: the e-mail window against a loopback SMTP server, the "E-mail Bill" button of
// the main window, and --email-bill of the program. No credential store answers here, as on a
// headless machine: a password is asked for and kept for the run.
#include "StartedWindow.h"

#include "common/MailSettings.h"
#include "lading/EmailWindow.h"
#include "lading/printing/EmailBill.h"
#include "tests/net/SmtpPeer.h"
#include "SecretService.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace keys = schema::settings;

namespace {

// Runs useNoSecretService() during static initialisation, before any test. The comma operator
// makes the value true. Both fixtures assert it in SetUp, so the variable stays referenced and the
// credential store is off for every test in the run.
const bool noStore = (useNoSecretService(), true);

// Records what the progress label shows each time it is painted.
class PaintedTexts : public QObject {
public:
    // The event filter is installed on the label, so the label must outlive this object. Each test
    // creates it after showing the window and lets it go out of scope before the fixture's window
    // is destroyed.
    explicit PaintedTexts(QLabel* label) : m_label(label) { label->installEventFilter(this); }
    // Consecutive repeats are collapsed, so a label repainted many times with the same text adds
    // one entry. A text that comes back after another is recorded again.
    QStringList texts;
    // Called after each paint of the label, once the text has been recorded. When unset, painting
    // only records.
    std::function<void()> onPaint;

protected:
    // Returning false lets every event, paints included, go on to the label. The filter only
    // watches.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            if (texts.isEmpty() || texts.last() != m_label->text()) texts << m_label->text();
            if (onPaint) onPaint();
        }
        return false;
    }

private:
    QLabel* m_label;
};

// Each test gets a fresh temporary folder, a PDF written into it, a job with three address items
// and its own TFormEmail. The window is declared last, so it is destroyed before the dialogs
// recorder and the folder.
class EmailWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Touches the static flag, so no test runs before the credential store has been switched
        // off.
        ASSERT_TRUE(noStore);
        // A short PDF header followed by 5000 bytes of 0x9c, all outside ASCII. The attachment is
        // later compared byte for byte, so any text conversion of the file on its way to the
        // server would show up.
        pdfBytes = QByteArray("%PDF-1.4 a bill\n") + QByteArray(5000, '\x9c');
        // The QFile closes when SetUp returns, so the bytes are on disk before any send reads
        // job.pdfFile.
        QFile f(folder.filePath("BOL.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdfBytes);
        job.dataDir = folder.filePath("data");
        job.pdfFile = f.fileName();
        job.settings.address = "desk@shipper.example";
        // The non-ASCII "ë" must reach the From header intact; the send test checks the decoded
        // header against this exact name.
        job.settings.name = "Zoë Desk";
        job.settings.organization = "Lind Freight";
        job.items = {"Origin:     a@or.example", "Consignee:  b@co.example", "Carrier:    a@or.example"};
    }
    // A send must give back any override cursor it set, whether it succeeded, failed or was
    // cancelled. Otherwise every test would fail here.
    void TearDown() override { EXPECT_EQ(QApplication::overrideCursor(), nullptr); }

    // The server address comes from the peer. Sending therefore needs peer.start() first, but the
    // layout test shows the window with a peer that was never started.
    void showWindow(const SmtpPeer& peer) {
        job.settings.server = peer.address();
        w.setJob(job);
        w.show();
        // A failed ASSERT here only leaves this helper; the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    }
    // Rows index LCkEmails in the order of job.items and must exist. Rows not named keep their
    // current state.
    void mark(std::initializer_list<int> rows) {
        for (int r : rows)
            w.LCkEmails->item(r)->setCheckState(Qt::Checked);
    }
    // Returns the check state of every row in list order, so whole lists can be compared at once.
    QList<Qt::CheckState> marks() const {
        QList<Qt::CheckState> out;
        for (int i = 0; i < w.LCkEmails->count(); ++i)
            out << w.LCkEmails->item(i)->checkState();
        return out;
    }

    QTemporaryDir folder;
    QByteArray pdfBytes;
    printing::BillMailJob job;
    ScriptedDialogs dialogs;
    TFormEmail w;
};

} // namespace

// The peer is never started. Only the layout, the mark buttons and a send with nothing marked are
// exercised, and none of them reaches a server.
TEST_F(EmailWindowTest, WindowControlsAndMarks) {
    SmtpPeer peer;
    showWindow(peer);
    EXPECT_EQ(w.windowTitle(), "Send BOL Via E-Mail");
    EXPECT_EQ(w.findChild<QWidget*>("PnlClient")->size(), QSize(414, 284));
    EXPECT_EQ(w.LCkEmails->size(), QSize(366, 161));
    EXPECT_EQ(w.Label1->text(), "Check mark the addresses below and press the send button above.");
    EXPECT_EQ(w.SBExit->text(), "X");
    EXPECT_EQ(w.SBExit->toolTip(), "Close and return");
    EXPECT_EQ(w.SBSend->toolTip(), "Send the e-mails");
    EXPECT_EQ(w.BtnMarkAll->text(), "Mark All");
    EXPECT_EQ(w.BtnMarkAll->toolTip(), "Check All Boxes");
    EXPECT_EQ(w.BtnUnmarkAll->text(), "Clear All marks");
    EXPECT_EQ(w.Exit1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
    EXPECT_EQ(w.Help1->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(w.LblMessage->isHidden());
    // A freshly set job starts with none of its three addresses marked.
    EXPECT_EQ(marks(), QList<Qt::CheckState>(3, Qt::Unchecked));

    w.BtnMarkAll->click();
    EXPECT_EQ(marks(), QList<Qt::CheckState>(3, Qt::Checked));
    w.BtnUnmarkAll->click();
    EXPECT_EQ(marks(), QList<Qt::CheckState>(3, Qt::Unchecked));

    // With no row marked, send shows this error and contacts nothing.
    w.SBSend->click();
    EXPECT_EQ(dialogs.errors(), QStringList{"Please mark e-mail address(es) first."});
    w.Help1->trigger();
    EXPECT_EQ(dialogs.helpTopics(), QList<int>{100});
    w.SBExit->click();
    // The exit button hides the window.
    EXPECT_FALSE(w.isVisible());
}

TEST_F(EmailWindowTest, SendsOneMessagePerMarkedAddressAndKeepsTheMarks) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start());
    showWindow(peer);
    mark({0, 2}); // the same address, kept for two parties: two messages
    PaintedTexts painted(w.LblMessage);
    // While a message is on its way the window keeps handling events, and neither sends again
    // nor closes.
    bool checkedWhileSending = false;
    // Runs on each repaint of the progress label. The check is queued with a zero timer, so it
    // runs from the event loop the window spins while sending rather than inside the paint.
    // checkedWhileSending makes it run only once.
    painted.onPaint = [&] {
        QTimer::singleShot(0, &w, [&] {
            // sending() is true only while a run is in progress. Paints outside a run, such as the
            // final clearing of the label, are ignored.
            if (!w.sending() || checkedWhileSending) return;
            checkedWhileSending = true;
            EXPECT_FALSE(w.SBSend->isEnabled());
            // A second click and a close request during a send must both be ignored: the run goes
            // on and the window stays visible.
            w.SBSend->click();
            w.close();
            EXPECT_TRUE(w.isVisible());
        });
    };
    // The click returns only after the whole run, so everything below sees the finished result.
    w.SBSend->click();

    EXPECT_TRUE(checkedWhileSending);
    // One information box for the whole run, carrying the count of 2, and no box per message.
    EXPECT_EQ(dialogs.informations(), QStringList{"2 E-mail(s) sent"});
    EXPECT_EQ(dialogs.calls.size(), 1);
    EXPECT_TRUE(painted.texts.contains("Sending e-mail #1"));
    EXPECT_TRUE(painted.texts.contains("Sending e-mail #2"));
    // After the run the label stays shown, but its text is cleared.
    EXPECT_TRUE(w.LblMessage->isVisible());
    EXPECT_TRUE(w.LblMessage->text().isEmpty());
    EXPECT_TRUE(w.SBSend->isEnabled());
    // The marks survive the send; row 1 was never marked.
    EXPECT_EQ(marks(), (QList<Qt::CheckState>{Qt::Checked, Qt::Unchecked, Qt::Checked}));

    auto got = peer.messages();
    ASSERT_EQ(got.size(), 2);
    for (const QJsonObject& m : got) {
        EXPECT_EQ(m["rcpt_tos"].toArray().toVariantList(), QVariantList{"a@or.example"});
        EXPECT_EQ(m["mail_from"].toString(), "desk@shipper.example");
        EXPECT_EQ(m["from"].toString(), QStringLiteral("Zoë Desk <desk@shipper.example>"));
        EXPECT_EQ(m["organization"].toString(), "Lind Freight");
        EXPECT_EQ(m["subject"].toString(), "Bill of Lading");
        // The body's CRLF line ends become LF, outer whitespace is trimmed, and the text is split
        // at blank lines into exactly three paragraphs.
        const QStringList paragraphs = m["body"].toString().replace("\r\n", "\n").trimmed().split("\n\n");
        ASSERT_EQ(paragraphs.size(), 3);
        EXPECT_TRUE(paragraphs[0].startsWith("Attached is a Bill of Lading in PDF format."));
        EXPECT_TRUE(paragraphs[1].startsWith("(The bill was created by Waybrook Lite. "));
        EXPECT_TRUE(paragraphs[2].endsWith(" .)"));
        EXPECT_EQ(m["attachments"].toArray().at(0).toObject()["name"].toString(), "BOL.pdf");
        // The attachment is decoded and compared with the bytes written in SetUp.
        EXPECT_EQ(SmtpPeer::attachment(m), pdfBytes);
    }

    // Pressing send again sends again.
    w.SBSend->click();
    // A repeat send gives a second identical box, and the peer now holds 2 + 2 = 4 messages.
    EXPECT_EQ(dialogs.informations(), QStringList(2, "2 E-mail(s) sent"));
    EXPECT_EQ(peer.messages().size(), 4);
}

TEST_F(EmailWindowTest, FailuresStopTheRunWithTheirMessageAndNoCount) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start({"--refuse", "b@co.example"}));
    showWindow(peer);
    w.BtnMarkAll->click();
    w.SBSend->click(); // the second of three is refused
    // Only the error box appears; no count of the one message that did go out.
    EXPECT_EQ(dialogs.errors(), QStringList{"E-mail send failed."});
    EXPECT_EQ(dialogs.calls.size(), 1);
    ASSERT_EQ(peer.messages().size(), 1);
    EXPECT_EQ(peer.messages().first()["rcpt_tos"].toArray().toVariantList(), QVariantList{"a@or.example"});

    dialogs.clear();
    // closedSmtpPort() gives a port with nothing listening on it. A failed connection shows a
    // different text from a refused recipient.
    job.settings.server = QStringLiteral("127.0.0.1:%1").arg(closedSmtpPort());
    w.setJob(job);
    w.BtnMarkAll->click();
    w.SBSend->click();
    EXPECT_EQ(dialogs.errors(), QStringList{"No Internet connection or authentication user is invalid."});

    // An address that would carry a header of its own reaches no server.
    dialogs.clear();
    job.settings.server = peer.address();
    // The second address carries a CRLF and an extra header line.
    job.items = {"Origin:     a@or.example", "Consignee:  b@co.example\r\nBcc: x@evil.example"};
    w.setJob(job);
    w.BtnMarkAll->click();
    w.SBSend->click();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().contains("not a valid e-mail address")) << dialogs.errors().first().toStdString();
    // The count stays at the 1 message from the first run. So even the valid Origin address was
    // not sent: the addresses are checked before anything goes out.
    EXPECT_EQ(peer.messages().size(), 1);
}

TEST_F(EmailWindowTest, WithoutACredentialStoreThePasswordIsAskedOnceForTheRun) {
    SmtpPeer peer;
    // The peer accepts only the user "clerk" with the password "right pw".
    ASSERT_TRUE(peer.start({"--auth", "clerk:right pw"}));
    job.settings.authentication = true;
    job.settings.user = "clerk";
    // A password counts as set. With no credential store it must be asked for, which goes through
    // askPassword.
    job.settings.passwordSet = true;
    showWindow(peer);
    int asked = 0;
    // An empty optional plays the user cancelling the password prompt.
    std::optional<QString> answer; // the first time: cancelled
    // Replaces the window's prompt, counts the calls and returns whatever answer holds at that
    // moment.
    w.askPassword = [&] {
        ++asked;
        return answer;
    };
    mark({1});
    w.SBSend->click();
    // A cancelled prompt ends the send silently: no box and no message.
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_TRUE(peer.messages().isEmpty());

    // A wrong password is refused and asked for again at the next send.
    answer = QStringLiteral("wrong pw");
    w.SBSend->click();
    // A wrong password gives the same text as a failed connection, and it is not kept.
    EXPECT_EQ(dialogs.errors(), QStringList{"No Internet connection or authentication user is invalid."});
    answer = QStringLiteral("right pw");
    w.SBSend->click();
    w.SBSend->click();
    // The prompts were cancel, wrong and right, making 3. The fourth send reused the accepted
    // password without asking.
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(dialogs.informations(), QStringList(2, "1 E-mail(s) sent"));
    ASSERT_EQ(peer.messages().size(), 2);
    EXPECT_TRUE(peer.messages().first()["authenticated"].toBool());
}

// --- the main window and the command line ---

namespace {

class EmailBillTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(noStore);
        ASSERT_TRUE(peer.start({"--refuse", "refused@co.example"}));
        folders.addRow(schema::kOriginsFile, {{"OrNo", "OR1"}, {"OrName", "West Plant"}, {"OrEMail", "a@or.example"}});
        folders.addRow(schema::kConsFile, {{"CoNo", "CO1"}, {"CoName", "Harbor Supply"}, {"CoEmail", "b@co.example"}});
        // The carrier's address is stored in CaEmail3; the window lists it as the third item.
        folders.addRow(schema::kCarriersFile, {{"CaNo", "CA1"}, {"CaName", "Alpha Haulage"}, {"CaEmail3", "c@ca.example"}});
        folders.addBill("BL-7", {{"LaOrNo", "OR1"}, {"LaCoNo", "CO1"}, {"LaCaNo", "CA1"}});
        folders.addLine("BL-7", 1, {{"DeDesc", "Crated lathe"}, {"DeUnits", 2}});
        setting(keys::kEmailAddress, "desk@shipper.example");
        setting(keys::kEmailName, "Shipping Desk");
        setting(keys::kEmailSmtp, peer.address());
        // "0" turns SMTP authentication off for the tests that don't set it again.
        setting(keys::kEmailAuth, "0");
    }
    // Adds one settings row for the user, keyed by the report-link name. It always adds; the
    // password test edits rows that already exist with a cursor instead.
    void setting(const QString& key, const QString& value) {
        folders.addRow(schema::kPathFile, {{"Path_UserID", keys::kUser}, {"Path_ReportLink", key}, {"Path_Path", value}});
    }
    struct Run {
        // -1 is left in place when the program doesn't finish within the time limit.
        int exitCode = -1;
        QString out, err;
    };
    // Runs the built program against the fixture's data folder. XDG_CONFIG_HOME is moved into the
    // fixture and DISPLAY is removed, so the run has no display and none of the user's
    // configuration.
    Run run(const QStringList& args, const QByteArray& input = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", folders.path("config"));
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(WB_LADING_EXE), QStringList{"--data-folder", folders.dataDir} + args);
        // Standard input is written and then closed, so a program reading a password sees end of
        // input after the given text.
        p.write(input);
        p.closeWriteChannel();
        Run r;
        // Waits up to 60 seconds; if the program hasn't finished by then, the result keeps
        // exitCode -1 and empty output.
        if (!p.waitForFinished(60000)) return r;
        r.exitCode = p.exitCode();
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
    // The first recipient of each message the peer has received, in arrival order, across every
    // run of this test.
    QStringList recipients() const {
        QStringList out;
        for (const QJsonObject& m : peer.messages())
            out << m["rcpt_tos"].toArray().at(0).toString();
        return out;
    }

    SmtpPeer peer;
    LadingFolders folders;
};

} // namespace

TEST_F(EmailBillTest, EmailBillButtonOpensTheWindowWithTheBillsAddressesAndItSends) {
    WindowAtHand desk(folders);
    auto* email = desk.find<QPushButton>("BtnEmailBOL");
    EXPECT_EQ(email->toolTip(), "E-mail Straight Bill of Lading");
    auto* list = desk.find<QAbstractItemView>("DBGLadLU");
    // Clicks the first row of the bill lookup grid, and the select button then loads BL-7 into the
    // bill tab.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 0)).center());
    desk.click("BtnLadLUSelect");
    ASSERT_EQ(desk.find<QLabel>("LblLaNo")->text(), "BL-7");

    QStringList items;
    // Queued before the click. It runs inside the modal e-mail window's event loop, where that
    // window is the active modal widget. It marks only the carrier row, sends, then exits. An
    // ASSERT here only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TFormEmail*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        for (int i = 0; i < w->LCkEmails->count(); ++i)
            items << w->LCkEmails->item(i)->text();
        w->LCkEmails->item(2)->setCheckState(Qt::Checked);
        w->SBSend->click();
        w->SBExit->click();
    });
    // Returns once the e-mail window has been closed from the queued lambda.
    desk.click("BtnEmailBOL");
    EXPECT_EQ(items, (QStringList{"Origin:     a@or.example", "Consignee:  b@co.example", "Carrier:    c@ca.example"}));
    EXPECT_EQ(desk.dialogs.informations(), QStringList{"1 E-mail(s) sent"});
    EXPECT_EQ(desk.dialogs.calls.size(), 1);
    EXPECT_EQ(recipients(), QStringList{"c@ca.example"});
    // The PDF made for the e-mail is not left behind in the data folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(folders.dataDir).filePath("BOL.pdf")));
}

TEST_F(EmailBillTest, CommandLineSendsToTheBillsAddressesOrTheGivenOnes) {
    const Run all = run({"--email-bill", "BL-7"});
    EXPECT_EQ(all.exitCode, 0) << all.err.toStdString();
    // Without --to, every address of the bill is used in order origin, consignee, carrier. Each
    // success is printed, then the count.
    EXPECT_EQ(all.out, "Sent to a@or.example\nSent to b@co.example\nSent to c@ca.example\n3 E-mail(s) sent\n");
    EXPECT_EQ(recipients(), (QStringList{"a@or.example", "b@co.example", "c@ca.example"}));

    // The second of three given addresses is refused. The run stops there with exit code 1, the
    // third is not tried, and no count is printed.
    const Run given = run({"--email-bill", "BL-7", "--to", "x@elsewhere.example", "--to", "refused@co.example",
                           "--to", "y@elsewhere.example"});
    EXPECT_EQ(given.exitCode, 1);
    EXPECT_EQ(given.out, "Sent to x@elsewhere.example\n");
    EXPECT_EQ(given.err, "E-mail send failed.\n");
    // mid(3) skips the three messages of the first run.
    EXPECT_EQ(recipients().mid(3), QStringList{"x@elsewhere.example"});

    const Run unknown = run({"--email-bill", "NO-SUCH"});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.err, "Bill \"NO-SUCH\" could not be found.\n");
    // --to without --email-bill exits with 2, unlike the 1 of a failed send.
    EXPECT_EQ(run({"--to", "x@y.example"}).exitCode, 2);
}

TEST_F(EmailBillTest, CommandLineTakesThePasswordFromStandardInputWithoutAStore) {
    SmtpPeer secured;
    ASSERT_TRUE(secured.start({"--auth", "clerk:right pw"}));
    // The server and authentication rows were added in SetUp, so they are edited in place rather
    // than added a second time.
    DataFolderFixture::Cursor path(folders.conn, schema::kPathFile);
    for (const auto& [key, value] : {std::pair{keys::kEmailSmtp, secured.address()}, std::pair{keys::kEmailAuth, QString("1")}}) {
        ASSERT_TRUE(path.locate("Path_ReportLink", key));
        path.edit();
        path.setString("Path_Path", value);
        path.post();
    }
    setting(keys::kEmailAuthName, "clerk");
    // Authentication is on with a user but no password row, so the run stops before any
    // connection.
    const Run missing = run({"--email-bill", "BL-7"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Missing e-mail authentication password. Use E-mail Defaults to correct.\n");

    // Stores kPasswordMarker as the password. With no credential store, the program then reads the
    // password from standard input, as the next two runs show.
    setting(keys::kEmailAuthPswd, mail::kPasswordMarker);
    const Run wrong = run({"--email-bill", "BL-7", "--to", "a@or.example"}, "wrong\n");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_EQ(wrong.err, "No Internet connection or authentication user is invalid.\n");
    // The trailing newline of the input is not part of the password: "right pw\n" is accepted.
    const Run right = run({"--email-bill", "BL-7", "--to", "a@or.example"}, "right pw\n");
    EXPECT_EQ(right.exitCode, 0) << right.err.toStdString();
    EXPECT_EQ(right.out, "Sent to a@or.example\n1 E-mail(s) sent\n");
    ASSERT_EQ(secured.messages().size(), 1);
    EXPECT_TRUE(secured.messages().first()["authenticated"].toBool());
}

/*
 * Tests the update check against local peer servers: each test writes a control file under a
 * temporary served folder, points the system settings at an FTP or HTTP peer on the loopback
 * address, and runs update::runCheck. The check fetches the file into the data folder, reads it,
 * and reports a CheckOutcome with the texts for its panel. Messages go to ScriptedDialogs, so the
 * tests can assert which boxes were shown. SetUp redirects both settings scopes into the temporary
 * root and TearDown resets them, so the tests read and write settings only there. ScheduleTest
 * adds a fixed today for deciding when the automatic check is due.
 */
#include "lading/update/UpdateCheck.h"

#include "Peers.h"
#include "ScriptedDialogs.h"
#include "common/Routines.h"
#include "platform/net/FileTransfer.h"
#include "platform/os/Settings.h"
#include <QCoreApplication>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using os::Settings;
using update::CheckOutcome;

// Account and top folder that SetUp writes into the system settings; the FTP peer is started with
// this account and password.
const QString kUser = QStringLiteral("wylotest");
const QString kPassword = QStringLiteral("Pw4-test");
const QString kTop = QStringLiteral("example.com");

// Control-file values and stored settings are kept in scrambled form, so the tests build them with
// ScrambleText.
QByteArray scr(const QString& text) { return ScrambleText(text).toLatin1(); }

// A control file from its lines.
QByteArray controlFile(std::initializer_list<QByteArray> lines) {
    QByteArray out;
    // Every line, the last included, ends with CRLF.
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

class UpdateCheckTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString dataDir, served;
    ScriptedDialogs dialogs;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        dataDir = root.filePath(QStringLiteral("Data"));
        served = root.filePath(QStringLiteral("ftp"));
        ASSERT_TRUE(QDir().mkpath(dataDir));
        // The folder under which the peers serve the control file: the top folder, then
        // soft/files/wylo.
        ASSERT_TRUE(QDir().mkpath(served + QLatin1Char('/') + kTop + QStringLiteral("/soft/files/wylo")));
        // Settings of both scopes are redirected into the temporary root; TearDown clears the
        // redirection.
        Settings::setBasePath(Settings::Scope::System, root.filePath(QStringLiteral("system")));
        Settings::setBasePath(Settings::Scope::User, root.filePath(QStringLiteral("user")));
        auto key = Settings::openOrCreate(Settings::Scope::System);
        ASSERT_TRUE(key);
        key->writeString(update::kUserValue, kUser);
        key->writeString(update::kTopFolderValue, kTop);
    }
    void TearDown() override {
        Settings::setBasePath(Settings::Scope::System, QString());
        Settings::setBasePath(Settings::Scope::User, QString());
    }

    // Reopens the system key that SetUp created, so each read sees what the last check wrote.
    static Settings key() { return *Settings::openExisting(Settings::Scope::System); }
    void pointAt(const QString& scheme, int port) {
        key().writeString(update::kServerValue, QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(port));
    }
    void serve(const QByteArray& text) {
        QFile f(served + QLatin1Char('/') + kTop + QStringLiteral("/soft/files/wylo/updctrl23.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // automaticOn only selects the waiting texts, and a 3-second timeout keeps the failing cases
    // short; the callback receives each panel shown while the check waits.
    update::CheckResult check(bool automaticOn = false, QList<update::PanelTexts>* waiting = nullptr) {
        update::CheckInput in;
        in.dataDir = dataDir;
        in.password = kPassword;
        in.automaticOn = automaticOn;
        in.server = update::ServerSettings::fromSettings();
        in.timeoutSeconds = 3;
        return update::runCheck(in, [&](const update::PanelTexts& t) {
            if (waiting)
                waiting->append(t);
            // The local copy is not there yet, and never outlives the check (checked after it).
        });
    }
    // The check's local copy of the control file in the data folder; after any check it must be
    // gone.
    bool localCopyLeft() const { return QFileInfo::exists(dataDir + QStringLiteral("/updctrl.txt")); }
};

TEST_F(UpdateCheckTest, ReadsTheServedControlFileOverFtp) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.start(served, kUser, kPassword));
    pointAt(QStringLiteral("ftp"), ftp.port());

    struct Case {
        const char* name;
        QByteArray file;
        CheckOutcome outcome;
        QString shortText;
    };
    // A version with a date, one without, an empty version and no section 2; only the first two
    // report a new version.
    const Case cases[] = {
        {"new version with date",
         controlFile({"[2]", "1=" + scr(QStringLiteral("2.4")), "3=" + scr(QStringLiteral("March 3, 2027"))}),
         CheckOutcome::NewVersion, QStringLiteral("Version 2.4 released March 3, 2027")},
        {"new version without date", controlFile({"[2]", "1=" + scr(QStringLiteral("2.4"))}), CheckOutcome::NewVersion,
         QStringLiteral("Version 2.4")},
        {"empty version", controlFile({"[2]", "1=" + scr(QString()), "[3]", "1=" + scr(QStringLiteral("30"))}),
         CheckOutcome::NoUpdates, QString()},
        {"no section 2", controlFile({"[3]", "1=" + scr(QStringLiteral("30"))}), CheckOutcome::NoUpdates, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.file);
        QList<update::PanelTexts> waiting;
        const auto result = check(true, &waiting);
        EXPECT_EQ(result.outcome, c.outcome);
        // Each check shows exactly one waiting panel, whatever its outcome.
        ASSERT_EQ(waiting.size(), 1);
        EXPECT_EQ(waiting[0].header, QStringLiteral("One moment please."));
        if (c.outcome == CheckOutcome::NewVersion) {
            EXPECT_EQ(result.texts.header, QStringLiteral("New Version Available"));
            EXPECT_EQ(result.texts.shortText, c.shortText);
            EXPECT_TRUE(result.texts.linkShown);
            EXPECT_TRUE(dialogs.calls.isEmpty());
        } else {
            // Without a new version the check tells the user through one information box; clearing
            // the calls lets the next case start from none.
            EXPECT_EQ(dialogs.informations(), QStringList{update::kNoUpdates});
            dialogs.clear();
        }
        EXPECT_FALSE(localCopyLeft());
    }
}

TEST_F(UpdateCheckTest, SectionThreeReplacesTheIntervalAsReceivedAndOnlyThen) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.start(served, kUser, kPassword));
    pointAt(QStringLiteral("ftp"), ftp.port());
    const QByteArray interval = scr(QStringLiteral("30"));

    // The interval is stored exactly as received, still scrambled.
    serve(controlFile({"[2]", "1=" + scr(QStringLiteral("2.4")), "[3]", "1=" + interval}));
    EXPECT_EQ(check().outcome, CheckOutcome::NewVersion);
    EXPECT_EQ(key().readString(update::kIntervalValue), QString::fromLatin1(interval));

    // A file without section 3 leaves the stored interval alone.
    serve(controlFile({"[2]", "1=" + scr(QStringLiteral("2.4"))}));
    EXPECT_EQ(check().outcome, CheckOutcome::NewVersion);
    EXPECT_EQ(key().readString(update::kIntervalValue), QString::fromLatin1(interval));
}

TEST_F(UpdateCheckTest, TheWaitingTextsMentionTheAutomaticCheckOnlyWhenItIsOn) {
    const QString tail = QStringLiteral("If you have a firewall, please allow this program to check the Internet to see "
                                        "if a newer version of this program is available.)");
    // Only the automatic case puts the sentence about the automatic check before the shared tail.
    EXPECT_EQ(update::waitingTexts(false).longText, QStringLiteral("(") + tail);
    EXPECT_EQ(update::waitingTexts(true).longText,
              QStringLiteral("(This check is set to be performed automatically. ") + tail);
    EXPECT_EQ(update::waitingTexts(true).shortText, QStringLiteral("Checking website for updates ...."));
    EXPECT_FALSE(update::waitingTexts(true).linkShown);
}

// Everything that goes wrong on the way ends the check quietly, leaves no local copy and no
// changed setting.
TEST_F(UpdateCheckTest, FailuresEndTheCheckQuietly) {
    FtpPeer ftp;
    ASSERT_TRUE(ftp.start(served, kUser, kPassword));
    const QString before = QString::fromLatin1(scr(QStringLiteral("90")));
    // A known interval, so each failure can be shown to leave it unchanged.
    key().writeString(update::kIntervalValue, before);

    // Each failure must return Failed within 10 seconds, show no box, leave no local copy and keep
    // the interval.
    const auto expectQuiet = [&](const char* name) {
        SCOPED_TRACE(name);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(check().outcome, CheckOutcome::Failed);
        EXPECT_LT(t.elapsed(), 10000);
        EXPECT_TRUE(dialogs.calls.isEmpty());
        EXPECT_FALSE(localCopyLeft());
        EXPECT_EQ(key().readString(update::kIntervalValue), before);
    };

    pointAt(QStringLiteral("ftp"), ftp.port());
    // The server is reached, but no control file has been served yet.
    expectQuiet("missing file");

    serve(controlFile({"[2]", "1=" + scr(QStringLiteral("2.4"))}));
    // A user the server does not know, so the login is refused; the right user is restored
    // afterwards.
    key().writeString(update::kUserValue, QStringLiteral("intruder"));
    expectQuiet("account refused");
    key().writeString(update::kUserValue, kUser);

    // A valid section 2, used as the start of several bad files so that only what follows it is
    // wrong.
    const QByteArray goodVersion = "[2]\r\n1=" + scr(QStringLiteral("2.4")) + "\r\n";
    struct Bad {
        const char* name;
        QByteArray file;
    };
    // A megabyte of bytes from a fixed formula, the same on every run.
    QByteArray garbage(1 << 20, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + i / 13) % 256);
    const Bad bad[] = {
        {"version not digits", controlFile({"[2]", "1=12a456789012"})},
        {"a group of the version not digits", controlFile({"[2]", "1=" + scr(QStringLiteral("2.4")).replace(7, 1, "x")})},
        {"section name not closed", controlFile({"[2", "1=" + scr(QStringLiteral("2.4"))})},
        {"a line that is no key", goodVersion + controlFile({"<html>"})},
        {"date not digits", goodVersion + controlFile({"3=abcdefghijklm"})},
        {"negative interval", goodVersion + controlFile({"[3]", "1=" + scr(QStringLiteral("-5"))})},
        {"zero interval", goodVersion + controlFile({"[3]", "1=" + scr(QStringLiteral("0"))})},
        {"huge interval", goodVersion + controlFile({"[3]", "1=" + scr(QStringLiteral("99999999999"))})},
        {"interval not a number", goodVersion + controlFile({"[3]", "1=" + scr(QStringLiteral("soon"))})},
        {"a megabyte of garbage", garbage},
        {"a megabyte of keys after a good version", goodVersion + QByteArray(1 << 20, '=')},
    };
    for (const Bad& b : bad) {
        serve(b.file);
        expectQuiet(b.name);
    }

    // Stopping the peer and then pointing at a closed port covers a server that went away and one
    // that was never there.
    ftp.stop();
    expectQuiet("server gone");
    pointAt(QStringLiteral("ftp"), closedPort());
    expectQuiet("no server");
}

TEST_F(UpdateCheckTest, ASilentServerEndsTheCheckWithinItsTimeLimitWhileEventsRun) {
    SilentPeer silent;
    ASSERT_TRUE(silent.start());
    pointAt(QStringLiteral("ftp"), silent.port());
    int ticks = 0;
    // A 100 ms timer: more than 10 ticks during the check shows the event loop ran for over a
    // second while it waited.
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(100);

    QElapsedTimer t;
    t.start();
    EXPECT_EQ(check().outcome, CheckOutcome::Failed);
    // Within 8 seconds, against the 3-second timeout set in check().
    EXPECT_LT(t.elapsed(), 8000);
    EXPECT_GT(ticks, 10); // the event loop kept running while the check waited
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_FALSE(localCopyLeft());
}

// The program ending while a server keeps silent: the transfer is given up at once instead of
// waiting out its time limit.
TEST_F(UpdateCheckTest, QuittingTheApplicationGivesUpTheTransfer) {
    SilentPeer silent;
    ASSERT_TRUE(silent.start());
    net::FetchRequest request;
    request.url = QUrl(QStringLiteral("ftp://127.0.0.1:%1/x.txt").arg(silent.port()));
    request.localFile = dataDir + QStringLiteral("/x.txt");
    // A 60-second limit, so finishing in under 5 seconds shows the quit cut the transfer short
    // rather than the timeout.
    request.timeoutSeconds = 60;
    // Asks the application to quit 300 ms in, while fetchFile is still waiting on the silent peer.
    QTimer::singleShot(300, [] { QCoreApplication::exit(0); });

    QElapsedTimer t;
    t.start();
    EXPECT_FALSE(net::fetchFile(request).ok);
    EXPECT_LT(t.elapsed(), 5000);

    // The application stays quitting (every later event loop would end at once) until its own
    // loop has run and ended once: let it, for the tests that follow.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    // Runs the application's own loop, which the zero timer above ends at once.
    QCoreApplication::exec();
}

TEST_F(UpdateCheckTest, TheUpdateLocationMayBeAWebAddress) {
    HttpPeer http;
    ASSERT_TRUE(http.start(served));
    pointAt(QStringLiteral("http"), http.port());
    serve(controlFile({"[2]", "1=" + scr(QStringLiteral("3.0"))}));

    EXPECT_EQ(check().texts.shortText, QStringLiteral("Version 3.0"));
    // Base address, user and top folder, with the last member left empty; the control-file path is
    // appended below the base address.
    const update::ServerSettings web{QStringLiteral("https://updates.example.com/pub"), kUser, kTop, {}};
    EXPECT_EQ(web.controlFileUrl(),
              QUrl(QStringLiteral("https://updates.example.com/pub/example.com/soft/files/wylo/updctrl23.txt")));
}

// The automatic check on a fixed today.
class ScheduleTest : public UpdateCheckTest {
protected:
    // A fixed today, so the expected next dates do not depend on when the tests run.
    const QDate today{2027, 5, 10};
    QString nextDate() const {
        // The stored next date, unscrambled, or ? when it is absent or not a scrambled text.
        return UnscrambleText(key().readString(update::kNextCheckValue)).value_or(QStringLiteral("?"));
    }
};

TEST_F(ScheduleTest, DueWhenTheNextDateIsNotLaterThanToday) {
    struct Case {
        const char* name;
        std::optional<QString> next;     // RegEntry1, plain; nullopt: absent
        std::optional<QString> interval; // RegEntry2, plain; nullopt: absent
        bool due;
        QString nextAfter;
    };
    // A due check stores today plus the interval as the next date: 30 days in the second case, and
    // 90 days whenever the interval is absent, unreadable, negative or huge; a date in the future
    // is neither due nor changed.
    const Case cases[] = {
        {"first start", std::nullopt, std::nullopt, true, QStringLiteral("08/08/2027")},
        {"due today, interval 30", QStringLiteral("05/10/2027"), QStringLiteral("30"), true, QStringLiteral("06/09/2027")},
        {"overdue", QStringLiteral("01/02/2026"), std::nullopt, true, QStringLiteral("08/08/2027")},
        {"in the future", QStringLiteral("05/11/2027"), QStringLiteral("30"), false, QStringLiteral("05/11/2027")},
        {"unreadable date", QStringLiteral("13/45/2027"), std::nullopt, true, QStringLiteral("08/08/2027")},
        {"unreadable interval", std::nullopt, QStringLiteral("ninety"), true, QStringLiteral("08/08/2027")},
        {"negative interval", std::nullopt, QStringLiteral("-3"), true, QStringLiteral("08/08/2027")},
        {"huge interval", std::nullopt, QStringLiteral("2147483647"), true, QStringLiteral("08/08/2027")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto k = key();
        // Both values are removed first so that no case inherits the previous case's settings.
        k.remove(update::kNextCheckValue);
        k.remove(update::kIntervalValue);
        if (c.next)
            k.writeString(update::kNextCheckValue, ScrambleText(*c.next));
        if (c.interval)
            k.writeString(update::kIntervalValue, ScrambleText(*c.interval));
        // Taking the check both answers whether it is due and writes the next date that nextDate()
        // then reads.
        EXPECT_EQ(update::takeScheduledCheck(today), c.due);
        EXPECT_EQ(nextDate(), c.nextAfter);
    }
    // Raw values that are not scrambled texts at all count as absent.
    key().writeString(update::kNextCheckValue, QStringLiteral("garbage"));
    key().writeString(update::kIntervalValue, QStringLiteral("1x"));
    EXPECT_TRUE(update::takeScheduledCheck(today));
    EXPECT_EQ(nextDate(), QStringLiteral("08/08/2027"));
    EXPECT_FALSE(update::takeScheduledCheck(today)); // once run, not again today
}

} // namespace

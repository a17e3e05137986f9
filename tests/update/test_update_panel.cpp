// The update panel of the main window, against an FTP server on 127.0.0.1.
#include "Peers.h"
#include "RecordedUrls.h"
#include "common/Routines.h"
#include "lading/update/UpdateCheck.h"
#include "tests/lading/StartedWindow.h"

#include <QAction>
#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const QString kUser = QStringLiteral("wylotest");
const QString kPassword = QStringLiteral("Pw4-test");
const QString kUpgradePage = QStringLiteral("https://www.example.com/wylo/upgrade.htm");

// Converts the scrambled text to Latin-1 bytes so it can be joined with the raw byte literals of
// the served control file.
QByteArray scr(const QString& text) { return ScrambleText(text).toLatin1(); }

class UpdatePanelTest : public ::testing::Test {
protected:
    LadingFolders folders;
    // Relies on member order: `folders` is declared first, so it is built before this path is
    // taken from it.
    QString served = folders.path(QStringLiteral("ftp"));
    FtpPeer ftp;

    void SetUp() override {
        // The FTP root must hold this exact folder chain below `served`, because `serve` writes
        // the control file at its end.
        ASSERT_TRUE(QDir().mkpath(served + QStringLiteral("/top/soft/files/wylo")));
        ASSERT_TRUE(ftp.start(served, kUser, kPassword));
        // The password is stored as comma-separated Unicode code points, one per character, so
        // "ab" would be written as "97,98".
        auto key = key_();
        QStringList codes;
        for (const QChar c : kPassword)
            codes << QString::number(c.unicode());
        key.writeString(lading::kUpdatePasswordCodesValue, codes.join(QLatin1Char(',')));
        // The port is read only after `start` has succeeded, so the server address in the settings
        // points at the running peer.
        key.writeString(update::kServerValue, QStringLiteral("ftp://127.0.0.1:%1").arg(ftp.port()));
        key.writeString(update::kUserValue, kUser);
        key.writeString(update::kTopFolderValue, QStringLiteral("top"));
        key.writeString(update::kUpgradePageValue, kUpgradePage);
    }
    // Dereferences the result directly, so the settings are assumed to exist once the fixture's
    // folders do.
    static os::Settings key_() { return *os::Settings::openExisting(); }
    void serve(const QByteArray& text) {
        QFile f(served + QStringLiteral("/top/soft/files/wylo/updctrl23.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    void serveNewVersion(const QString& date = QStringLiteral("04/01/2027")) {
        // The control file has a "[2]" section with CRLF line endings: key 1 holds the scrambled
        // version and key 3 the scrambled release date. An empty date makes the short text drop
        // its "released" part.
        serve("[2]\r\n1=" + scr(QStringLiteral("2.5")) + "\r\n3=" + scr(date) + "\r\n");
    }
    void lookForUpdatesOn(bool on) { folders.setFirstRow(schema::kDefaultsFile, {{"DefLookForUpdates", on}}); }
    static QString text(WindowAtHand& w, const char* label) { return w.find<QLabel>(QString::fromLatin1(label))->text(); }
    static void lookForUpdates(WindowAtHand& w) { w.find<QAction>(QStringLiteral("LookForUpdates1"))->trigger(); }
};

TEST_F(UpdatePanelTest, APanelOverTheNotebookShowsTheNewVersionUntilClosed) {
    serveNewVersion();
    WindowAtHand w(folders);
    auto* panel = w.find<QFrame>(QStringLiteral("PnlSneakPeek"));
    EXPECT_FALSE(panel->isVisible());
    // Layout and colour are checked before the check runs, while the panel is still hidden.
    EXPECT_EQ(panel->geometry(), QRect(0, 24, 361, 169));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(240, 202, 166));
    EXPECT_EQ(panel->lineWidth(), 3);
    EXPECT_EQ(w.find<QLabel>(QStringLiteral("LblPeekLong"))->geometry(), QRect(16, 80, 329, 49));
    EXPECT_EQ(w.find<QLabel>(QStringLiteral("LblPeekURL"))->pos(), QPoint(16, 136));
    EXPECT_EQ(w.find<QLabel>(QStringLiteral("LblPeekPnlClose"))->pos(), QPoint(264, 8));

    lookForUpdates(w);

    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(text(w, "LblPeekHdr"), QStringLiteral("New Version Available"));
    EXPECT_EQ(text(w, "LblPeekShort"), QStringLiteral("Version 2.5 released 04/01/2027"));
    EXPECT_EQ(text(w, "LblPeekLong"), QStringLiteral("An upgrade for this program is available. Click the link below "
                                                     "to go to the website for upgrade instructions."));
    auto* close = w.find<QLabel>(QStringLiteral("LblPeekPnlClose"));
    EXPECT_TRUE(w.find<QLabel>(QStringLiteral("LblPeekURL"))->isVisible());
    EXPECT_TRUE(close->isVisible());
    EXPECT_TRUE(w.dialogs.calls.isEmpty());
    // A successful check leaves no control file copy behind in the data folder.
    EXPECT_FALSE(QFileInfo::exists(folders.dataDir + QStringLiteral("/updctrl.txt")));

    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(w.form.isVisible());
}

TEST_F(UpdatePanelTest, TheLinkOpensTheUpgradePageAndClosesTheProgram) {
    serveNewVersion();
    WindowAtHand w(folders);
    lookForUpdates(w);
    // Created after the check has run, so `opened` holds only what the link click opens.
    RecordedUrls urls;

    QTest::mouseClick(w.find<QLabel>(QStringLiteral("LblPeekURL")), Qt::LeftButton);

    EXPECT_EQ(urls.opened, QList<QUrl>{QUrl(kUpgradePage)});
    // Following the link hides the main form as well as opening the page.
    EXPECT_FALSE(w.form.isVisible());
}

TEST_F(UpdatePanelTest, WithoutNewsTheBoxSaysSoAndThePanelGoes) {
    // An empty version under key 1 counts as no update, which is reported through an information
    // box and not through the panel.
    serve("[2]\r\n1=\r\n");
    WindowAtHand w(folders);
    lookForUpdates(w);
    EXPECT_EQ(w.dialogs.informations(), QStringList{update::kNoUpdates});
    EXPECT_FALSE(w.find<QFrame>(QStringLiteral("PnlSneakPeek"))->isVisible());
}

// While the server keeps silent the panel shows its waiting texts and the window goes on
// answering; then the check ends without a word.
TEST_F(UpdatePanelTest, ThePanelShowsWhileTheCheckWaits) {
    SilentPeer silent;
    ASSERT_TRUE(silent.start());
    key_().writeString(update::kServerValue, QStringLiteral("ftp://127.0.0.1:%1").arg(silent.port()));
    WindowAtHand w(folders);
    auto* panel = w.find<QFrame>(QStringLiteral("PnlSneakPeek"));
    QStringList seen;
    // The timer can only fire if `lookForUpdates` keeps the event loop turning while it waits. At
    // 200 ms per tick, three samples need at least about 600 ms of visible waiting.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (panel->isVisible())
            seen << text(w, "LblPeekShort");
    });
    watch.start(200);

    lookForUpdates(w);

    EXPECT_GE(seen.size(), 3);
    EXPECT_EQ(seen.value(0), QStringLiteral("Checking website for updates ...."));
    // `isVisibleTo(panel)` checks the link's own hidden state, which stays hidden while the panel
    // is only waiting.
    EXPECT_FALSE(w.find<QLabel>(QStringLiteral("LblPeekURL"))->isVisibleTo(panel));
    EXPECT_FALSE(panel->isVisible());
    // A check that ends on silence shows no dialog at all.
    EXPECT_TRUE(w.dialogs.calls.isEmpty());
}

TEST_F(UpdatePanelTest, TheAutomaticCheckRunsAtStartUpWhenSwitchedOnAndDue) {
    // An empty date gives the short text "Version 2.5" with no release part.
    serveNewVersion(QString());
    lookForUpdatesOn(true);
    WindowAtHand w(folders);
    EXPECT_TRUE(w.find<QFrame>(QStringLiteral("PnlSneakPeek"))->isVisible());
    EXPECT_EQ(text(w, "LblPeekShort"), QStringLiteral("Version 2.5"));
    const auto next = UnscrambleText(key_().readString(update::kNextCheckValue));
    // A due automatic check stores the next check date, scrambled, as today plus 90 days in
    // MM/dd/yyyy form.
    EXPECT_EQ(next.value_or(QString()), QDate::currentDate().addDays(90).toString(QStringLiteral("MM/dd/yyyy")));
}

TEST_F(UpdatePanelTest, NoAutomaticCheckWhenSwitchedOffOrNotDue) {
    serveNewVersion();
    {
        WindowAtHand w(folders); // switched off: a new data folder says "No"
        EXPECT_FALSE(w.find<QFrame>(QStringLiteral("PnlSneakPeek"))->isVisible());
        // With the option off, no next-check value is written at all.
        EXPECT_FALSE(key_().contains(update::kNextCheckValue));
    }
    lookForUpdatesOn(true);
    // A date three days ahead is not yet due, so the check must be skipped and the stored value
    // left exactly as written.
    const QString future = ScrambleText(QDate::currentDate().addDays(3).toString(QStringLiteral("MM/dd/yyyy")));
    key_().writeString(update::kNextCheckValue, future);
    WindowAtHand w(folders);
    EXPECT_FALSE(w.find<QFrame>(QStringLiteral("PnlSneakPeek"))->isVisible());
    EXPECT_EQ(key_().readString(update::kNextCheckValue), future);
}

} // namespace

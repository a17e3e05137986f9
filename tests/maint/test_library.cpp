// The real library, loaded by name from the program folder as the program loads it: exactly
// its three entry points, each showing its window modally on the caller's connection and
// giving the caller's record back unchanged.
#include "common/MaintContext.h"
#include "common/Schema.h"
#include "help/HelpResources.h"
#include "maint/MaintExports.h"
#include "maint/MaintWindow.h"
#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

#include "MaintTestSupport.h"
#include "ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLibrary>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// What the test saw of the modal window while it was shown.
struct Seen {
    QString window; // objectName
    QString caption;
    bool maximized = false;
    bool pathOpen = false; // PathTab was open when the window had been activated
    db::Connection* pathConn = nullptr;
    QList<db::Connection*> tableConns; // the connections of all the window's cursors
    QString message;                   // the message line after the activation
    QStringList boxes;                 // texts of message boxes, closed with OK
};

class MaintLibraryTest : public FreshDataFolderTest {
protected:
    void SetUp() override {
        FreshDataFolderTest::SetUp();
        ctx = filledContext(dataDir, binDir(), QStringLiteral("BL-000041"));
        std::memcpy(&passed, &ctx, sizeof ctx);

        lib.setFileName(QDir(binDir()).filePath(QString::fromLatin1(maint::kLibraryName)));
        ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    }
    void TearDown() override {
        if (lib.isLoaded()) lib.unload();
    }

    // The program folder, which holds the library: as CTest tells it, else where it was built.
    static QString binDir() {
        const QString dir = qEnvironmentVariable("WB_BIN_DIR");
        return dir.isEmpty() ? QStringLiteral(WB_LIBRARY_DIR) : dir;
    }

    TMaintEntryPoint entry(const char* name) { return reinterpret_cast<TMaintEntryPoint>(lib.resolve(name)); }

    // Calls an entry point while a timer watches the modal window: once it has been activated and
    // has loaded, the timer notes what it sees and presses the window's X button. Message boxes
    // are noted and closed with OK.
    Seen call(TMaintEntryPoint fn, db::Connection** connVar) {
        Seen seen;
        QTimer watch;
        int ticks = 0;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w) return;
            if (auto* box = qobject_cast<QMessageBox*>(w)) {
                seen.boxes << box->text();
                box->button(QMessageBox::Ok)->click();
                return;
            }
            // Wait for the first activation to have run (give one that never comes a few seconds).
            auto* form = static_cast<TMaintForm*>(w); // the library's own copy of the class, same build
            if (form->firstActivation() && ++ticks < 500) return;
            auto* message = w->findChild<QLabel*>(QStringLiteral("PnlMessage"));
            // The library has no data layer of its own: its cursors are of the caller's class, so
            // qobject_cast finds them.
            auto* path = w->findChild<db::Table*>(QStringLiteral("PathTab"));
            const bool loaded = path && path->isOpen();
            seen.window = w->objectName();
            seen.caption = w->windowTitle();
            seen.maximized = w->windowState().testFlag(Qt::WindowMaximized);
            seen.message = message ? message->text() : QStringLiteral("(no message line)");
            seen.pathOpen = loaded;
            seen.pathConn = path ? path->connection() : nullptr;
            for (db::Table* t : w->findChildren<db::Table*>())
                seen.tableConns << t->connection();
            if (auto* exit = w->findChild<QAbstractButton*>(QStringLiteral("SBExit"))) exit->click();
        });
        watch.start(10);
        fn(connVar, &ctx);
        return seen;
    }

    void expectRecordUnchanged() {
        EXPECT_EQ(std::memcmp(&ctx, &passed, sizeof ctx), 0);
        EXPECT_EQ(ctx.Connected, 1);
        EXPECT_EQ(ctx.DataDir.get(), dataDir);
        EXPECT_EQ(ctx.ProgramDir.get(), binDir());
        EXPECT_EQ(ctx.DbVersionText.get(), QStringLiteral("2.30"));
        EXPECT_EQ(ctx.BillNo.get(), QStringLiteral("BL-000041"));
    }

    TMaintContext ctx;
    TMaintContext passed;
    QLibrary lib;
};

TEST_F(MaintLibraryTest, EachEntryPointShowsItsWindowOnTheCallersConnectionAndGivesTheRecordBack) {
    const struct {
        const char* entry;
        const char* window;
        const char* caption;
        int settingsRows; // rows of the settings table afterwards
    } cases[] = {
        // Each window reads its rows of the settings table and creates those missing: the seven
        // e-mail settings, the nine label choices, the empty last-backup row.
        {maint::kDefaultsMenu, "FormDefaults", "E-mail Default Values", 7},
        {maint::kLabelsMenu, "FormLabels", "Waybrook Lite Labels", 16},
        {maint::kBackupMenu, "FormBackup", "Waybrook Lite Backup / Restore", 17},
    };
    // The program keeps its own cursor on the settings table open meanwhile.
    db::Table ownPath(&conn);
    ownPath.setTableName(schema::kPathFile);
    ownPath.open();

    db::Connection* connVar = &conn;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        TMaintEntryPoint fn = entry(c.entry);
        ASSERT_NE(fn, nullptr) << lib.errorString().toStdString();
        const Seen seen = call(fn, &connVar);
        EXPECT_EQ(seen.window, QString::fromLatin1(c.window));
        EXPECT_EQ(seen.caption, QString::fromLatin1(c.caption));
        EXPECT_TRUE(seen.maximized);
        EXPECT_TRUE(seen.pathOpen);
        EXPECT_TRUE(seen.message.isEmpty()) << seen.message.toStdString();
        EXPECT_EQ(seen.pathConn, &conn);
        ASSERT_FALSE(seen.tableConns.isEmpty());
        for (db::Connection* used : seen.tableConns)
            EXPECT_EQ(used, &conn);
        EXPECT_TRUE(seen.boxes.isEmpty()) << seen.boxes.join(QLatin1Char('\n')).toStdString();
        expectRecordUnchanged();
        EXPECT_EQ(connVar, &conn);
        // The caller's connection and cursor are as they were; the cursor sees the settings rows
        // the window created (the labels window reads or creates its choices).
        EXPECT_TRUE(conn.isConnected());
        EXPECT_TRUE(ownPath.isOpen());
        Cursor fresh(conn, schema::kPathFile);
        EXPECT_EQ(fresh.recordCount(), c.settingsRows);
        EXPECT_EQ(ownPath.recordCount(), c.settingsRows);
    }
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() ||
                std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                             [](QWidget* w) { return w->objectName().startsWith(QLatin1String("Form")); }));
}

TEST_F(MaintLibraryTest, ExportsExactlyTheThreeEntryPoints) {
    for (const char* name : {maint::kDefaultsMenu, maint::kLabelsMenu, maint::kBackupMenu})
        EXPECT_NE(lib.resolve(name), nullptr) << name;
    // Names of its own code stay inside.
    for (const char* name : {"_Z14runMaintWindowR13TMaintContextRKSt8functionIFP10TMaintFormvEEPPN2db10ConnectionEPS_",
                             "_ZN10TMaintForm13useConnectionEPN2db10ConnectionE"})
        EXPECT_EQ(lib.resolve(name), nullptr) << name;
    // The core is the caller's own: names of the data layer and the message-box service, looked up
    // through the library, are the very functions the caller runs.
    const struct {
        const char* name;
        QFunctionPointer callers;
    } shared[] = {
        {"_ZN2ui7Dialogs8instanceEv", reinterpret_cast<QFunctionPointer>(&ui::Dialogs::instance)},
        {"_ZN2db15quoteIdentifierERK7QString", reinterpret_cast<QFunctionPointer>(&db::quoteIdentifier)},
    };
    for (const auto& s : shared)
        EXPECT_EQ(lib.resolve(s.name), s.callers) << s.name;
}

// The library never opens, closes or frees the caller's connection, and leaves nothing behind
// in it: after the library is unloaded, the caller can go on with it and close it.
TEST_F(MaintLibraryTest, CallerKeepsWorkingWithItsConnectionAfterTheLibraryIsUnloaded) {
    wb::initHelpResources(); // the caller's own help, which must survive the library's going
    db::Connection* connVar = &conn;
    for (const char* name : {maint::kLabelsMenu, maint::kBackupMenu, maint::kDefaultsMenu}) {
        SCOPED_TRACE(name);
        if (!lib.isLoaded()) {
            ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
        }
        TMaintEntryPoint fn = entry(name);
        ASSERT_NE(fn, nullptr);
        EXPECT_TRUE(call(fn, &connVar).pathOpen);
        ASSERT_TRUE(lib.unload());
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/help/40.html")));

        db::Table path(&conn);
        path.setTableName(schema::kPathFile);
        path.open();
        EXPECT_TRUE(path.isOpen());
        db::Table labels(&conn);
        labels.setTableName(schema::kRptLabelsFile);
        labels.setExclusive(true);
        labels.open(); // nothing of the library holds the staging table any more
        EXPECT_TRUE(labels.isOpen());
    }
    conn.disconnect();
    EXPECT_FALSE(conn.isConnected());
}

// Without a connection the window reports the data layer's error in a box and the call ends
// normally; the record comes back unchanged.
TEST_F(MaintLibraryTest, MissingConnectionIsReportedByTheWindowAndNothingEscapes) {
    WithoutDialogService program; // as in the program before it installs its boxes: the real ones
    db::Connection* none = nullptr;
    for (db::Connection** connVar : {&none, static_cast<db::Connection**>(nullptr)}) {
        const Seen seen = call(entry(maint::kDefaultsMenu), connVar);
        EXPECT_EQ(seen.window, QStringLiteral("FormDefaults"));
        EXPECT_FALSE(seen.pathOpen);
        ASSERT_EQ(seen.boxes.size(), 1);
        EXPECT_TRUE(seen.boxes.first().contains(QStringLiteral("no connection")))
            << seen.boxes.first().toStdString();
        expectRecordUnchanged();
    }
}

// The library shares the core with its caller: its boxes go through the message-box service the
// caller installed, and no box of its own appears.
TEST_F(MaintLibraryTest, BoxesGoThroughTheCallersMessageBoxService) {
    ScriptedDialogs dialogs;
    db::Connection* none = nullptr;
    const Seen seen = call(entry(maint::kDefaultsMenu), &none);
    EXPECT_EQ(seen.window, QStringLiteral("FormDefaults"));
    EXPECT_TRUE(seen.boxes.isEmpty()) << seen.boxes.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().contains(QStringLiteral("no connection")))
        << dialogs.errors().first().toStdString();
    expectRecordUnchanged();
}

} // namespace

// The windows of the library, linked in directly: what they share (tool bar, menu, message
// line, first activation, help, closing) and the frame that runs them for an entry point.
#include "common/Schema.h"
#include "maint/EmailSettingsWindow.h"
#include "maint/LabelsWindow.h"
#include "maint/BackupWindow.h"
#include "maint/MaintEntry.h"

#include "MaintTestSupport.h"
#include "ScriptedDialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusTipEvent>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

struct WindowCase {
    const char* name;
    std::function<TMaintForm*()> create;
    const char* caption;
    int help;
    bool save;
};

const WindowCase kWindows[] = {
    {"FormDefaults", [] { return new TFormDefaults; }, "E-mail Default Values", 130, true},
    {"FormLabels", [] { return new TFormLabels; }, "Waybrook Lite Labels", 140, true},
    {"FormBackup", [] { return new TFormBackup; }, "Waybrook Lite Backup / Restore", 150, false},
};

class MaintWindowTest : public FreshDataFolderTest {
protected:
    void TearDown() override { EXPECT_EQ(QApplication::overrideCursor(), nullptr); }

    ScriptedDialogs dialogs;
};

TEST_F(MaintWindowTest, ToolBarMenuAndCaptions) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TMaintForm> w(c.create());
        EXPECT_EQ(w->objectName(), QString::fromLatin1(c.name));
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_TRUE(w->windowState().testFlag(Qt::WindowMaximized));
        EXPECT_EQ(w->helpContext(), c.help);

        auto* exit = w->findChild<QToolButton*>(QStringLiteral("SBExit"));
        auto* help = w->findChild<QToolButton*>(QStringLiteral("SBHelp"));
        auto* save = w->findChild<QToolButton*>(QStringLiteral("SBSave"));
        ASSERT_NE(exit, nullptr);
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(exit->text(), QStringLiteral("X"));
        EXPECT_EQ(exit->toolTip(), QStringLiteral("Close and return"));
        EXPECT_EQ(help->toolTip(), QStringLiteral("Help"));
        ASSERT_EQ(save != nullptr, c.save);
        if (save) {
            EXPECT_EQ(save->toolTip(), QStringLiteral("Save your edits"));
            EXPECT_FALSE(save->isEnabled());
        }
        auto* exit1 = w->findChild<QAction*>(QStringLiteral("Exit1"));
        auto* help1 = w->findChild<QAction*>(QStringLiteral("Help1"));
        ASSERT_NE(exit1, nullptr);
        ASSERT_NE(help1, nullptr);
        EXPECT_EQ(exit1->text(), QStringLiteral("E&xit"));
        EXPECT_EQ(exit1->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
        EXPECT_EQ(help1->shortcut(), QKeySequence(Qt::Key_F1));
        EXPECT_NE(w->findChild<QLabel*>(QStringLiteral("PnlMessage")), nullptr);
        EXPECT_NE(w->findChild<db::Table*>(QStringLiteral("PathTab")), nullptr);

        // Help, by button and by menu, shows the window's own topic.
        dialogs.clear();
        help->click();
        help1->trigger();
        EXPECT_EQ(dialogs.helpTopics(), (QList<int>{c.help, c.help}));
    }
}

// The first activation loads once; later ones (after a message box, or coming back from another
// program) load nothing, so unsaved edits stay.
TEST_F(MaintWindowTest, FirstActivationLoadsOnceAndLaterActivationsLoadNothing) {
    for (const WindowCase& c : kWindows) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TMaintForm> w(c.create());
        w->useConnection(&conn);
        w->setFirstActivation(true);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));

        EXPECT_FALSE(w->firstActivation());
        ASSERT_TRUE(w->PathTab->isOpen());
        EXPECT_EQ(w->PathTab->connection(), &conn);
        EXPECT_TRUE(w->PnlMessage->text().isEmpty());
        EXPECT_FALSE(w->busy());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_FALSE(w->hasUnsavedChanges());

        w->markChanged();
        w->PathTab->close();
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(w.get(), &activate);
        EXPECT_FALSE(w->PathTab->isOpen());
        EXPECT_EQ(w->hasUnsavedChanges(), c.save);
        EXPECT_TRUE(dialogs.errors().isEmpty());
    }
}

TEST_F(MaintWindowTest, DataSetsOfLabelsAndBackupWorkOnTheCallersConnection) {
    {
        TFormLabels w;
        w.useConnection(&conn);
        EXPECT_EQ(w.PathTab->connection(), &conn);
        EXPECT_EQ(w.Report->connection(), &conn);
        EXPECT_EQ(w.Report->tableName(), schema::kRptLabelsFile);
        EXPECT_TRUE(w.Report->exclusive());
        for (db::Query* q : {&w.QyLading, &w.QyOrigins, &w.QyCons, &w.QyCarriers, &w.Qy1}) {
            q->setSql(QStringLiteral("Select * from Path"));
            q->open(); // raises without a connection to the data folder
            EXPECT_EQ(q->recordCount(), 0);
            q->close();
        }
    }
    {
        TFormBackup w;
        w.useConnection(&conn);
        EXPECT_EQ(w.PathTab->connection(), &conn);
        EXPECT_EQ(w.WorkTab->connection(), &conn);
        EXPECT_EQ(w.WorkTab2->connection(), &conn);
        w.Qy1.setSql(QStringLiteral("Select * from Path"));
        EXPECT_NO_THROW(w.Qy1.open());
    }
    {
        // The e-mail window binds its table when it is first activated.
        TFormDefaults w;
        w.useConnection(&conn);
        EXPECT_EQ(w.PathTab->connection(), nullptr);
        w.setFirstActivation(true);
        w.FormActivate();
        EXPECT_EQ(w.PathTab->connection(), &conn);
        EXPECT_TRUE(w.PathTab->isOpen());
    }
}

// A load that fails is reported once; the window stays usable and is not left busy.
TEST_F(MaintWindowTest, FailedLoadIsReportedOnce) {
    TFormBackup w;
    w.useConnection(nullptr);
    w.setFirstActivation(true);
    w.FormActivate();
    w.FormActivate();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(dialogs.errors().first(), QStringLiteral("The table \"Path.adt\" has no connection."));
    EXPECT_FALSE(w.busy());
    EXPECT_TRUE(w.PnlMessage->text().isEmpty());
}

TEST_F(MaintWindowTest, MessageLineShowsHintsUnlessBusy) {
    TFormLabels w;
    const QColor normal = w.palette().color(QPalette::WindowText);
    auto hint = [&](const QString& tip) {
        QStatusTipEvent e(tip);
        QApplication::sendEvent(&w, &e);
    };

    hint(QStringLiteral("Close and return"));
    EXPECT_EQ(w.PnlMessage->text(), QStringLiteral("Close and return"));

    w.DisplayMessage(QStringLiteral("Opening Files..."), true);
    EXPECT_TRUE(w.busy());
    EXPECT_EQ(w.PnlMessage->text(), QStringLiteral("Opening Files..."));
    EXPECT_EQ(w.PnlMessage->palette().color(QPalette::WindowText), QColor(Qt::red));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    hint(QStringLiteral("Help"));
    EXPECT_EQ(w.PnlMessage->text(), QStringLiteral("Opening Files..."));
    w.DisplayMessage(QStringLiteral("Still busy"), true); // the hourglass is set once, removed once
    w.DisplayMessage(QString(), false);
    EXPECT_FALSE(w.busy());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(w.PnlMessage->palette().color(QPalette::WindowText), normal);
    hint(QStringLiteral("Help"));
    EXPECT_EQ(w.PnlMessage->text(), QStringLiteral("Help"));
}

// X, File Exit and Alt+X close the window; a stray Escape does not.
TEST_F(MaintWindowTest, ClosesByExitButtonMenuAndShortcutOnly) {
    const std::function<void(TMaintForm&)> ways[] = {
        [](TMaintForm& w) { w.SBExit->click(); },
        [](TMaintForm& w) { w.Exit1->trigger(); },
        [](TMaintForm& w) { QTest::keyClick(&w, Qt::Key_X, Qt::AltModifier); },
    };
    for (const auto& close : ways) {
        TFormDefaults w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible());
        close(w);
        EXPECT_FALSE(w.isVisible());
    }
}

// The frame of an entry point: the record comes back as passed whatever happens, the window
// uses the scripted boxes of the test, and nothing escapes.
TEST_F(MaintWindowTest, EntryFrameGivesTheRecordBackAndKeepsTheInstalledDialogs) {
    TMaintContext ctx = filledContext(dataDir, QStringLiteral("/opt/waybrook"), QStringLiteral("A-1"));
    TMaintContext passed;
    std::memcpy(&passed, &ctx, sizeof ctx);
    db::Connection* connVar = &conn;

    // A window that runs: help goes to the scripted boxes, the unit's copy holds the record.
    QString billSeen;
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TMaintForm*>(QApplication::activeModalWidget());
        if (!w) return;
        billSeen = TFormLabels::Context.BillNo.get();
        w->SBHelp->click();
        w->SBExit->click();
    });
    runMaintWindow(
        TFormLabels::Context, [] { return new TFormLabels; }, &connVar, &ctx);
    EXPECT_EQ(billSeen, QStringLiteral("A-1"));
    EXPECT_EQ(dialogs.helpTopics(), QList<int>{140});
    EXPECT_EQ(std::memcmp(&ctx, &passed, sizeof ctx), 0);
    EXPECT_EQ(&ui::dialogs(), &dialogs);

    // A window that cannot be made: the call still ends normally with the record given back.
    std::memset(static_cast<void*>(&TFormBackup::Context), 0, sizeof(TMaintContext));
    EXPECT_NO_THROW(runMaintWindow(
        TFormBackup::Context, []() -> TMaintForm* { throw std::runtime_error("out of memory"); }, &connVar,
        &ctx));
    EXPECT_EQ(std::memcmp(&ctx, &passed, sizeof ctx), 0);
    EXPECT_EQ(std::memcmp(&TFormBackup::Context, &passed, sizeof ctx), 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace

// The production message boxes: icon, buttons, title and the answer of each kind of box; the
// save dialog; installing the Qt boxes only where no service is installed.
#include "platform/ui/QtDialogs.h"

#include "ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// What the timer saw of the box; shown stays false if no message box was the active modal widget
// when the timer fired.
struct SeenBox {
    bool shown = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
};

// Runs show() while a timer looks at the box it opens and presses `press` on it.
SeenBox answerBox(const std::function<void()>& show, QMessageBox::StandardButton press) {
    SeenBox seen;
    // A zero timer fires only once show() has entered the box's own event loop, so the box is open
    // by then; capturing seen by reference holds because show() does not return before the box
    // closes.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = {true, box->icon(), box->windowTitle(), box->text(), box->standardButtons()};
        // A box without the requested button is rejected instead, which is how the NoButton case
        // closes the confirmation.
        if (QAbstractButton* b = box->button(press))
            b->click();
        else
            box->reject();
    });
    show();
    return seen;
}

class QtDialogsTest : public ::testing::Test {
protected:
    // Each box's title is expected to equal the application display name set here.
    void SetUp() override { QGuiApplication::setApplicationDisplayName(QStringLiteral("Waybrook Lite")); }
    ui::QtDialogs dialogs;
};

TEST_F(QtDialogsTest, MessageBoxesShowTheirIconButtonsAndTitle) {
    const struct {
        std::function<void(ui::QtDialogs&, const QString&)> call;
        QMessageBox::Icon icon;
    } cases[] = {
        {[](ui::QtDialogs& d, const QString& t) { d.error(t); }, QMessageBox::Critical},
        {[](ui::QtDialogs& d, const QString& t) { d.information(t); }, QMessageBox::Information},
        {[](ui::QtDialogs& d, const QString& t) { d.warning(t); }, QMessageBox::Warning},
    };
    const QString text = QStringLiteral("Missing the \"Carriers\" file.");
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.icon));
        // Every kind of box is answered with Ok, its only button.
        const SeenBox seen = answerBox([&] { c.call(dialogs, text); }, QMessageBox::Ok);
        ASSERT_TRUE(seen.shown);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.title, QStringLiteral("Waybrook Lite"));
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

TEST_F(QtDialogsTest, ConfirmationAnswersWithTheButtonPressed) {
    const QList<QPair<QMessageBox::StandardButton, ui::Dialogs::Answer>> cases = {
        {QMessageBox::Yes, ui::Dialogs::Answer::Yes},
        {QMessageBox::No, ui::Dialogs::Answer::No},
        {QMessageBox::Cancel, ui::Dialogs::Answer::Cancel},
        {QMessageBox::NoButton, ui::Dialogs::Answer::Cancel}, // closed without a button
    };
    for (const auto& [press, answer] : cases) {
        SCOPED_TRACE(int(press));
        // Starts at Yes, so only the No and Cancel cases show that confirm's answer was written.
        ui::Dialogs::Answer got = ui::Dialogs::Answer::Yes;
        const SeenBox seen =
            answerBox([&] { got = dialogs.confirm(QStringLiteral("Delete \"A\". Are you sure?")); }, press);
        ASSERT_TRUE(seen.shown);
        // Every confirmation offers all three buttons, whatever the answer.
        EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        EXPECT_EQ(seen.title, QStringLiteral("Waybrook Lite"));
        EXPECT_EQ(got, answer);
    }
}

// The save dialog adds the filter's extension and asks nothing about an existing file.
TEST_F(QtDialogsTest, SaveDialogAddsTheExtensionAndDoesNotAskAboutAnExistingFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    bool seen = false;
    // Same pattern as answerBox: the timer finds the open file dialog, picks a name without
    // extension and accepts.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg) return;
        seen = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Name for Backup ZIP File"));
        EXPECT_TRUE(dlg->testOption(QFileDialog::DontConfirmOverwrite));
        EXPECT_EQ(dlg->defaultSuffix(), QStringLiteral("ZIP"));
        dlg->selectFile(dir.filePath(QStringLiteral("Friday")));
        // Invoked by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dlg, "accept");
    });
    const QString chosen = dialogs.saveFileName(QStringLiteral("Name for Backup ZIP File"), dir.path(),
                                                QStringLiteral("ZIP Files (*.ZIP);;All Files (*.*)"));
    ASSERT_TRUE(seen);
    // Friday gains the default suffix and becomes Friday.ZIP.
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("Friday.ZIP")));
}

TEST(ScopedQtDialogs, InstallsTheQtBoxesOnlyWhereNoServiceIsInstalled) {
    // No service is installed for this scope, as the assert below confirms.
    WithoutDialogService none;
    ASSERT_FALSE(ui::dialogsInstalled());
    {
        // With none installed, the scope installs QtDialogs and removes it again when it ends.
        ui::ScopedQtDialogs scoped;
        EXPECT_TRUE(scoped.installedHere());
        EXPECT_NE(dynamic_cast<ui::QtDialogs*>(&ui::dialogs()), nullptr);
    }
    EXPECT_FALSE(ui::dialogsInstalled());

    ScriptedDialogs scripted;
    {
        // With the scripted service already installed, the scope installs nothing and leaves that
        // service in place after it ends.
        ui::ScopedQtDialogs scoped;
        EXPECT_FALSE(scoped.installedHere());
        EXPECT_EQ(&ui::dialogs(), &scripted);
    }
    EXPECT_EQ(&ui::dialogs(), &scripted);
}

} // namespace

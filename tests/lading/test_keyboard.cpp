// The main window from the keyboard: pages turned with Ctrl+Tab and Ctrl+PgDn wherever the focus
// is, and Esc dropping what was typed on a directory tab.
#include "StartedWindow.h"
#include "lading/MainWindow.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/ShapeButton.h"

#include <QApplication>
#include <QTabWidget>

namespace {

// Page keys must turn the notebook even while a grid, which handles keys of its own, has the
// focus.
TEST(Keyboard, PagesTurnWithCtrlTabAndCtrlPgDnAlsoFromAGrid) {
    LadingFolders folders;
    folders.addRow(schema::kCarriersFile, {{"CaNo", "C1"}, {"CaName", "Alpha Haulage"}});
    WindowAtHand desk(folders);
    auto* notebook = desk.find<QTabWidget>(QStringLiteral("NBLading"));
    notebook->setCurrentIndex(lading::PageCarriers);
    auto* grid = desk.find<ui::DbGrid>(QStringLiteral("DBGCarriers"));
    // Focus arrives through the event loop, so the test waits for the grid to hold it before
    // pressing keys.
    grid->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([grid] { return grid->hasFocus(); }));

    // From Carriers, forward goes to Consignees and then Equipment, and each backward key undoes
    // one step.
    const struct {
        QKeyCombination keys;
        int page;
    } steps[] = {{Qt::CTRL | Qt::Key_Tab, lading::PageConsignees},
                 {Qt::CTRL | Qt::Key_PageDown, lading::PageEquipment},
                 {Qt::CTRL | Qt::Key_PageUp, lading::PageConsignees},
                 {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, lading::PageCarriers}};
    for (const auto& step : steps) {
        // Whenever the notebook is back on Carriers, the grid gets the focus again, so those key
        // presses start from the grid.
        if (notebook->currentIndex() == lading::PageCarriers) grid->setFocus();
        // Keys go to whatever widget holds the focus after a page change, falling back to the grid
        // if none does.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : grid, step.keys.key(),
                        step.keys.keyboardModifiers());
        EXPECT_EQ(notebook->currentIndex(), step.page);
    }
}

TEST(Keyboard, EscDropsTheTypedEditsOfADirectoryRecord) {
    LadingFolders folders;
    folders.addRow(schema::kCarriersFile, {{"CaNo", "C1"}, {"CaName", "Alpha Haulage"}, {"CaCity", "Joliet"}});
    WindowAtHand desk(folders);
    desk.find<QTabWidget>(QStringLiteral("NBLading"))->setCurrentIndex(lading::PageCarriers);
    desk.type(QStringLiteral("EFCaCity"), QStringLiteral("Peoria"));
    // Moving the focus to the name field ends the city edit before the name is typed.
    desk.find<QLineEdit>(QStringLiteral("EFCaName"))->setFocus(); // the city is handed over
    desk.type(QStringLiteral("EFCaName"), QStringLiteral("Typo Freight"));
    // After typing, the Post button shows unsaved changes.
    ASSERT_TRUE(desk.find<ui::ShapeButton>(QStringLiteral("BtnCarriersPost"))->isPending());

    // Esc is sent to the focused name field. It must also undo the city edit that already lost the
    // focus.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    EXPECT_EQ(desk.text(QStringLiteral("EFCaName")), QStringLiteral("Alpha Haulage"));
    EXPECT_EQ(desk.text(QStringLiteral("EFCaCity")), QStringLiteral("Joliet"));
    EXPECT_FALSE(desk.find<ui::ShapeButton>(QStringLiteral("BtnCarriersPost"))->isPending());
    // Nothing is saved when the tab is left.
    desk.find<QTabWidget>(QStringLiteral("NBLading"))->setCurrentIndex(lading::PageConsignees);
    // Leaving the tab saves nothing: the stored row keeps both old values, and no box asks about
    // it.
    EXPECT_EQ(folders.fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("C1"), "CaCity"), QStringLiteral("Joliet"));
    EXPECT_EQ(folders.fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("C1"), "CaName"),
              QStringLiteral("Alpha Haulage"));
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
}

} // namespace

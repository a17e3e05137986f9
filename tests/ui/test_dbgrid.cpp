// The data grid over a real table file: rows in the cursor's order, the current row following
// the cursor both ways, title clicks that sort, rows read on demand on large and exclusive tables.
#include "platform/db/Db.h"
#include "platform/ui/DbGrid.h"

#include "QtPrinters.h"
#include "ScriptedDialogs.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using db::Table;

namespace {

const QString kNo = QStringLiteral("CaNo");
const QString kName = QStringLiteral("CaName");
const QString kCity = QStringLiteral("CaCity");
// Background set for unsorted titles; the tests compare it with pixels sampled from the painted
// header.
const QColor kFuchsia(0xFF, 0x00, 0xFF);

// Only CaNo and CaName get an order; CaCity has none, which is why a click on the City title fails
// in a later test.
db::TableDef carriersDef() {
    db::TableDef d;
    d.fileName = QStringLiteral("Carriers.adt");
    d.tableName = QStringLiteral("Carriers");
    d.fields = {
        {kNo, db::FieldType::Text, 10}, {kName, db::FieldType::Text, 30}, {kCity, db::FieldType::Text, 25}};
    d.orders = {{QStringLiteral("CANO"), {kNo}}, {QStringLiteral("CANAME"), {kName}}};
    return d;
}

class DbGridTest : public ::testing::Test {
protected:
    // Each test gets a fresh table file in its own temporary folder; ordering the cursor by CaNo
    // before any grid exists is why the grid starts with column 0 as its sorted column.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db::createTableFile(dir.filePath(QStringLiteral("Carriers.adt")), carriersDef());
        conn.setConnectPath(dir.path());
        conn.connect();
        carriers.setTableName(QStringLiteral("Carriers.adt"));
        carriers.setIndexFieldNames(kNo);
    }

    // Rows straight into the file: "P00000".."P<n-1>" named with the number backwards.
    void fill(int n) {
        // All n inserts go through one transaction on the connection rather than through the
        // carriers cursor. The name pads n-1-i to six digits, so with n = 5000 row 0 is named Name
        // 004999 and row 4999 Name 000000, making the CaName order the exact reverse of the CaNo
        // order.
        conn.transaction({QStringLiteral("Carriers.adt")}, [n](db::Transaction& tx) {
            for (int i = 0; i < n; ++i)
                tx.exec(QStringLiteral("INSERT INTO Carriers (CaNo, CaName) VALUES (?, ?)"),
                        {number(i), QStringLiteral("Name %1").arg(n - 1 - i, 6, 10, QLatin1Char('0'))});
        });
    }
    // Five-digit padding keeps text order equal to numeric order, so row i of the CaNo order holds
    // number(i).
    static QString number(int i) { return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')); }

    // Appended as D, A, C, B, with names chosen so that the name order Acme, Best, Cargo, Delta
    // gives D, C, B, A, the reverse of the number order; first() then leaves the cursor on A, row
    // 0.
    void addFour() {
        carriers.open();
        for (const auto& [no, name] :
             {std::pair{"D", "Acme"}, {"A", "Delta"}, {"C", "Best"}, {"B", "Cargo"}}) {
            carriers.append();
            carriers.setString(kNo, QString::fromLatin1(no));
            carriers.setString(kName, QString::fromLatin1(name));
            carriers.post();
        }
        carriers.first();
    }

    void makeGrid() {
        grid = std::make_unique<ui::DbGrid>(QStringLiteral("DBGCarriers"));
        // Columns 0 and 1 are expected at their character count times the width of '0' plus 8
        // pixels, and the third, marked true, at exactly 120 pixels, as the first test checks.
        grid->setColumns({{kNo, QStringLiteral("Number"), 10},
                          {kName, QStringLiteral("Name"), 31},
                          {kCity, QStringLiteral("City"), 120, true}});
        grid->setTitleColors(kFuchsia, Qt::black);
        grid->setTable(&carriers);
        grid->resize(600, 300);
        // Built after setTable so that it checks every later model change; Fatal mode stops the
        // test at the first inconsistency.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    QString cell(int row, int column) const { return grid->model()->index(row, column).data().toString(); }
    QStringList columnTexts(int column) const {
        QStringList out;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << cell(r, column);
        return out;
    }
    QColor titleColourOnScreen(int column) const {
        QHeaderView* h = grid->horizontalHeader();
        // Samples a grab of the header two pixels inside the section's left edge and two below its
        // top, so it checks the colour actually painted rather than a model role.
        return h->grab().toImage().pixelColor(h->sectionViewportPosition(column) + 2, 2);
    }
    void clickRow(int row) {
        const QModelIndex idx = grid->model()->index(row, 0);
        // Scroll first: for a row outside the viewport, visualRect lies outside it too and the
        // click would miss.
        grid->scrollTo(idx);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(idx).center());
    }

    QTemporaryDir dir;
    db::Connection conn;
    Table carriers{&conn};
    ScriptedDialogs dialogs;
    // Members are destroyed in reverse order of declaration, so the grid, which was handed
    // &carriers, and the tester go before carriers and conn.
    std::unique_ptr<ui::DbGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(DbGridTest, ShowsTheRowsInTheCursorsOrderAndFollowsTheCursor) {
    addFour();
    makeGrid();
    QSignalSpy rowChanged(grid.get(), &ui::DbGrid::rowChanged);
    EXPECT_EQ(grid->objectName(), QStringLiteral("DBGCarriers"));
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(columnTexts(0), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(columnTexts(1), (QStringList{"Delta", "Cargo", "Best", "Acme"}));
    EXPECT_EQ(grid->currentIndex().row(), 0);
    // Width of '0' in the grid's font, the unit of the columns given in characters.
    const int digit = grid->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    EXPECT_EQ(grid->columnWidth(0), 10 * digit + 8);
    EXPECT_EQ(grid->columnWidth(1), 31 * digit + 8);
    EXPECT_EQ(grid->columnWidth(2), 120);

    // Moving the cursor from A to C moves the grid's current row to 2 and emits rowChanged once.
    ASSERT_TRUE(carriers.locate(kNo, QStringLiteral("C")));
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(rowChanged.count(), 1);

    // Saving the record it stands on is no move; the grid shows the saved text.
    carriers.edit();
    carriers.setString(kName, QStringLiteral("Bestway"));
    EXPECT_EQ(cell(2, 1), QStringLiteral("Bestway")); // the edit buffer, before it is saved
    carriers.post();
    EXPECT_EQ(cell(2, 1), QStringLiteral("Bestway"));
    EXPECT_EQ(rowChanged.count(), 1);

    // Reordering the cursor reorders the rows to D, C, B, A; C moves from row 2 to row 1 with it,
    // and this counts as no move.
    carriers.setIndexFieldNames(kName);
    EXPECT_EQ(columnTexts(0), (QStringList{"D", "C", "B", "A"}));
    EXPECT_EQ(grid->currentIndex().row(), 1); // still on C
    EXPECT_EQ(rowChanged.count(), 1);

    // Closing empties the model, and losing the current row counts as a second rowChanged.
    carriers.close();
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_EQ(rowChanged.count(), 2);
}

TEST_F(DbGridTest, ClickingARowMovesTheCursorUnlessTheCheckBeforeMovingSaysNo) {
    addFour();
    makeGrid();
    grid->show();
    QSignalSpy rowChanged(grid.get(), &ui::DbGrid::rowChanged);

    clickRow(2);
    EXPECT_EQ(carriers.asString(kNo), QStringLiteral("C"));
    EXPECT_EQ(rowChanged.count(), 1);

    int asked = 0;
    // The check is asked before the grid moves the cursor; returning false leaves both the cursor
    // and the grid's current row on C and emits nothing.
    grid->setBeforeMove([&] {
        ++asked;
        return false;
    });
    clickRow(3);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(carriers.asString(kNo), QStringLiteral("C"));
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(rowChanged.count(), 1);

    grid->setBeforeMove([&] {
        ++asked;
        return true;
    });
    // A key press goes through the same check; this time it agrees, so Down moves from row 2 (C)
    // to row 3 (D).
    QTest::keyClick(grid->viewport(), Qt::Key_Down);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(carriers.asString(kNo), QStringLiteral("D"));
    EXPECT_EQ(rowChanged.count(), 2);
}

TEST_F(DbGridTest, ClickingATitleSortsByItsFieldAndPaintsThatTitleAqua) {
    addFour();
    makeGrid();
    grid->show();
    // B is row 1 under CaNo and row 2 under CaName, so the checks after the click show the current
    // record following the reorder.
    ASSERT_TRUE(carriers.locate(kNo, QStringLiteral("B")));
    QSignalSpy clicked(grid.get(), &ui::DbGrid::titleButtonClicked);
    EXPECT_EQ(grid->sortedColumn(), 0);
    EXPECT_EQ(titleColourOnScreen(0), ui::DbGrid::sortedTitleColor());
    EXPECT_EQ(titleColourOnScreen(1), kFuchsia);

    QHeaderView* header = grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    EXPECT_EQ(carriers.indexFieldNames(), kName);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.first().first().toString(), kName);
    EXPECT_EQ(columnTexts(1), (QStringList{"Acme", "Best", "Cargo", "Delta"}));
    EXPECT_EQ(carriers.asString(kNo), QStringLiteral("B")); // the current record is kept
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_EQ(grid->sortedColumn(), 1);
    EXPECT_EQ(titleColourOnScreen(1), ui::DbGrid::sortedTitleColor());
    EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::black));
    EXPECT_EQ(titleColourOnScreen(0), kFuchsia);

    grid->clickTitle(0);
    EXPECT_EQ(carriers.indexFieldNames(), kNo);
    EXPECT_EQ(columnTexts(0), (QStringList{"A", "B", "C", "D"}));
    EXPECT_EQ(titleColourOnScreen(0), ui::DbGrid::sortedTitleColor());
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(DbGridTest, ATitleWithoutAnOrderShowsTheDataLayersMessageAndKeepsTheOrder) {
    addFour();
    makeGrid();
    grid->show();
    QSignalSpy clicked(grid.get(), &ui::DbGrid::titleButtonClicked);
    // CaCity has no order in carriersDef, so the data layer refuses the change; its message goes
    // through the dialog service, and the order, sorted column, title colour and signal all stay
    // as they were.
    grid->clickTitle(2);
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Not a valid index field name: CaCity")});
    EXPECT_EQ(carriers.indexFieldNames(), kNo);
    EXPECT_EQ(grid->sortedColumn(), 0);
    EXPECT_EQ(titleColourOnScreen(2), kFuchsia);
    EXPECT_EQ(clicked.count(), 0);
    EXPECT_EQ(columnTexts(0), (QStringList{"A", "B", "C", "D"}));
}

TEST_F(DbGridTest, LargeTablesAreReadOnDemandWithoutDisturbingTheCursor) {
    const int n = 5000;
    fill(n);
    carriers.open();
    ASSERT_TRUE(carriers.locate(kNo, number(1234)));
    makeGrid();
    ASSERT_EQ(grid->model()->rowCount(), n);

    // The record being edited keeps its edit while the grid reads rows anywhere.
    carriers.edit();
    carriers.setString(kName, QStringLiteral("Edited"));
    // Rows at both ends and in the middle, asked for out of order, each show their own number
    // while the cursor stays on row 1234 in Edit state.
    for (int row : {n - 1, 0, 2500, 4000, 63, 64, 1234})
        EXPECT_EQ(cell(row, 0), number(row)) << row;
    EXPECT_EQ(cell(4999, 1), QStringLiteral("Name 000000"));
    EXPECT_EQ(cell(1234, 1), QStringLiteral("Edited"));
    EXPECT_EQ(carriers.state(), Table::State::Edit);
    // recNo counts from 1, so row 1234 is record 1235.
    EXPECT_EQ(carriers.recNo(), 1235);

    // Sorted the other way round, the same rows come in reverse.
    carriers.cancel();
    // Under the CaName order the rows reverse: row 0 is P04999, row 4999 is P00000, and the
    // current record P01234 sits at row 4999 - 1234 = 3765.
    carriers.setIndexFieldNames(kName);
    EXPECT_EQ(cell(0, 0), number(n - 1));
    EXPECT_EQ(cell(n - 1, 0), number(0));
    EXPECT_EQ(grid->currentIndex().row(), n - 1 - 1234);

    // Choosing row 10 in the grid moves the cursor to the record shown there, number(4989).
    grid->setCurrentIndex(grid->model()->index(10, 1));
    EXPECT_EQ(carriers.asString(kNo), number(n - 1 - 10));
}

TEST_F(DbGridTest, AnExclusiveTableIsReadThroughItsOwnCursorWithoutItsObserversNoticing) {
    fill(300);
    carriers.setExclusive(true);
    carriers.open();
    ASSERT_TRUE(carriers.locate(kNo, number(7)));
    makeGrid();
    // The spy starts after the grid is built, so it counts only moves caused by the reads and the
    // selection below.
    QSignalSpy cursorMoves(&carriers, &Table::rowChanged);

    EXPECT_EQ(cell(299, 0), number(299));
    EXPECT_EQ(cell(150, 0), number(150));
    EXPECT_EQ(cursorMoves.count(), 0);
    EXPECT_EQ(carriers.asString(kNo), number(7));

    grid->setCurrentIndex(grid->model()->index(200, 0));
    EXPECT_EQ(carriers.asString(kNo), number(200));
    EXPECT_EQ(cursorMoves.count(), 1);
}

TEST_F(DbGridTest, RowsWrittenOrDeletedElsewhereAppear) {
    addFour();
    makeGrid();
    // A second cursor on the same file and connection; its post appears in the grid without any
    // call on carriers.
    Table other(&conn);
    other.setTableName(QStringLiteral("Carriers.adt"));
    other.open();
    other.append();
    other.setString(kNo, QStringLiteral("AA"));
    other.post();
    EXPECT_EQ(columnTexts(0), (QStringList{"A", "AA", "B", "C", "D"}));

    ASSERT_TRUE(carriers.locate(kNo, QStringLiteral("C")));
    // C is row 3 in A, AA, B, C, D; after deleting it the cursor lands on D, which takes over row
    // 3.
    carriers.deleteRecord();
    EXPECT_EQ(columnTexts(0), (QStringList{"A", "AA", "B", "D"}));
    EXPECT_EQ(grid->currentIndex().row(), 3);
    EXPECT_EQ(carriers.asString(kNo), QStringLiteral("D"));

    carriers.zap();
    EXPECT_EQ(grid->model()->rowCount(), 0);
}

} // namespace

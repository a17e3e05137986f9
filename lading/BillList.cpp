/*
 * Builds the bill-list panel: a grid over the session's LadLU table, with Select, Delete and Copy
 * buttons below it. The panel starts hidden. showState runs after every change of the session's
 * list logic or bill editor logic, and shows the panel only while the list logic says so. Select
 * and Delete pass the work to m_session.billList. Copy only emits copyRequested, so whatever is
 * connected to that signal makes the copy. selectedBills gives Delete the selected rows' bill
 * numbers in row order.
 */
#include "lading/BillList.h"

#include "lading/LadingSession.h"
#include "lading/LadingWidgets.h"
#include "platform/db/Db.h"
#include "platform/ui/DbGrid.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

BillList::BillList(LadingSession& session, QWidget* parent) : QFrame(parent), m_session(session) {
    using lading::colour::kGreen;
    setObjectName(QStringLiteral("PnlBillLU"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);

    DBGLadLU = new ui::DbGrid(QStringLiteral("DBGLadLU"), this);
    QList<ui::GridColumn> columns;
    // The grid's columns come from BillListLogic::columns(), so the grid shows the same fields,
    // titles and widths, in the same order, as the logic defines.
    for (const bills::ListColumn& c : bills::BillListLogic::columns())
        columns.append({c.field, c.title, c.width});
    DBGLadLU->setColumns(columns);
    DBGLadLU->setTitleColors(kGreen, Qt::white);
    // A plain click selects one row, Shift+click a range.
    DBGLadLU->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The grid keeps a pointer to the session's table, so that table must outlive this panel.
    DBGLadLU->setTable(&session.Data.LadLU);

    const auto button = [this](const char* name, ui::ShapeButton::Shape shape, const char* hint, QSize size) {
        ui::ShapeButton* b = lading::makeShape(this, QString::fromLatin1(name), shape, kGreen,
                                               QString::fromLatin1(hint), QRect(QPoint(), size));
        b->setFixedSize(size);
        return b;
    };
    BtnLadLUSelect = button("BtnLadLUSelect", ui::ShapeButton::Triangle, "Select indicated bill of lading",
                            QSize(28, 22));
    BtnLadLUSelect->makeDefaultIn(this);
    BtnLadLUDel = button("BtnLadLUDel", ui::ShapeButton::Bar, "Delete indicated bill of lading", QSize(28, 18));
    BtnLadLUCopy = button("BtnLadLUCopy", ui::ShapeButton::None,
                          "Copy hightlighted bill to new bill (\"clone\")", QSize(56, 25));
    BtnLadLUCopy->setText(QStringLiteral(" Copy"));

    // The grid fills the panel; the buttons in a row below it, each a little lower than Copy.
    auto* panel = new QVBoxLayout(this);
    const int frame = frameWidth(); // the margins are measured from the outer edges
    // The margins are measured from the frame's outer edge. With a frame width of 2 they come out
    // as 6, 6, 18 and 0, which puts the grid 8 px from the outer left and top edges.
    panel->setContentsMargins(8 - frame, 8 - frame, 20 - frame, 2 - frame);
    panel->setSpacing(8);
    panel->addWidget(DBGLadLU, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Each button sits in its own column: a drop (Select 4 px, Del 6 px, Copy 0 px), then the
    // button, then a stretch that keeps it at the top.
    for (const auto& [button, drop] :
         {std::pair<QWidget*, int>{BtnLadLUSelect, 4}, {BtnLadLUDel, 6}, {BtnLadLUCopy, 0}}) {
        auto* column = new QVBoxLayout;
        column->addSpacing(drop);
        column->addWidget(button);
        column->addStretch(1);
        buttons->addLayout(column);
    }
    buttons->addStretch(1);
    panel->addLayout(buttons);

    connect(DBGLadLU, &QAbstractItemView::doubleClicked, this, &BillList::DBGLadLUDblClick);
    connect(DBGLadLU, &ui::DbGrid::titleButtonClicked, this, &BillList::DBGLadLUTitleButtonClick);
    // The Select button shares the double-click handler. That handler takes no index and select()
    // is passed no row, so both paths leave the choice of bill to the logic.
    connect(BtnLadLUSelect, &ui::ShapeButton::clicked, this, &BillList::DBGLadLUDblClick);
    connect(BtnLadLUDel, &ui::ShapeButton::clicked, this, &BillList::BtnLadLUDelClick);
    connect(BtnLadLUCopy, &ui::ShapeButton::clicked, this, &BillList::copyRequested);
    // Either logic changing reruns showState, which asks billList.isShown() afresh each time.
    connect(&session.billList, &bills::BillListLogic::changed, this, &BillList::showState);
    connect(&session.bill, &bills::BillEditorLogic::changed, this, &BillList::showState);
    // The panel stays hidden until the first change reports that the list is shown.
    hide();
}

void BillList::showState() {
    if (!m_session.billList.isShown()) {
        hide();
        return;
    }
    // listShown is emitted on every check that passes, even when the panel was already visible,
    // for example after a rebuild.
    emit listShown();
    show();
    // Raising the panel puts it above the bill editor, which stands in the same place.
    raise();
}

QStringList BillList::selectedBills() const {
    QStringList numbers;
    // selectedRows(0) gives one column-0 index per fully selected row, and their order is not
    // guaranteed to match the rows. Sorting turns a selection returned as rows 5, 3, 4 into 3, 4,
    // 5.
    QModelIndexList rows = DBGLadLU->selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : std::as_const(rows))
        numbers << row.data().toString();
    return numbers;
}

void BillList::DBGLadLUDblClick() {
    // billSelected is emitted only when select() succeeds, so a refused open emits nothing.
    if (m_session.billList.select()) emit billSelected();
}

void BillList::BtnLadLUDelClick() {
    // The numbers go to the logic even when the list is empty. The logic decides what to do with
    // them and shows any message.
    m_session.billList.deleteBills(selectedBills());
}

void BillList::DBGLadLUTitleButtonClick(const QString&) {
    // The grid has set the order of LadLU; it is kept across rebuilds until the program ends.
    DBGLadLU->viewport()->update();
}

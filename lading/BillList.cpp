#include "lading/BillList.h"

#include "lading/BillEditor.h"
#include "lading/MainWindow.h"
#include "lading/LadingWidgets.h"
#include "lading/ReportsTab.h"
#include "platform/db/Db.h"
#include "platform/ui/DbGrid.h"

#include <QHeaderView>
#include <QItemSelectionModel>

BillList::BillList(TFormLading& form, bills::BillEditorLogic& editor, db::Table& listCursor, QWidget* parent)
    : QFrame(parent), m_form(form), m_logic(editor) {
    using lading::colour::kGreen;
    setObjectName(QStringLiteral("PnlBillLU"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setGeometry(8, lading::kTabTop, 760, 480);

    DBGLadLU = new ui::DbGrid(QStringLiteral("DBGLadLU"), this);
    QList<ui::GridColumn> columns;
    for (const bills::ListColumn& c : bills::BillListLogic::columns())
        columns.append({c.field, c.title, c.width});
    DBGLadLU->setColumns(columns);
    DBGLadLU->setTitleColors(kGreen, Qt::white);
    // A plain click selects one row, Shift+click a range.
    DBGLadLU->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGLadLU->setTable(&listCursor);
    DBGLadLU->move(8, 8);

    BtnLadLUSelect =
        lading::makeShape(this, QStringLiteral("BtnLadLUSelect"), ui::ShapeButton::Triangle, kGreen,
                          QStringLiteral("Select indicated bill of lading"), QRect(8, 0, 28, 22));
    BtnLadLUSelect->makeDefaultIn(this);
    BtnLadLUDel = lading::makeShape(this, QStringLiteral("BtnLadLUDel"), ui::ShapeButton::Bar, kGreen,
                                    QStringLiteral("Delete indicated bill of lading"), QRect(44, 0, 28, 18));
    BtnLadLUCopy = lading::makeShape(this, QStringLiteral("BtnLadLUCopy"), ui::ShapeButton::None, kGreen,
                                     QStringLiteral("Copy hightlighted bill to new bill (\"clone\")"),
                                     QRect(80, 0, 56, 25));
    BtnLadLUCopy->setText(QStringLiteral(" Copy"));

    connect(DBGLadLU, &QAbstractItemView::doubleClicked, this, &BillList::DBGLadLUDblClick);
    connect(DBGLadLU, &ui::DbGrid::titleButtonClicked, this, &BillList::DBGLadLUTitleButtonClick);
    connect(BtnLadLUSelect, &ui::ShapeButton::clicked, this, &BillList::DBGLadLUDblClick);
    connect(BtnLadLUDel, &ui::ShapeButton::clicked, this, &BillList::BtnLadLUDelClick);
    connect(BtnLadLUCopy, &ui::ShapeButton::clicked, this, &BillList::BtnLadLUCopyClick);
    connect(&m_logic, &bills::BillListLogic::changed, this, &BillList::showState);
    connect(&editor, &bills::BillEditorLogic::changed, this, &BillList::showState);
    hide();
}

void BillList::layoutPanel() {
    const QFrame* editor = m_form.TabBill->PnlBillEdit;
    setGeometry(editor->geometry());
    DBGLadLU->resize(width() - DBGLadLU->x() - 20, height() - 44);
    BtnLadLUSelect->move(BtnLadLUSelect->x(), height() - 24);
    BtnLadLUDel->move(BtnLadLUDel->x(), height() - 22);
    BtnLadLUCopy->move(BtnLadLUCopy->x(), height() - 28);
}

void BillList::showState() {
    if (!m_logic.isShown()) {
        hide();
        return;
    }
    layoutPanel();
    refreshReportsQuickSet();
    show();
    raise();
}

void BillList::refreshReportsQuickSet() {
    if (m_form.TabReports) m_form.TabReports->SetUpCalendars();
}

QStringList BillList::selectedBills() const {
    QStringList numbers;
    QModelIndexList rows = DBGLadLU->selectionModel()->selectedRows(0);
    std::sort(rows.begin(), rows.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& row : std::as_const(rows))
        numbers << row.data().toString();
    return numbers;
}

void BillList::BtnBillEditClick() {
    lading::Hourglass hourglass;
    m_logic.open();
}

void BillList::DBGLadLUDblClick() {
    if (m_logic.select()) refreshReportsQuickSet();
}

void BillList::BtnLadLUDelClick() {
    m_logic.deleteBills(selectedBills());
}

void BillList::BtnLadLUCopyClick() {
    m_form.TabBill->BtnBillAddClick(BtnLadLUCopy);
}

void BillList::DBGLadLUTitleButtonClick(const QString&) {
    // The grid has set the order of LadLU; it is kept across rebuilds until the program ends.
    DBGLadLU->viewport()->update();
}

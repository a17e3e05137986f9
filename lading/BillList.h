// The bill list on the "Bill" tab (panel PnlBillLU): find a bill and open it, copy it ("clone"),
// or delete bills. It stands exactly where the bill editor stands and is shown only while no bill
// is open. The work is bills::BillListLogic, which shows the messages.
#pragma once

#include "lading/bills/BillListLogic.h"

#include <QFrame>

class QTableView;
class TFormLading;
namespace bills {
class BillEditorLogic;
}
namespace db {
class Table;
}
namespace ui {
class DbGrid;
class ShapeButton;
} // namespace ui

class BillList : public QFrame {
    Q_OBJECT
public:
    // listCursor: LadLU.
    BillList(TFormLading& form, bills::BillEditorLogic& editor, db::Table& listCursor, QWidget* parent);

    bills::BillListLogic& Logic() { return m_logic; }

    // --- handlers ---
    // Opens the bill list in place of the bill editor (nothing when there are no bills).
    void BtnBillEditClick();
    // Select: the double-clicked (or current) row's bill opens in the editor.
    void DBGLadLUDblClick();
    void BtnLadLUDelClick();
    void BtnLadLUCopyClick();
    void DBGLadLUTitleButtonClick(const QString& field);

    // Shown while the logic shows the list, laid over the editor panel.
    void showState();
    // The list panel exactly over the editor panel; the grid and buttons sized to it.
    void layoutPanel();

    // The bill numbers of the selected rows, top to bottom.
    QStringList selectedBills() const;

    ui::DbGrid* DBGLadLU = nullptr;
    ui::ShapeButton* BtnLadLUSelect = nullptr;
    ui::ShapeButton* BtnLadLUDel = nullptr;
    ui::ShapeButton* BtnLadLUCopy = nullptr;

private:
    // The Reports tab's quick-set date buttons follow the start date (refreshed whenever the list
    // is shown or a bill is selected).
    void refreshReportsQuickSet();

    TFormLading& m_form;
    bills::BillListLogic m_logic;
};

// The bill list on the "Bill" tab (panel PnlBillLU): find a bill and open it, copy it ("clone"),
// or delete bills. It stands exactly where the bill editor stands and is shown only while no bill
// is open. The work is the session's bills::BillListLogic, which shows the messages.
#pragma once

#include <QFrame>
#include <QStringList>

struct LadingSession;
namespace ui {
class DbGrid;
class ShapeButton;
} // namespace ui

class BillList : public QFrame {
    Q_OBJECT
public:
    BillList(LadingSession& session, QWidget* parent);

    // --- handlers ---
    // Select: the double-clicked (or current) row's bill opens in the editor.
    void DBGLadLUDblClick();
    void BtnLadLUDelClick();
    void DBGLadLUTitleButtonClick(const QString& field);

    // Shown while the logic shows the list.
    void showState();

    // The bill numbers of the selected rows, top to bottom.
    QStringList selectedBills() const;

signals:
    // BtnLadLUCopy: the current row's bill is to be copied to a new bill.
    void copyRequested();
    // The list was shown (opened or rebuilt).
    void listShown();
    // A bill of the list was opened in the editor.
    void billSelected();

private:
    LadingSession& m_session;

    ui::DbGrid* DBGLadLU = nullptr;
    ui::ShapeButton* BtnLadLUSelect = nullptr;
    ui::ShapeButton* BtnLadLUDel = nullptr;
    ui::ShapeButton* BtnLadLUCopy = nullptr;
};

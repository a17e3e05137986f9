// The bill list on the "Bill" tab: find a bill and open it, copy it, or delete bills.
#pragma once

#include <QFrame>

class QTableView;
class TFormLading;

class BillList : public QFrame {
    Q_OBJECT
public:
    BillList(TFormLading& form, QWidget* parent);

    // Opens the bill list in place of the bill editor.
    void BtnBillEditClick();

    QTableView* DBGLadLU = nullptr;

private:
    TFormLading& m_form;
};

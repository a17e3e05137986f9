// The detail panel of the bill editor: the lines of the open bill, their totals, and the
// buttons that print, e-mail and label the bill.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class QTableView;
class TFormLading;

class DetailLines : public QFrame {
    Q_OBJECT
public:
    DetailLines(TFormLading& form, QWidget* parent);

    QTableView* DBGDetail = nullptr;
    QLabel* LblBillTotUnits = nullptr;
    QLabel* LblUnits = nullptr;
    QLabel* LblBillTotWt = nullptr;
    QLabel* LblWeight = nullptr;
    QPushButton* BtnRptStrSh = nullptr;
    QPushButton* BtnEmailBOL = nullptr;
    QPushButton* BtnLabels = nullptr;

private:
    TFormLading& m_form;
};

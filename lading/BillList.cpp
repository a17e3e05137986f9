#include "lading/BillList.h"

#include "lading/BillEditor.h"
#include "lading/Lad001.h"

#include <QApplication>
#include <QTableView>

BillList::BillList(TFormLading& form, QWidget* parent) : QFrame(parent), m_form(form) {
    setObjectName(QStringLiteral("PnlBillLU"));
    setFrameShape(QFrame::Panel);
    setGeometry(8, 40, 760, 480);
    DBGLadLU = new QTableView(this);
    DBGLadLU->setObjectName(QStringLiteral("DBGLadLU"));
    DBGLadLU->setGeometry(8, 8, 740, 440);
}

void BillList::BtnBillEditClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_form.BillOpen = false;
    m_form.TabBill->PnlBillEdit->hide();
    m_form.TabBill->PnlBillEdit2->hide();
    show();
    raise();
    QApplication::restoreOverrideCursor();
}

#include "lading/DetailLines.h"

#include "lading/Lad001.h"
#include "lading/LadingWidgets.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

DetailLines::DetailLines(TFormLading& form, QWidget* parent) : QFrame(parent), m_form(form) {
    setObjectName(QStringLiteral("PnlDetail"));
    setFrameShape(QFrame::Panel);
    setGeometry(8, 250, 740, 200);

    auto* heading = new QLabel(QStringLiteral("Bill Details"), this);
    heading->move(8, 4);

    DBGDetail = new QTableView(this);
    DBGDetail->setObjectName(QStringLiteral("DBGDetail"));
    DBGDetail->setGeometry(8, 24, 560, 160);

    const auto label = [this](const QString& name, const QString& text, int top) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(600, top, 90, 16);
        return l;
    };
    LblBillTotUnits = label(QStringLiteral("LblBillTotUnits"), QStringLiteral("Total Units"), 24);
    LblUnits = label(QStringLiteral("LblUnits"), QStringLiteral("0"), 40);
    LblBillTotWt = label(QStringLiteral("LblBillTotWt"), QStringLiteral("Total Weight"), 60);
    LblWeight = label(QStringLiteral("LblWeight"), QStringLiteral("0"), 76);

    BtnRptStrSh = lading::makeButton(this, QStringLiteral("BtnRptStrSh"), QStringLiteral("Print Bill"));
    BtnEmailBOL = lading::makeButton(this, QStringLiteral("BtnEmailBOL"), QStringLiteral("E-mail Bill"));
    BtnLabels = lading::makeButton(this, QStringLiteral("BtnLabels"), QStringLiteral("Print Labels"));
    for (QPushButton* b : {BtnRptStrSh, BtnEmailBOL, BtnLabels})
        b->resize(90, 25);
    connect(BtnLabels, &QPushButton::clicked, this, [this] { m_form.BtnLabelsClick(); });
}

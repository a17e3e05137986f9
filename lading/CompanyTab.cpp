#include "lading/CompanyTab.h"

#include "lading/LadingCursors.h"
#include "lading/LadingWidgets.h"

#include <QLabel>
#include <QPushButton>

CompanyTab::CompanyTab(TFormLading& form, db::Table& shipper, QWidget* parent)
    : QWidget(parent), m_form(form), m_shipper(shipper) {
    setObjectName(QStringLiteral("Page3"));
    LblShHdr = lading::makeHeading(this, QStringLiteral("LblShHdr"), QStringLiteral("Company Information"),
                                   lading::colour::kRed);
    BtnShipperPost = lading::makeButton(this, QStringLiteral("BtnShipperPost"), QStringLiteral("\u2713"),
                                        QStringLiteral("Press this to save your changes"));
    BtnShipperPost->setGeometry(430, 8, 28, 25);
    BtnShipperPost->setDefault(true);
    lading::showUnsaved(BtnShipperPost, false, lading::colour::kRed);
}

void CompanyTab::StartUp() {
    m_shipper.open();
    BtnShipperPostClick();
}

void CompanyTab::BtnShipperPostClick() {
    postIfEditing(m_shipper);
    lading::showUnsaved(BtnShipperPost, false, lading::colour::kRed);
}

void CompanyTab::ShipperFieldChanged() { lading::showUnsaved(BtnShipperPost, true, lading::colour::kRed); }

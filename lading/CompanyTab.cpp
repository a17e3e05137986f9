#include "lading/CompanyTab.h"

#include "lading/LadingCursors.h"
#include "lading/LadingWidgets.h"

#include <QLabel>

CompanyTab::CompanyTab(TFormLading& form, db::Table& shipper, QWidget* parent)
    : QWidget(parent), m_form(form), m_shipper(shipper) {
    setObjectName(QStringLiteral("Page3"));
    LblShHdr = lading::makeHeading(this, QStringLiteral("LblShHdr"), QStringLiteral("Company Information"),
                                   lading::colour::kRed);
    BtnShipperPost =
        lading::makePost(this, QStringLiteral("BtnShipperPost"), lading::colour::kRed, QRect(430, 8, 28, 25));
}

void CompanyTab::StartUp() {
    m_shipper.open();
    BtnShipperPostClick();
}

void CompanyTab::BtnShipperPostClick() {
    postIfEditing(m_shipper);
    BtnShipperPost->setPending(false);
}

void CompanyTab::ShipperFieldChanged() { BtnShipperPost->setPending(true); }

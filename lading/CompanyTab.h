// The "Company" tab: the shipper record, the company that issues the bills, with the remit-to
// address that prints in its place on COD and third party bills.
#pragma once

#include "lading/LadingTab.h"
#include "lading/reference/ShipperRecord.h"

class QLabel;
namespace db {
class Table;
}
namespace ui {
class ShapeButton;
}

class CompanyTab : public LadingTab {
    Q_OBJECT
public:
    CompanyTab(LadingSession& session, db::Table& shipper, QWidget* parent = nullptr);

    // Start-up: opens Shipper and runs Shipper Post.
    void StartUp() override;

    // --- handlers ---
    bool BtnShipperPostClick();
    void ShipperFieldChanged();

    bool saveIfChanged() override;

private:
    db::Table& m_shipper;
    reference::ShipperRecord m_rec;

    QLabel* LblShHdr = nullptr;
    QLabel* LblShRemHdr = nullptr;
    ui::ShapeButton* BtnShipperPost = nullptr;
};

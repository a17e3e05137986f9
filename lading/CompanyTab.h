// The "Company" tab: the shipper record, the company that issues the bills, with the remit-to
// address that prints in its place on COD and third party bills.
#pragma once

#include "lading/reference/ShipperRecord.h"

#include <QWidget>

class QLabel;
class TFormLading;
namespace db {
class Table;
}
namespace ui {
class ShapeButton;
}

class CompanyTab : public QWidget {
    Q_OBJECT
public:
    CompanyTab(TFormLading& form, db::Table& shipper, QWidget* parent = nullptr);

    // Start-up: opens Shipper and runs Shipper Post.
    void StartUp();

    // --- handlers ---
    bool BtnShipperPostClick();
    void ShipperFieldChanged();

    // Leaving the tab (or the program): saves pending edits; false when that failed (stay).
    bool saveIfChanged();

    QLabel* LblShHdr = nullptr;
    QLabel* LblShRemHdr = nullptr;
    ui::ShapeButton* BtnShipperPost = nullptr;

private:
    TFormLading& m_form;
    db::Table& m_shipper;
    reference::ShipperRecord m_rec;
};

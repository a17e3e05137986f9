// The "Company" tab: the shipper record, the company that issues the bills.
#pragma once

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

    void BtnShipperPostClick();
    void ShipperFieldChanged();

    QLabel* LblShHdr = nullptr;
    ui::ShapeButton* BtnShipperPost = nullptr;

private:
    TFormLading& m_form;
    db::Table& m_shipper;
};

// The bill editor: the "Bill" tab (with the detail panel) and the "Bill 2" tab show one bill of
// lading at a time.
#pragma once

#include <QObject>

class QFrame;
class QLabel;
class QWidget;
class DetailLines;
class TFormLading;
namespace db {
class Table;
}
namespace ui {
class ShapeButton;
}

class BillEditor : public QObject {
    Q_OBJECT
public:
    // Builds the pages "Bill" (Page1) and "Bill 2" (Page8).
    BillEditor(TFormLading& form, db::Table& lading, db::Table& lading2, db::Table& detail, QObject* parent = nullptr);

    // Start-up: opens Lading and Lading2, hides the editor panels, runs Post.
    void StartUp();

    void BtnBillPostClick();
    void LadingFieldChanged();

    QWidget* Page1 = nullptr;
    QWidget* Page8 = nullptr;

    QLabel* LblBillHdr = nullptr;
    ui::ShapeButton* BtnBillAdd = nullptr;
    ui::ShapeButton* BtnBillEdit = nullptr;
    QFrame* PnlBillEdit = nullptr;
    QLabel* LblLaNo = nullptr;
    ui::ShapeButton* BtnBillPost = nullptr;
    QLabel* LblBillDetFooter = nullptr;
    DetailLines* PnlDetail = nullptr;

    QLabel* LblBill2Hdr = nullptr;
    QFrame* PnlBillEdit2 = nullptr;
    QLabel* LblLaNo2 = nullptr;
    ui::ShapeButton* BtnBillPost2 = nullptr;

private:
    // Post buttons lit and New / Open greyed while there are unsaved changes; the other way round
    // otherwise.
    void showUnsaved(bool unsaved);

    TFormLading& m_form;
    db::Table& m_lading;
    db::Table& m_lading2;
    db::Table& m_detail;
};

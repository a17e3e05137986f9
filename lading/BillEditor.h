// The bill editor: the "Bill" tab (with the detail panel) and the "Bill 2" tab show one bill of
// lading at a time.
//
// The window collects what the user types (data-aware controls write into the Lading cursor's row;
// lookups, switches and buttons call the logic) and shows the state of bills::BillEditorLogic,
// which does the work and shows the messages. The editor panels are shown while a bill is open;
// the Post buttons are lit (green) and New and Open greyed while the open bill has unsaved changes.
#pragma once

#include "lading/bills/BillEditorLogic.h"

#include <QObject>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QWidget;
class DetailLines;
class TFormLading;
struct LadingCursors;
namespace reference {
class BillDefaults;
}
namespace lading {
class DateField;
class LookupCombo;
} // namespace lading
namespace ui {
class DbCheckBox;
class DbEdit;
class DbRadioGroup;
class MemoDialog;
class ShapeButton;
} // namespace ui

class BillEditor : public QObject {
    Q_OBJECT
public:
    // Builds the pages "Bill" (Page1) and "Bill 2" (Page8) over the window's cursors. numbering:
    // the Defaults tab's logic, which takes the numbers of new bills.
    BillEditor(TFormLading& form, LadingCursors& data, reference::BillDefaults& numbering,
               QObject* parent = nullptr);

    bills::BillEditorLogic& Logic() { return m_logic; }

    // Start-up: opens Lading and Lading2, hides the editor panels and the list, runs Post.
    void StartUp();

    // --- handlers ---
    // New bill; in copy mode (sender: the bill list's BtnLadLUCopy) a copy of the list's bill.
    void BtnBillAddClick(QObject* sender = nullptr);
    // Post: the field being edited hands over its text, then the bill and its current line are
    // saved. false when that failed (message shown).
    bool BtnBillPostClick();
    void BtnBillCloseClick();
    void LadingFieldChanged();
    void LULaCoNoChange(const QString& number);
    void LULaCaNoChange(const QString& number);
    void CkLaCODEnabledClick();
    void CkLaThirdClick();
    void BtnBillOrNoDelClick();
    void BtnBillCaNoDelClick();
    void BtnBillCoNoDelClick();
    void BtnBillDestCoNoDelClick();
    void BtnBillRemitToOrNoDelClick();
    void BtnLaNotesClick();
    // "Print Bill" (and "E-mail Bill", whose e-mail mode is not available yet): saves the bill,
    // fills Report and runs the bill of lading through the report system (Output Options, then
    // preview, printer or file).
    void BtnRptStrShClick(QObject* sender);

    // Hands every typed text of the editor to the bill (entry fields, the date, the lookups, a
    // grid cell). false when a field refused its text (message shown, focus on it).
    bool commitTyping();
    // Shows what the logic holds: panels, bill number, buttons, the COD controls, the remit-to
    // caption and the totals.
    void showState();

    QWidget* Page1 = nullptr;
    QWidget* Page8 = nullptr;

    // "Bill"
    QLabel* LblBillHdr = nullptr;
    ui::ShapeButton* BtnBillAdd = nullptr;
    ui::ShapeButton* BtnBillEdit = nullptr;
    QFrame* PnlBillEdit = nullptr;
    ui::ShapeButton* BtnBillPost = nullptr;
    ui::ShapeButton* BtnBillClose = nullptr;
    QLabel* LblLaNo = nullptr;
    lading::DateField* EFLaDate = nullptr;
    lading::LookupCombo* LULaOrNo = nullptr;
    lading::LookupCombo* LULaCaNo = nullptr;
    lading::LookupCombo* LULaCoNo = nullptr;
    lading::LookupCombo* LULaDestCoNo = nullptr;
    lading::LookupCombo* LULaRemitToOrNo = nullptr;
    ui::ShapeButton* BtnBillOrNoDel = nullptr;
    ui::ShapeButton* BtnBillCaNoDel = nullptr;
    ui::ShapeButton* BtnBillCoNoDel = nullptr;
    ui::ShapeButton* BtnBillDestCoNoDel = nullptr;
    ui::ShapeButton* BtnBillRemitToOrNoDel = nullptr;
    ui::DbEdit* EFLaOrRef = nullptr;
    ui::DbEdit* EFLaCoRef = nullptr;
    ui::DbCheckBox* CkLaUseCoRefAsRemitTo = nullptr;
    ui::DbCheckBox* CkLaThird = nullptr;
    ui::DbRadioGroup* RGLaVehNoLabel = nullptr;
    ui::DbEdit* EFLaVehNoData = nullptr;
    ui::DbRadioGroup* RGLaRouteLabel = nullptr;
    ui::DbEdit* EFLaRouteData = nullptr;
    QGroupBox* PnlCOD = nullptr;
    ui::DbCheckBox* CkLaCODEnabled = nullptr;
    ui::DbEdit* EFLaCODAmt = nullptr;
    ui::DbEdit* EFLaCODFee = nullptr;
    ui::DbRadioGroup* RGLaCODPrepaid = nullptr;
    ui::DbRadioGroup* RGLaPrepaid = nullptr;
    ui::DbRadioGroup* RGLaPrintConsignor = nullptr;
    QLabel* LblBillDetFooter = nullptr;
    DetailLines* PnlDetail = nullptr;

    // "Bill 2"
    QLabel* LblBill2Hdr = nullptr;
    QFrame* PnlBillEdit2 = nullptr;
    ui::ShapeButton* BtnBillPost2 = nullptr;
    ui::ShapeButton* BtnBillClose2 = nullptr;
    QLabel* LblLaNo2 = nullptr;
    ui::DbEdit* EFLaDecVal1 = nullptr;
    ui::DbEdit* EFLaDecVal2 = nullptr;
    ui::DbEdit* EFLaAttn = nullptr;
    QPushButton* BtnLaNotes = nullptr;
    ui::MemoDialog* MMDLaNotes = nullptr;

private:
    void buildBill(LadingCursors& data);
    void buildBill2(LadingCursors& data);
    void choose(bills::BillParty party, const QString& number);
    void clear(bills::BillParty party);
    // Post buttons lit and New / Open greyed while there are unsaved changes; the other way round
    // otherwise.
    void showUnsaved(bool unsaved);

    TFormLading& m_form;
    db::Table& m_lading;
    bills::BillEditorLogic m_logic;
};

// The bill editor: the "Bill" tab (with the detail panel) and the "Bill 2" tab show one bill of
// lading at a time.
//
// The window collects what the user types (data-aware controls write into the Lading cursor's row;
// lookups, switches and buttons call the logic) and shows the state of bills::BillEditorLogic,
// which does the work and shows the messages. The editor panels are shown while a bill is open;
// the Post buttons are lit (green) and New and Open greyed while the open bill has unsaved changes.
#pragma once

#include "lading/LadingTab.h"
#include "lading/bills/BillEditorLogic.h"
#include "lading/printing/EmailBill.h"

#include <QPointer>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class BillList;
class DetailLines;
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

// The page "Bill" (Page1) is this tab; it builds the page "Bill 2" (Page8, secondPage()) and the
// bill list on its own page. Both pages work on the session's bill logic.
class BillEditor : public LadingTab {
    Q_OBJECT
public:
    explicit BillEditor(LadingSession& session, QWidget* parent = nullptr);
    ~BillEditor() override;

    // The page "Bill 2".
    LadingTab* secondPage() const { return m_page2; }

    // Start-up: opens Lading and Lading2, hides the editor panels and the list, runs Post.
    void StartUp() override;

    // --- handlers ---
    // New bill; with copy (the bill list's BtnLadLUCopy) a copy of the list's bill.
    void BtnBillAddClick(bool copy = false);
    // Opens the bill list in place of the bill editor (nothing when there are no bills).
    void BtnBillEditClick();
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
    // "Print Bill" and "E-mail Bill": saves the bill and fills Report; then runs the bill of lading
    // through the report system (Output Options, then preview, printer or file), or, with email,
    // checks the e-mail settings, lists the parties' addresses, writes BOL.pdf and asks for the
    // e-mail window (emailWindowWanted).
    void BtnRptStrShClick(bool email);

    // Hands every typed text of the editor to the bill (entry fields, the date, the lookups, a
    // grid cell). false when a field refused its text (message shown, focus on it).
    bool commitTyping();
    // Shows what the logic holds: panels, bill number, buttons, the COD controls, the remit-to
    // caption, the totals and the bill list.
    void showState();
    // Saves the open bill's pending changes (closing the program, closing the tables). false when
    // that failed (message shown).
    bool saveOpenBill();

signals:
    // A new or copied bill is about to take its number: pending edits of the numbering are to be
    // handed over first. A receiver that cannot hand them over clears *ready (message shown): no
    // bill is made then.
    void billNumberWanted(bool* ready);
    // A new or copied bill took its number (or failed to): the numbering moved on.
    void billNumberTaken();
    // "Print Labels" was clicked.
    void labelsRequested();
    // "E-mail Bill" prepared the bill: the e-mail window is to send it (shown modally).
    void emailWindowWanted(const printing::BillMailJob& job);
    // The bill list was shown; a bill of the list was opened.
    void billListShown();
    void billSelected();

private:
    // The editor's part of showState(), after every change of the bill logic.
    void showEditor();
    void buildBill();
    void buildBill2();
    void choose(bills::BillParty party, const QString& number);
    void clear(bills::BillParty party);
    // Post buttons lit and New / Open greyed while there are unsaved changes; the other way round
    // otherwise.
    void showUnsaved(bool unsaved);

    bills::BillEditorLogic& m_logic;
    QPointer<LadingTab> m_page2; // the notebook may delete it first
    BillList* m_list = nullptr;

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
    QLabel* LblBill2NoBill = nullptr; // shown while no bill is open
    ui::ShapeButton* BtnBillPost2 = nullptr;
    ui::ShapeButton* BtnBillClose2 = nullptr;
    QLabel* LblLaNo2 = nullptr;
    ui::DbEdit* EFLaDecVal1 = nullptr;
    ui::DbEdit* EFLaDecVal2 = nullptr;
    ui::DbEdit* EFLaAttn = nullptr;
    QPushButton* BtnLaNotes = nullptr;
    ui::MemoDialog* MMDLaNotes = nullptr;
};

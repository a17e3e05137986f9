// The bill editor ("Bill" and "Bill 2" tabs) without its widgets: the open bill, New bill, Post,
// Close, the party choices and the two switches, and the state of the bills the tabs share
// (BillOpen: isOpen(); LastDetailSubNo and DetailTracking: state()). The detail lines of the open
// bill are lines() (DetailLinesLogic.h); the bill list is BillListLogic.h.
//
// How the window uses it:
// - The main window owns the cursors (bound to their files and orders by LadingCursors) and hands
//   them over in BillCursors. The data-aware controls of the editor bind to the cursor `lading`
//   (the open bill's row) and the detail grid to `detail`; they write what the user types into
//   those rows. Each of their change events calls fieldChanged(); the lookups and switches call
//   chooseParty(), clearParty(), setCODEnabled() and setThirdParty() instead.
// - After every call the window shows the state it reads here: isOpen() (editor panels shown,
//   LblLaNo/LblLaNo2 := billNo()), hasUnsavedChanges() (Post buttons lit, New and Open greyed),
//   codControlsEnabled(), codPanelVisible(), remitToCaption(), totals(). changed() is emitted
//   whenever any of them may have changed, also by calls from other tabs.
// - Messages: every message of these operations (the taken-number box of the defaults, "Save your
//   changes?", a failure of the data layer with its own text) is shown by these classes through
//   ui::dialogs(); nothing is thrown. The window shows no message of its own.
// - Long operations (New bill, Copy, the bill list) want the hourglass cursor: the window sets it
//   around the call.
#pragma once

#include <QDate>
#include <QObject>
#include <QString>

#include <memory>

namespace db {
class Connection;
class Table;
class Transaction;
} // namespace db
namespace reference {
class BillDefaults;
struct OpenBill;
} // namespace reference

namespace bills {

class DetailLinesLogic;

// The main window's cursors that the bill logic works on. All bound to their table files; the
// window opens Defaults (and keeps it open); the bill logic opens and closes the others.
struct BillCursors {
    db::Table& lading;   // Lading, order LANO: stands on the open bill; the editor's fields edit its row
    db::Table& lading2;  // Lading2, order LANO: look-ups of bill numbers
    db::Table& detail;   // Detail, order DELANO;DESUBNO: the open bill's lines (filtered to the bill)
    db::Table& defaults; // Defaults: the single record of bill defaults
    db::Table& ladLU;    // LadLU, order LANO, exclusive: the bill list
};

// State of the bills shared by the tabs of the main window (not stored).
struct BillState {
    bool startingUp = false;    // StartingUp: Post neither moves focus nor computes totals
    bool billOpen = false;      // BillOpen: a bill is open; field changes count only while set
    bool detailTracking = true; // DetailTracking: grid edits of lines count as changes
    int lastDetailSubNo = 0;    // LastDetailSubNo: highest line number of the open bill
};

// The bill's parties, each chosen with a lookup and cleared with its minus button.
enum class BillParty {
    Origin,    // LULaOrNo, "Origin" -> LaOrNo
    Carrier,   // LULaCaNo, "Carrier" -> LaCaNo (choosing copies the carrier's COD fee)
    Consignee, // LULaCoNo, "Consigned to" -> LaCoNo (choosing copies the consignee's terms)
    DeliverTo, // LULaDestCoNo, "Deliver to" -> LaDestCoNo
    RemitTo,   // LULaRemitToOrNo, "Other Origin" -> LaRemitToOrNo
};
QString billField(BillParty party); // "LaOrNo", ...

// Units and weight of the open bill, as the totals beside the detail grid show them.
struct Totals {
    qint64 units = 0;                                            // sum of DeUnits, empty as 0
    double weight = 0;                                           // sum of DeWeight, in line order
    QString unitsText() const { return QString::number(units); } // LblUnits
    QString weightText() const { return weightText(weight); }    // LblWeight
    // The weight rounded to the nearest whole number, an exact half to the even neighbour
    // (2.5 -> "2", 3.5 -> "4", 123.4 -> "123").
    static QString weightText(double weight);
};

class BillEditorLogic : public QObject {
    Q_OBJECT
public:
    // numbering: the Defaults tab's logic, which takes the number of a new bill (and saves the
    // Defaults tab's pending edits first) and holds the defaults kept as settings rows.
    BillEditorLogic(BillCursors cursors, reference::BillDefaults& numbering, QObject* parent = nullptr);
    ~BillEditorLogic() override;

    // ---- state for the window ----
    const BillState& state() const { return m_state; }
    void setStartingUp(bool on) { m_state.startingUp = on; }
    bool isOpen() const { return m_state.billOpen; }
    QString billNo() const { return m_billNo; } // LblLaNo, LblLaNo2; empty when no bill is open
    // Post buttons lit (green, enabled), New and Open greyed; the other way round when false.
    bool hasUnsavedChanges() const { return m_unsaved; }
    // EFLaCODAmt, EFLaCODFee, RGLaCODPrepaid enabled: COD "Enabled" is ticked on the open bill.
    bool codControlsEnabled() const;
    // PnlCOD shown: "Third Party" is not ticked.
    bool codPanelVisible() const;
    // Caption of CkLaUseCoRefAsRemitTo: "Remit To: Consignee", or "Bill To: Consignee" on a third
    // party bill.
    QString remitToCaption() const;
    // The totals as the last Post computed them.
    const Totals& totals() const { return m_totals; }

    DetailLinesLogic& lines() { return *m_lines; }
    const BillCursors& cursors() const { return m_cur; }
    db::Connection& connection() const;

    // ---- operations ----
    // Start-up: opens Lading and Lading2; no bill is open; runs Post. false when a cursor could
    // not be opened (message shown).
    bool startUp();

    // New bill (BtnBillAdd): takes the next bill number (its message when the number is taken:
    // then nothing changes at all), writes the header with the defaults (origin "N"/"H"/"F",
    // carrier setting 0/1/2, third party, signature, vehicle and route boxes) and its first,
    // empty line 1 together, and shows it, saved. A bill open before (saved) is left; the bill
    // list, if shown, is closed. On true: hide the list, show the editor, focus EFLaDate.
    bool newBill();
    // Copy: the same with every field of the bill `sourceNo` and all its lines (keeping their
    // numbers) under the new number and today's date. Used by the bill list.
    bool copyBill(const QString& sourceNo);
    // Shows the bill numbered `number` (the bill list's Select): the editor opens on it with its
    // lines, LastDetailSubNo := its last line's number, saved state. false when it no longer
    // exists (message shown).
    bool showBill(const QString& number);
    // Shows the bill the Lading cursor stands on; nothing when a bill is open already or Lading is
    // closed or empty. true when a bill was opened.
    bool openCurrentBill();

    // Bill field changed (LadingFieldChanged): any edit of the open bill through a data-aware
    // control; also grid edits (through lines().gridEdited()). Nothing while no bill is open.
    void fieldChanged();
    // A lookup chose a party (the number the control holds): writes the number into the bill.
    // Consignee also copies the consignee's CoCODPrepaid and CoFreightPrepaid into LaCODPrepaid and
    // LaPrepaid; Carrier copies CaCODFee into LaCODFee (also while COD is not enabled). Deliver to,
    // origin and other origin copy nothing. A number that is not in its directory copies nothing.
    void chooseParty(BillParty party, const QString& number);
    // The minus button beside a lookup: empties that number only (a cleared carrier keeps the fee).
    void clearParty(BillParty party);
    // "Enabled" of C.O.D. ticked or not: the amount, fee and COD fee terms keep their values either
    // way; see codControlsEnabled().
    void setCODEnabled(bool on);
    // "Third Party" ticked or not; see codPanelVisible() and remitToCaption().
    void setThirdParty(bool on);

    // Post (BtnBillPost, BtnBillPost2). The window first commits the field being edited (focus to
    // EFLaDecVal1 on "Bill 2", else EFLaDate; unless starting up). Saves the header and the current
    // line when they have changes, refreshes the totals (not while starting up) and greys the Post
    // buttons. On a failure of the data layer its message is shown, the buttons stay as they were
    // and the result is false.
    // Several users: a bill (or line) another user changed since it was opened is not written; it
    // now shows their changes with what was typed on top, the user is told, and the next Post saves
    // it (false). A party chosen on the bill that another user renumbered or deleted meanwhile is
    // named and not written (false). A bill another user deleted is named with what was typed and
    // closed: isOpen() is false afterwards; open the bill list. A bill without pending edits is read
    // again, so it shows another user's renumbering.
    bool post();

    // Close (BtnBillClose, BtnBillClose2). With unsaved changes asks "Save your changes?" (Yes, No,
    // Cancel): Yes posts (a failed Post keeps the bill open), No drops the pending changes of the
    // header and the current line, Cancel (or closing the box) leaves everything as it was.
    // Returns true when the bill was closed: hide the editor panels and open the bill list
    // (BillListLogic::open()). false: the bill stays open.
    bool close();

    // ---- renumbering a party while a bill is open ----
    // What a party directory needs to take the open bill into account before it rewrites bills
    // (reference::RecordDirectory::setOpenBill): the bill cursor and Post, so that an open bill with
    // unsaved changes is saved first.
    reference::OpenBill openBillForRenumbering();
    // After bills were renumbered: the open bill (saved first if it still has changes) is closed and
    // opened again on the same number, and Post refreshes it. Nothing when no bill is open.
    // Prefer BillListLogic::billsRenumbered(), which also rebuilds the list when it is shown.
    bool reopenAfterRenumbering();

    // Leaves the open bill (the list is shown in its place): pending changes are saved (a saved
    // bill is the rule here: Close asks first), BillOpen is cleared and Detail closed. false when
    // saving failed (message shown): the bill stays open.
    bool leaveBill();

signals:
    void changed();

private:
    friend class DetailLinesLogic;
    bool createBill(const QString& sourceNo);
    int writeNewBill(db::Transaction& t, const QString& number, const QDate& today);
    int writeCopy(db::Transaction& t, const QString& sourceNo, const QString& number, const QDate& today);
    bool saveHeader();
    bool saveLine();
    void closeDeletedBill();
    bool billFlag(const QString& field) const;
    void setSwitch(const QString& field, bool on);
    void openBill(const QString& number, int lastSubNo, bool standing = false);
    bool doPost();
    void setUnsaved(bool on);
    void ensureEditing();
    void refreshTotals();

    BillCursors m_cur;
    reference::BillDefaults& m_numbering;
    std::unique_ptr<DetailLinesLogic> m_lines;
    BillState m_state;
    QString m_billNo;
    bool m_unsaved = false;
    Totals m_totals;
    bool m_detailEditing = false; // the Detail cursor was editing or appending a line
};

} // namespace bills

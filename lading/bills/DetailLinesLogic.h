// The detail lines of the open bill ("Bill Details" panel) without widgets: Add, Delete, Move up
// and down, Duplicate, Add equipment, and grid edits. Part of the bill editor
// (BillEditorLogic::lines()); works on the editor's Detail cursor, which is filtered to the open
// bill and stands on the grid's current line.
//
// Lines are numbered per bill (DeSubNo from 1, gaps allowed, the order is what counts); a new line
// gets LastDetailSubNo + 1. Every bill keeps at least one line: its last line is only emptied.
// Every operation except Move ends with the editor's Post (totals refreshed, Post buttons grey).
// Every operation does nothing when no bill is open. Messages: see BillEditorLogic.h.
#pragma once

#include <QString>

namespace db {
class Transaction;
}

namespace bills {

class BillEditorLogic;

// Width of a line's description (DeDesc).
inline constexpr int kDescWidth = 50;
// The spare line number through which Move exchanges two numbers.
inline constexpr int kSpareSubNo = 9999;

class DetailLinesLogic {
public:
    explicit DetailLinesLogic(BillEditorLogic& editor);
    DetailLinesLogic(const DetailLinesLogic&) = delete;
    DetailLinesLogic& operator=(const DetailLinesLogic&) = delete;

    // Grid edit (DBGDetailFieldChanged): counts as a change of the bill while DetailTracking is on.
    void gridEdited();

    // Add line (BtnDetailAdd): Post, then a new empty line numbered LastDetailSubNo + 1 at the
    // bottom, current. On true put the focus in the grid.
    bool addLine();
    // Delete line (BtnDetailDel), no confirmation: the current line is deleted and the last line
    // becomes current (LastDetailSubNo := its number); when it is the bill's only line, its units,
    // mark, description, weight and class are emptied instead.
    bool deleteLine();
    // Move (BtnDetailUp / BtnDetailDown): exchanges the line numbers of the current line and its
    // neighbour, through the spare number 9999, in one transaction (a failure leaves both numbers
    // as they were). The moved line stays current. Up on the first line and Down on the last change
    // nothing. Saved at once; neither the totals nor the Post buttons change.
    bool moveUp();
    bool moveDown();
    // Duplicate (BtnDetailDup): a copy of the current line (as shown, pending edits included) at
    // the bottom, numbered one above the bill's highest line.
    bool duplicateLine();

    // Add equipment. hasEquipment() false: do nothing (no search dialog). Otherwise the window
    // shows SDEquip and passes the chosen part number. The part fills the bill's single empty line,
    // or else a new line at the bottom: its mark, class and weight (those that are set; units are
    // left to the user) and the description:
    //   withPartNo  "Item #" + part number + " " + name; when that is longer than the 50
    //               characters of a description, "Item #" + part number on this line and the name
    //               alone on a new line after it (mark, class and weight stay on the first one)
    //   otherwise   the name
    // On true put the focus in the grid.
    bool hasEquipment();
    bool addEquipment(const QString& partNo, bool withPartNo);

private:
    bool move(bool up);
    bool appendLine();
    int lineCount();
    int highestSubNo(db::Transaction& t);
    bool active() const;

    BillEditorLogic& m_editor;
};

} // namespace bills

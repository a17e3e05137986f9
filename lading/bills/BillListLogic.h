// The bill list (panel PnlBillLU on the "Bill" tab) without widgets: Open the bill list, Select,
// Copy, Delete bills and Sort. Works with the bill editor (BillEditorLogic.h), whose cursors it
// uses; messages as described there.
//
// The list is the scratch table LadLU.ADT: one row per bill with the names of its parties looked
// up, brought up to date on every showing (BillListBuild.h: only what changed is rewritten). The
// list cursor opens LadLU exclusively, and holds it exactly while the list is shown (isShown()).
// Showing the list closes the cursor, brings the table up to date and opens the cursor again
// with its sort order kept, on its last row (with the starting order, the highest bill number). When another user or window holds LadLU, the data layer's message says
// the file is in use and the list is not shown.
//
// The grid (DBGLadLU) shows columns() over the cursor LadLU and allows several selected rows.
// After every call show the panel when isShown(), else hide it. changed() is emitted whenever the
// list was shown, hidden or rebuilt; the editor's changed() also comes when it opens a bill in the
// list's place (New bill), so the window refreshes both panels on either signal.
#pragma once

#include "lading/bills/BillListBuild.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

namespace bills {

class BillEditorLogic;

// A column of the bill list: field of LadLU, title and width in characters, in grid order.
struct ListColumn {
    QString field;
    QString title;
    int width;
};

class BillListLogic : public QObject {
    Q_OBJECT
public:
    explicit BillListLogic(BillEditorLogic& editor, QObject* parent = nullptr);

    static const QVector<ListColumn>& columns();

    // The list is shown (the cursor LadLU is open on the rebuilt list).
    bool isShown() const;

    // Open the bill list (BtnBillEdit, after Close and at start-up when there are bills): nothing
    // when there are no bills. Otherwise the open bill is left (BillOpen cleared, editor panels
    // hidden) and the list rebuilt and shown. true when the list is shown.
    bool open();

    // Close (the editor's cross buttons): BillEditorLogic::close(), then Open the bill list.
    // false when the bill stays open.
    bool closeBill();

    // Select (double-click, BtnLadLUSelect): opens the current row's bill in the editor and closes
    // the list. Nothing on an empty list. A bill deleted meanwhile (by another user) gives a
    // message and the list is rebuilt.
    bool select();

    // Delete bills (BtnLadLUDel). selected: LaNo of the grid's selected rows. With more than one,
    // asks "Delete multiple records. Are you sure?" and deletes those; otherwise asks
    // "Delete "<LaNo>". Are you sure?" for the current row. Only Yes deletes. The bills go with
    // their lines in one transaction; when that fails, bill by bill: a bill that cannot be
    // deleted is named in one error message and the others are still deleted. The list is then rebuilt and shown, also when
    // empty. Nothing on an empty list. true when something was deleted.
    bool deleteBills(const QStringList& selected = {});

    // Copy (BtnLadLUCopy): a new bill with the next number and today's date, copied from the
    // current row's bill with all its lines; the editor opens on it and the list closes.
    bool copy();

    // Sort (a click on a column title): the list's order becomes the index on that field; kept
    // across rebuilds until the program ends. A field without an index gives the data layer's
    // "Not a valid index field name:" message and the order stays.
    bool sortBy(const QString& field);
    // The column of that field is the sorted one (title drawn aqua with black text).
    bool isSortedBy(const QString& field) const;

    // After a party directory renumbered bills (its Post reported billsChanged): the open bill is
    // closed and opened again (BillEditorLogic::reopenAfterRenumbering()) and a shown list is
    // rebuilt. With BillEditorLogic::openBillForRenumbering() handed to the directories first,
    // an open bill with unsaved changes is saved before the bills are rewritten.
    bool billsRenumbered();

signals:
    void changed();

private:
    bool rebuild();
    bool hasBills();
    QString currentNo() const;

    BillEditorLogic& m_editor;
    BillListBuild m_build;
};

} // namespace bills

// The editing tabs that keep records under a unique number (the three party directories and the
// equipment list): Add, Post, Delete, Sort, and what happens to unsaved edits.
//
// The tab window owns the widgets and the main window owns the cursors; this class works on them:
//   main    the cursor behind the grid and the editor; its edit buffer holds what the user typed
//           (the data-aware fields write into it)
//   shadow  a second cursor on the same file, for exact look-ups by number
//   lookup  (optional) the bill editor's lookup cursor on the same file, reread after changes
// The cursors are opened by the window before any call.
//
// Messages: every message of these operations is shown by this class through ui::dialogs() with
// its fixed text ("Number cannot be blank", the shared already-exists, delete-not-allowed and
// delete-confirmation boxes of the main window, ...). A failure of the data layer is shown with
// its own message the same way; nothing is thrown. The window shows no message of its own; the
// return values tell it what to do next (focus, editor panel, Post button).
//
// Unsaved edits: whatever would move the main cursor off a changed record (a click on another
// grid row, a sort, leaving the tab, Add, Copy) first runs saveIfChanged(). It saves the record
// with the same checks and bill renumbering as Post and tells whether the user may move on; when
// it refuses, its message has been shown and the record keeps everything that was typed, so the
// window stays on the record and puts the focus in the number field. Nothing typed is ever
// dropped without the user's say (Delete asks first).
#pragma once

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace reference {

struct DirectoryConfig {
    QString fileName;    // table file, "Carriers.adt"
    QString numberField; // the key, "CaNo"
    QString nameField;   // "CaName"
    QString newName;     // name of a record made by Add, "New Carrier"
    QStringList
        billFields; // fields of the bills that name a record by number, in the order Delete checks them
    QString recordKind; // how a record is named to the user, "Carrier" (Carrier "X")
};

// What Post (and saveIfChanged) did.
struct PostResult {
    // false: refused or failed; the message has been shown, nothing was written and the record
    // keeps the typed values: put the focus in the number field and keep the Post button lit.
    // Also false when another user changed the record meanwhile: it now shows their changes with
    // the typed values on top, and the next Post saves it. True when another user deleted the
    // record meanwhile: the message names it with what was typed, and it is gone.
    bool ok = true;
    // true: bills were renumbered; show the open bill again and rebuild the bill list if it is shown.
    bool billsChanged = false;
    explicit operator bool() const { return ok; }
};

// How the bill editor takes part in a renumbering: before bills are rewritten, an open bill with
// pending edits is saved, so that its edits are kept and its later saves cannot write the old
// number back.
struct OpenBill {
    db::Table* cursor = nullptr; // the bill editor's cursor on Lading.ADT
    // The bill editor's Post; false when the bill could not be saved (its message shown): then
    // nothing is renumbered. When unset (or it leaves edits pending) the cursor is posted.
    std::function<bool()> save;
};

class RecordDirectory {
public:
    RecordDirectory(DirectoryConfig config, db::Table& main, db::Table& shadow, db::Table* lookup = nullptr);
    virtual ~RecordDirectory() = default;
    RecordDirectory(const RecordDirectory&) = delete;
    RecordDirectory& operator=(const RecordDirectory&) = delete;

    const DirectoryConfig& config() const { return m_cfg; }
    void setOpenBill(OpenBill openBill) { m_openBill = std::move(openBill); }

    // The table has no records (the window hides the editor panel).
    bool isEmpty();
    // The current record has edits that are not saved (the Post button is lit).
    bool hasUnsavedChanges() const;
    // Number of the current record as stored in the table; empty when the table is empty.
    QString savedNo();

    // Add: makes a record with the first free number of "New", "New 1", "New 2", ... and the
    // configured name, saved at once, and puts the main cursor on it. Pending edits of the current
    // record are saved first (saveIfChanged); false when that refuses, and then nothing is added.
    // On true: show the panel, focus the number field, grey the Post button.
    bool add();

    // Post. The number (the main cursor's, with what was typed) must not be blank, unless
    // startingUp is set. When the record has unsaved changes and its number differs from the
    // stored one, the new number must not belong to another record (trailing blanks aside); the
    // check, the record and every bill field naming the old number are written in one
    // transaction: all or nothing, and another user cannot take the number in between.
    // On ok: grey the Post button.
    PostResult post(bool startingUp = false);

    // Post when there are unsaved changes; nothing (and ok) otherwise. See the header comment.
    PostResult saveIfChanged();

    // Delete: refused with the delete-not-allowed box naming the first bill found when a bill names
    // the record's stored number (each bill field in the configured order); otherwise asks the
    // delete confirmation and deletes on Yes only (pending edits of the record go with it). The
    // bills are checked again in the transaction that deletes, so a bill another user gave the
    // record meanwhile still refuses it.
    // true when deleted; then hide the panel when isEmpty().
    bool deleteCurrent();

    // Sort: saves pending edits (saveIfChanged), then orders the main cursor by the index on the
    // field. A field without an index gives the data layer's "Not a valid index field name:" box
    // and the previous order stays. true when the order was set.
    bool sortBy(const QString& fieldName);
    // The grid column of this field is the sorted one (drawn highlighted).
    bool isSortedBy(const QString& fieldName) const;

protected:
    QString tableName() const; // the table inside the file, as SQL names it
    QString storedNumber();    // savedNo(), raising db::DbError
    void refreshLookup();

    DirectoryConfig m_cfg;
    db::Table& m_main;
    db::Table& m_shadow;
    db::Table* m_lookup;

    QString recordName(const QString& number) const; // Carrier "X"

private:
    PostResult postRecord(bool startingUp);
    bool saveOpenBill();

    OpenBill m_openBill;
};

} // namespace reference

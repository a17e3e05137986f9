// Shared by the reference-data classes: how a failure of the data layer reaches the user, and
// small helpers for their SQL.
#pragma once

#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

#include <functional>

namespace reference::detail {

// Runs work and returns its result. A db::DbError is shown with its own message in an error box
// and gives `failed`, so no error of the data layer leaves these classes.
template <typename Result, typename Work> Result guarded(Result failed, Work&& work) {
    try {
        return work();
    } catch (const db::DbError& e) {
        ui::dialogs().error(e.message());
        return failed;
    }
}

// A table or field name as an SQL identifier.
inline QString ident(const QString& name) {
    return db::quoteIdentifier(name);
}

inline bool isEditing(const db::Table& t) {
    return t.state() == db::Table::State::Edit || t.state() == db::Table::State::Insert;
}

// How saving an edit ended when several users work on the folder.
enum class SaveOutcome {
    Saved,   // written (or nothing was pending)
    Changed, // another user changed the row since it was read: the cursor now shows their row with
             // what was typed kept on top, still in its edit; the user has been told
    Deleted, // another user deleted the row: the edit is dropped, the cursor reread; the user has
             // been told, with what was typed
};

// Saves the cursor's pending edit through `write` (default: post()), telling the user about a
// change or deletion by another user (record: as RecordName() names it). An edit without changes
// is dropped. Every other error is thrown.
SaveOutcome saveEdit(db::Table& t, const QString& record, const std::function<void()>& write = {});

} // namespace reference::detail

// Shared by the reference-data classes: how a failure of the data layer reaches the user, and
// small helpers for their SQL.
#pragma once

#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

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

} // namespace reference::detail

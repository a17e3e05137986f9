/*
 * Implements saveEdit, which turns a post of the cursor's edit into a SaveOutcome and turns
 * other-user conflicts into messages.
 */
#include "lading/reference/Internal.h"

#include "lading/app/Messages.h"

namespace reference::detail {

SaveOutcome saveEdit(db::Table& t, const QString& record, const std::function<void()>& write) {
    if (!t.isOpen() || !isEditing(t)) return SaveOutcome::Saved;
    if (!t.modified()) {
        t.cancel();
        return SaveOutcome::Saved;
    }
    try {
        if (write)
            write();
        else
            t.post();
        return SaveOutcome::Saved;
    } catch (const db::DbError& e) {
        // A change is reported as Changed only when the reload keeping edits succeeds; otherwise
        // it is handled like a deletion.
        if (e.kind() == db::DbError::Kind::Changed && t.reloadKeepingEdits()) {
            lading::ChangedByOtherUserError(record);
            return SaveOutcome::Changed;
        }
        if (e.kind() != db::DbError::Kind::Changed && e.kind() != db::DbError::Kind::Deleted) throw;
        // Non-empty typed values are gathered before cancel discards them, so the message can show
        // them.
        QStringList typed;
        for (const QString& field : t.editedFields())
            if (const QString v = t.asString(field); !v.isEmpty()) typed << v;
        t.cancel();
        t.refresh();
        lading::DeletedByOtherUserError(record, typed);
        return SaveOutcome::Deleted;
    }
}

} // namespace reference::detail

/*
 * Carries the logic the reference directories share. The main cursor is the one the user edits,
 * and an optional lookup cursor is refreshed after each change. add and postRecord take or check a
 * number inside a data-layer transaction, so concurrent users cannot end up with the same number.
 * postRecord also rewrites the bill fields that name a renumbered record. deleteCurrent checks the
 * bills, asks for confirmation, then checks again and deletes in one transaction. Conflicts with
 * other users go through detail::saveEdit, and other data errors go through guarded.
 */
#include "lading/reference/RecordDirectory.h"

#include "common/Schema.h"
#include "lading/app/Messages.h"
#include "lading/reference/Internal.h"
#include "platform/ui/Dialogs.h"


namespace reference {

using detail::guarded;
using detail::ident;
using detail::isEditing;

namespace {

const QString kBlankNumber = QStringLiteral("Number cannot be blank");
const QString kNoFreeNumber = QStringLiteral("No free number is left for a new record. Please renumber the "
                                             "records numbered \"New\" first.");

} // namespace

// lookup may be null; refreshLookup then does nothing.
RecordDirectory::RecordDirectory(DirectoryConfig config, db::Table& main, db::Table& shadow,
                                 db::Table* lookup)
    : m_cfg(std::move(config)), m_main(main), m_shadow(shadow), m_lookup(lookup) {}

QString RecordDirectory::tableName() const {
    return schema::tableName(m_cfg.fileName);
}

// A data error counts as empty.
bool RecordDirectory::isEmpty() {
    return guarded(true, [&] { return !m_main.isOpen() || m_main.recordCount() == 0; });
}

bool RecordDirectory::hasUnsavedChanges() const {
    return isEditing(m_main) && m_main.modified();
}

QString RecordDirectory::savedNo() {
    return guarded(QString(), [&] { return storedNumber(); });
}

QString RecordDirectory::storedNumber() {
    // A closed table (the program ends, the tables are handed to the library) has no record.
    if (!m_main.isOpen() || m_main.state() == db::Table::State::Insert || m_main.recordCount() == 0) return {};
    // While the record is edited the main cursor reads the edit buffer: the number as read.
    const QVariant& stored = m_main.originalValue(m_cfg.numberField);
    return stored.isNull() ? QString() : stored.toString();
}

QString RecordDirectory::recordName(const QString& number) const {
    return lading::RecordName(m_cfg.recordKind, number);
}

void RecordDirectory::refreshLookup() {
    if (m_lookup && m_lookup->isOpen()) m_lookup->refresh();
}

namespace {
// Raised inside a transaction that must change nothing: the number is taken.
db::DbError numberTaken(const QString& fileName) {
    // Thrown as a Duplicate so the transaction ends without writing. postRecord turns it into the
    // already-exists message, and add turns it into kNoFreeNumber through its full flag.
    return db::DbError(QStringLiteral("The number is taken."), db::DbError::Kind::Duplicate, fileName);
}
} // namespace

bool RecordDirectory::add() {
    // Pending edits are saved first; a refused save adds nothing.
    if (!saveIfChanged()) return false;
    return guarded(false, [&] {
        const int width = m_main.fieldDef(m_cfg.numberField).width;
        const QString table = ident(tableName());
        const QString key = ident(m_cfg.numberField);
        bool full = false;
        m_main.append();
        try {
            m_main.setString(m_cfg.nameField, m_cfg.newName);
            // The first free number is found and taken in one transaction: two users adding at the
            // same moment get two numbers.
            m_main.post([&](db::Transaction& t) {
                // Candidates run "New", "New 1", "New 2" and so on until one is free. With a
                // 5-character field, "New 9" still fits but "New 10" does not, so the directory
                // counts as full; a width of 0 sets no limit.
                QString number = QStringLiteral("New");
                for (int i = 1;
                     t.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, key), {number})
                         .isValid();
                     ++i) {
                    number = QStringLiteral("New ") + QString::number(i);
                    if (width > 0 && db::charCount(number) > width) {
                        full = true;
                        throw numberTaken(m_cfg.fileName);
                    }
                }
                m_main.setString(m_cfg.numberField, number);
            });
        } catch (...) {
            m_main.cancel();
            if (!full) throw;
            ui::dialogs().error(kNoFreeNumber);
            return false;
        }
        refreshLookup();
        return true;
    });
}

PostResult RecordDirectory::post(bool startingUp) {
    return guarded(PostResult{false, false}, [&] { return postRecord(startingUp); });
}

PostResult RecordDirectory::saveIfChanged() {
    if (!hasUnsavedChanges()) {
        // An edit without changes is dropped, so that nothing posts it silently later.
        guarded(false, [&] {
            m_main.cancel();
            return true;
        });
        return {};
    }
    return post();
}

PostResult RecordDirectory::postRecord(bool startingUp) {
    const QString number = m_main.isOpen() ? m_main.asString(m_cfg.numberField) : QString();
    // A blank number is refused before the edit state is looked at, so this also applies to a
    // record shown unedited. startingUp skips this check.
    if (!startingUp && number.trimmed().isEmpty()) {
        ui::dialogs().error(kBlankNumber);
        return {false, false};
    }
    if (!isEditing(m_main)) return {};
    if (!m_main.modified()) {
        m_main.cancel();
        return {};
    }
    PostResult result;
    const bool inserting = m_main.state() == db::Table::State::Insert;
    // The number as read when the edit began; a trailing blank of an old value is no part of it.
    const QString stored = db::fitText(storedNumber(), 0);
    // Renumbering means a new record, or a number that differs from the stored one (stored "CA1",
    // typed "CA2"). Bills follow only for an existing record with a non-blank stored number, in a
    // directory that has bill fields.
    const bool renumbered = inserting || number != stored;
    const bool billsFollow = renumbered && !inserting && !stored.isEmpty() && !m_cfg.billFields.isEmpty();
    // The open bill's edit is saved before its number fields may be rewritten below. If that save
    // is refused, nothing is posted.
    if (billsFollow && !saveOpenBill()) return {false, false};

    // An existing record binds its own rowid so the clash check skips it; a new record binds 0.
    const db::Bookmark row = inserting ? 0 : m_main.bookmark();
    const QString table = ident(tableName());
    const QString key = ident(m_cfg.numberField);
    const QString bills = ident(schema::tableName(schema::kLadingFile));
    const auto write = [&] {
        if (!renumbered) {
            m_main.post();
            return;
        }
        // The check for a free number, the bills and the record: one transaction.
        m_main.post(
            [&](db::Transaction& t) {
                // Another row holding the number aborts the whole transaction, bills included.
                if (t.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND rowid <> ? LIMIT 1").arg(table, key),
                             {number, row})
                        .isValid())
                    throw numberTaken(m_cfg.fileName);
                if (!billsFollow) return;
                // Each bill field is rewritten from the stored number to the new one; billsChanged
                // is set when any row changed.
                for (const QString& field : std::as_const(m_cfg.billFields))
                    if (t.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(bills, ident(field)),
                               {number, stored}) > 0)
                        result.billsChanged = true;
            },
            billsFollow ? QStringList{schema::kLadingFile} : QStringList{});
    };
    try {
        // The message names the record by its stored number, or by the typed number for a new
        // record.
        switch (detail::saveEdit(m_main, recordName(stored.isEmpty() ? number : stored), write)) {
        case detail::SaveOutcome::Saved:
            break;
        case detail::SaveOutcome::Changed:
            return {false, false};
        case detail::SaveOutcome::Deleted:
            refreshLookup();
            return {true, false};
        }
    } catch (const db::DbError& e) {
        // Only a duplicate becomes the already-exists message; other errors go on to guarded in
        // post.
        if (e.kind() != db::DbError::Kind::Duplicate) throw;
        lading::AlreadyExistsError(number);
        return {false, false};
    }
    if (renumbered && !inserting) m_main.gotoBookmark(row); // in its new place of the order
    refreshLookup();
    return result;
}

bool RecordDirectory::saveOpenBill() {
    db::Table* bill = m_openBill.cursor;
    if (!bill || !bill->isOpen() || !isEditing(*bill)) return true;
    // A modified bill goes through the editor's save callback when there is one. If that callback
    // refuses, the directory's post is refused too.
    if (bill->modified() && m_openBill.save && !m_openBill.save()) return false;
    // The callback may have ended the edit, so the state is read again.
    if (isEditing(*bill)) {
        if (bill->modified())
            bill->post();
        else
            bill->cancel();
    }
    return true;
}

bool RecordDirectory::deleteCurrent() {
    return guarded(false, [&] {
        if (m_main.recordCount() == 0) return false;
        // The stored number: bills name the record by it, whatever is typed in the editor.
        const QString number = storedNumber();
        const QString bills = ident(schema::tableName(schema::kLadingFile));
        // %3 takes the placeholder style: ":No" for the Query and "?" for the transaction. The
        // lowest LaNo naming the record is the one reported.
        const QString firstBill = QStringLiteral("SELECT LaNo FROM %1 WHERE %2 = %3 ORDER BY LaNo, rowid LIMIT 1");
        for (const QString& field : std::as_const(m_cfg.billFields)) {
            db::Query query(m_main.connection());
            query.add(firstBill.arg(bills, ident(field), QStringLiteral(":No")));
            query.bind(QStringLiteral(":No"), number);
            query.open();
            if (query.recordCount() > 0) {
                query.first();
                lading::DeleteError(number, query.asString(QStringLiteral("LaNo")));
                return false;
            }
        }
        if (!lading::DeleteConfirmation(number)) return false;
        // Any pending edit is dropped before the record is deleted.
        m_main.cancel();
        const db::Bookmark row = m_main.bookmark();
        QVariant usedBy;
        bool changed = false;
        QStringList files{m_cfg.fileName};
        if (!m_cfg.billFields.isEmpty()) files << schema::kLadingFile;
        // Checked again where no other user can give the record to a bill, or renumber it, in between.
        m_main.connection()->transaction(files, [&](db::Transaction& t) {
            for (const QString& field : std::as_const(m_cfg.billFields)) {
                usedBy = t.scalar(firstBill.arg(bills, ident(field), QStringLiteral("?")), {number});
                if (usedBy.isValid()) return;
            }
            const QString table = ident(tableName());
            // Deletes only while the row still holds the number that was read; IS ? lets an empty
            // number, bound as NULL, match. If no row was deleted but the row still exists, its
            // number was changed meanwhile.
            if (t.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ? AND %2 IS ?").arg(table, ident(m_cfg.numberField)),
                       {row, number.isEmpty() ? QVariant() : QVariant(number)}) == 0)
                changed = t.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?").arg(table), {row}).isValid();
        });
        // Refreshed in every outcome, so the cursor shows the file as it is now.
        m_main.refresh();
        refreshLookup();
        if (usedBy.isValid()) {
            lading::DeleteError(number, usedBy.toString());
            return false;
        }
        if (changed) {
            ui::dialogs().error(recordName(number) +
                                QStringLiteral(" was changed by another user since you opened it, so it was not "
                                               "deleted. Please check it and delete it again."));
            return false;
        }
        return true;
    });
}

bool RecordDirectory::sortBy(const QString& fieldName) {
    // Pending edits are saved first; a refused save leaves the order unchanged.
    if (!saveIfChanged()) return false;
    return guarded(false, [&] {
        m_main.setIndexFieldNames(fieldName);
        return true;
    });
}

bool RecordDirectory::isSortedBy(const QString& fieldName) const {
    // Field names are compared without regard to case.
    return m_main.indexFieldNames().compare(fieldName, Qt::CaseInsensitive) == 0;
}

} // namespace reference

/*
 * Runs the bill list screen over the LadLU cursor that the bill editor holds. It opens the list
 * only when bills exist, brings it up to date through BillListBuild while the cursor is closed,
 * and turns the current row into editor actions: show, copy or delete. Each action that can change
 * what is shown emits changed(). Work that may fail runs inside guarded() with a fallback result,
 * and deletions go through transactions over the bills and detail files.
 */
#include "lading/bills/BillListLogic.h"

#include "common/Schema.h"
#include "lading/app/Messages.h"
#include "lading/bills/BillEditorLogic.h"
#include "lading/bills/BillsInternal.h"
#include "platform/ui/Dialogs.h"

namespace bills {

using namespace detail; // SQL helpers, field names

BillListLogic::BillListLogic(BillEditorLogic& editor, QObject* parent) : QObject(parent), m_editor(editor) {}

const QVector<ListColumn>& BillListLogic::columns() {
    static const QVector<ListColumn> list{
        {QStringLiteral("LaNo"), QStringLiteral("Lading Number"), 21},
        {QStringLiteral("LaDate"), QStringLiteral("Date"), 11},
        {QStringLiteral("OrName"), QStringLiteral("Origin Name"), 31},
        {QStringLiteral("CoName"), QStringLiteral("Consignee Name"), 31},
        {QStringLiteral("CaName"), QStringLiteral("Carrier Name"), 19},
        {QStringLiteral("CoCity"), QStringLiteral("Consignee City"), 16},
        {QStringLiteral("DestCoName"), QStringLiteral("Deliver To Name"), 30},
        {QStringLiteral("DestCoCity"), QStringLiteral("Deliver To City"), 25},
        {QStringLiteral("OrRef"), QStringLiteral("Origin Reference"), 16},
        {QStringLiteral("CoRef"), QStringLiteral("Consignee Reference"), 19},
        {QStringLiteral("CoNo"), QStringLiteral("Consignee No."), 13},
        {QStringLiteral("CaNo"), QStringLiteral("Carrier No."), 11},
        {QStringLiteral("OrNo"), QStringLiteral("Origin No."), 10},
        {QStringLiteral("DestCoNo"), QStringLiteral("Deliver To No."), 14},
    };
    return list;
}

bool BillListLogic::isShown() const {
    return m_editor.cursors().ladLU.isOpen();
}

QString BillListLogic::currentNo() const {
    db::Table& list = m_editor.cursors().ladLU;
    // An empty result stands for "nothing selected": the list is closed or has no rows, and
    // callers stop there.
    return list.isOpen() && !list.isEmpty() ? list.asString(kLaNo) : QString();
}

bool BillListLogic::hasBills() {
    db::Query q(&m_editor.connection());
    // LIMIT 1: only whether any bill exists matters, so the count is 0 or 1.
    q.add(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table(schema::kLadingFile)));
    q.open();
    return q.recordCount() > 0;
}

bool BillListLogic::rebuild() {
    db::Table& list = m_editor.cursors().ladLU;
    const bool ok = guarded(false, [&] {
        // The list cursor holds the file exclusively: the list is brought up to date while it is closed.
        list.close();
        // Only an Updated refresh passes on its written row ids; after Unchanged or Rebuilt the
        // cursor is simply reopened.
        if (m_build.refresh(m_editor.connection()) == BillListBuild::Outcome::Updated)
            list.rowsWrittenWhileClosed(m_build.listBefore(), m_build.rowsWritten());
        list.open(); // in the order chosen before
        // The shown row after each rebuild is the last one in the current sort order.
        list.last();
        return true;
    });
    // On failure the cursor stays closed, so isShown() then reports false.
    if (!ok) list.close();
    emit changed();
    return ok;
}

bool BillListLogic::open() {
    if (!guarded(false, [&] { return hasBills(); })) return false;
    // The editor must first let go of its bill; if it refuses, the list is not rebuilt.
    return m_editor.leaveBill() && rebuild();
}

bool BillListLogic::closeBill() {
    if (!m_editor.close()) return false;
    // The list is shown again once the editor has closed; true is returned whatever open() gives.
    open();
    return true;
}

bool BillListLogic::select() {
    const QString number = guarded(QString(), [&] { return currentNo(); });
    if (number.isEmpty()) return false;
    if (m_editor.showBill(number)) {
        emit changed();
        return true;
    }
    // A current number that showBill cannot show is taken as a bill removed meanwhile.
    rebuild(); // the bill is gone: show what is left
    return false;
}

bool BillListLogic::deleteBills(const QStringList& selected) {
    const QString current = guarded(QString(), [&] { return currentNo(); });
    if (current.isEmpty()) return false;
    QStringList numbers;
    // Several selected rows get one general confirmation and are deleted as given; otherwise only
    // the current row goes, after its own confirmation.
    if (selected.size() > 1) {
        if (ui::dialogs().confirm(QStringLiteral("Delete multiple records. Are you sure?")) !=
            ui::Dialogs::Answer::Yes)
            return false;
        numbers = selected;
    } else {
        if (!lading::DeleteConfirmation(current)) return false;
        numbers << current;
    }
    if (!m_editor.leaveBill()) return false;
    QStringList failures;
    int deleted = 0;
    // The detail rows of a bill are deleted in the same transaction as the bill.
    const auto remove = [](db::Transaction& t, const QString& number) {
        t.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table(schema::kLadingFile), ident(kLaNo)), {number});
        t.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table(schema::kDetailFile), ident(kDeLaNo)), {number});
    };
    const QStringList files{schema::kLadingFile, schema::kDetailFile};
    try {
        // All in one transaction; should that fail, bill by bill, to name the ones that cannot go.
        m_editor.connection().transaction(files, [&](db::Transaction& t) {
            for (const QString& number : std::as_const(numbers))
                remove(t, number);
        });
        deleted = int(numbers.size());
    } catch (const db::DbError&) {
        for (const QString& number : std::as_const(numbers)) {
            try {
                m_editor.connection().transaction(files, [&](db::Transaction& t) { remove(t, number); });
                ++deleted;
            } catch (const db::DbError& e) {
                failures << QStringLiteral("Bill \"") + number + QStringLiteral("\" could not be deleted: ") +
                                e.message();
            }
        }
    }
    // The rebuild runs whatever the outcome, so the list drops every bill whose transaction
    // committed.
    rebuild();
    if (!failures.isEmpty()) ui::dialogs().error(failures.join(QLatin1Char('\n')));
    return deleted > 0;
}

bool BillListLogic::copy() {
    const QString number = guarded(QString(), [&] { return currentNo(); });
    if (number.isEmpty()) return false;
    if (!m_editor.copyBill(number)) return false;
    emit changed();
    return true;
}

bool BillListLogic::sortBy(const QString& field) {
    if (!isShown()) return false;
    const bool ok = guarded(false, [&] {
        // The field becomes the cursor's index order; an error there makes the result false, and
        // changed() is still emitted.
        m_editor.cursors().ladLU.setIndexFieldNames(field);
        return true;
    });
    emit changed();
    return ok;
}

bool BillListLogic::isSortedBy(const QString& field) const {
    // The comparison ignores case, so "lano" matches "LaNo".
    return m_editor.cursors().ladLU.indexFieldNames().compare(field, Qt::CaseInsensitive) == 0;
}

bool BillListLogic::billsRenumbered() {
    bool ok = m_editor.reopenAfterRenumbering();
    // The rebuild runs even when reopening failed; the result is true only if both succeed.
    if (isShown()) ok = rebuild() && ok;
    return ok;
}

} // namespace bills

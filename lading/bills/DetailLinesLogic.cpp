/*
 * Carries out the line operations of the bill editor on its Detail cursor, which stands on the
 * open bill's lines. Each public operation except hasEquipment and gridEdited first checks
 * active(), then runs its work through guarded(false, ...). Most operations end with the editor's
 * doPost. New line numbers are made by appendLine and duplicateLine, which read the bill's highest
 * saved DeSubNo inside the same post transaction that writes the line, and then bring
 * LastDetailSubNo in BillState up to date. Move and Duplicate switch DetailTracking off for their
 * whole run through TrackingOff, so gridEdited does not count their own writes as the user's
 * edits.
 */
#include "lading/bills/DetailLinesLogic.h"

#include "common/Schema.h"
#include "lading/bills/BillEditorLogic.h"
#include "lading/bills/BillsInternal.h"
#include "platform/ui/Dialogs.h"

namespace bills {

using namespace detail; // field names

namespace {

// DetailTracking is off while lines are rewritten by the program, and on again afterwards,
// whichever way the operation ends.
class TrackingOff {
public:
    // The constructor switches tracking off and the destructor switches it on again, so an
    // exception leaving the guarded work still restores it. Copying is deleted so that a copy's
    // destructor cannot switch tracking on while the original is still alive.
    explicit TrackingOff(BillState& state) : m_state(state) { m_state.detailTracking = false; }
    ~TrackingOff() { m_state.detailTracking = true; }
    TrackingOff(const TrackingOff&) = delete;
    TrackingOff& operator=(const TrackingOff&) = delete;

private:
    BillState& m_state;
};

} // namespace

DetailLinesLogic::DetailLinesLogic(BillEditorLogic& editor) : m_editor(editor) {}

// Both the bill and its Detail cursor must be open.
bool DetailLinesLogic::active() const {
    return m_editor.isOpen() && m_editor.m_cur.detail.isOpen();
}

// While a TrackingOff object is alive, writes the program makes itself are not reported to the
// editor as changes.
void DetailLinesLogic::gridEdited() {
    if (m_editor.m_state.detailTracking && m_editor.isOpen()) m_editor.fieldChanged();
}

// Counts the saved lines of the open bill with a query on the detail table, not the cursor's rows,
// so a line appended but not yet posted is not counted.
int DetailLinesLogic::lineCount() {
    db::Query q(&m_editor.connection());
    q.add(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = :No")
              .arg(table(schema::kDetailFile), ident(kDeLaNo)));
    q.bind(QStringLiteral(":No"), m_editor.billNo());
    q.open();
    return q.value(0).toInt();
}

// Runs in the caller's transaction, so reading the maximum and writing the row numbered one above
// it form a single unit. coalesce gives 0 for a bill with no lines, so that bill's first line gets
// 1.
int DetailLinesLogic::highestSubNo(db::Transaction& t) {
    return t.scalar(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2 WHERE %3 = ?")
                        .arg(ident(kDeSubNo), table(schema::kDetailFile), ident(kDeLaNo)),
                    {m_editor.billNo()})
        .toInt();
}

// Appends an empty line numbered one above LastDetailSubNo and above every line the bill has (so
// that no number is given twice when another window or user added lines; found and written in
// one transaction) and saves it.
bool DetailLinesLogic::appendLine() {
    BillState& state = m_editor.m_state;
    db::Table& detail = m_editor.m_cur.detail;
    int number = 0;
    // Starts a new record on the cursor. number stays 0 until the post callback sets it.
    detail.append();
    try {
        detail.setString(kDeLaNo, m_editor.billNo());
        detail.post([&](db::Transaction& t) {
            number = std::max(state.lastDetailSubNo, highestSubNo(t)) + 1;
            detail.setInteger(kDeSubNo, number);
        });
    } catch (...) {
        // A record that failed to set or post is cancelled, so the cursor is not left inserting.
        // The error then goes on to the caller.
        detail.cancel();
        throw;
    }
    // Reached only after a successful post, so a failed append leaves LastDetailSubNo unchanged.
    state.lastDetailSubNo = number;
    return true;
}

bool DetailLinesLogic::addLine() {
    if (!active()) return false;
    return guarded(false, [&] {
        // Pending edits of the current line are posted before appending. If that post is refused,
        // no line is added.
        if (!m_editor.doPost()) return false;
        appendLine();
        if (!m_editor.doPost()) return false;
        // The new line holds the highest number, so it is the cursor's last line and becomes
        // current.
        m_editor.m_cur.detail.last();
        return true;
    });
}

bool DetailLinesLogic::deleteLine() {
    if (!active()) return false;
    return guarded(false, [&] {
        db::Table& detail = m_editor.m_cur.detail;
        // The saved count decides whether this is the bill's only line. isEmpty guards a cursor
        // that holds no row.
        const int count = lineCount();
        if (count == 0 || detail.isEmpty()) return false;
        if (count == 1) {
            // With one line, first() is that line. It is put into edit mode only when it is not
            // editing already, so pending edits stay.
            if (!isEditing(detail)) {
                detail.first();
                detail.edit();
            }
            // Only the content fields are cleared. DeLaNo and DeSubNo stay, so the line keeps its
            // place.
            for (const QString& f : {kDeUnits, kDeDesc, kDeHazMat, kDeWeight, kDeClass})
                detail.clearField(f);
        } else {
            detail.deleteRecord();
            detail.last();
            m_editor.m_state.lastDetailSubNo = static_cast<int>(detail.asInteger(kDeSubNo));
        }
        return m_editor.doPost();
    });
}

bool DetailLinesLogic::moveUp() {
    return move(true);
}

bool DetailLinesLogic::moveDown() {
    return move(false);
}

bool DetailLinesLogic::move(bool up) {
    if (!active()) return false;
    // Held for the whole move, including the final locate, so repositioning is not taken for an
    // edit.
    TrackingOff tracking(m_editor.m_state);
    return guarded(false, [&] {
        db::Table& detail = m_editor.m_cur.detail;
        if (detail.isEmpty()) return false;
        // The current line's pending edits are written before the numbers are exchanged. If that
        // save fails, nothing moves.
        if (!m_editor.saveLine()) return false;
        const int a = static_cast<int>(detail.asInteger(kDeSubNo));
        // A line numbered 1 or lower has no smaller number below it to exchange with.
        if (up && a <= 1) return false;
        // If prior or next leaves the cursor on the same bookmark, there is no neighbour in that
        // direction.
        const db::Bookmark line = detail.bookmark();
        if (up)
            detail.prior();
        else
            detail.next();
        if (detail.bookmark() ==
            line) { // no neighbour: the first line has a number above 1, or the last line
            if (!up) detail.last();
            return false;
        }
        const int b = static_cast<int>(detail.asInteger(kDeSubNo));
        const QString number = m_editor.billNo();
        // The exchange through the spare number is one unit: a failure leaves no line numbered 9999.
        m_editor.connection().transaction({schema::kDetailFile}, [&](db::Transaction& t) {
            const QString update = QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ? AND %2 = ?")
                                       .arg(table(schema::kDetailFile), ident(kDeSubNo), ident(kDeLaNo));
            for (const auto& [from, to] :
                 {std::pair{b, kSpareSubNo}, std::pair{a, b}, std::pair{kSpareSubNo, a}})
                if (t.exec(update, {to, number, from}) != 1)
                    throw db::DbError(
                        QStringLiteral(
                            "Lines %1 and %2 of bill \"%3\" could not be exchanged: the bill has no "
                            "single line numbered %4.")
                            .arg(a)
                            .arg(b)
                            .arg(number)
                            .arg(from));
        });
        // After the exchange the moved line holds b, so locating bill number and b keeps it
        // current.
        detail.locate(kDeLaNo, number, kDeSubNo, b);
        return true;
    });
}

bool DetailLinesLogic::duplicateLine() {
    if (!active()) return false;
    TrackingOff tracking(m_editor.m_state);
    return guarded(false, [&] {
        db::Table& detail = m_editor.m_cur.detail;
        if (detail.isEmpty()) return false;
        // A line whose number is 0 or below is not copied.
        if (detail.asInteger(kDeSubNo) <= 0) return false;
        if (!m_editor.saveLine()) return false; // the copy holds what the line shows
        QVector<QVariant> values;
        // Values are read in the cursor's field order and set back by the same index, so every
        // field is copied, DeLaNo and DeSubNo included. DeSubNo is then replaced inside the post.
        for (const db::FieldDef& f : detail.fields())
            values << detail.value(f.name);
        int number = 0;
        detail.append();
        try {
            for (int i = 0; i < values.size(); ++i)
                detail.setValue(detail.fields().at(i).name, values.at(i));
            detail.post([&](db::Transaction& t) {
                number = highestSubNo(t) + 1;
                detail.setInteger(kDeSubNo, number);
            });
        } catch (...) {
            detail.cancel();
            throw;
        }
        m_editor.m_state.lastDetailSubNo = number;
        return m_editor.doPost();
    });
}

// No active() check, so this works with no bill open. LIMIT 1 reads at most one row, and any row
// means the list has parts.
bool DetailLinesLogic::hasEquipment() {
    return guarded(false, [&] {
        db::Query q(&m_editor.connection());
        q.add(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(table(schema::kEquipFile)));
        q.open();
        return q.recordCount() > 0;
    });
}

bool DetailLinesLogic::addEquipment(const QString& partNo, bool withPartNo) {
    if (!active()) return false;
    return guarded(false, [&] {
        db::Query part(&m_editor.connection());
        part.add(QStringLiteral("SELECT EqPartNo, EqPartName, EqHazMat, EqClass, EqWeight FROM %1")
                     .arg(table(schema::kEquipFile)));
        // When several rows share the part number, the one stored first (lowest rowid) is used.
        part.add(QStringLiteral("WHERE EqPartNo = :No ORDER BY rowid LIMIT 1"));
        part.bind(QStringLiteral(":No"), partNo);
        part.open();
        // A part number that no row holds gives an error message and false, and no line is
        // touched.
        if (part.recordCount() == 0) {
            ui::dialogs().error(QStringLiteral("Part \"") + partNo +
                                QStringLiteral("\" is not in the equipment list any more."));
            return false;
        }
        part.first();
        const QString name = part.asString(QStringLiteral("EqPartName"));

        db::Table& detail = m_editor.m_cur.detail;
        // The bill's single line is filled when it holds nothing yet; otherwise a line is added.
        bool fillSingle = false;
        // Only a bill with exactly one saved line can have that line filled. The line also has to
        // be blank in all five content fields. Otherwise a new line is added.
        if (lineCount() == 1) {
            detail.first();
            fillSingle = detail.asInteger(kDeUnits) == 0 && detail.asString(kDeHazMat).isEmpty() &&
                         detail.asString(kDeDesc).isEmpty() && detail.asFloat(kDeWeight) == 0 &&
                         detail.asFloat(kDeClass) == 0;
        }
        // Posts pending edits, appends a line and posts again. It is false if either post is
        // refused.
        const auto newLine = [&] {
            if (!m_editor.doPost()) return false;
            appendLine();
            return m_editor.doPost();
        };
        if (!fillSingle && !newLine()) return false;
        // The target is the last line in both cases: either the single line or the one just
        // appended.
        detail.last();
        if (!isEditing(detail)) detail.edit();
        // Only values the part actually has overwrite the line. An empty mark, or a zero class or
        // weight, leaves the line's own value.
        if (const QString mark = part.asString(QStringLiteral("EqHazMat")); !mark.isEmpty())
            detail.setString(kDeHazMat, mark);
        if (const qint64 cls = part.asInteger(QStringLiteral("EqClass")); cls != 0)
            detail.setFloat(kDeClass, static_cast<double>(cls));
        if (const double weight = part.asFloat(QStringLiteral("EqWeight")); weight != 0)
            detail.setFloat(kDeWeight, weight);
        QString text = name;
        if (withPartNo) {
            const QString item = QStringLiteral("Item #") + part.asString(QStringLiteral("EqPartNo"));
            // Example: a 40-character name and the 12-character "Item #123456" need 40 + 12 + 1 =
            // 53 characters, which is more than 50, so the text splits. A 30-character name needs
            // 43 and fits on one line.
            if (name.size() + item.size() + 1 > kDescWidth) {
                // Too long for one description: the part number here, the name on the next line.
                detail.setString(kDeDesc, item);
                // The first line, holding the item text, mark, class and weight, is saved before
                // the next line is appended. That next line then gets the name alone at the end.
                if (!m_editor.saveLine() || !newLine()) return false;
                detail.last();
                if (!isEditing(detail)) detail.edit();
            } else {
                text = item + QLatin1Char(' ') + name;
            }
        }
        detail.setString(kDeDesc, text);
        return m_editor.doPost();
    });
}

} // namespace bills

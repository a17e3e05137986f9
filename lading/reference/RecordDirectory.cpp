#include "lading/reference/RecordDirectory.h"

#include "common/Schema.h"
#include "lading/app/Messages.h"
#include "lading/reference/Internal.h"
#include "platform/ui/Dialogs.h"

#include <QFileInfo>

namespace reference {

using detail::guarded;
using detail::ident;
using detail::isEditing;

namespace {

const QString kBlankNumber = QStringLiteral("Number cannot be blank");
const QString kNoFreeNumber = QStringLiteral("No free number is left for a new record. Please renumber the "
                                             "records numbered \"New\" first.");

QString tableOf(const QString& fileName) {
    const db::TableDef* def = schema::find(fileName);
    return def ? def->tableName : QFileInfo(fileName).completeBaseName();
}

} // namespace

RecordDirectory::RecordDirectory(DirectoryConfig config, db::Table& main, db::Table& shadow,
                                 db::Table* lookup)
    : m_cfg(std::move(config)), m_main(main), m_shadow(shadow), m_lookup(lookup) {}

QString RecordDirectory::tableName() const {
    return tableOf(m_cfg.fileName);
}

bool RecordDirectory::isEmpty() {
    return guarded(true, [&] { return m_main.recordCount() == 0; });
}

bool RecordDirectory::hasUnsavedChanges() const {
    return isEditing(m_main) && m_main.modified();
}

QString RecordDirectory::savedNo() {
    return guarded(QString(), [&] { return storedNumber(); });
}

QString RecordDirectory::storedNumber() {
    if (!m_main.isOpen()) return {}; // closed with all tables: no record
    if (m_main.state() == db::Table::State::Insert || m_main.recordCount() == 0) return {};
    if (!isEditing(m_main)) return m_main.asString(m_cfg.numberField);
    // While the record is edited the main cursor reads the edit buffer: read the stored row.
    if (!m_shadow.gotoBookmark(m_main.bookmark()))
        throw db::DbError(
            QStringLiteral("The record being edited is no longer in \"%1\".").arg(m_cfg.fileName));
    return m_shadow.asString(m_cfg.numberField);
}

void RecordDirectory::refreshLookup() {
    if (m_lookup && m_lookup->isOpen()) m_lookup->refresh();
}

bool RecordDirectory::add() {
    if (!saveIfChanged()) return false;
    return guarded(false, [&] {
        const int width = m_main.fieldDef(m_cfg.numberField).width;
        QString number = QStringLiteral("New");
        for (int i = 1; m_shadow.locate(m_cfg.numberField, number); ++i) {
            number = QStringLiteral("New ") + QString::number(i);
            if (width > 0 && number.size() > width) {
                ui::dialogs().error(kNoFreeNumber);
                return false;
            }
        }
        m_main.append();
        m_main.setString(m_cfg.numberField, number);
        m_main.setString(m_cfg.nameField, m_cfg.newName);
        m_main.post();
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
    const QString stored = storedNumber();
    if (inserting || number != stored) {
        if (m_shadow.locate(m_cfg.numberField, number)) {
            lading::AlreadyExistsError(number);
            return {false, false};
        }
        if (!inserting && !stored.isEmpty() && !m_cfg.billFields.isEmpty())
            result.billsChanged = renumber(number);
        else
            m_main.post();
    } else {
        m_main.post();
    }
    refreshLookup();
    return result;
}

void RecordDirectory::saveOpenBill() {
    db::Table* bill = m_openBill.cursor;
    if (!bill || !bill->isOpen() || !isEditing(*bill)) return;
    if (bill->modified() && m_openBill.save) m_openBill.save();
    if (isEditing(*bill)) {
        if (bill->modified())
            bill->post();
        else
            bill->cancel();
    }
}

bool RecordDirectory::renumber(const QString& number) {
    saveOpenBill();

    const db::Bookmark row = m_main.bookmark();
    const QString table = ident(tableName());
    const QString bills = ident(tableOf(schema::kLadingFile));
    const QString key = ident(m_cfg.numberField);

    // The whole edit buffer, as stored, goes into the row by its row id.
    QStringList sets;
    QVariantList values;
    for (const db::FieldDef& f : m_main.fields()) {
        sets << ident(f.name) + QStringLiteral(" = ?");
        values << m_main.value(f.name);
    }
    values << row;
    const QString update =
        QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(QStringLiteral(", ")));

    bool billsChanged = false;
    m_main.connection()->transaction({m_cfg.fileName, schema::kLadingFile}, [&](db::Transaction& t) {
        // The number as stored at this moment decides which bills follow.
        const QVariant old = t.scalar(
            QStringLiteral("SELECT coalesce(%1, '') FROM %2 WHERE rowid = ?").arg(key, table), {row});
        if (!old.isValid() || t.exec(update, values) != 1)
            throw db::DbError(
                QStringLiteral("The record could not be saved: it was deleted from \"%1\" meanwhile.")
                    .arg(m_cfg.fileName));
        const QString oldNumber = old.toString();
        if (oldNumber.isEmpty() || oldNumber == number) return;
        for (const QString& field : std::as_const(m_cfg.billFields)) {
            const QString f = ident(field);
            if (t.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(bills, f),
                       {number, oldNumber}) > 0)
                billsChanged = true;
        }
    });
    // Saved: the edit buffer now equals the row; stay on the record in its new place of the order.
    m_main.cancel();
    m_main.gotoBookmark(row);
    return billsChanged;
}

bool RecordDirectory::deleteCurrent() {
    return guarded(false, [&] {
        if (m_main.recordCount() == 0) return false;
        // The stored number: bills name the record by it, whatever is typed in the editor.
        const QString number = storedNumber();
        for (const QString& field : std::as_const(m_cfg.billFields)) {
            db::Query query(m_main.connection());
            query.add(
                QStringLiteral("Select Distinct LaNo from %1").arg(ident(tableOf(schema::kLadingFile))));
            query.add(QStringLiteral("Where %1 = :No").arg(ident(field)));
            query.bind(QStringLiteral(":No"), number);
            query.open();
            if (query.recordCount() > 0) {
                query.first();
                lading::DeleteError(number, query.asString(QStringLiteral("LaNo")));
                return false;
            }
        }
        if (!lading::DeleteConfirmation(number)) return false;
        m_main.cancel();
        m_main.deleteRecord();
        refreshLookup();
        return true;
    });
}

bool RecordDirectory::sortBy(const QString& fieldName) {
    if (!saveIfChanged()) return false;
    return guarded(false, [&] {
        m_main.setIndexFieldNames(fieldName);
        return true;
    });
}

bool RecordDirectory::isSortedBy(const QString& fieldName) const {
    return m_main.indexFieldNames().compare(fieldName, Qt::CaseInsensitive) == 0;
}

} // namespace reference

// The fields of the cursor's row: reading them as a type, writing them with their checks; editing,
// posting and deleting rows.
#include "platform/db/DbInternal.h"

#include <cmath>
#include <limits>

namespace db {

using namespace detail;

// requireOpen runs before the name lookup, so a closed cursor reports that it is closed even for
// an unknown field name.
const QVariant& Table::value(const QString& name) const {
    requireOpen("read a field");
    return raw(fieldIndexOrThrow(name));
}

// An empty field is a null QVariant, so this is true for empty fields; an unknown name raises
// through value() instead of answering.
bool Table::isNull(const QString& name) const {
    return value(name).isNull();
}

namespace {
// Marked noreturn so that read() can dereference its optional right after this call without
// another branch.
[[noreturn]] void badValue(const QString& file, const FieldDef& f, const QVariant& v) {
    throw DbError(QStringLiteral("Field \"%1\" of table file \"%2\" holds a value that is not valid: \"%3\".")
                      .arg(f.name, file, v.toString()));
}
} // namespace

// Shared body of the as... readers: the field's declared type and its raw value go to the
// converter passed in. A converter that yields no value becomes a DbError naming the field, the
// file and the value. Such a value is never turned into a default.
template <typename T>
T Table::read(const QString& name, std::optional<T> (*convert)(FieldType, const QVariant&)) const {
    requireOpen("read a field");
    const int i = fieldIndexOrThrow(name);
    const QVariant& v = raw(i);
    std::optional<T> r = convert(m_fields.at(i).type, v);
    if (!r) badValue(m_fileName, m_fields.at(i), v);
    return *std::move(r);
}

QString Table::asString(const QString& name) const {
    return read(name, storedText);
}
qint64 Table::asInteger(const QString& name) const {
    return read(name, storedInteger);
}
double Table::asFloat(const QString& name) const {
    return read(name, storedFloat);
}
bool Table::asBoolean(const QString& name) const {
    return read(name, storedBoolean);
}
QDate Table::asDate(const QString& name) const {
    return read(name, storedDate);
}
QDateTime Table::asDateTime(const QString& name) const {
    return read(name, storedDateTime);
}
qint64 Table::asCurrencyUnits(const QString& name) const {
    return read(name, storedCurrencyUnits);
}

// Blobs skip the converters: an empty field gives an empty QByteArray and anything else is taken
// as bytes, so no stored value raises here.
QByteArray Table::asBlob(const QString& name) const {
    requireOpen("read a field");
    const QVariant& v = raw(fieldIndexOrThrow(name));
    return v.isNull() ? QByteArray() : v.toByteArray();
}

// Converts a value to what is stored for the field; raises DbError for values the field cannot hold.
QVariant Table::toStored(int idx, const QVariant& v) const {
    // Invalid values, null values and empty text (checked below) all become a null QVariant, which
    // is an empty field. So setString(name, "") empties a field of any type.
    if (!v.isValid() || v.isNull()) return {};
    const FieldDef& f = m_fields.at(idx);
    const auto bad = [&](const QString& why) -> QVariant {
        throw DbError(QStringLiteral("\"%1\" cannot be stored in field \"%2\" of table file \"%3\": %4.")
                          .arg(v.toString(), f.name, m_fileName, why));
    };
    // isText sets how strict the cases below are. For dates, text that cannot be parsed raises,
    // while a value of another kind that gives no valid date is quietly stored as empty.
    const bool isText = v.typeId() == QMetaType::QString;
    if (isText && v.toString().isEmpty()) return {};
    switch (f.type) {
    case FieldType::Text: {
        const QString t = fitText(v.toString(), f.width);
        // An empty fitted result is stored as empty, the same as empty input.
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case FieldType::Memo:
        return v.toString();
    case FieldType::Boolean: {
        // Booleans are stored as 1 or 0. A bool maps directly, any other non-text value counts as
        // true when its number is non-zero (2.5 gives 1), and text must pass parseBool.
        if (v.typeId() == QMetaType::Bool) return qint64(v.toBool() ? 1 : 0);
        if (!isText) return qint64(v.toDouble() != 0.0 ? 1 : 0);
        const std::optional<bool> b = parseBool(v.toString());
        if (!b) return bad(QStringLiteral("it is neither True nor False"));
        return qint64(*b ? 1 : 0);
    }
    case FieldType::Date: {
        QDate d;
        if (v.typeId() == QMetaType::QDate)
            d = v.toDate();
        else if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime().date();
        else
            d = parseDate(v.toString());
        if (!d.isValid()) return isText ? bad(QStringLiteral("it is not a date")) : QVariant();
        // Dates are stored as yyyy-MM-dd text. Date-times are stored as ISO text down to
        // milliseconds, and a bare date becomes midnight of that day.
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    }
    case FieldType::DateTime: {
        QDateTime d;
        if (v.typeId() == QMetaType::QDateTime)
            d = v.toDateTime();
        else if (v.typeId() == QMetaType::QDate)
            d = QDateTime(v.toDate(), QTime(0, 0));
        else
            d = parseDateTime(v.toString());
        if (!d.isValid()) return isText ? bad(QStringLiteral("it is not a date and time")) : QVariant();
        return d.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    }
    case FieldType::SmallInt:
    case FieldType::Integer: {
        qint64 n = 0;
        // Text is trimmed before parsing, so " 42 " is accepted and "4.0" raises as not a whole
        // number.
        if (isText) {
            bool ok = false;
            n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) return bad(QStringLiteral("it is not a whole number"));
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            // A double must be finite and whole: 3.0 is taken as 3 and 3.5 raises. The 9.0e15
            // bound comes before the cast to qint64.
            if (!std::isfinite(d) || d != std::floor(d))
                return bad(QStringLiteral("it is not a whole number"));
            if (std::fabs(d) > 9.0e15) return bad(QStringLiteral("it is out of range"));
            n = static_cast<qint64>(d);
        } else {
            // Other types, such as int, qint64 or bool, go through QVariant's own toLongLong.
            n = v.toLongLong();
        }
        const qint64 lo = f.type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = f.type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
        // SmallInt takes -32768 to 32767 and Integer takes the 32-bit range. For example, 40000 in
        // a SmallInt raises "allowed are -32768 to 32767".
        if (n < lo || n > hi) return bad(QStringLiteral("allowed are %1 to %2").arg(lo).arg(hi));
        return n;
    }
    case FieldType::Float: {
        bool ok = true;
        // NaN and infinities are refused whether they come as text or as numbers.
        const double d = isText ? v.toString().trimmed().toDouble(&ok) : v.toDouble();
        if (!ok || !std::isfinite(d)) return bad(QStringLiteral("it is not a number"));
        return d;
    }
    // Currency is stored as a count of units. Text goes through parseCurrency and doubles through
    // currencyFromDouble. Any other value counts as whole amounts, so 5 is stored as 5 *
    // kCurrencyScale.
    case FieldType::Currency: {
        qint64 units = 0;
        if (isText) {
            if (!parseCurrency(v.toString(), &units)) return bad(QStringLiteral("it is not an amount"));
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > 9.0e14) return bad(QStringLiteral("it is out of range"));
            units = currencyFromDouble(d);
        } else {
            units = v.toLongLong() * kCurrencyScale;
        }
        return units;
    }
    case FieldType::Picture:
        return v.toByteArray();
    }
    // Reached only for a field type that the switch does not list; the value is stored unchanged.
    return v;
}

void Table::requireEditing(const QString& field) const {
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(
            QStringLiteral("Field \"%1\" of \"%2\" cannot be changed: the record is not being edited.")
                .arg(field, m_fileName));
}

// The common path of every setter. It fills the buffer slot and flags the field, which is what
// editedFields() reports and what limits the UPDATE in writeBuffer(). With convert false the value
// is taken as already stored.
void Table::storeField(const QString& name, const QVariant& stored, bool convert) {
    requireOpen("change a field");
    requireEditing(name);
    const int i = fieldIndexOrThrow(name);
    // A conversion error throws before anything changes, so the buffer, the edited flags and
    // m_modified stay as they were.
    m_buffer[i] = convert ? toStored(i, stored) : stored;
    m_edited[i] = true;
    m_modified = true;
    notifyData();
}

void Table::setValue(const QString& name, const QVariant& v) {
    storeField(name, v, true);
}
void Table::setString(const QString& name, const QString& v) {
    storeField(name, v, true);
}
void Table::setInteger(const QString& name, qint64 v) {
    storeField(name, v, true);
}
void Table::setFloat(const QString& name, double v) {
    storeField(name, v, true);
}
void Table::setBoolean(const QString& name, bool v) {
    storeField(name, v, true);
}
void Table::setDate(const QString& name, const QDate& v) {
    storeField(name, v, true);
}
void Table::setDateTime(const QString& name, const QDateTime& v) {
    storeField(name, v, true);
}
void Table::setBlob(const QString& name, const QByteArray& v) {
    // An empty byte array empties the field instead of storing zero bytes.
    storeField(name, v.isEmpty() ? QVariant() : QVariant(v), true);
}
void Table::clearField(const QString& name) {
    storeField(name, QVariant(), false);
}

// Units go in unchanged only for Currency fields. Any other field gets the amount as a double
// through the normal conversion, so an Integer field refuses an amount with a fraction.
void Table::setCurrencyUnits(const QString& name, qint64 units) {
    requireOpen("change a field");
    const int i = fieldIndexOrThrow(name);
    if (m_fields.at(i).type == FieldType::Currency)
        storeField(name, units, false);
    else
        storeField(name, currencyToDouble(units), true);
}

// checkBrowse settles any edit in progress first; then the buffer holds only empty fields. An
// insert has no file row, so m_original stays empty and m_editRowid is 0.
void Table::append() {
    requireOpen("add a record");
    checkBrowse();
    m_buffer.fill(QVariant(), m_fields.size());
    m_original.clear();
    m_edited.fill(false, m_fields.size());
    m_editRowid = 0;
    m_modified = false;
    setState(State::Insert);
    notifyData();
}

// Through the cursor's own handle this reuses the kept row statement. Any other handle, such as a
// transaction's, gets a statement prepared for this one call. The function returns false when no
// row has that id and leaves row untouched in that case.
bool Table::readRow(sqlite3* h, qint64 rowid, QVector<QVariant>& row) const {
    sqlite3_stmt* st = nullptr;
    std::unique_ptr<Stmt> own;
    if (h == handle()) {
        st = rowStatement();
    } else {
        QStringList cols;
        for (const FieldDef& f : m_fields)
            cols << quoteIdentifier(f.name);
        own = std::make_unique<Stmt>(
            h, QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(cols.join(QLatin1Char(',')), m_sqlName),
            m_fh->path);
        st = own->get();
    }
    sqlite3_bind_int64(st, 1, rowid);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        row.resize(m_fields.size());
        for (int c = 0; c < m_fields.size(); ++c)
            row[c] = columnValue(st, c);
    }
    // The reset comes before the error check, so the kept statement is left reusable in either
    // case.
    sqlite3_reset(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(h, m_fh->path, QStringLiteral("Reading a record"));
    return rc == SQLITE_ROW;
}

// Drops the cached window of rows so that later reads fetch them again. It is called wherever the
// file is found to differ from what was read.
void Table::forgetWindow() {
    m_win.clear();
    m_winFilled.clear();
    m_winStart = -1;
}

namespace {
DbError deletedMeanwhile(const QString& file) {
    return DbError(QStringLiteral("The record could not be saved: another user deleted it from \"%1\".").arg(file),
                   DbError::Kind::Deleted, file);
}
} // namespace

void Table::edit() {
    requireOpen("edit a record");
    if (m_state == State::Edit || m_state == State::Insert) return;
    if (!m_pendingRowid && !listCurrent()) ensureList(); // a row found without the list is edited by its id
    const qint64 rowid = currentRowid();
    // A row id of 0 means there is no current row, for example in an empty table or under a filter
    // that keeps no rows.
    if (!rowid) throw DbError(QStringLiteral("There is no record to edit in \"%1\".").arg(m_fileName));
    // The edit starts from the row as the file holds it now, not as it was read some time ago.
    QVector<QVariant> fresh;
    if (!readRow(handle(), rowid, fresh))
        throw DbError(QStringLiteral("The record cannot be edited: another user deleted it from \"%1\".")
                          .arg(m_fileName),
                      DbError::Kind::Deleted, m_fileName);
    loadRow();
    // Comparing the cached row with a fresh read shows whether another user changed it. Only then
    // is the window dropped and are observers told, so an unchanged row starts its edit without a
    // redraw.
    const bool changedMeanwhile = fresh != m_row;
    if (changedMeanwhile) forgetWindow();
    m_row = fresh;
    m_rowLoaded = true;
    m_buffer = fresh;
    // m_original is the snapshot that writeBuffer() compares the file against. The buffer starts
    // equal to it, with no field marked.
    m_original = fresh;
    m_edited.fill(false, m_fields.size());
    m_editRowid = rowid;
    m_modified = false;
    setState(State::Edit);
    if (changedMeanwhile) notifyData();
}

// Writes the edit buffer through a handle on the file; the row id written.
qint64 Table::writeBuffer(sqlite3* h, const QString& path) {
    // An insert binds every field in field order, unset ones as empty, and returns the new row id.
    if (m_state == State::Insert) {
        const auto prepare = [&] {
            QStringList cols, marks;
            for (const FieldDef& f : std::as_const(m_fields)) {
                cols << quoteIdentifier(f.name);
                marks << QStringLiteral("?");
            }
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(m_sqlName, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        };
        // Through the cursor's own handle the statement is kept for the next row.
        std::unique_ptr<Stmt> own;
        sqlite3_stmt* st = m_insertStmt;
        if (h != handle()) {
            own = std::make_unique<Stmt>(h, prepare(), path);
            st = own->get();
        } else if (!st) {
            m_insertStmt = m_fh->take(prepare().toUtf8());
            st = m_insertStmt;
        }
        for (int i = 0; i < m_fields.size(); ++i)
            bindValue(st, i + 1, m_buffer.at(i));
        const int rc = sqlite3_step(st);
        // The message is read before the reset, so the step's own error text is the one reported.
        if (rc != SQLITE_DONE) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(h));
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
            failWith(rc, msg, path, QStringLiteral("Reading or writing"));
        }
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return sqlite3_last_insert_rowid(h);
    }
    // Only the fields set in this edit are written, and only while the row is as it was read:
    // a change by another user in between is never overwritten.
    QStringList sets, same;
    QVariantList values;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_edited.value(i)) {
            sets << quoteIdentifier(m_fields.at(i).name) + QStringLiteral("=?");
            values << m_buffer.at(i);
        }
    // The bind order follows the SQL text: first the SET values, then the row id, then one
    // original value per field. IS also matches a null against a null.
    values << m_editRowid;
    for (int i = 0; i < m_fields.size(); ++i) {
        same << quoteIdentifier(m_fields.at(i).name) + QStringLiteral(" IS ?");
        values << m_original.value(i);
    }
    // When no field was set there is nothing to update. A SELECT still checks the row, so an
    // untouched edit reports Changed or Deleted in the same way.
    const QString sql =
        sets.isEmpty()
            ? QStringLiteral("SELECT 1 FROM %1 WHERE rowid=? AND %2").arg(m_sqlName, same.join(QStringLiteral(" AND ")))
            : QStringLiteral("UPDATE %1 SET %2 WHERE rowid=? AND %3")
                  .arg(m_sqlName, sets.join(QLatin1Char(',')), same.join(QStringLiteral(" AND ")));
    Stmt s(h, sql, path);
    for (int i = 0; i < values.size(); ++i)
        bindValue(s.get(), i + 1, values.at(i));
    const bool row = s.step();
    s.reset();
    // If no row is changed, either the row id or some field no longer matches m_original. A second
    // read tells a deleted row from a changed one. finishPost is never reached, so the cursor
    // stays in Edit.
    const bool written = sets.isEmpty() ? row : sqlite3_changes(h) > 0;
    if (!written) {
        QVector<QVariant> now;
        if (!readRow(h, m_editRowid, now)) throw deletedMeanwhile(m_fileName);
        throw DbError(QStringLiteral("The record could not be saved: another user changed it in \"%1\" after "
                                     "it was read here.")
                          .arg(m_fileName),
                      DbError::Kind::Changed, m_fileName);
    }
    return m_editRowid;
}

// Returns to Browse on the written row without finding its position. m_pendingRowid carries the
// id, and the cleared m_listValid makes the list be built again when a position is next needed.
void Table::finishPost(qint64 rowid) {
    m_buffer.clear();
    m_original.clear();
    m_edited.clear();
    m_modified = false;
    m_state = State::Browse;
    ConnectionAccess::notifyFileChanged(*m_conn, m_fileName, this);
    // The order position is found when next needed, so appending many rows stays cheap.
    m_pendingRowid = rowid;
    m_listValid = false;
    m_rowLoaded = false;
    m_eof = m_bof = false;
    notifyRow();
    notifyState();
}

// In Browse this does nothing. A write error propagates before finishPost, so the edit stays
// intact.
void Table::post() {
    requireOpen("save a record");
    if (m_state == State::Browse) return;
    finishPost(writeBuffer(handle(), m_fh->path));
}

void Table::post(const std::function<void(Transaction&)>& before, const QStringList& moreFiles) {
    requireOpen("save a record");
    if (m_state == State::Browse) return;
    qint64 rowid = 0;
    // before runs inside the same transaction, so the fields it sets in the buffer are written by
    // the writeBuffer call that follows. finishPost runs only after the transaction call returns.
    m_conn->transaction(QStringList{m_fileName} + moreFiles, [&](Transaction& t) {
        if (before) before(t);
        rowid = writeBuffer(t.m_h, m_fh->path);
    });
    finishPost(rowid);
}

// BEGIN IMMEDIATE takes the write lock at once, so a busy file fails here instead of at the first
// write. Holding the shared handle keeps it alive even when the cursor closes.
Table::WriteBatch::WriteBatch(Table& table) : m_table(table) {
    table.requireOpen("write a batch of records");
    m_fh = table.m_fh;
    exec(m_fh->h, m_fh->path, QStringLiteral("BEGIN IMMEDIATE"));
}

void Table::WriteBatch::commit() {
    if (!m_fh) return;
    exec(m_fh->h, m_fh->path, QStringLiteral("COMMIT"));
    if (m_table.m_fh != m_fh) m_fh->shareAgain(); // the cursor closed during the batch
    m_fh.reset();
}

Table::WriteBatch::~WriteBatch() {
    if (!m_fh) return;
    // An uncommitted batch is rolled back. The kept rows, the pending row id and the window may
    // name rows the rollback removed, so they are dropped, and any edit is cancelled.
    if (!sqlite3_get_autocommit(m_fh->h)) sqlite3_exec(m_fh->h, "ROLLBACK", nullptr, nullptr, nullptr);
    if (m_table.m_fh != m_fh) m_fh->shareAgain();
    // The rows the cursor placed or kept may be gone again: it reads them afresh.
    m_table.m_kept.reset();
    if (m_table.isOpen() && m_table.m_fh == m_fh) {
        if (m_table.m_state != State::Browse) m_table.cancel();
        m_table.m_pendingRowid = 0;
        m_table.forgetWindow();
        ConnectionAccess::notifyFileChanged(*m_table.m_conn, m_table.m_fileName);
    }
}

Table::ReadBatch::ReadBatch(Table& table) {
    table.requireOpen("read a batch of records");
    m_fh = table.m_fh;
    // BEGIN is issued only when no transaction is open, so a ReadBatch nested inside another batch
    // joins it and leaves m_began false. readBatches counts the nesting, and looked is reset at
    // the outermost start and end.
    if (sqlite3_get_autocommit(m_fh->h)) {
        Stmt(*m_fh, QStringLiteral("BEGIN")).step();
        m_began = true;
    }
    if (m_fh->readBatches++ == 0) m_fh->looked = false;
}

Table::ReadBatch::~ReadBatch() {
    if (--m_fh->readBatches == 0) m_fh->looked = false;
    // Only the batch that began the transaction ends it; a COMMIT that fails falls back to
    // ROLLBACK.
    if (m_began && !sqlite3_get_autocommit(m_fh->h) &&
        sqlite3_exec(m_fh->h, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(m_fh->h, "ROLLBACK", nullptr, nullptr, nullptr);
}

QStringList Table::editedFields() const {
    QStringList names;
    if (m_state != State::Edit && m_state != State::Insert) return names;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_edited.value(i)) names << m_fields.at(i).name;
    return names;
}

// In Edit this returns the snapshot taken at edit() or reloadKeepingEdits(). An insert has no file
// row, so a static null value stands for every field. In Browse it is the current row.
const QVariant& Table::originalValue(const QString& name) const {
    requireOpen("read a field");
    const int i = fieldIndexOrThrow(name);
    if (m_state == State::Edit) return m_original.at(i);
    if (m_state == State::Insert) {
        static const QVariant none;
        return none;
    }
    loadRow();
    return m_row.at(i);
}

bool Table::reloadKeepingEdits() {
    requireOpen("read a record again");
    // Outside Edit there is nothing to reload: Insert answers true and Browse answers false.
    if (m_state != State::Edit) return m_state == State::Insert;
    QVector<QVariant> fresh;
    if (!readRow(handle(), m_editRowid, fresh)) return false;
    // Fields set in this edit keep their typed values and all others take the file's. Moving
    // m_original to the fresh row lets the next post compare against the file as it is now.
    for (int i = 0; i < m_fields.size(); ++i)
        if (!m_edited.value(i)) m_buffer[i] = fresh.at(i);
    m_original = fresh;
    m_row = fresh;
    forgetWindow();
    notifyData();
    return true;
}

bool Table::refreshRow() {
    requireOpen("read a record again");
    // While editing, this returns true without reading, so the edit buffer is never replaced here.
    // Having no current row also counts as success.
    if (m_state != State::Browse) return true;
    if (!m_pendingRowid && !listCurrent()) ensureList();
    const qint64 rowid = currentRowid();
    if (!rowid) return true;
    QVector<QVariant> fresh;
    if (!readRow(handle(), rowid, fresh)) return false;
    loadRow();
    if (fresh != m_row) {
        forgetWindow();
        m_row = fresh;
        m_rowLoaded = true;
        notifyRow();
    }
    return true;
}

void Table::cancel() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    m_buffer.clear();
    m_original.clear();
    m_edited.clear();
    m_modified = false;
    m_state = State::Browse;
    // Clearing m_rowLoaded makes the next read load the row afresh instead of keeping the
    // abandoned buffer.
    m_rowLoaded = false;
    notifyState();
    notifyRow();
}

void Table::deleteRecord() {
    requireOpen("delete a record");
    // An insert has no file row, so deleting it only cancels it; an edit is cancelled before the
    // delete.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit) cancel();
    // The full list is needed to know the row id at m_pos.
    ensureList();
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rowids.size()))
        throw DbError(QStringLiteral("There is no record to delete in \"%1\".").arg(m_fileName));
    Stmt s(*m_fh, QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(m_sqlName));
    sqlite3_bind_int64(s.get(), 1, m_rowids[m_pos]);
    s.step();
    ConnectionAccess::notifyFileChanged(*m_conn, m_fileName, this);
    // After the rebuild the same position holds the following row; moveTo gets -1 when no row
    // remains.
    ensureList(); // the deleted row is gone: the cursor keeps its place, on the following row
    moveTo(m_rowids.empty() ? -1 : m_pos);
}

} // namespace db

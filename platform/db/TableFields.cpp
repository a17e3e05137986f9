// The fields of the cursor's row: reading them as a type, writing them with their checks; editing,
// posting and deleting rows.
#include "platform/db/DbInternal.h"

#include <cmath>
#include <limits>

namespace db {

using namespace detail;

const QVariant& Table::value(const QString& name) const {
    requireOpen("read a field");
    return raw(fieldIndexOrThrow(name));
}

bool Table::isNull(const QString& name) const {
    return value(name).isNull();
}

namespace {
[[noreturn]] void badValue(const QString& file, const FieldDef& f, const QVariant& v) {
    throw DbError(QStringLiteral("Field \"%1\" of table file \"%2\" holds a value that is not valid: \"%3\".")
                      .arg(f.name, file, v.toString()));
}
} // namespace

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

QByteArray Table::asBlob(const QString& name) const {
    requireOpen("read a field");
    const QVariant& v = raw(fieldIndexOrThrow(name));
    return v.isNull() ? QByteArray() : v.toByteArray();
}

// Converts a value to what is stored for the field; raises DbError for values the field cannot hold.
QVariant Table::toStored(int idx, const QVariant& v) const {
    if (!v.isValid() || v.isNull()) return {};
    const FieldDef& f = m_fields.at(idx);
    const auto bad = [&](const QString& why) -> QVariant {
        throw DbError(QStringLiteral("\"%1\" cannot be stored in field \"%2\" of table file \"%3\": %4.")
                          .arg(v.toString(), f.name, m_fileName, why));
    };
    const bool isText = v.typeId() == QMetaType::QString;
    if (isText && v.toString().isEmpty()) return {};
    switch (f.type) {
    case FieldType::Text:
        return v.toString().left(f.width);
    case FieldType::Memo:
        return v.toString();
    case FieldType::Boolean: {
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
        if (isText) {
            bool ok = false;
            n = v.toString().trimmed().toLongLong(&ok);
            if (!ok) return bad(QStringLiteral("it is not a whole number"));
        } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d) || d != std::floor(d))
                return bad(QStringLiteral("it is not a whole number"));
            if (std::fabs(d) > 9.0e15) return bad(QStringLiteral("it is out of range"));
            n = static_cast<qint64>(d);
        } else {
            n = v.toLongLong();
        }
        const qint64 lo = f.type == FieldType::SmallInt ? -32768 : std::numeric_limits<qint32>::min();
        const qint64 hi = f.type == FieldType::SmallInt ? 32767 : std::numeric_limits<qint32>::max();
        if (n < lo || n > hi) return bad(QStringLiteral("allowed are %1 to %2").arg(lo).arg(hi));
        return n;
    }
    case FieldType::Float: {
        bool ok = true;
        const double d = isText ? v.toString().trimmed().toDouble(&ok) : v.toDouble();
        if (!ok || !std::isfinite(d)) return bad(QStringLiteral("it is not a number"));
        return d;
    }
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
    return v;
}

void Table::requireEditing(const QString& field) const {
    if (m_state != State::Edit && m_state != State::Insert)
        throw DbError(
            QStringLiteral("Field \"%1\" of \"%2\" cannot be changed: the record is not being edited.")
                .arg(field, m_fileName));
}

void Table::storeField(const QString& name, const QVariant& stored, bool convert) {
    requireOpen("change a field");
    requireEditing(name);
    const int i = fieldIndexOrThrow(name);
    m_buffer[i] = convert ? toStored(i, stored) : stored;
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
    storeField(name, v.isEmpty() ? QVariant() : QVariant(v), true);
}
void Table::clearField(const QString& name) {
    storeField(name, QVariant(), false);
}

void Table::setCurrencyUnits(const QString& name, qint64 units) {
    requireOpen("change a field");
    const int i = fieldIndexOrThrow(name);
    if (m_fields.at(i).type == FieldType::Currency)
        storeField(name, units, false);
    else
        storeField(name, currencyToDouble(units), true);
}

void Table::append() {
    requireOpen("add a record");
    checkBrowse();
    m_buffer.fill(QVariant(), m_fields.size());
    m_editRowid = 0;
    m_modified = false;
    setState(State::Insert);
    notifyData();
}

void Table::edit() {
    requireOpen("edit a record");
    if (m_state == State::Edit || m_state == State::Insert) return;
    ensureList();
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rowids.size()))
        throw DbError(QStringLiteral("There is no record to edit in \"%1\".").arg(m_fileName));
    loadRow();
    m_buffer = m_row;
    m_editRowid = m_rowids[m_pos];
    m_modified = false;
    setState(State::Edit);
}

void Table::post() {
    requireOpen("save a record");
    if (m_state == State::Browse) return;
    qint64 rowid = m_editRowid;
    const QString& path = m_fh->path;
    if (m_state == State::Insert) {
        QStringList cols, marks;
        for (const FieldDef& f : std::as_const(m_fields)) {
            cols << quoteIdentifier(f.name);
            marks << QStringLiteral("?");
        }
        Stmt s(handle(),
               QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                   .arg(m_sqlName, cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
               path);
        for (int i = 0; i < m_fields.size(); ++i)
            bindValue(s.get(), i + 1, m_buffer.at(i));
        s.step();
        rowid = sqlite3_last_insert_rowid(handle());
    } else {
        QStringList sets;
        for (const FieldDef& f : std::as_const(m_fields))
            sets << quoteIdentifier(f.name) + QStringLiteral("=?");
        Stmt s(handle(),
               QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(m_sqlName, sets.join(QLatin1Char(','))),
               path);
        for (int i = 0; i < m_fields.size(); ++i)
            bindValue(s.get(), i + 1, m_buffer.at(i));
        sqlite3_bind_int64(s.get(), m_fields.size() + 1, rowid);
        s.step();
        if (sqlite3_changes(handle()) == 0)
            throw DbError(
                QStringLiteral("The record could not be saved: it was deleted from \"%1\" meanwhile.")
                    .arg(m_fileName));
    }
    m_buffer.clear();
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

void Table::cancel() {
    if (m_state != State::Edit && m_state != State::Insert) return;
    m_buffer.clear();
    m_modified = false;
    m_state = State::Browse;
    m_rowLoaded = false;
    notifyState();
    notifyRow();
}

void Table::deleteRecord() {
    requireOpen("delete a record");
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_state == State::Edit) cancel();
    ensureList();
    if (m_pos < 0 || m_pos >= static_cast<int>(m_rowids.size()))
        throw DbError(QStringLiteral("There is no record to delete in \"%1\".").arg(m_fileName));
    Stmt s(handle(), QStringLiteral("DELETE FROM %1 WHERE rowid=?").arg(m_sqlName), m_fh->path);
    sqlite3_bind_int64(s.get(), 1, m_rowids[m_pos]);
    s.step();
    ConnectionAccess::notifyFileChanged(*m_conn, m_fileName, this);
    ensureList(); // the deleted row is gone: the cursor keeps its place, on the following row
    moveTo(m_rowids.empty() ? -1 : m_pos);
}

} // namespace db

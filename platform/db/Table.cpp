// The cursor: opening a table file, orders, filters, moving through the rows, reading rows ahead,
// seeks, bookmarks.
#include "platform/db/DbInternal.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstring>

namespace db {

using namespace detail;

// Keeps a cursor over one table of a database file reached through a Connection. open() takes a
// FileHandle from the connection, checks the table password, and caches on that handle the SQL and
// field maps that its cursors reuse. Positions index a list of rowids (m_rowids, counted from
// m_listBase) in the active order and filter. The list is read lazily and goes stale when the
// handle's generation moves past m_listGeneration; first(), last() and seeks can stand on a row
// before the whole list is read, through m_pendingRowid or a tail of the last rows. Field values
// come from windows of kWindow rows read with one statement, and an exclusive cursor can keep its
// list across a close for the next open.
Table::Table(Connection* conn, QObject* parent) : QObject(parent), m_conn(conn) {}

// Releases statements and the handle through forceClose, then the connection forgets this cursor;
// a closed cursor has nothing to release.
Table::~Table() {
    if (isOpen()) {
        forceClose();
        if (m_conn) ConnectionAccess::unregisterCursor(*m_conn, this);
    }
}

// Closing first means the open handle and its statements are never carried over to another
// connection.
void Table::setConnection(Connection* conn) {
    if (isOpen()) close();
    m_conn = conn;
}

// Valid only while open: forceClose resets m_fh.
sqlite3* Table::handle() const {
    return m_fh->h;
}

// Only the Inactive state counts as closed here; `what` is worded to follow "Cannot".
void Table::requireOpen(const char* what) const {
    if (m_state == State::Inactive)
        throw DbError(
            QStringLiteral("Cannot %1: the table \"%2\" is not open.").arg(QLatin1String(what), m_fileName));
}

// Announces only real changes, and only while controls are enabled (see notifyState).
void Table::setState(State s) {
    if (m_state == s) return;
    m_state = s;
    notifyState();
}

void Table::open() {
    if (isOpen()) return;
    if (!m_conn) throw DbError(QStringLiteral("The table \"%1\" has no connection.").arg(m_fileName));
    if (m_fileName.isEmpty()) throw DbError(QStringLiteral("A table without a file name cannot be opened."));
    // The statements and cursorShape on this handle are shared with the other cursors that hold
    // it; forceClose gives statements back to it.
    auto fh = ConnectionAccess::acquire(*m_conn, m_fileName, m_exclusive);
    // Only exclusive cursors record the file's stamp; keepRows and takeKeptRows compare against
    // it, and keepRows also requires m_exclusive, so shared cursors never keep rows.
    m_openStamp = m_exclusive ? fileStamp(fh->h, fh->path) : FileStamp();
    if (!fh->passwordRecord.isEmpty()) {
        // The record is salt$digest: the salt is everything before the first '$', the digest
        // everything after it; an empty m_password is refused outright.
        const QString salt = fh->passwordRecord.section(QLatin1Char('$'), 0, 0);
        const QString digest = fh->passwordRecord.section(QLatin1Char('$'), 1);
        if (m_password.isEmpty() || passwordDigest(salt, m_password) != digest)
            throw DbError(
                QStringLiteral("The table file \"%1\" is protected: its table password is missing or wrong.")
                    .arg(m_fileName));
    }
    // m_fh is set only after the password check, so a failed check throws while the cursor is
    // still closed.
    m_fh = fh;
    // Built once per handle, by the first cursor that opens it, and reused by later ones.
    if (!fh->cursorShape) {
        FileHandle::CursorShape shape;
        shape.sqlName = quoteIdentifier(fh->tableName);
        QStringList cols;
        for (int i = 0; i < fh->fields.size(); ++i) {
            const QString& name = fh->fields.at(i).name;
            // Two maps: exact spelling, and lower-cased for case-insensitive lookup;
            // fieldIndexSlow tries the exact one first.
            shape.fieldIdx.insert(name.toLower(), i);
            shape.fieldExact.insert(name, i);
            cols << quoteIdentifier(name);
        }
        // Reads one row by rowid; field i is column i.
        shape.rowSql =
            QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?").arg(cols.join(QStringLiteral(",")), shape.sqlName).toUtf8();
        // The window statement always has kWindow parameters, e.g. ?1,?2,?3 for a window of 3;
        // loadRow binds NULL to the ones a short window leaves over, and since column 0 is the
        // rowid, field c is column c+1.
        QStringList marks;
        for (int i = 1; i <= kWindow; ++i)
            marks << QStringLiteral("?%1").arg(i);
        shape.windowSql = QStringLiteral("SELECT rowid,%1 FROM %2 WHERE rowid IN (%3)")
                              .arg(cols.join(QStringLiteral(",")), shape.sqlName, marks.join(QLatin1Char(',')))
                              .toUtf8();
        fh->cursorShape = std::move(shape);
    }
    const FileHandle::CursorShape& shape = *fh->cursorShape;
    m_sqlName = shape.sqlName;
    m_fields = fh->fields;
    m_fieldIdx = shape.fieldIdx;
    m_fieldExact = shape.fieldExact;
    m_indexes = fh->indexes;
    // An order or filter set while closed was not checked; it is checked here against the file's
    // indexes and fields, and on failure m_fh is reset so the cursor stays closed.
    try {
        validateOrder(m_orderFields, m_orderNames);
        if (!m_filterField.isEmpty()) fieldIndexOrThrow(m_filterField);
    } catch (...) {
        m_fh.reset();
        throw;
    }
    // Registered only once opening can no longer fail; close and the destructor unregister.
    ConnectionAccess::registerCursor(*m_conn, this);
    m_listValid = false;
    // May restore a list and window kept by an earlier exclusive cursor; otherwise the list stays
    // invalid and is read when needed.
    takeKeptRows();
    m_state = State::Browse;
    notifyState();
    // With no current list this only looks up the first rowid.
    first();
}

// Unlike forceClose alone, this also has the connection forget the cursor.
void Table::close() {
    if (!isOpen()) return;
    forceClose();
    if (m_conn) ConnectionAccess::unregisterCursor(*m_conn, this);
}

void Table::forceClose() {
    if (m_state == State::Inactive) return;
    // The statements stay with the file's handle for the next cursor.
    for (sqlite3_stmt** s : {&m_rowStmt, &m_insertStmt, &m_winStmt}) {
        m_fh->give(*s);
        *s = nullptr;
    }
    // Seek statements depend on order and filter, so they do not survive into the next open.
    dropSeekStatements();
    // Must run before the list and window are cleared: it moves m_rowids and possibly m_win into
    // m_kept.
    keepRows(); // may take the window along
    m_win.clear();
    m_fh->shareAgain(); // not while a write batch still has the file: then when it ends
    m_fh.reset();
    m_rowids.clear();
    m_listBase = 0;
    m_posOf.clear();
    m_posOfValid = false;
    m_listValid = false;
    m_pos = -1;
    m_eof = m_bof = true;
    m_rowLoaded = false;
    m_buffer.clear();
    m_modified = false;
    m_state = State::Inactive;
    notifyState();
}

// With a handle the statements go back to it for reuse; without one they are finalized.
void Table::dropSeekStatements() {
    for (sqlite3_stmt* st : std::as_const(m_seekStmts))
        m_fh ? m_fh->give(st) : void(sqlite3_finalize(st));
    m_seekStmts.clear();
}

// An order must be backed by an index whose leading fields are the order's fields.
void Table::validateOrder(const QStringList& fields, const QString& names) const {
    // An empty order means rowid order and needs no index.
    if (fields.isEmpty()) return;
    for (const auto& idx : std::as_const(m_indexes)) {
        if (idx.size() < fields.size()) continue;
        bool match = true;
        for (int i = 0; i < fields.size() && match; ++i)
            match = idx.at(i) == fields.at(i).toLower();
        if (match) return;
    }
    throw DbError(QStringLiteral("Not a valid index field name: %1").arg(names));
}

// Splits on ';', trims the pieces and drops empty ones, so " a ; ;b" gives [a, b]; when open, an
// invalid order throws before anything changes.
void Table::setIndexFieldNames(const QString& names) {
    QStringList fields;
    for (const QString& part : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty()) fields << part.trimmed();
    if (isOpen()) validateOrder(fields, names);
    // m_orderNames is stored even when the fields are unchanged, because kept rows are matched by
    // these names.
    const bool changed = fields != m_orderFields;
    if (changed) dropSeekStatements();
    m_orderNames = names;
    m_orderFields = fields;
    if (isOpen() && changed) {
        checkBrowse();
        // The current rowid is taken before the list is invalidated, so the cursor can stay on the
        // same row, or else go to the first row.
        const Bookmark b = bookmark();
        m_listValid = false;
        ensureList();
        const int p = b ? positionOf(b) : -1;
        moveTo(p >= 0 ? p : (m_rowids.empty() ? -1 : 0));
    }
}

// A blank field clears both field and value; the filter narrows rows only while m_filtered is on,
// so only then is the list reread and the cursor put on the first row.
void Table::setFilter(const QString& field, const QVariant& value) {
    const QString f = field.trimmed();
    if (isOpen() && !f.isEmpty()) fieldIndexOrThrow(f);
    // The filter is part of every seek statement's SQL.
    dropSeekStatements();
    m_filterField = f;
    m_filterValue = f.isEmpty() ? QVariant() : value;
    if (isOpen() && m_filtered) {
        checkBrowse();
        m_listValid = false;
        first();
    }
}

void Table::setFilter(const QString& expression) {
    const QString e = expression.trimmed();
    if (e.isEmpty()) {
        setFilter(QString(), QVariant());
        return;
    }
    // Field = "value" with a quotation mark inside doubled (also in single quotation marks);
    // else, as written before, everything between the first and the last quotation mark.
    static const QRegularExpression strict(
        QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*(?:\"((?:[^\"]|\"\")*)\"|'((?:[^']|'')*)')$"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression loose(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*=\\s*(\"|')(.*)\\2$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    // E.g. Name = "O""Brien" gives field Name and value O"Brien; City = 'd''x' gives d'x.
    if (const auto m = strict.match(e); m.hasMatch()) {
        const bool doubleQuoted = m.capturedStart(2) >= 0;
        QString value = doubleQuoted ? m.captured(2) : m.captured(3);
        value.replace(doubleQuoted ? QStringLiteral("\"\"") : QStringLiteral("''"),
                      doubleQuoted ? QStringLiteral("\"") : QStringLiteral("'"));
        setFilter(m.captured(1), value);
        return;
    }
    // A lone quotation mark inside fails the strict form: Name = "a"b" gives the value a"b, from
    // the first to the last mark.
    if (const auto m = loose.match(e); m.hasMatch()) {
        setFilter(m.captured(1), m.captured(3));
        return;
    }
    throw DbError(QStringLiteral("The filter \"%1\" is not understood; use Field = \"value\".").arg(e));
}

// Writes the filter back in the strict form with quotation marks doubled, so setFilter(filter())
// restores the same field and the value as a string.
QString Table::filter() const {
    if (m_filterField.isEmpty()) return {};
    QString v = m_filterValue.toString();
    v.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return m_filterField + QStringLiteral(" = \"") + v + QLatin1Char('"');
}

// The filter value in the field's stored form; throws if the field is not in the table.
QVariant Table::filterStored() const {
    return toStored(fieldIndexOrThrow(m_filterField), m_filterValue);
}

void Table::setFiltered(bool on) {
    if (m_filtered == on) return;
    dropSeekStatements();
    m_filtered = on;
    if (isOpen()) {
        checkBrowse();
        m_listValid = false;
        first();
    }
}

// rowid always ends the order, so rows with equal order fields keep one fixed order and positions
// are stable; descending reverses every part, e.g. Name, City give ORDER BY Name DESC, City DESC,
// rowid DESC.
QString Table::orderBy(bool descending) const {
    QStringList parts;
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    for (const QString& f : m_orderFields)
        parts << quoteIdentifier(f) + dir;
    parts << QStringLiteral("rowid") + dir;
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// A null stored value becomes IS NULL and binds nothing, so callers bind parameter 1 only for a
// non-null value (see bindFilter).
QString Table::whereFilter() const {
    if (!m_filtered || m_filterField.isEmpty()) return {};
    return quoteIdentifier(m_filterField) +
           (filterStored().isNull() ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
}

// Keeps the list, plus the window when it belongs to this list and generation, for the next open,
// but only for an exclusive cursor in Browse with a current list, no pending row, and a file whose
// stamp still equals the one taken at open. Otherwise m_kept stays empty.
void Table::keepRows() {
    m_kept.reset();
    if (!m_exclusive || !m_openStamp.valid || !listCurrent() ||
        m_pendingRowid || m_state != State::Browse || !fileStamp(m_fh->h, m_fh->path).sameAs(m_openStamp))
        return;
    m_kept = KeptRows{m_openStamp, m_orderNames, filterKey(), std::move(m_rowids), m_listBase, {}, {}, {}, {}, -1};
    if (m_winStamp == m_listStamp && m_winGeneration == m_fh->generation) {
        m_kept->window = std::move(m_win);
        m_kept->windowFilled = std::move(m_winFilled);
        m_kept->windowStart = m_winStart;
    }
}

namespace {

// The engine's change counter (the first bytes of the changing part of the header).
quint32 changeCounter(const FileStamp& s) {
    // The first four header bytes as a big-endian number, e.g. 00 00 01 02 gives 258; a shorter
    // header counts as 0.
    const auto* b = reinterpret_cast<const uchar*>(s.header.constData());
    return s.header.size() < 4 ? 0 : quint32(b[0]) << 24 | quint32(b[1]) << 16 | quint32(b[2]) << 8 | b[3];
}

// `after` is the same file as `before` one write transaction later.
bool oneWriteLater(const FileStamp& before, const FileStamp& after) {
    // Same device and inode and a counter exactly one higher: one write transaction happened in
    // between, no more.
    return before.valid && after.valid && before.device == after.device && before.inode == after.inode &&
           changeCounter(after) == changeCounter(before) + 1;
}

} // namespace

// Records the rows one write touched while closed, so the next open can place them instead of
// rereading; a second write, a kept stamp that differs from `before`, or too many rows drop the
// kept rows altogether.
void Table::rowsWrittenWhileClosed(const FileStamp& before, const std::vector<qint64>& rows) {
    constexpr size_t kMostPlaced = 2000; // beyond, reading the rows afresh is as quick
    if (!m_kept || !m_kept->written.empty() || !m_kept->stamp.sameAs(before) || rows.size() > kMostPlaced) {
        m_kept.reset();
        return;
    }
    m_kept->writtenFrom = before;
    m_kept->written = rows;
}

// Written rows are removed from the list, and each one still present and passing the filter is
// inserted back at its place in the order; duplicates count once. It needs m_rowids to be the full
// list in order.
void Table::placeRows(const std::vector<qint64>& rows) {
    std::vector<qint64> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::erase_if(m_rowids, [&](qint64 id) { return std::binary_search(sorted.begin(), sorted.end(), id); });
    const QString where = whereFilter();
    Stmt present(*m_fh, QStringLiteral("SELECT 1 FROM %1 WHERE rowid = ?%2")
                     .arg(m_sqlName, where.isEmpty() ? QString() : QStringLiteral(" AND ") + where));
    // Which of two rows comes first: the engine orders them as it orders the list.
    Stmt first(*m_fh, QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (?, ?)%2 LIMIT 1").arg(m_sqlName, orderBy()));
    // True only when the engine returns a first, so false when neither row is found.
    const auto before = [&](qint64 a, qint64 b) {
        sqlite3_bind_int64(first.get(), 1, a);
        sqlite3_bind_int64(first.get(), 2, b);
        const bool found = first.step();
        const bool aFirst = found && sqlite3_column_int64(first.get(), 0) == a;
        first.reset();
        return aFirst;
    };
    for (const qint64 id : sorted) {
        sqlite3_bind_int64(present.get(), 1, id);
        // Parameter 2 is the filter value, bound only for a non-null filter.
        if (!where.isEmpty() && !filterStored().isNull()) bindValue(present.get(), 2, filterStored());
        const bool there = present.step();
        present.reset();
        if (!there) continue;
        // Binary search for the first held row that doesn't sort before id; each step is one
        // engine query, about 11 for a list of 2000 rows.
        size_t lo = 0, hi = m_rowids.size();
        while (lo < hi) {
            const size_t mid = (lo + hi) / 2;
            if (before(m_rowids[mid], id))
                lo = mid + 1;
            else
                hi = mid;
        }
        m_rowids.insert(m_rowids.begin() + static_cast<std::ptrdiff_t>(lo), id);
    }
}

void Table::takeKeptRows() {
    // Kept rows are used only with the same order names and filter key.
    if (!m_kept || m_kept->order != m_orderNames || m_kept->filter != filterKey()) {
        m_kept.reset();
        return;
    }
    // same: the file is unchanged since the rows were kept, so the list and window are taken as
    // they are. placed: one recorded write later on a complete list; the window is not taken then,
    // since its values may have changed.
    const bool same = m_kept->stamp.sameAs(m_openStamp);
    // Rows are placed into a list of every row only.
    const bool placed = !same && !m_kept->written.empty() && m_kept->base == 0 &&
                        oneWriteLater(m_kept->writtenFrom, m_openStamp);
    if (same || placed) {
        m_rowids = std::move(m_kept->rowids);
        if (placed) {
            try {
                placeRows(m_kept->written);
            } catch (const DbError&) {
                // The list stays invalid (open cleared m_listValid) and is read when first needed.
                m_rowids.clear(); // read afresh when first needed
                m_kept.reset();
                return;
            }
        }
        m_listBase = m_kept->base;
        listTaken();
        if (same && m_kept->windowStart >= 0) {
            m_win = std::move(m_kept->window);
            m_winFilled = std::move(m_kept->windowFilled);
            m_winStart = m_kept->windowStart;
            m_winStamp = m_listStamp;
            m_winGeneration = m_fh->generation;
        }
    }
    // Kept rows are consumed whether used or not.
    m_kept.reset();
}

// `what` is the select list; a filter adds WHERE with parameter 1 for a non-null value.
QString Table::selectRowids(const QString& what) const {
    const QString where = whereFilter();
    return QStringLiteral("SELECT %1 FROM %2%3").arg(what, m_sqlName, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where);
}

// Binds exactly when whereFilter produced " = ?".
void Table::bindFilter(sqlite3_stmt* s) const {
    if (m_filtered && !m_filterField.isEmpty() && !filterStored().isNull()) bindValue(s, 1, filterStored());
}

// Linear search; the result counts from m_listBase, so in a tail list it is the row's place in the
// whole order.
int Table::heldPosition(qint64 rowid) const {
    const auto it = std::find(m_rowids.begin(), m_rowids.end(), rowid);
    return it == m_rowids.end() ? -1 : m_listBase + static_cast<int>(it - m_rowids.begin());
}

// Finds the first row with LIMIT 1 instead of reading the list: m_pendingRowid names the current
// row and m_pos is 0 without a list. No row gives pending 0, position -1 and eof.
void Table::standOnFirst() {
    Stmt s(*m_fh, selectRowids(QStringLiteral("rowid")) + orderBy() + QStringLiteral(" LIMIT 1"));
    bindFilter(s.get());
    const bool found = s.step();
    m_pendingRowid = found ? sqlite3_column_int64(s.get(), 0) : 0;
    s.reset();
    m_movingBack = false;
    m_pos = found ? 0 : -1;
    m_rowLoaded = false;
    m_eof = !found;
    m_bof = true;
    notifyRow();
}

bool Table::isEmpty() {
    requireOpen("count the records");
    m_fh->checkExternal();
    // A current list answers directly; otherwise one LIMIT 1 query decides.
    if (listCurrent()) return listTotal() == 0;
    Stmt s(*m_fh, selectRowids(QStringLiteral("1")) + QStringLiteral(" LIMIT 1"));
    bindFilter(s.get());
    const bool any = s.step();
    s.reset();
    return !any;
}

// The row ids now in m_rowids (from m_listBase on) are the list of the current order.
void Table::listTaken() {
    // An ascending list lets positionOf use binary search instead of building m_posOf.
    m_rowidsAscending = std::is_sorted(m_rowids.begin(), m_rowids.end());
    m_posOf.clear();
    m_posOfValid = false;
    m_listValid = true;
    // The list counts as current until the handle's generation changes; the new stamp makes
    // windows read from an older list stale.
    m_listGeneration = m_fh->generation;
    ++m_listStamp;
}

void Table::buildList() {
    Stmt s(*m_fh, selectRowids(QStringLiteral("rowid")) + orderBy());
    bindFilter(s.get());
    m_rowids.clear();
    m_listBase = 0;
    while (s.step())
        m_rowids.push_back(sqlite3_column_int64(s.get(), 0));
    listTaken();
}

void Table::buildTail() {
    constexpr int kTail = 256; // a few screens of a grid
    // The last rows and the count as of one moment: in one read transaction, unless the cursor's
    // handle is in one already (a write batch). Fewer rows than the tail are all of them.
    const bool own = sqlite3_get_autocommit(handle()) != 0;
    if (own) Stmt(*m_fh, QStringLiteral("BEGIN")).step();
    std::vector<qint64> tail;
    qint64 total = 0;
    try {
        {
            Stmt last(*m_fh, selectRowids(QStringLiteral("rowid")) + orderBy(true) + QStringLiteral(" LIMIT %1").arg(kTail));
            bindFilter(last.get());
            while (last.step())
                tail.push_back(sqlite3_column_int64(last.get(), 0));
        }
        total = static_cast<qint64>(tail.size());
        // Exactly kTail rows may mean more exist, so they are counted. E.g. 1000 rows: the tail
        // holds 256, total is 1000 and m_listBase 744, so position 999 is m_rowids[255].
        if (total == kTail) {
            Stmt count(*m_fh, selectRowids(QStringLiteral("count(*)")));
            bindFilter(count.get());
            if (count.step()) total = sqlite3_column_int64(count.get(), 0);
            count.reset();
        }
        if (own) Stmt(*m_fh, QStringLiteral("COMMIT")).step();
    } catch (...) {
        if (own) sqlite3_exec(handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Read in descending order; reversed so the tail runs in list order.
    std::reverse(tail.begin(), tail.end());
    m_rowids = std::move(tail);
    m_listBase = static_cast<int>(total - static_cast<qint64>(m_rowids.size()));
    listTaken();
}

qint64 Table::currentRowid() const {
    // A pending row wins; otherwise the rowid at m_pos if held; 0 means no row.
    if (m_pendingRowid) return m_pendingRowid;
    if (m_pos >= m_listBase && m_pos < listTotal()) return m_rowids[static_cast<size_t>(m_pos - m_listBase)];
    return 0;
}

// One-based; 0 when closed. May read the whole list to learn the position of a pending row.
int Table::recNo() {
    if (!isOpen()) return 0;
    if (!listCurrent() || m_pendingRowid) ensureList();
    return m_pos + 1;
}

bool Table::listCurrent() const {
    return m_listValid && m_listGeneration == m_fh->generation;
}

void Table::ensureList() {
    // Rereads the full list unless one is current, keeping the cursor on the same rowid if still
    // listed, else at the old position clamped into range: old position 7 in a list of 5 gives 4.
    if (fullListCurrent()) return;
    const qint64 current = currentRowid();
    m_pendingRowid = 0;
    const int oldPos = m_pos;
    buildList();
    m_rowLoaded = false;
    if (m_rowids.empty()) {
        m_pos = -1;
    } else {
        const int p = current ? positionOf(current) : -1;
        m_pos = p >= 0 ? p : std::clamp(oldPos, 0, static_cast<int>(m_rowids.size()) - 1);
    }
}

int Table::positionOf(qint64 rowid) {
    // A tail list answers only for rows it holds; any other rowid forces the full list.
    if (m_listBase > 0) {
        if (const int p = heldPosition(rowid); p >= 0) return p;
        ensureList(); // not among the last rows: where is it?
    }
    if (m_rowidsAscending) {
        const auto it = std::lower_bound(m_rowids.begin(), m_rowids.end(), rowid);
        return it != m_rowids.end() && *it == rowid ? static_cast<int>(it - m_rowids.begin()) : -1;
    }
    // A rowid-to-position hash, built once per list, for lists not in rowid order.
    if (!m_posOfValid) {
        m_posOf.clear();
        m_posOf.reserve(static_cast<qsizetype>(m_rowids.size()));
        for (int i = 0; i < static_cast<int>(m_rowids.size()); ++i)
            m_posOf.insert(m_rowids[i], i);
        m_posOfValid = true;
    }
    return m_posOf.value(rowid, -1);
}

void Table::moveTo(int pos) {
    m_pos = pos;
    m_rowLoaded = false;
    // eof and bof are both set only for an empty list; callers adjust them afterwards.
    m_eof = m_bof = listTotal() == 0;
    notifyRow();
}

void Table::checkBrowse() {
    // Before moving, a pending edit or insert is posted if modified, else cancelled.
    if (m_state == State::Edit || m_state == State::Insert) {
        if (m_modified)
            post();
        else
            cancel();
    }
}

void Table::first() {
    requireOpen("go to the first record");
    checkBrowse();
    m_fh->checkExternal();
    // Without a current full list only the first rowid is looked up; the list is read when a later
    // move needs it.
    if (!fullListCurrent()) {
        m_listValid = false;
        standOnFirst();
        return;
    }
    m_movingBack = false;
    moveTo(m_rowids.empty() ? -1 : 0);
    m_bof = true;
}

void Table::last() {
    requireOpen("go to the last record");
    checkBrowse();
    m_fh->checkExternal();
    // Reading only the tail is enough to stand on the last row and know the count.
    if (!listCurrent() || m_pendingRowid) {
        m_pendingRowid = 0;
        buildTail();
        m_rowLoaded = false;
    }
    m_movingBack = true;
    moveTo(listTotal() - 1);
    m_eof = true;
}

void Table::next() {
    requireOpen("go to the next record");
    checkBrowse();
    if (!listCurrent() || m_pendingRowid) ensureList();
    m_movingBack = false;
    // At the end the position stays and only eof is set.
    if (m_pos + 1 < listTotal()) {
        m_pos++;
        m_rowLoaded = false;
        m_bof = false;
        m_eof = false;
        notifyRow();
    } else {
        m_eof = true;
    }
}

void Table::prior() {
    requireOpen("go to the previous record");
    checkBrowse();
    // A tail list may not hold the row before: at position 744 with m_listBase 744, the full list
    // is read.
    if (!listCurrent() || m_pendingRowid || (m_pos > 0 && !listHolds(m_pos - 1))) ensureList();
    m_movingBack = true;
    if (m_pos > 0) {
        m_pos--;
        m_rowLoaded = false;
        m_bof = false;
        m_eof = false;
        notifyRow();
    } else {
        m_bof = true;
    }
}

int Table::recordCount() {
    requireOpen("count the records");
    m_fh->checkExternal();
    if (!listCurrent() || m_pendingRowid) ensureList();
    return listTotal();
}

void Table::refresh() {
    requireOpen("refresh");
    checkBrowse();
    // Raising the handle's generation makes the lists and windows of every cursor on this handle
    // stale, not only this one's.
    ++m_fh->generation;
    ensureList();
    moveTo(m_pos);
}

void Table::fileChanged() {
    if (!isOpen()) return;
    // Nothing is reread here; the next use reads the list and row again.
    m_rowLoaded = false;
    m_listValid = false; // reread when next used
    if (m_state == State::Browse) notifyRow();
}

void Table::disableControls() {
    ++m_controlsDisabled;
}

void Table::enableControls() {
    // Counts nesting; when the last call ends it, both signals are emitted, since changes made in
    // between were not announced.
    if (m_controlsDisabled > 0 && --m_controlsDisabled == 0) {
        emit stateChanged();
        emit rowChanged();
    }
}

void Table::notifyRow() {
    if (!m_controlsDisabled) emit rowChanged();
}
void Table::notifyData() {
    if (!m_controlsDisabled) emit dataChanged();
}
void Table::notifyState() {
    if (!m_controlsDisabled) emit stateChanged();
}

int Table::fieldIndex(const QString& name) const {
    // Names are mostly passed as the same string objects again and again: remember where each
    // one was found, and verify the spelling before trusting it.
    const auto key = reinterpret_cast<quintptr>(name.constData());
    // The top eight bits of the product of the address pick a home slot; up to four slots from
    // there are probed.
    const size_t home = static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> 56);
    for (size_t probe = 0; probe < 4; ++probe) {
        const NameSlot& slot = m_nameCache[(home + probe) % kNameCacheSize];
        // A slot for another pointer doesn't stop the probe; the first slot with this pointer
        // decides.
        if (slot.data != name.constData()) continue;
        if (slot.index >= 0 && slot.index < m_fields.size()) {
            const QString& f = m_fields.at(slot.index).name;
            // The same address may now hold other text, so the text is compared before the cached
            // index is trusted.
            if (f.size() == name.size() && std::memcmp(f.constData(), name.constData(),
                                                       sizeof(QChar) * static_cast<size_t>(f.size())) == 0)
                return slot.index;
        }
        break;
    }
    const int found = fieldIndexSlow(name);
    // Only exact spellings are cached, so a name spelled in another case always takes the slow
    // path.
    if (found >= 0 && m_fields.at(found).name == name) {
        // Goes to an empty slot or this pointer's own slot; with all four taken, the home slot is
        // overwritten.
        NameSlot* target = &m_nameCache[home];
        for (size_t probe = 0; probe < 4; ++probe) {
            NameSlot& slot = m_nameCache[(home + probe) % kNameCacheSize];
            if (!slot.data || slot.data == name.constData()) {
                target = &slot;
                break;
            }
        }
        target->data = name.constData();
        target->index = found;
    }
    return found;
}

int Table::fieldIndexSlow(const QString& name) const {
    // Exact spelling first, then case-insensitive; -1 when neither matches.
    const auto it = m_fieldExact.constFind(name);
    if (it != m_fieldExact.constEnd()) return it.value();
    return m_fieldIdx.value(name.toLower(), -1);
}

int Table::fieldIndexOrThrow(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) {
        // A closed cursor has no fields, so the error says the table isn't open rather than that
        // the field is missing.
        if (!isOpen())
            throw DbError(
                QStringLiteral("The table \"%1\" is not open (field \"%2\").").arg(m_fileName, name));
        throw DbError(QStringLiteral("Field \"%1\" not found in table file \"%2\".").arg(name, m_fileName));
    }
    return i;
}

const FieldDef& Table::fieldDef(const QString& name) const {
    return m_fields.at(fieldIndexOrThrow(name));
}

// Rows are read ahead in windows of kWindow rows of the active order: one read of the file per
// window instead of one per row, and every value converted once.
void Table::loadRow() const {
    if (m_rowLoaded) return;
    if (m_row.size() != m_fields.size()) m_row.resize(m_fields.size());
    const qint64 rowid = currentRowid();
    // No current row: every field reads as null.
    if (!rowid) {
        m_row.fill(QVariant());
        m_rowLoaded = true;
        return;
    }
    // A pending row has no list to read a window from; it is read alone below.
    if (!m_pendingRowid) {
        const int n = listTotal();
        const bool windowValid = m_winStamp == m_listStamp && m_winGeneration == m_fh->generation;
        // The window is reread when it came from an older list or generation, or doesn't cover
        // m_pos.
        if (!windowValid || m_pos < m_winStart || m_pos >= m_winStart + static_cast<int>(m_win.size())) {
            // Forward, the window starts at the row; backward, it ends there so prior() finds the
            // rows already read, but it never starts before the held list. With a window of 32,
            // position 100 moving back reads rows 69..100.
            const int start = m_movingBack ? std::max(m_listBase, m_pos - kWindow + 1) : m_pos;
            // Near the end it is shorter: 80 rows with start 70 give 10.
            const int count = std::min(kWindow, n - start);
            const qint64* ids = m_rowids.data() + (start - m_listBase);
            sqlite3_stmt* win = windowStatement();
            for (int i = 0; i < kWindow; ++i) {
                if (i < count)
                    sqlite3_bind_int64(win, i + 1, ids[i]);
                else
                    sqlite3_bind_null(win, i + 1);
            }
            // The window's row buffers are reused from one window to the next.
            m_win.resize(static_cast<size_t>(count));
            m_winFilled.assign(static_cast<size_t>(count), false);
            // The engine returns the rows in rowid order: match them against the window's
            // positions sorted the same way.
            std::array<std::pair<qint64, int>, kWindow> wanted;
            for (int i = 0; i < count; ++i)
                wanted[static_cast<size_t>(i)] = {ids[i], i};
            std::sort(wanted.begin(), wanted.begin() + count);
            int next = 0;
            int rc;
            while ((rc = sqlite3_step(win)) == SQLITE_ROW) {
                const qint64 id = sqlite3_column_int64(win, 0);
                // Both sequences are ascending by rowid, so one forward walk pairs them.
                while (next < count && wanted[static_cast<size_t>(next)].first < id)
                    ++next;
                // A row the engine didn't return leaves its slot unfilled.
                if (next >= count || wanted[static_cast<size_t>(next)].first != id) continue;
                const auto slot = static_cast<size_t>(wanted[static_cast<size_t>(next)].second);
                QVector<QVariant>& row = m_win[slot];
                m_winFilled[slot] = true;
                row.resize(m_fields.size());
                for (int c = 0; c < m_fields.size(); ++c)
                    row[c] = columnValue(win, c + 1);
                ++next;
            }
            sqlite3_reset(win);
            // The statement is reset before fail, so it stays usable.
            if (rc != SQLITE_DONE) fail(m_fh->h, m_fh->path, QStringLiteral("Reading records"));
            m_winStart = start;
            m_winStamp = m_listStamp;
            m_winGeneration = m_fh->generation;
        }
        const auto slot = static_cast<size_t>(m_pos - m_winStart);
        const QVector<QVariant>& row = m_win[slot];
        if (!m_winFilled[slot])
            m_row.fill(QVariant()); // deleted by another program: reads as empty until the cursor moves
        else
            m_row = row;
        m_rowLoaded = true;
        return;
    }
    // A pending row is read alone by rowid; a missing row reads as nulls.
    sqlite3_stmt* one = rowStatement();
    sqlite3_bind_int64(one, 1, rowid);
    const int rc = sqlite3_step(one);
    if (rc == SQLITE_ROW) {
        for (int c = 0; c < m_fields.size(); ++c)
            m_row[c] = columnValue(one, c);
        sqlite3_reset(one);
    } else {
        sqlite3_reset(one);
        m_row.fill(QVariant());
        if (rc != SQLITE_DONE) fail(m_fh->h, m_fh->path, QStringLiteral("Reading a record"));
    }
    m_rowLoaded = true;
}

// Statements are taken from the handle on first use and given back in forceClose.
sqlite3_stmt* Table::rowStatement() const {
    if (!m_rowStmt) m_rowStmt = m_fh->take(m_fh->cursorShape->rowSql);
    return m_rowStmt;
}

sqlite3_stmt* Table::windowStatement() const {
    if (!m_winStmt) m_winStmt = m_fh->take(m_fh->cursorShape->windowSql);
    return m_winStmt;
}

const QVariant& Table::raw(int idx) const {
    // While editing or inserting, values come from the edit buffer instead of the file.
    if (m_state == State::Edit || m_state == State::Insert) return m_buffer.at(idx);
    loadRow();
    return m_row.at(idx);
}

// Finds the first row in the active order and filter whose fields equal the values, a null value
// matching by IS NULL. Statements are cached by shape: fields 2 and 5 with the second value empty
// give "2v,5n,", plus "f" when filtering. Non-null values are bound in field order, then the
// filter value.
bool Table::seekWhere(const QStringList& fields, const QVariantList& values, bool keyOrder) {
    Q_UNUSED(keyOrder);
    requireOpen("search");
    checkBrowse();
    m_fh->checkExternal();
    // One prepared statement per shape of search: fields, empty values, filter.
    QByteArray shape;
    QVector<int> idxs;
    QVector<bool> nulls;
    QVariantList binds;
    for (int i = 0; i < fields.size(); ++i) {
        const int idx = fieldIndexOrThrow(fields.at(i));
        const QVariant stored = toStored(idx, values.at(i));
        idxs << idx;
        nulls << stored.isNull();
        shape.append(QByteArray::number(idx)).append(stored.isNull() ? 'n' : 'v').append(',');
        if (!stored.isNull()) binds << stored;
    }
    const QString filter = whereFilter();
    if (!filter.isEmpty()) {
        shape.append('f');
        if (const QVariant v = filterStored(); !v.isNull()) binds << v;
    }
    sqlite3_stmt* st = m_seekStmts.value(shape);
    if (!st) {
        QStringList conds;
        for (int k = 0; k < idxs.size(); ++k)
            conds << quoteIdentifier(m_fields.at(idxs.at(k)).name) +
                         (nulls.at(k) ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?"));
        if (!filter.isEmpty()) conds << filter;
        QStringList cols;
        for (const FieldDef& f : std::as_const(m_fields))
            cols << quoteIdentifier(f.name);
        const QString sql =
            QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3%4 LIMIT 1")
                .arg(cols.join(QLatin1Char(',')), m_sqlName, conds.join(QStringLiteral(" AND ")), orderBy());
        st = m_fh->take(sql.toUtf8());
        m_seekStmts.insert(shape, st);
    }
    for (int i = 0; i < binds.size(); ++i)
        bindValue(st, i + 1, binds.at(i));
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) fail(handle(), m_fh->path, QStringLiteral("Searching"));
        return false;
    }
    const qint64 rowid = sqlite3_column_int64(st, 0);
    // The found row's position is read with the list, when it is needed.
    int p = -1;
    // A row the current full list doesn't hold counts as not found.
    if (fullListCurrent()) {
        p = positionOf(rowid);
        if (p < 0) {
            sqlite3_reset(st);
            return false;
        }
    } else if (listCurrent()) {
        p = heldPosition(rowid);
    }
    // With no known position, the found row stays pending and the list is read when next needed.
    if (p < 0) m_listValid = false; // placed when next needed
    // The row just read fills m_row, so no second read is needed.
    m_row.resize(m_fields.size());
    for (int c = 0; c < m_fields.size(); ++c)
        m_row[c] = columnValue(st, c + 1);
    sqlite3_reset(st);
    m_pos = p;
    if (p < 0) m_pendingRowid = rowid;
    m_rowLoaded = true;
    m_eof = m_bof = false;
    notifyRow();
    return true;
}

bool Table::findKey(const QVariantList& values) {
    requireOpen("search");
    if (m_orderFields.isEmpty())
        throw DbError(
            QStringLiteral("The table \"%1\" has no active order to search by key.").arg(m_fileName));
    // One value up to as many as the order has fields; they match the leading order fields.
    if (values.isEmpty() || values.size() > m_orderFields.size())
        throw DbError(QStringLiteral("The key for \"%1\" has %2 values; the order has %3 fields.")
                          .arg(m_fileName)
                          .arg(values.size())
                          .arg(m_orderFields.size()));
    return seekWhere(m_orderFields.mid(0, values.size()), values, true);
}

bool Table::locate(const QString& field, const QVariant& value) {
    return seekWhere({field}, {value}, false);
}

bool Table::locate(const QString& field1, const QVariant& value1, const QString& field2,
                   const QVariant& value2) {
    return seekWhere({field1, field2}, {value1, value2}, false);
}

// Reads a row by position without moving the cursor; out of range, or a row gone from the file,
// gives an empty vector.
QVector<QVariant> Table::rowAt(int position) {
    requireOpen("read a record");
    if (!listHolds(position) || m_pendingRowid) ensureList();
    if (position < 0 || position >= listTotal()) return {};
    QVector<QVariant> row;
    sqlite3_stmt* one = rowStatement();
    sqlite3_bind_int64(one, 1, m_rowids[static_cast<size_t>(position - m_listBase)]);
    const int rc = sqlite3_step(one);
    if (rc == SQLITE_ROW) {
        row.resize(m_fields.size());
        for (int c = 0; c < m_fields.size(); ++c)
            row[c] = columnValue(one, c);
    }
    sqlite3_reset(one);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) fail(m_fh->h, m_fh->path, QStringLiteral("Reading a record"));
    return row;
}

Bookmark Table::bookmark() const {
    // The bookmark is the rowid; 0 when closed or when no row is current.
    if (!isOpen()) return 0;
    return currentRowid();
}

bool Table::gotoBookmark(Bookmark b) {
    requireOpen("go to a bookmark");
    checkBrowse();
    if (!listCurrent() || m_pendingRowid) ensureList();
    // False when the row is no longer listed in the current order and filter; the cursor then
    // stays put.
    const int p = positionOf(b);
    if (p < 0) return false;
    moveTo(p);
    return true;
}

bool Table::bookmarkValid(Bookmark b) {
    requireOpen("check a bookmark");
    if (!listCurrent() || m_pendingRowid) ensureList();
    return positionOf(b) >= 0;
}

void Table::zap() {
    // Closed: the connection empties the file by its name.
    if (!isOpen()) {
        if (!m_conn) throw DbError(QStringLiteral("The table \"%1\" has no connection.").arg(m_fileName));
        m_conn->zapFile(m_fileName);
        return;
    }
    if (m_state != State::Browse) cancel();
    exec(handle(), m_fh->path, QStringLiteral("DELETE FROM %1").arg(m_sqlName));
    m_pendingRowid = 0;
    // The connection hears of the change so that other cursors can mark their lists stale.
    ConnectionAccess::notifyFileChanged(*m_conn, m_fileName, this);
    buildList();
    moveTo(-1);
}

} // namespace db

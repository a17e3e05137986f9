// Queries: SQL over one table file with bound parameters, the rows read into memory.
#include "platform/db/DbInternal.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace db {

using namespace detail;

namespace {
// Matches case-insensitively and the first match wins; -1 means no such column.
int columnIndex(const QStringList& names, const QString& name) {
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}
} // namespace

Query::Query(Connection* conn) : m_conn(conn) {}
Query::~Query() = default;

void Query::clear() {
    // Closing first drops any rows read with the old text.
    close();
    m_lines.clear();
    m_params.clear();
}

void Query::add(const QString& line) {
    m_lines << line;
}

void Query::setSql(const QString& sql) {
    // Replaces all lines; sql() joins them back with the same separator.
    m_lines = sql.split(QLatin1Char('\n'));
}

void Query::bind(const QString& name, const QVariant& value) {
    // Names are kept with their colon to match SQLite's ":name" parameters, so "LaNo" and ":LaNo"
    // are the same parameter. Binding a name again replaces its value instead of adding a second
    // entry.
    const QString n = name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name;
    for (auto& p : m_params)
        if (p.first == n) {
            p.second = value;
            return;
        }
    m_params.append({n, value});
}

void Query::close() {
    m_open = false;
    m_rows.clear();
    m_names.clear();
    m_colDefs.clear();
    m_pos = 0;
}

QString Query::fileName() const {
    // Takes the first FROM, UPDATE or INTO in the text. The name after it may be double-quoted, or
    // a bare token of letters, digits, "_", "$" and ".". The connection then maps that name to a
    // file.
    static const QRegularExpression re(
        QStringLiteral("\\b(?:FROM|UPDATE|INTO)\\s+(?:\"([^\"]+)\"|([A-Za-z0-9_$.]+))"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql());
    if (!m.hasMatch()) throw DbError(QStringLiteral("The statement names no table: %1").arg(sql()));
    if (!m_conn) throw DbError(QStringLiteral("The statement has no connection."));
    const QString token = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    return m_conn->fileForTable(token);
}

namespace {
// A query's statement on its file's handle, handed back to the handle when done.
struct PreparedQuery {
    // Sharing ownership of the handle keeps it alive for as long as the statement exists.
    std::shared_ptr<detail::FileHandle> fh;
    sqlite3_stmt* s = nullptr;
    PreparedQuery() = default;
    // Moving leaves the source null, so only one object hands the statement back.
    PreparedQuery(PreparedQuery&& o) noexcept : fh(std::move(o.fh)), s(std::exchange(o.s, nullptr)) {}
    PreparedQuery(const PreparedQuery&) = delete;
    PreparedQuery& operator=(const PreparedQuery&) = delete;
    ~PreparedQuery() {
        if (s) fh->give(s);
    }
    sqlite3_stmt* get() const { return s; }
    bool step() {
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        const QString msg = QString::fromUtf8(sqlite3_errmsg(fh->h));
        // Resetting before the throw leaves the statement reusable when the destructor gives it
        // back.
        sqlite3_reset(s);
        failWith(rc, msg, fh->path, QStringLiteral("Reading or writing"));
    }
};

PreparedQuery prepareQuery(Connection* conn, const QString& fileName, QString sql,
                           const QVector<QPair<QString, QVariant>>& params) {
    PreparedQuery q;
    q.fh = ConnectionAccess::acquire(*conn, fileName, false);
    // A table named by its file name is the file's table.
    if (sql.contains(fileName, Qt::CaseInsensitive) && fileName != q.fh->tableName) {
        QString pattern = QRegularExpression::escape(fileName);
        sql.replace(QRegularExpression(QStringLiteral("\"?%1\"?").arg(pattern),
                                       QRegularExpression::CaseInsensitiveOption),
                    quoteIdentifier(q.fh->tableName));
    }
    // take hands out a statement for this SQL on the file's handle, and the destructor gives it
    // back.
    q.s = q.fh->take(sql.toUtf8());
    for (const auto& p : params) {
        const int i = sqlite3_bind_parameter_index(q.s, p.first.toUtf8().constData());
        // Parameters the statement does not use have index 0 and are skipped rather than refused.
        if (i > 0) bindValue(q.s, i, p.second);
    }
    return q;
}
} // namespace

// Reads every row into memory at once. The statement goes back to its handle when q leaves scope,
// and later reads need no database access.
void Query::open() {
    close();
    const QString file = fileName();
    PreparedQuery q = prepareQuery(m_conn, file, sql(), m_params);
    sqlite3_stmt* s = q.get();
    const int n = sqlite3_column_count(s);
    for (int c = 0; c < n; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(s, c));
        m_names << name;
        const char* decl = sqlite3_column_decltype(s, c);
        // Columns from expressions have no declared type and are treated as memo, so their values
        // read as their text.
        m_colDefs << fieldFromDeclared(name, decl ? QString::fromUtf8(decl) : QString());
        if (!decl) m_colDefs.last().type = FieldType::Memo;
    }
    m_sourceTable = q.fh->tableName;
    // If step throws, m_open stays false, since it is set only after the last row.
    while (q.step()) {
        QVector<QVariant> row(n);
        for (int c = 0; c < n; ++c)
            row[c] = columnValue(s, c);
        m_rows.append(std::move(row));
    }
    m_open = true;
    m_pos = 0;
}

// Every row the statement yields is stepped through and dropped.
int Query::execute() {
    close();
    const QString file = fileName();
    PreparedQuery q = prepareQuery(m_conn, file, sql(), m_params);
    const bool readOnly = sqlite3_stmt_readonly(q.get()) != 0;
    while (q.step()) {
    }
    // sqlite3_changes counts the rows of the last write on the handle, so it is read only for
    // statements that write.
    const int changed = readOnly ? 0 : sqlite3_changes(q.fh->h);
    // Only writing statements are reported to the connection as a change to the file.
    if (!readOnly) ConnectionAccess::notifyFileChanged(*m_conn, file);
    return changed;
}

const QVariant& Query::cell(const QString& name, FieldType* type) const {
    static const QVariant empty;
    const int c = columnIndex(m_names, name);
    // An unknown name throws even past the last row, so a misspelt field shows up on an empty
    // result too.
    if (c < 0) throw DbError(QStringLiteral("The result has no field \"%1\".").arg(name));
    if (type) *type = m_colDefs.at(c).type;
    // Past the end, a static null value is returned, and the readers below turn it into their
    // empty defaults. A reference to a static value stays valid after the call.
    if (m_pos >= m_rows.size()) return empty;
    return m_rows.at(m_pos).at(c);
}

QVariant Query::value(const QString& name) const {
    return cell(name);
}

QVariant Query::value(int column) const {
    if (m_pos >= m_rows.size() || column < 0 || column >= m_names.size()) return {};
    return m_rows.at(m_pos).at(column);
}

// Results are read like a cursor's fields; a value that does not fit its column's type reads as
// empty (a text column as its text).
QString Query::asString(const QString& name) const {
    FieldType type;
    const QVariant& v = cell(name, &type);
    // When the value does not fit the column's type, the stored value's own text is returned.
    return storedText(type, v).value_or(v.toString());
}

qint64 Query::asInteger(const QString& name) const {
    FieldType type;
    const QVariant& v = cell(name, &type);
    return storedInteger(type, v).value_or(0);
}

double Query::asFloat(const QString& name) const {
    FieldType type;
    const QVariant& v = cell(name, &type);
    return storedFloat(type, v).value_or(0.0);
}

bool Query::asBoolean(const QString& name) const {
    FieldType type;
    const QVariant& v = cell(name, &type);
    return storedBoolean(type, v).value_or(false);
}

QDate Query::asDate(const QString& name) const {
    FieldType type;
    const QVariant& v = cell(name, &type);
    return storedDate(type, v).value_or(QDate());
}

void Query::copyToTableFile(const QString& path) const {
    if (!m_open) throw DbError(QStringLiteral("The query is not open; nothing to copy."));
    TableDef def;
    def.fileName = QFileInfo(path).fileName();
    // Without a source table, the new file's base name becomes its table, e.g. "out.db" gives
    // "out".
    def.tableName = m_sourceTable.isEmpty() ? QFileInfo(path).completeBaseName() : m_sourceTable;
    def.fields = m_colDefs;
    // Keep the source's orders whose fields all are in the result.
    if (m_conn) {
        // fileName is parsed again from the statement, so this reads the source file's indexes.
        auto fh = ConnectionAccess::acquire(*m_conn, fileName(), false);
        int n = 0;
        for (qsizetype i = 0; i < fh->indexes.size(); ++i) {
            const QVector<QString>& idx = fh->indexes.at(i);
            OrderDef o;
            // The counter advances for every source index, kept or not, so names can skip numbers:
            // if the second index is dropped, the third is still named "_3".
            o.indexName = QStringLiteral("%1_%2").arg(def.tableName).arg(++n);
            o.unique = fh->indexUnique.value(i);
            bool all = true;
            for (const QString& col : idx) {
                const int c = columnIndex(m_names, col);
                if (c < 0) {
                    all = false;
                    break;
                }
                o.fields << m_names.at(c);
            }
            // An index is kept only when each of its columns is in the result, and it takes the
            // result's spelling of each name.
            if (all) def.orders << o;
        }
    }
    createTableFile(path, def);
    // createTableFile has already made the file, so the handle is opened without creating.
    sqlite3* h = openHandle(path, 1000, false);
    try {
        // A single transaction wraps all the inserts, so a failure leaves none of the rows
        // committed.
        exec(h, path, QStringLiteral("BEGIN"));
        QStringList marks;
        for (int i = 0; i < m_names.size(); ++i)
            marks << QStringLiteral("?");
        Stmt s(h,
               QStringLiteral("INSERT INTO %1 VALUES (%2)")
                   .arg(quoteIdentifier(def.tableName), marks.join(QLatin1Char(','))),
               path);
        for (const auto& row : m_rows) {
            for (int c = 0; c < row.size(); ++c)
                bindValue(s.get(), c + 1, row.at(c));
            s.step();
            // reset also clears the bindings, so each row is bound from scratch.
            s.reset();
        }
        exec(h, path, QStringLiteral("COMMIT"));
        sqlite3_close_v2(h);
    } catch (...) {
        sqlite3_close_v2(h);
        QFile::remove(path);
        throw;
    }
}

} // namespace db

// Embedded table engine: one SQLite database file per table file of the data folder.
//
//   Connection  the data folder; hands out SQLite handles per table file
//   Table       a navigable cursor over one table file (orders, seeks, locates, filters, edits)
//   Query       SQL over one table file with bound parameters; rows are read like a cursor
//   Transaction one atomic unit of work over several table files (ATTACH)
//
// Field types are stored in the files themselves as declared column types, so a cursor
// knows each field's type and width without outside help (see FieldType / declaredType()).
#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Every failure of the engine: names the file (and field) concerned where there is one.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class FieldType { Text, Memo, Boolean, Date, DateTime, SmallInt, Integer, Float, Currency, Picture };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // characters, for Text only
};

// An order: its index name and the fields of its key, as the program asks for it ("DELANO;DESUBNO").
struct OrderDef {
    QString indexName;
    QStringList fields;
};

struct TableDef {
    QString fileName;  // "Carriers.adt"
    QString tableName; // "Carriers"
    QVector<FieldDef> fields;
    QVector<OrderDef> orders;
    bool indexPage512 = false;
    bool exclusive = false;
    bool password = false; // the file carries a table password check
};

// Declared SQLite column type of a field, e.g. "CHAR(30)", "MONEY INTEGER"; and back.
QString declaredType(const FieldDef& f);
FieldDef fieldFromDeclared(const QString& name, const QString& declared);

// Currency amounts are exact: whole ten-thousandths.
constexpr qint64 kCurrencyScale = 10000;
qint64 currencyFromDouble(double v);
double currencyToDouble(qint64 units);

class Connection;
namespace detail {
struct FileHandle;
}

// Creates a table file (fails if it already exists). password: empty for none.
void createTableFile(const QString& path, const TableDef& def, const QString& password = QString());

class Connection {
public:
    Connection();
    // Virtual on purpose: the maintenance library works on the program's connection. Calls that
    // create shared file handles must run the program's own code, so that no handle's bookkeeping
    // lives in a library that is unloaded after the call.
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void setConnectPath(const QString& folder) { m_path = folder; }
    QString connectPath() const { return m_path; }
    // Raises DbError when the folder does not exist, is not a folder or cannot be read.
    void connect();
    // Closes every cursor and query bound to this connection.
    void disconnect();
    bool isConnected() const { return m_connected; }

    // Path of a table file in the data folder.
    QString filePath(const QString& fileName) const;
    // Table file that holds the table of this name, from the files of the folder ("Lading" -> "Lading.ADT").
    QString fileForTable(const QString& tableName) const;

    // How long a handle waits for a lock held by another program before it reports the file in use.
    void setBusyTimeoutMs(int ms) { m_busyMs = ms; }
    int busyTimeoutMs() const { return m_busyMs; }

    // Runs work in one transaction over the given table files: all or nothing.
    // Inside, SQL names tables by their table names. At most 10 files.
    void transaction(const QStringList& fileNames, const std::function<void(class Transaction&)>& work);

    // Removes every row of a table file that no cursor of this connection has open.
    void zapFile(const QString& fileName);

    // --- used by Table and Query ---
    virtual std::shared_ptr<detail::FileHandle> acquire(const QString& fileName, bool exclusive);
    void registerCursor(class Table* t);
    void unregisterCursor(class Table* t);
    // Tells every cursor on a file that its rows changed (after a write).
    void notifyFileChanged(const QString& fileName, const class Table* except = nullptr);

private:
    QString m_path;
    bool m_connected = false;
    int m_busyMs = 1000;
    QHash<QString, std::weak_ptr<detail::FileHandle>> m_handles; // key: lower-case file name
    QVector<class Table*> m_cursors;
};

using Bookmark = qint64;

class Table : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit Table(Connection* conn = nullptr, QObject* parent = nullptr);
    ~Table() override;

    void setConnection(Connection* conn);
    Connection* connection() const { return m_conn; }
    void setTableName(const QString& fileName) { m_fileName = fileName; } // the table file, "Lading.ADT"
    QString tableName() const { return m_fileName; }
    void setExclusive(bool on) { m_exclusive = on; }
    bool exclusive() const { return m_exclusive; }
    void setPassword(const QString& password) { m_password = password; }

    void open();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Active order by field names ("LANO", "DELANO;DESUBNO"); empty: stored (physical) order.
    void setIndexFieldNames(const QString& names);
    QString indexFieldNames() const { return m_orderNames; }

    // Filter "Field = \"value\"".
    void setFilter(const QString& expression);
    QString filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }

    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    int recordCount();
    int recNo(); // 1-based position in the active order; 0 when empty
    bool isEmpty() { return recordCount() == 0; }

    // Fields of the table file.
    const QVector<FieldDef>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when absent
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    const FieldDef& fieldDef(const QString& name) const;

    // Reading the current row (or the edit buffer while editing). Empty fields read as
    // "", 0, false, invalid date.
    const QVariant& value(const QString& name) const; // null QVariant for empty; valid until the cursor moves
    bool isNull(const QString& name) const;
    QString asString(const QString& name) const;
    qint64 asInteger(const QString& name) const;
    double asFloat(const QString& name) const;
    bool asBoolean(const QString& name) const;
    QDate asDate(const QString& name) const;
    QDateTime asDateTime(const QString& name) const;
    qint64 asCurrencyUnits(const QString& name) const;
    QByteArray asBlob(const QString& name) const;

    // Writing: only in Edit or Insert state.
    void setValue(const QString& name, const QVariant& v); // null/empty -> empty field
    void setString(const QString& name, const QString& v);
    void setInteger(const QString& name, qint64 v);
    void setFloat(const QString& name, double v);
    void setBoolean(const QString& name, bool v);
    void setDate(const QString& name, const QDate& v);
    void setDateTime(const QString& name, const QDateTime& v);
    void setCurrencyUnits(const QString& name, qint64 units);
    void setBlob(const QString& name, const QByteArray& v);
    void clearField(const QString& name);

    void append(); // Insert state with an empty row
    void edit();   // Edit state on the current row
    void post();   // writes at once; the cursor then stands on the written row
    void cancel();
    void deleteRecord(); // the cursor then stands on the following row
    bool modified() const { return m_modified; }

    // Exact-key seek on the leading fields of the active order.
    bool findKey(const QVariantList& values);
    // Exact, case-sensitive match of one or two fields, first in the active order.
    bool locate(const QString& field, const QVariant& value);
    bool locate(const QString& field1, const QVariant& value1, const QString& field2, const QVariant& value2);

    // Reads the row at a position of the active order (0-based) without moving the cursor:
    // the values in field order, empty when there is no such row. For grids.
    QVector<QVariant> rowAt(int position);

    Bookmark bookmark() const;
    bool gotoBookmark(Bookmark b);
    bool bookmarkValid(Bookmark b);

    // Removes all rows; open or closed.
    void zap();

    // Rereads the rows (after changes made by other programs).
    void refresh();

    // While disabled (nested), no signals reach observers; enabling sends one row change.
    void disableControls();
    void enableControls();

    // Used by the connection: the rows of the file changed.
    void fileChanged();
    void forceClose();

signals:
    void rowChanged(); // the cursor moved to another row (or the rows were reread)
    void dataChanged(); // a field of the current row or edit buffer changed
    void stateChanged(); // open, close, edit, insert, browse

private:
    void requireOpen(const char* what) const;
    void requireEditing(const QString& field) const;
    void ensureList();
    void buildList();
    void moveTo(int pos);
    void loadRow() const;
    int fieldIndexOrThrow(const QString& name) const;
    QString orderBy(bool descending = false) const;
    QString whereFilter() const;
    int positionOf(qint64 rowid);
    bool seekWhere(const QStringList& fields, const QVariantList& values, bool keyOrder);
    const QVariant& raw(int idx) const;
    void storeField(const QString& name, const QVariant& v, bool convert);
    qint64 currentRowid() const;
    int fieldIndexSlow(const QString& name) const;
    void dropSeekStatements();
    void notifyRow();
    void notifyData();
    void notifyState();
    void validateOrder(const QStringList& fields, const QString& names) const;
    void checkBrowse(); // posts a changed edit buffer, drops an unchanged one
    QVariant toStored(int idx, const QVariant& v) const;
    void setState(State s);
    sqlite3* handle() const;

    Connection* m_conn = nullptr;
    QString m_fileName;
    bool m_exclusive = false;
    QString m_password;
    std::shared_ptr<detail::FileHandle> m_fh;
    QString m_sqlName; // table name inside the file
    QVector<FieldDef> m_fields;
    QHash<QString, int> m_fieldIdx; // lower-case name -> index
    QHash<QString, int> m_fieldExact; // name as stored -> index
    QVector<QVector<QString>> m_indexes; // lower-case field lists of the file's indexes
    State m_state = State::Inactive;

    QString m_orderNames;
    QStringList m_orderFields;
    QString m_filterText;
    QString m_filterField;
    QString m_filterValue;
    bool m_filtered = false;

    std::vector<qint64> m_rowids;
    QHash<qint64, int> m_posOf; // built on demand
    bool m_posOfValid = false;
    bool m_listValid = false;
    quint64 m_listGeneration = 0;
    int m_pos = -1;
    bool m_eof = true;
    bool m_bof = true;

    mutable QVector<QVariant> m_row;
    mutable bool m_rowLoaded = false;
    QVector<QVariant> m_buffer;
    qint64 m_editRowid = 0;
    bool m_modified = false;

    qint64 m_pendingRowid = 0; // the row just written, placed in the order when next needed
    int m_controlsDisabled = 0;
    sqlite3_stmt* m_rowStmt = nullptr;
    QHash<QByteArray, sqlite3_stmt*> m_seekStmts;
    struct NameSlot {
        const QChar* data = nullptr;
        int index = -1;
    };
    static constexpr int kNameCacheSize = 256;
    static constexpr int kWindow = 64;
    sqlite3_stmt* m_winStmt = nullptr;
    mutable std::vector<QVector<QVariant>> m_win;
    mutable std::vector<bool> m_winFilled;
    mutable int m_winStart = -1;
    mutable quint64 m_winStamp = 0;
    mutable quint64 m_winGeneration = 0;
    quint64 m_listStamp = 0;
    bool m_movingBack = false;
    mutable NameSlot m_nameCache[kNameCacheSize];
};

class Transaction {
public:
    // Runs a statement; parameters bind to ? or :name in order.
    int exec(const QString& sql, const QVariantList& params = {});
    // A single value (first column of first row), or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

private:
    friend class Connection;
    explicit Transaction(sqlite3* h) : m_h(h) {}
    sqlite3* m_h;
};

// SQL over one table file. Text is kept as lines; ":name" parameters are bound by name.
class Query {
public:
    explicit Query(Connection* conn = nullptr);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    void setConnection(Connection* conn) { m_conn = conn; }
    void clear(); // clears the text and the parameters, closes
    void add(const QString& line);
    void setSql(const QString& sql);
    QString sql() const { return m_lines.join(QLatin1Char('\n')); }
    void bind(const QString& name, const QVariant& value); // ":LaNo"

    void open();        // SELECT: reads the rows
    int execute();      // statement without rows; the number of rows changed
    void close();
    bool isOpen() const { return m_open; }

    bool eof() const { return m_pos >= m_rows.size(); }
    void first() { m_pos = 0; }
    void next() { if (m_pos < m_rows.size()) ++m_pos; }
    int recordCount() const { return m_rows.size(); }

    QStringList fieldNames() const { return m_names; }
    QVariant value(const QString& name) const;
    QVariant value(int column) const;
    QString asString(const QString& name) const;
    qint64 asInteger(const QString& name) const;
    double asFloat(const QString& name) const;
    bool asBoolean(const QString& name) const;
    QDate asDate(const QString& name) const;

    // Copies the result rows into a new table file with the same field types.
    void copyToTableFile(const QString& path) const;

    // The table file the statement works on.
    QString fileName() const;

private:
    const QVariant& cell(const QString& name) const;
    FieldType typeOf(int column) const;
    Connection* m_conn = nullptr;
    QStringList m_lines;
    QVector<QPair<QString, QVariant>> m_params;
    bool m_open = false;
    QStringList m_names;
    QVector<FieldDef> m_colDefs;
    QString m_sourceTable;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
};

} // namespace db

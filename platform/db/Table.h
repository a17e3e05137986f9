// A navigable cursor over one table file: orders, seeks, locates, filters, edits.
#pragma once

#include "platform/db/ChangeLog.h"
#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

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

    // Filter: only the rows whose field holds the value (texts compared without trailing blanks;
    // an empty value keeps the rows where the field is empty). Field and value are data: nothing
    // in the value is parsed, so quotes, backslashes and line breaks in it are just characters.
    void setFilter(const QString& field, const QVariant& value);
    // The same written as text: Field = "value" (a quotation mark inside the value doubled).
    void setFilter(const QString& expression);
    QString filter() const; // the text form; empty without a filter
    QString filterField() const { return m_filterField; }
    QVariant filterValue() const { return m_filterValue; }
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
    bool isEmpty();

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
    // Edit state on the current row, read afresh from the file (DbError Kind::Deleted when another
    // user deleted it).
    void edit();
    // Writes at once; the cursor then stands on the written row. An edited row is written only
    // when the file still holds it as this cursor read it: otherwise DbError Kind::Changed (another
    // user changed it) or Kind::Deleted, and the cursor stays in Edit with everything typed (see
    // reloadKeepingEdits()). A number a unique order holds already gives Kind::Duplicate.
    void post();
    // post() inside one write transaction over the cursor's file and moreFiles, after `before` has
    // run in it. `before` may read and write those files and set fields of the edit buffer (a free
    // number found by a check that no other user can overtake, rows that change together with this
    // one); any error of `before` or of the write undoes all of it and leaves the cursor in its
    // edit. Not for a cursor that holds its file exclusively.
    void post(const std::function<void(Transaction&)>& before, const QStringList& moreFiles = {});
    void cancel();
    void deleteRecord(); // the cursor then stands on the following row

    // Holds one write transaction on the cursor's file while it lives, for filling a file with
    // many rows: what the cursor appends, posts, deletes or zaps meanwhile reaches the file
    // together at commit(), or not at all when the batch ends uncommitted (an error on the way).
    class WriteBatch {
    public:
        explicit WriteBatch(Table& table);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;
        void commit();

    private:
        Table& m_table;
        std::shared_ptr<detail::FileHandle> m_fh;
    };
    // Reads of the cursor's file as of one moment while it lives: the file is locked once and
    // looked at once for what other programs wrote (they wait to write meanwhile). For moving and
    // reading only; nothing may be written through the file's handle while it lives.
    class ReadBatch {
    public:
        explicit ReadBatch(Table& table);
        ~ReadBatch();
        ReadBatch(const ReadBatch&) = delete;
        ReadBatch& operator=(const ReadBatch&) = delete;

    private:
        std::shared_ptr<detail::FileHandle> m_fh;
        bool m_began = false;
    };
    bool modified() const { return m_modified; }

    // While editing: the fields set since the edit began, in field order.
    QStringList editedFields() const;
    // While editing: a field as the file held it when the edit began (or was last reloaded);
    // otherwise the current value.
    const QVariant& originalValue(const QString& name) const;
    // After a post refused with Kind::Changed: reads the row afresh and keeps the fields set in this
    // edit on top of it (the others take the file's values), so that the next post writes them
    // over what the user now sees. false when the row is gone (then the edit is left as it was).
    bool reloadKeepingEdits();
    // While browsing: reads the current row again from the file, as another user may have changed
    // it since it was read (observers are told when they did). false when another user deleted it.
    bool refreshRow();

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

    // For a cursor that holds its file exclusively, closed: the program itself wrote the file in
    // one transaction meanwhile, changing, adding or removing only the rows with these row ids;
    // `before` is the file's stamp taken under that transaction's lock before it wrote. When the
    // cursor opens on the file as that write left it (one transaction later, nothing else since),
    // it keeps its rows and places just these again; otherwise it reads its rows afresh.
    void rowsWrittenWhileClosed(const FileStamp& before, const std::vector<qint64>& rows);

    // Rereads the rows (after changes made by other programs).
    void refresh();

    // While disabled (nested), no signals reach observers; enabling sends one row change.
    void disableControls();
    void enableControls();

signals:
    void rowChanged();   // the cursor moved to another row (or the rows were reread)
    void dataChanged();  // a field of the current row or edit buffer changed
    void stateChanged(); // open, close, edit, insert, browse

private:
    friend class Connection;
    // Used by the connection: the rows of the file changed; the connection goes away.
    void fileChanged();
    void forceClose();

    void requireOpen(const char* what) const;
    void requireEditing(const QString& field) const;
    // The row ids of the active order are read only when a position is needed: first(), last()
    // and the searches stand on their row without them.
    // A list may hold just the last rows of the order (a cursor shown from its end, as a grid
    // shows the newest rows): then m_listBase is the position of its first row.
    bool listCurrent() const;
    bool fullListCurrent() const { return listCurrent() && m_listBase == 0; }
    int listTotal() const { return m_listBase + static_cast<int>(m_rowids.size()); }
    bool listHolds(int pos) const { return listCurrent() && pos >= m_listBase && pos < listTotal(); }
    void ensureList(); // every position
    void buildList();
    void listTaken();
    void buildTail(); // the count, and the row ids of the last rows only
    void standOnFirst(); // first() without the list
    QString selectRowids(const QString& what) const; // SELECT what FROM the table WHERE the filter
    void bindFilter(sqlite3_stmt* s) const;          // its value, to a statement of selectRowids()
    int heldPosition(qint64 rowid) const;            // among the rows the list holds; -1 when not
    void moveTo(int pos);
    void loadRow() const;
    int fieldIndexOrThrow(const QString& name) const;
    QString orderBy(bool descending = false) const;
    QString whereFilter() const;
    int positionOf(qint64 rowid);
    bool seekWhere(const QStringList& fields, const QVariantList& values, bool keyOrder);
    const QVariant& raw(int idx) const;
    // The current value of a field read as a type: DbError when the stored value does not fit.
    template <typename T>
    T read(const QString& name, std::optional<T> (*convert)(FieldType, const QVariant&)) const;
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
    QVariant filterStored() const;
    bool readRow(sqlite3* h, qint64 rowid, QVector<QVariant>& row) const;
    qint64 writeBuffer(sqlite3* h, const QString& path);
    void finishPost(qint64 rowid);
    void forgetWindow();
    void setState(State s);
    sqlite3* handle() const;

    Connection* m_conn = nullptr;
    QString m_fileName;
    bool m_exclusive = false;
    QString m_password;
    std::shared_ptr<detail::FileHandle> m_fh;
    QString m_sqlName; // table name inside the file
    QVector<FieldDef> m_fields;
    QHash<QString, int> m_fieldIdx;      // lower-case name -> index
    QHash<QString, int> m_fieldExact;    // name as stored -> index
    QVector<QVector<QString>> m_indexes; // lower-case field lists of the file's indexes
    State m_state = State::Inactive;

    QString m_orderNames;
    QStringList m_orderFields;
    QString m_filterField;
    QVariant m_filterValue;
    bool m_filtered = false;

    std::vector<qint64> m_rowids;
    int m_listBase = 0;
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
    QVector<QVariant> m_original; // the row as the file held it when the edit began
    QVector<bool> m_edited;       // the fields set in this edit
    qint64 m_editRowid = 0;
    bool m_modified = false;

    qint64 m_pendingRowid = 0; // the row just written, placed in the order when next needed
    int m_controlsDisabled = 0;
    // One row, and a window of rows, by row id: prepared when first needed, kept while open.
    mutable sqlite3_stmt* m_rowStmt = nullptr;
    mutable sqlite3_stmt* m_winStmt = nullptr;
    sqlite3_stmt* rowStatement() const;
    sqlite3_stmt* windowStatement() const;
    sqlite3_stmt* m_insertStmt = nullptr; // the cursor's own INSERT, kept while open
    QHash<QByteArray, sqlite3_stmt*> m_seekStmts;
    struct NameSlot {
        const QChar* data = nullptr;
        int index = -1;
    };
    static constexpr int kNameCacheSize = 256;
    static constexpr int kWindow = 64;
    mutable std::vector<QVector<QVariant>> m_win;
    mutable std::vector<bool> m_winFilled;
    mutable int m_winStart = -1;
    mutable quint64 m_winStamp = 0;
    mutable quint64 m_winGeneration = 0;
    quint64 m_listStamp = 0;
    bool m_movingBack = false;
    mutable NameSlot m_nameCache[kNameCacheSize];

    // A cursor that holds its file exclusively keeps its list of rows when it closes, and takes
    // it up again when it opens in the same order and filter on the file unchanged: nobody could
    // write the file while it was held, and the stamp shows nobody wrote it since.
    struct KeptRows {
        FileStamp stamp;
        QString order, filter;
        std::vector<qint64> rowids;
        int base = 0;                // a list of the last rows only: the position of its first
        FileStamp writtenFrom;       // rowsWrittenWhileClosed()
        std::vector<qint64> written;
        // The rows read last, valid again when the file is found unchanged.
        std::vector<QVector<QVariant>> window;
        std::vector<bool> windowFilled;
        int windowStart = -1;
    };
    void placeRows(const std::vector<qint64>& rows);
    FileStamp m_openStamp;
    std::optional<KeptRows> m_kept;
    void keepRows();
    void takeKeptRows();
    QString filterKey() const { return m_filtered ? filter() : QString(); }
    bool m_rowidsAscending = false; // the active order is the row id order: positions found by halving
};

} // namespace db

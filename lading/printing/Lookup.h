// Keyed look-ups of the printing classes, each through a cursor of its own on the connection.
#pragma once

#include "platform/db/Db.h"

namespace printing::detail {

class Lookup {
public:
    // Opens a cursor on file in the order (by key field names, "ORNO").
    Lookup(db::Connection& conn, const QString& file, const QString& order) : m_table(&conn) {
        m_table.setTableName(file);
        m_table.setIndexFieldNames(order);
        m_table.open();
    }
    // Puts the cursor on the row whose key is key; an empty text names no row.
    bool find(const QVariant& key) {
        if (key.typeId() == QMetaType::QString && key.toString().isEmpty()) return false;
        return m_table.findKey({key});
    }
    const db::Table& row() const { return m_table; }
    QString text(const QString& field) const { return m_table.asString(field); }
    // A text field of the row whose key is key; empty when there is none.
    QString textOf(const QVariant& key, const QString& field) { return find(key) ? text(field) : QString(); }

private:
    db::Table m_table;
};

// Readies a staging cursor for its run, closed: on file (when it names none), on conn (when it
// has none), in stored order, to be opened exclusively.
inline void readyClosed(db::Table& staging, db::Connection& conn, const QString& file) {
    staging.close();
    if (staging.tableName().isEmpty()) staging.setTableName(file);
    if (!staging.connection()) staging.setConnection(&conn);
    staging.setIndexFieldNames(QString());
    staging.setExclusive(true);
}

// Readies a staging cursor for its run (readyClosed), opened exclusively and emptied.
inline void openEmptied(db::Table& staging, db::Connection& conn, const QString& file) {
    readyClosed(staging, conn, file);
    staging.open();
    staging.zap();
}

} // namespace printing::detail

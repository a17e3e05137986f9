// SQL over one table file with bound parameters; rows are read like a cursor.
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {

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

    void open();   // SELECT: reads the rows
    int execute(); // statement without rows; the number of rows changed
    void close();
    bool isOpen() const { return m_open; }

    bool eof() const { return m_pos >= m_rows.size(); }
    void first() { m_pos = 0; }
    void next() {
        if (m_pos < m_rows.size()) ++m_pos;
    }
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
    // The value of a result field in the current row, and the field's type.
    const QVariant& cell(const QString& name, FieldType* type = nullptr) const;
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

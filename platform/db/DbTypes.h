// What the data layer is described with: its error, field types, table definitions, exact
// currency amounts, SQL identifiers, and creating a table file.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <stdexcept>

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

// A table, field or index name as an SQL identifier: in double quotes, inner quotes doubled.
QString quoteIdentifier(const QString& name);

// Creates a table file (fails if it already exists). password: empty for none.
void createTableFile(const QString& path, const TableDef& def, const QString& password = QString());

} // namespace db

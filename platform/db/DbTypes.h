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
    enum class Kind {
        General,
        InUse,     // the file is locked by another program, window or user
        Damaged,   // the file is not a table file, or lacks a field of its definition
        Duplicate, // a number that must be unique is there already
        Changed,   // the record was changed by another user since the cursor read it
        Deleted,   // the record was deleted by another user since the cursor read it
    };

    explicit DbError(const QString& message, Kind kind = Kind::General, const QString& fileName = QString());
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }
    // The table file concerned ("Lading.ADT"); empty when there is none.
    QString fileName() const { return m_fileName; }

private:
    QString m_message;
    Kind m_kind;
    QString m_fileName;
};

enum class FieldType { Text, Memo, Boolean, Date, DateTime, SmallInt, Integer, Float, Currency, Picture };

struct FieldDef {
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // characters, for Text only
};

// An order: its index name and the fields of its key, as the program asks for it ("DELANO;DESUBNO").
// A unique order allows each key once (texts compared without trailing blanks).
struct OrderDef {
    QString indexName;
    QStringList fields;
    bool unique = false;
};

struct TableDef {
    QString fileName;  // "Carriers.adt"
    QString tableName; // "Carriers"
    QVector<FieldDef> fields;
    QVector<OrderDef> orders;
    bool indexPage512 = false;
    bool exclusive = false; // a staging table: opened exclusively, written without waiting for the disk
    bool password = false; // the file carries a table password check
};

// Text fields are fixed-width: a trailing blank is no part of the value. A text is stored cut to
// its width in characters (code points, never half of one) and without trailing blanks; text
// columns compare without trailing blanks (collation RTRIM), so "RIDGE " finds "RIDGE".
QString leftChars(const QString& text, int width); // the first `width` code points
QString fitText(const QString& text, int width);   // leftChars, then trailing blanks removed
int charCount(const QString& text);                // code points

// The field list a table file must have: every field of the definition with its type (and width).
// Raises DbError (Kind::Damaged) naming the file and the first field that is missing or of
// another type; fields the file has beyond the definition are allowed.
void checkFields(const TableDef& def, const QVector<FieldDef>& actual, const QString& fileName);

// A key that a unique order needs to find once at most, but that the file holds more than once.
struct DuplicateKey {
    QString fileName;   // "Carriers.adt"
    QString indexName;  // the order, "CANO"
    QStringList fields; // its fields
    QStringList values; // the key, one value per field
    int count = 0;      // records holding it
};

// Brings a table file made by an earlier version of the program up to its definition without
// losing a row or changing a row id: checks its fields (checkFields), makes its text columns
// compare without trailing blanks, and gives it the orders of the definition. A unique order
// whose key the file holds more than once becomes a plain order for now; those keys are returned
// (every time, until they are gone). Leaves a file that is up to date as it is, without writing.
// DbError: Kind::Damaged (not a table file, a field missing or of another type), Kind::InUse
// (another program holds the file).
QVector<DuplicateKey> upgradeTableFile(const QString& path, const TableDef& def, int busyMs = 1000);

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

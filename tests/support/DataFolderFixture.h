// A fresh data folder for a test, made as the program makes a new one, in a temporary directory,
// with a connection on it and helpers that write and read the rows of its table files.
#pragma once

#include "common/DataFolder.h"
#include "common/Schema.h"
#include "platform/db/Db.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <utility>

// A field of a row and the value to store in it: {"LaNo", QStringLiteral("B-1")}.
using Field = std::pair<const char*, QVariant>;
using Fields = QList<Field>;

class DataFolderFixture {
public:
    // dataFolder: the data folder's name inside the temporary directory; empty: the directory
    // itself.
    explicit DataFolderFixture(const QString& dataFolder = QString())
        : dataDir(dataFolder.isEmpty() ? dir.path() : dir.filePath(dataFolder)) {
        EXPECT_TRUE(dir.isValid());
        createDataFolder(dataDir);
        conn.setConnectPath(dataDir);
        conn.connect();
    }
    DataFolderFixture(const DataFolderFixture&) = delete;
    DataFolderFixture& operator=(const DataFolderFixture&) = delete;

    QTemporaryDir dir;
    QString dataDir;
    // Mutable: the reading helpers below are const and open their cursors on it.
    mutable db::Connection conn;

    // A path in the temporary directory.
    QString path(const QString& name) const { return dir.filePath(name); }

    // Binds a cursor to a table file (the Control table under its password) and to an index
    // order (none: stored order), and opens it.
    static void openCursor(db::Table& t, const QString& file, const char* order = nullptr) {
        t.setTableName(file);
        if (file == schema::kControlFile) t.setPassword(schema::controlTablePassword());
        if (order) t.setIndexFieldNames(QString::fromLatin1(order));
        t.open();
    }
    // An open cursor of its own on a table file, as another window would hold one.
    struct Cursor : db::Table {
        Cursor(db::Connection& connection, const QString& file, const char* order = nullptr)
            : db::Table(&connection) {
            openCursor(*this, file, order);
        }
    };

    // Fields every bill written by addBill gets after its number, before the call's own fields.
    Fields newBillFields;

    // Appends a row through a cursor of its own, as another window would have written it.
    void addRow(const QString& file, const Fields& fields) {
        Cursor t(conn, file);
        t.append();
        setFields(t, fields);
        t.post();
    }
    void addBill(const QString& laNo, const Fields& fields = {}) {
        addRow(schema::kLadingFile, Fields{{"LaNo", laNo}} + newBillFields + fields);
    }
    void addLine(const QString& laNo, int subNo, const Fields& fields = {}) {
        addRow(schema::kDetailFile, Fields{{"DeLaNo", laNo}, {"DeSubNo", subNo}} + fields);
    }
    // Changes the first row of a table file (the single row of Control, Defaults, Shipper).
    void setFirstRow(const QString& file, const Fields& fields) {
        Cursor t(conn, file);
        t.first();
        t.edit();
        setFields(t, fields);
        t.post();
    }

    // A field of the row whose keyField is key, as stored; "(none)" when there is no such row.
    QString fieldOf(const QString& file, const char* keyField, const QString& key, const char* field) const {
        Cursor t(conn, file);
        if (!t.locate(QString::fromLatin1(keyField), key)) return QStringLiteral("(none)");
        return t.asString(QString::fromLatin1(field));
    }
    QString billField(const QString& laNo, const char* field) const {
        return fieldOf(schema::kLadingFile, "LaNo", laNo, field);
    }
    // One field of every row of a file, in the given index order.
    QStringList column(const QString& file, const char* order, const char* field) const {
        Cursor t(conn, file, order);
        QStringList values;
        for (t.first(); !t.eof(); t.next())
            values << t.asString(QString::fromLatin1(field));
        return values;
    }

private:
    static void setFields(db::Table& t, const Fields& fields) {
        for (const auto& [name, value] : fields)
            t.setValue(QString::fromLatin1(name), value);
    }
};

// The same as a test fixture of its own.
class FreshDataFolderTest : public ::testing::Test, public DataFolderFixture {};

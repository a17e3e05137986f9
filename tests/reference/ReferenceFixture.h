// A fresh data folder with the main window's cursors on it, for the reference-data tests.
#pragma once

#include "QtPrinters.h"
#include "ScriptedDialogs.h"

#include "common/DataFolder.h"
#include "common/Schema.h"
#include "platform/db/Db.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <QList>

#include <utility>

using Field = std::pair<const char*, QVariant>;
using Fields = QList<Field>;

class DataFolderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    db::Connection conn;
    ScriptedDialogs dialogs;
    db::Table Lading{&conn};
    db::Table Lading2{&conn};

    DataFolderTest() {
        createDataFolder(dir.path());
        conn.setConnectPath(dir.path());
        conn.connect();
        openCursor(Lading, schema::kLadingFile, "LANO");
        openCursor(Lading2, schema::kLadingFile, "LANO");
    }

    static void openCursor(db::Table& t, const QString& file, const char* order = nullptr) {
        t.setTableName(file);
        if (order) t.setIndexFieldNames(QString::fromLatin1(order));
        t.open();
    }

    // Appends a record through a cursor of its own, as another window would have written it.
    void addRow(const QString& file, const Fields& fields) {
        db::Table t(&conn);
        openCursor(t, file);
        t.append();
        for (const Field& f : fields)
            t.setValue(QString::fromLatin1(f.first), f.second);
        t.post();
    }
    void addBill(const QString& laNo, const Fields& fields = {}) {
        addRow(schema::kLadingFile, Fields{{"LaNo", laNo}} + fields);
    }

    // A field of a row found by its key, read through a cursor of its own; "(none)" when missing.
    QString fieldOf(const QString& file, const char* keyField, const QString& key, const char* field) {
        db::Table t(&conn);
        openCursor(t, file);
        if (!t.locate(QString::fromLatin1(keyField), key)) return QStringLiteral("(none)");
        return t.asString(QString::fromLatin1(field));
    }
    QString billField(const QString& laNo, const char* field) {
        return fieldOf(schema::kLadingFile, "LaNo", laNo, field);
    }
    // Values of one field over all rows of a file, in key order.
    QStringList column(const QString& file, const char* order, const char* field) {
        db::Table t(&conn);
        openCursor(t, file, order);
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.asString(QString::fromLatin1(field));
        return out;
    }
};

// A fresh data folder with helpers to write parties, bills and lines, and to read the staging
// tables back, for the printing tests.
#pragma once

#include "QtPrinters.h"
#include "ScriptedDialogs.h"

#include "common/DataFolder.h"
#include "common/Schema.h"
#include "platform/db/Db.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <utility>

using Field = std::pair<const char*, QVariant>;
using Fields = QList<Field>;

// One staging row: field name -> stored value (null where empty).
using Row = QHash<QString, QVariant>;

class PrintingTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    db::Connection conn;
    ScriptedDialogs dialogs;

    PrintingTest() {
        createDataFolder(dir.path());
        conn.setConnectPath(dir.path());
        conn.connect();
    }

    void addRow(const QString& file, const Fields& fields) {
        db::Table t(&conn);
        t.setTableName(file);
        t.open();
        t.append();
        for (const Field& f : fields)
            t.setValue(QString::fromLatin1(f.first), f.second);
        t.post();
    }
    void addBill(const QString& laNo, const Fields& fields = {}) {
        addRow(schema::kLadingFile, Fields{{"LaNo", laNo}, {"LaShNo", 1}} + fields);
    }
    void addLine(const QString& laNo, int subNo, const Fields& fields = {}) {
        addRow(schema::kDetailFile, Fields{{"DeLaNo", laNo}, {"DeSubNo", subNo}} + fields);
    }
    // A party of Origins.ADT, Carriers.adt or Cons.adt; prefix "Or", "Ca" or "Co".
    void addParty(const QString& file, const char* prefix, const QString& no,
                  const QList<std::pair<const char*, QString>>& fields) {
        db::Table t(&conn);
        t.setTableName(file);
        t.open();
        t.append();
        t.setString(QString::fromLatin1(prefix) + QStringLiteral("No"), no);
        for (const auto& f : fields)
            t.setString(QString::fromLatin1(prefix) + QString::fromLatin1(f.first), f.second);
        t.post();
    }
    void setShipper(const Fields& fields) {
        db::Table t(&conn);
        t.setTableName(schema::kShipperFile);
        t.open();
        t.first();
        t.edit();
        for (const Field& f : fields)
            t.setValue(QString::fromLatin1(f.first), f.second);
        t.post();
    }

    // Every row of a staging table in stored order, read through a cursor of its own.
    QList<Row> rowsOf(const QString& file) {
        db::Table t(&conn);
        t.setTableName(file);
        t.open();
        QList<Row> rows;
        for (t.first(); !t.eof(); t.next()) {
            Row row;
            for (const db::FieldDef& f : t.fields())
                row.insert(f.name, t.isNull(f.name) ? QVariant() : t.value(f.name));
            rows << row;
        }
        return rows;
    }

    QString logosDir() const { return QDir(dir.path()).filePath(schema::kLogosFolder); }
    // A small bitmap of width w in the logos folder.
    void writeLogo(const QString& name, int w, const QColor& colour = Qt::red) {
        QImage image(w, 2, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QDir(logosDir()).filePath(name), "BMP"));
    }
    void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// A fresh data folder with helpers to write parties, bills and lines, and to read the staging
// tables back, for the printing tests.
#pragma once

#include "DataFolderFixture.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"

#include "common/Schema.h"
#include "platform/db/Db.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QList>
#include <QVariant>

#include <utility>

// One staging row: field name -> stored value (null where empty).
using Row = QHash<QString, QVariant>;

// Bills are written with shipper 1, the shipper of a new data folder.
class PrintingTest : public FreshDataFolderTest {
protected:
    ScriptedDialogs dialogs;

    PrintingTest() { newBillFields = {{"LaShNo", 1}}; }

    // A party of Origins.ADT, Carriers.adt or Cons.adt; prefix "Or", "Ca" or "Co".
    void addParty(const QString& file, const char* prefix, const QString& no,
                  const QList<std::pair<const char*, QString>>& fields) {
        Cursor t(conn, file);
        t.append();
        t.setString(QString::fromLatin1(prefix) + QStringLiteral("No"), no);
        for (const auto& f : fields)
            t.setString(QString::fromLatin1(prefix) + QString::fromLatin1(f.first), f.second);
        t.post();
    }

    // Every row of a staging table in stored order, read through a cursor of its own.
    QList<Row> rowsOf(const QString& file) {
        Cursor t(conn, file);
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

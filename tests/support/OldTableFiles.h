// Table files as an earlier version of the program made them: text columns compared exactly
// (trailing blanks count) and plain indexes only, no unique ones.
#pragma once

#include "platform/db/Db.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

// Creates the file (which must not exist yet) and runs `rows` on it (SQL, may be empty).
inline void createOldTableFile(const QString& path, const db::TableDef& def, const QString& rows = QString()) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    QStringList cols;
    for (const db::FieldDef& f : def.fields)
        cols << db::quoteIdentifier(f.name) + QLatin1Char(' ') + db::declaredType(f);
    QString sql =
        QStringLiteral("CREATE TABLE %1 (%2);").arg(db::quoteIdentifier(def.tableName), cols.join(QLatin1Char(',')));
    for (const db::OrderDef& o : def.orders) {
        QStringList keys;
        for (const QString& k : o.fields)
            keys << db::quoteIdentifier(k);
        sql += QStringLiteral("CREATE INDEX %1 ON %2 (%3);")
                   .arg(db::quoteIdentifier(o.indexName), db::quoteIdentifier(def.tableName), keys.join(QLatin1Char(',')));
    }
    sql += rows;
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
}

// The demo data folder: a complete small company whose bills the program's own logic made.
#include "ScriptedDialogs.h"

#include "common/Schema.h"
#include "lading/bills/BillSession.h"
#include "lading/bills/DemoData.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own temporary folder, filled with demo data in SetUp and opened through conn;
// members are built in declaration order, so tmp exists before folder takes a path inside it.
class DemoDataTest : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString folder = tmp.filePath(QStringLiteral("demo"));
    ScriptedDialogs dialogs;
    db::Connection conn;

    void SetUp() override {
        // Fills before connecting; filling a folder that already holds data throws db::DbError, as
        // the last test checks.
        bills::fillDemoData(folder);
        conn.setConnectPath(folder);
        conn.connect();
    }
    // Runs a query and returns every row as strings in fieldNames() order, so callers read columns
    // by position.
    QList<QStringList> rows(const QString& sql) {
        db::Query q(&conn);
        q.setSql(sql);
        q.open();
        QList<QStringList> out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString& name : q.fieldNames())
                row << q.asString(name);
            out << row;
        }
        return out;
    }
    // Reads the first column of the first row; value() gives an empty default when there are no
    // rows, so an empty result counts as 0.
    int count(const QString& sql) { return rows(sql).value(0).value(0).toInt(); }
};

} // namespace

TEST_F(DemoDataTest, TheCompanyHasItsPartiesAndParts) {
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(&ui::Dialogs::instance(), &dialogs); // the program's message boxes are back
    // Each comparison comes back as 1 when true, so the single expected row says shipper 1 has a
    // name, a remit name and a first remit address line.
    EXPECT_EQ(
        rows(QStringLiteral("SELECT ShNo, ShName <> '', ShRemName <> '', ShRemAddr1 <> '' FROM Shipper")),
        (QList<QStringList>{
            {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")}}));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Origins WHERE OrNo = 'Home'")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Carriers WHERE CaNo = 'Home'")), 1);
    // Counting the 'Home' entries checked above, at least three origins and three carriers exist.
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM Origins")), 3);
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM Carriers")), 3);
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM Cons")), 3);
    // Exactly one equipment part carries a hazardous-material mark.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Equip WHERE EqHazMat IS NOT NULL")), 1);

    // Every party has a telephone number and an e-mail address, on the reserved example domains.
    static const QRegularExpression reserved(
        QStringLiteral("^[^@\\s]+@([a-z0-9-]+\\.)*example\\.(com|net)$"));
    // Each tuple names a table, its column prefix and its e-mail column; the e-mail column is
    // passed whole, as each table spells it (CoEmail for consignees).
    for (const auto& [file, prefix, email] :
         {std::tuple{"Origins", "Or", "OrEMail"}, std::tuple{"Carriers", "Ca", "CaEMail"},
          std::tuple{"Cons", "Co", "CoEmail"}}) {
        // %2 fills both the number and the phone column, so for Origins this reads SELECT OrNo,
        // OrPhone, OrEMail FROM Origins.
        const auto parties = rows(QStringLiteral("SELECT %2No, %2Phone, %3 FROM %1")
                                      .arg(QLatin1String(file), QLatin1String(prefix), QLatin1String(email)));
        for (const QStringList& p : parties) {
            EXPECT_FALSE(p.at(1).isEmpty()) << p.at(0).toStdString();
            EXPECT_TRUE(reserved.match(p.at(2)).hasMatch()) << p.at(2).toStdString();
        }
    }
}

TEST_F(DemoDataTest, TheBillsFollowTheDefaultsAndShowEachKind) {
    const auto bills = rows(QStringLiteral("SELECT LaNo FROM Lading ORDER BY LaNo"));
    ASSERT_GE(bills.size(), 4);
    // Bills are numbered consecutively from the first: index 0 gives "BL-024101" because the
    // number is zero-padded to six digits.
    for (int i = 0; i < bills.size(); ++i)
        EXPECT_EQ(bills.at(i).at(0), QStringLiteral("BL-%1").arg(24101 + i, 6, 10, QLatin1Char('0')));
    // DefNo holds the number the next bill would get: with 4 bills, 24105.
    EXPECT_EQ(rows(QStringLiteral("SELECT DefNo FROM Defaults")).value(0).value(0),
              QString::number(24101 + bills.size()));

    // The inner query counts lines per bill and the outer takes the largest, so at least one bill
    // has 13 or more lines.
    EXPECT_GE(count(QStringLiteral("SELECT max(n) FROM (SELECT count(*) AS n FROM Detail GROUP BY DeLaNo)")),
              13);
    EXPECT_GE(count(QStringLiteral(
                  "SELECT count(*) FROM Lading WHERE LaCODEnabled = 1 AND LaCODAmt > 0 AND LaCODFee > 0")),
              1);
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM Lading WHERE LaThird = 1")), 1);
    // At least one bill is delivered to a consignee other than the one it names.
    EXPECT_GE(count(QStringLiteral(
                  "SELECT count(*) FROM Lading WHERE LaDestCoNo IS NOT NULL AND LaDestCoNo <> LaCoNo")),
              1);
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM Detail WHERE DeHazMat IS NOT NULL")), 1);
    // Every bill has lines numbered 1, 2, 3, ... and units on its part lines.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (SELECT DeLaNo FROM Detail GROUP BY DeLaNo "
                                   "HAVING min(DeSubNo) <> 1 OR max(DeSubNo) <> count(*))")),
              0);
    // Every bill has at least one line.
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT DeLaNo) FROM Detail")), bills.size());
    // Part lines, whose description starts with "Item #", all carry units.
    EXPECT_EQ(
        count(QStringLiteral("SELECT count(*) FROM Detail WHERE DeDesc LIKE 'Item #%' AND DeUnits IS NULL")),
        0);

    // The bill list names every bill's origin, consignee and carrier.
    bills::BillSession session(conn);
    // The session must start and open its list without error; its ladLU then holds one row per
    // bill.
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.list.open());
    db::Table& ladLU = session.ladLU;
    EXPECT_EQ(ladLU.recordCount(), bills.size());
    // Each list row names the origin, consignee, carrier and the consignee's city; a failure
    // prints the field's name.
    for (ladLU.first(); !ladLU.eof(); ladLU.next())
        for (const char* f : {"OrName", "CoName", "CaName", "CoCity"})
            EXPECT_FALSE(ladLU.asString(QString::fromLatin1(f)).isEmpty()) << f;
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(DemoDataTest, AFolderWithDataIsRefusedAndKept) {
    const int before = count(QStringLiteral("SELECT count(*) FROM Lading"));
    // The connection is closed while the folder is filled again and reopened afterwards to count
    // the bills.
    conn.disconnect();
    try {
        bills::fillDemoData(folder);
        // Reached only if filling did not throw.
        ADD_FAILURE() << "a folder with data was filled again";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("already holds data"))) << e.message().toStdString();
    }
    conn.connect();
    // The refused fill left the bills as they were.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM Lading")), before);
}

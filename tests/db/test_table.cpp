// The table engine: cursors, orders, seeks, edits, queries and transactions on real files.
#include "platform/db/Db.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace db;

namespace {

// Builds a Parts definition with one field of each FieldType, so the round-trip tests reach every
// type. Only the Text fields use a width, and PaNo's width of 10 is what cuts the 13-character
// value in the round-trip test.
TableDef partsDef() {
    TableDef d;
    d.fileName = QStringLiteral("Parts.adt");
    d.tableName = QStringLiteral("Parts");
    d.fields = {{QStringLiteral("PaNo"), FieldType::Text, 10},   {QStringLiteral("PaName"), FieldType::Text, 20},
                {QStringLiteral("PaQty"), FieldType::SmallInt, 0}, {QStringLiteral("PaCount"), FieldType::Integer, 0},
                {QStringLiteral("PaWeight"), FieldType::Float, 0}, {QStringLiteral("PaFee"), FieldType::Currency, 0},
                {QStringLiteral("PaHaz"), FieldType::Boolean, 0},  {QStringLiteral("PaDate"), FieldType::Date, 0},
                {QStringLiteral("PaStamp"), FieldType::DateTime, 0}, {QStringLiteral("PaNotes"), FieldType::Memo, 0},
                {QStringLiteral("PaLogo"), FieldType::Picture, 0}};
    // Order names are upper case while field names are mixed case. PANAME sorts on PaName and then
    // PaQty, so rows with the same name come out by quantity; the seek tests depend on this
    // tie-break.
    d.orders = {{QStringLiteral("PANO"), {QStringLiteral("PaNo")}},
                {QStringLiteral("PANAME"), {QStringLiteral("PaName"), QStringLiteral("PaQty")}}};
    return d;
}

// A second file, used by the transaction test to show one change spanning two files. Its extension
// is upper case and it is always opened by that exact name.
TableDef linesDef() {
    TableDef d;
    d.fileName = QStringLiteral("Lines.ADT");
    d.tableName = QStringLiteral("Lines");
    d.fields = {{QStringLiteral("LiPaNo"), FieldType::Text, 10}, {QStringLiteral("LiSub"), FieldType::SmallInt, 0}};
    d.orders = {{QStringLiteral("LIPANO"), {QStringLiteral("LiPaNo"), QStringLiteral("LiSub")}}};
    return d;
}

// Each test gets a fresh temporary folder holding empty Parts.adt and Lines.ADT, with conn already
// connected to it. Tables made in a test take conn unless they need a second connection.
class DbTest : public ::testing::Test {
protected:
    // Asserting on dir first stops files from being created in a folder that does not exist. Both
    // files are written before connect, so any Table opened on conn finds them.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        createTableFile(dir.filePath(QStringLiteral("Parts.adt")), partsDef());
        createTableFile(dir.filePath(QStringLiteral("Lines.ADT")), linesDef());
        conn.setConnectPath(dir.path());
        conn.connect();
    }

    // Sets only PaNo, PaName and PaQty, so every other field of the row stays null. After post the
    // cursor stands on the written row, and later tests read from it directly.
    void addPart(Table& t, const QString& no, const QString& name, int qty) {
        t.append();
        t.setString(QStringLiteral("PaNo"), no);
        t.setString(QStringLiteral("PaName"), name);
        t.setInteger(QStringLiteral("PaQty"), qty);
        t.post();
    }

    // Moves the cursor and leaves it past the end with eof set, so callers must reposition before
    // reading a row. Because first() is a move, a pending edit is saved by it.
    QStringList walk(Table& t, const QString& field = QStringLiteral("PaNo")) {
        QStringList out;
        for (t.first(); !t.eof(); t.next()) out << t.asString(field);
        return out;
    }

    // Members are destroyed in reverse order of declaration, so conn is destroyed before dir
    // removes the folder.
    QTemporaryDir dir;
    Connection conn;
};

// Turns a DbError into its message so tests can search it for words. Other exception types pass
// through. When f does not throw, the "no error" result makes each find give npos, and the check
// fails.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e.message().toStdString();
    }
    return "no error";
}

} // namespace

// The path of a folder that does not exist and the path of an ordinary file must both be refused.
// In the second case the message must say "is a file", and the connection must stay unconnected.
TEST_F(DbTest, ConnectRefusesMissingFolderAndPlainFile) {
    Connection c;
    c.setConnectPath(dir.filePath(QStringLiteral("nowhere")));
    EXPECT_THROW(c.connect(), DbError);
    // The file is left empty; all that matters is that the path exists and is not a folder.
    QFile f(dir.filePath(QStringLiteral("afile")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    c.setConnectPath(f.fileName());
    EXPECT_NE(errorOf([&] { c.connect(); }).find("is a file"), std::string::npos);
    EXPECT_FALSE(c.isConnected());
}

// 4096 bytes of 'x' give a file with the table extension but no table layout. Opening it must fail
// with an error that names the file.
TEST_F(DbTest, DamagedOrMissingFilesAndFieldsGiveClearErrors) {
    QFile junk(dir.filePath(QStringLiteral("Junk.adt")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    Table t(&conn);
    t.setTableName(QStringLiteral("Junk.adt"));
    EXPECT_NE(errorOf([&] { t.open(); }).find("Junk.adt"), std::string::npos);
    EXPECT_FALSE(t.isOpen());

    // The same Table is reused after a failed open, which shows that a failure leaves it closed
    // and able to try another name.
    t.setTableName(QStringLiteral("Absent.adt"));
    EXPECT_NE(errorOf([&] { t.open(); }).find("cannot be found"), std::string::npos);

    t.setTableName(QStringLiteral("Parts.adt"));
    t.open();
    // An unknown field name must be reported together with the file it was looked up in.
    const std::string e = errorOf([&] { t.asString(QStringLiteral("NoSuchField")); });
    EXPECT_NE(e.find("NoSuchField"), std::string::npos);
    EXPECT_NE(e.find("Parts.adt"), std::string::npos);
}

TEST_F(DbTest, OrdersNavigateAndMissingOrderIsRefused) {
    Table t(&conn);
    t.setTableName(QStringLiteral("Parts.adt"));
    t.open();
    // A freshly opened empty table has no rows and is already at eof.
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_TRUE(t.eof());
    // Rows are written out of key order, so the stored order C, A, B differs from both defined
    // orders.
    addPart(t, QStringLiteral("C"), QStringLiteral("alpha"), 2);
    addPart(t, QStringLiteral("A"), QStringLiteral("alpha"), 1);
    addPart(t, QStringLiteral("B"), QStringLiteral("beta"), 0);

    // With no order set, rows come back in the order they were written.
    EXPECT_EQ(walk(t), (QStringList{"C", "A", "B"})); // stored order
    t.setIndexFieldNames(QStringLiteral("PANO"));     // names compare without case
    EXPECT_EQ(walk(t), (QStringList{"A", "B", "C"}));
    // A semicolon list matching the PANAME fields. Names alpha, alpha, beta with quantities 2, 1,
    // 0 give A (alpha 1), C (alpha 2), then B (beta).
    t.setIndexFieldNames(QStringLiteral("PaName;PaQty"));
    EXPECT_EQ(walk(t), (QStringList{"A", "C", "B"}));

    // No order covers PaWeight, so the exact message is expected. The second cursor u shows that
    // the same check also runs at open when the order was set while the table was closed.
    EXPECT_EQ(errorOf([&] { t.setIndexFieldNames(QStringLiteral("PaWeight")); }),
              "Not a valid index field name: PaWeight");
    Table u(&conn);
    u.setTableName(QStringLiteral("Parts.adt"));
    u.setIndexFieldNames(QStringLiteral("PaNotes"));
    EXPECT_EQ(errorOf([&] { u.open(); }), "Not a valid index field name: PaNotes");

    // A field list and an order name are both accepted: "PaNo" picks the same order as "PANO".
    t.setIndexFieldNames(QStringLiteral("PaNo"));
    // last stands on the final row of the current order, here C.
    t.last();
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "C");
    t.prior();
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "B");
    // The first prior reaches A. The second tries to go before the first row, which sets bof and
    // leaves the cursor on A.
    t.prior();
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "A");
    EXPECT_EQ(t.recordCount(), 3);
}

TEST_F(DbTest, FieldTypesRoundTripAndRefuseBadValues) {
    Table t(&conn);
    t.setTableName(QStringLiteral("Parts.adt"));
    t.open();
    t.append();
    // 13 characters go into a Text field of width 10. They are kept as the first ten with no
    // error, as r reads back below.
    t.setString(QStringLiteral("PaNo"), QStringLiteral("0123456789ABC")); // cut to 10
    // -32768 is the smallest 16-bit value and 2147483647 the largest 32-bit one; both are
    // accepted. One step past each (32768 and 2147483648) is refused below, with an error naming
    // the field or the file.
    t.setInteger(QStringLiteral("PaQty"), -32768);
    t.setInteger(QStringLiteral("PaCount"), 2147483647);
    t.setFloat(QStringLiteral("PaWeight"), 1234.5);
    // Currency text may carry a dollar sign and a thousands comma. It is held in units: 1234.56
    // reads back as 12345600, that is 10000 units per currency unit, and shows as "1234.56".
    t.setString(QStringLiteral("PaFee"), QStringLiteral("$1,234.56"));
    t.setString(QStringLiteral("PaHaz"), QStringLiteral("True"));
    // Date text is month/day/year; 2024 is a leap year, so 02/29 is valid.
    t.setString(QStringLiteral("PaDate"), QStringLiteral("02/29/2024"));
    // The time keeps its milliseconds: 250 ms is expected back exactly.
    t.setDateTime(QStringLiteral("PaStamp"), QDateTime(QDate(2026, 12, 1), QTime(13, 45, 7, 250)));
    t.setString(QStringLiteral("PaNotes"), QStringLiteral("line 1\nline 2"));
    // The length is given explicitly so the leading zero byte is kept; QByteArray built from a
    // bare char pointer would stop at it.
    t.setBlob(QStringLiteral("PaLogo"), QByteArray("\x00\x01BM", 4));
    EXPECT_TRUE(t.modified());

    EXPECT_NE(errorOf([&] { t.setInteger(QStringLiteral("PaQty"), 32768); }).find("PaQty"), std::string::npos);
    EXPECT_NE(errorOf([&] { t.setInteger(QStringLiteral("PaCount"), 2147483648LL); }).find("Parts.adt"),
              std::string::npos);
    // Each refused value throws, and the earlier good value stays: r later reads 02/29/2024 and
    // True, and post still succeeds.
    EXPECT_THROW(t.setString(QStringLiteral("PaDate"), QStringLiteral("13/45/2020")), DbError);
    EXPECT_THROW(t.setString(QStringLiteral("PaHaz"), QStringLiteral("maybe")), DbError);
    EXPECT_THROW(t.setString(QStringLiteral("PaFee"), QStringLiteral("12.3.4")), DbError);
    t.post();
    EXPECT_FALSE(t.modified());

    // A second cursor on the same connection opens on the first row and reads what t posted.
    Table r(&conn);
    r.setTableName(QStringLiteral("Parts.adt"));
    r.open();
    EXPECT_EQ(r.asString(QStringLiteral("PaNo")), "0123456789");
    EXPECT_EQ(r.asInteger(QStringLiteral("PaQty")), -32768);
    EXPECT_EQ(r.asInteger(QStringLiteral("PaCount")), 2147483647);
    EXPECT_DOUBLE_EQ(r.asFloat(QStringLiteral("PaWeight")), 1234.5);
    EXPECT_EQ(r.asCurrencyUnits(QStringLiteral("PaFee")), 12345600);
    EXPECT_EQ(r.asString(QStringLiteral("PaFee")), "1234.56");
    EXPECT_TRUE(r.asBoolean(QStringLiteral("PaHaz")));
    EXPECT_EQ(r.asString(QStringLiteral("PaHaz")), "True");
    EXPECT_EQ(r.asDate(QStringLiteral("PaDate")), QDate(2024, 2, 29));
    EXPECT_EQ(r.asString(QStringLiteral("PaDate")), "02/29/2024");
    EXPECT_EQ(r.asDateTime(QStringLiteral("PaStamp")), QDateTime(QDate(2026, 12, 1), QTime(13, 45, 7, 250)));
    EXPECT_EQ(r.asString(QStringLiteral("PaNotes")), "line 1\nline 2");
    EXPECT_EQ(r.asBlob(QStringLiteral("PaLogo")), QByteArray("\x00\x01BM", 4));
    // PaName was never set on this row, so it reads as null.
    EXPECT_TRUE(r.isNull(QStringLiteral("PaName")));

    // Cents added one at a time stay exact.
    r.edit();
    // At 10000 units per currency unit, each cent is 100 units, so 1000 of them sum to exactly
    // 100000 units and show as "10.00". The sum stays in whole units rather than adding 0.01 as
    // doubles.
    qint64 sum = 0;
    for (int i = 0; i < 1000; ++i) sum += currencyFromDouble(0.01);
    r.setCurrencyUnits(QStringLiteral("PaFee"), sum);
    r.post();
    EXPECT_EQ(r.asString(QStringLiteral("PaFee")), "10.00");
    // asFloat on a Currency field gives the amount, not the raw units.
    EXPECT_DOUBLE_EQ(r.asFloat(QStringLiteral("PaFee")), 10.0);
}

TEST_F(DbTest, EditCancelDeleteAndPostPosition) {
    Table t(&conn);
    t.setTableName(QStringLiteral("Parts.adt"));
    t.setIndexFieldNames(QStringLiteral("PaNo"));
    t.open();
    // The order is set before open, so the rows stand sorted as they are added. BB then falls
    // between B and C: A, B, BB, C, D puts it at recNo 3, counting from 1.
    for (const char* no : {"A", "B", "C", "D"}) addPart(t, QString::fromLatin1(no), QStringLiteral("x"), 1);

    // After a post the cursor stands on the written row in its order position.
    addPart(t, QStringLiteral("BB"), QStringLiteral("new"), 5);
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "BB");
    EXPECT_EQ(t.recNo(), 3);

    t.edit();
    t.setString(QStringLiteral("PaName"), QStringLiteral("changed"));
    EXPECT_EQ(t.asString(QStringLiteral("PaName")), "changed");
    // cancel drops the unposted change, so the name reads "new" again and nothing is left
    // modified.
    t.cancel();
    EXPECT_EQ(t.asString(QStringLiteral("PaName")), "new");
    EXPECT_FALSE(t.modified());

    // Renumbering moves the row to its new place.
    t.edit();
    // Z sorts after A, B, C and D, so the renamed row moves to position 5 of 5.
    t.setString(QStringLiteral("PaNo"), QStringLiteral("Z"));
    t.post();
    EXPECT_EQ(t.recNo(), 5);

    // findKey searches the current order's key, here PaNo, and moves the cursor to B.
    ASSERT_TRUE(t.findKey({QStringLiteral("B")}));
    t.deleteRecord();
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "C"); // the following row
    EXPECT_EQ(walk(t), (QStringList{"A", "C", "D", "Z"}));
    // No row follows the last one, Z, so after deleting it the cursor falls back to the row
    // before, D.
    t.last();
    t.deleteRecord();
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "D");
    // Setting a field outside edit or append throws.
    EXPECT_THROW(t.setString(QStringLiteral("PaName"), QStringLiteral("x")), DbError); // not editing

    // Moving away with unsaved changes saves them.
    t.first();
    t.edit();
    t.setString(QStringLiteral("PaName"), QStringLiteral("kept"));
    // next while editing saves the edit; first then reads "kept" back from the file.
    t.next();
    t.first();
    EXPECT_EQ(t.asString(QStringLiteral("PaName")), "kept");
}

TEST_F(DbTest, SeekLocateFilterAndBookmarks) {
    Table t(&conn);
    t.setTableName(QStringLiteral("Parts.adt"));
    // Rows are added as 1 Bolt/3, 2 bolt/1, 3 Bolt/1 and 4 with an empty name and 0. With one
    // value given on a two-field order, findKey matches on PaName alone and takes the first match
    // in key order: Bolt/1, which is row 3.
    t.setIndexFieldNames(QStringLiteral("PaName;PaQty"));
    t.open();
    addPart(t, QStringLiteral("1"), QStringLiteral("Bolt"), 3);
    addPart(t, QStringLiteral("2"), QStringLiteral("bolt"), 1);
    addPart(t, QStringLiteral("3"), QStringLiteral("Bolt"), 1);
    addPart(t, QStringLiteral("4"), QString(), 0);

    EXPECT_TRUE(t.findKey({QStringLiteral("Bolt")}));
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "3"); // first in key order
    EXPECT_TRUE(t.findKey({QStringLiteral("Bolt"), 3}));
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "1");
    // findKey compares case-sensitively, so BOLT matches nothing and the cursor stays on row 1.
    EXPECT_FALSE(t.findKey({QStringLiteral("BOLT")}));
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "1"); // unchanged when not found

    // Locate is exact and case-sensitive, on one or two fields.
    EXPECT_TRUE(t.locate(QStringLiteral("PaName"), QStringLiteral("bolt")));
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "2");
    // locate needs the whole value; "Bol" is only a prefix and finds nothing.
    EXPECT_FALSE(t.locate(QStringLiteral("PaName"), QStringLiteral("Bol")));
    EXPECT_TRUE(t.locate(QStringLiteral("PaName"), QStringLiteral("Bolt"), QStringLiteral("PaNo"), QStringLiteral("1")));
    EXPECT_EQ(t.asInteger(QStringLiteral("PaQty")), 3);
    // With two fields, both must match: no row has name bolt together with PaNo 1.
    EXPECT_FALSE(t.locate(QStringLiteral("PaName"), QStringLiteral("bolt"), QStringLiteral("PaNo"), QStringLiteral("1")));
    EXPECT_TRUE(t.locate(QStringLiteral("PaName"), QString())); // empty finds the empty field
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "4");

    // The bookmark is taken on row 4 before any filter is set; it is tried again under the filter
    // below.
    const Bookmark b = t.bookmark();
    const int here = t.recNo();
    // rowAt takes a position counted from 0 in the current order, while recNo counts from 1. The
    // returned vector is indexed by fieldIndex, and a position past the end gives an empty vector.
    const QVector<QVariant> second = t.rowAt(1); // order PaName;PaQty: "", "Bolt" 1, ...
    EXPECT_EQ(second.at(t.fieldIndex(QStringLiteral("PaNo"))).toString(), "3");
    EXPECT_EQ(t.recNo(), here); // reading a row elsewhere does not move the cursor
    EXPECT_TRUE(t.rowAt(99).isEmpty());
    t.first();
    EXPECT_TRUE(t.gotoBookmark(b));
    EXPECT_EQ(t.asString(QStringLiteral("PaNo")), "4");

    // The filter text quotes the value in double quotes and compares case-sensitively. Only the
    // two Bolt rows pass, walked in key order as 3 (qty 1) then 1 (qty 3), and recordCount counts
    // only them.
    t.setFilter(QStringLiteral("PaName = \"Bolt\""));
    t.setFiltered(true);
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(walk(t), (QStringList{"3", "1"}));
    EXPECT_FALSE(t.locate(QStringLiteral("PaNo"), QStringLiteral("2"))); // hidden by the filter
    // A bookmark to a row the filter hides cannot be reached.
    EXPECT_FALSE(t.gotoBookmark(b));
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 4);
    // setFilter is expected to throw for this expression.
    EXPECT_THROW(t.setFilter(QStringLiteral("PaName LIKE 'B%'")), DbError);
}

TEST_F(DbTest, ZapOpenOrClosedAndObserversSeeOtherCursorsWork) {
    Table a(&conn), b(&conn);
    a.setTableName(QStringLiteral("Parts.adt"));
    b.setTableName(QStringLiteral("Parts.adt"));
    a.open();
    b.open();
    // The spy listens on b while the rows are posted through a. b must signal at least once for
    // each of the two rows and count both.
    QSignalSpy rows(&b, &Table::rowChanged);
    addPart(a, QStringLiteral("1"), QStringLiteral("x"), 1);
    addPart(a, QStringLiteral("2"), QStringLiteral("y"), 1);
    EXPECT_GE(rows.count(), 2);
    EXPECT_EQ(b.recordCount(), 2);

    // A zap through one cursor empties the file, so the other open cursor on it also counts 0.
    b.zap();
    EXPECT_EQ(b.recordCount(), 0);
    EXPECT_EQ(a.recordCount(), 0);

    addPart(a, QStringLiteral("3"), QStringLiteral("z"), 1);
    a.close();
    b.close();
    // zap also works on a closed table: the row 3 added before closing is gone when the table is
    // reopened.
    a.zap(); // closed
    a.open();
    EXPECT_EQ(a.recordCount(), 0);
}

TEST_F(DbTest, ExclusiveOpenIsHeldAgainstOthers) {
    Table ex(&conn);
    ex.setTableName(QStringLiteral("Parts.adt"));
    // exclusive is set before open.
    ex.setExclusive(true);
    ex.open();
    addPart(ex, QStringLiteral("1"), QStringLiteral("x"), 1);

    Table same(&conn);
    same.setTableName(QStringLiteral("Parts.adt"));
    // While the file is held exclusively, a second cursor is refused even on the same connection.
    EXPECT_THROW(same.open(), DbError);

    Connection other;
    other.setConnectPath(dir.path());
    // The 50 ms busy timeout keeps the wait short before the open on the other connection fails
    // with "in use".
    other.setBusyTimeoutMs(50);
    other.connect();
    Table t(&other);
    t.setTableName(QStringLiteral("Parts.adt"));
    EXPECT_NE(errorOf([&] { t.open(); }).find("in use"), std::string::npos);

    // Once the exclusive cursor closes, the other connection opens and sees the one row written.
    ex.close();
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
    // And the other way round: a second exclusive open while a shared cursor is open elsewhere
    // succeeds only once that cursor has nothing pending; here a shared cursor is open in the same connection.
    Table ex2(&other);
    ex2.setTableName(QStringLiteral("Parts.adt"));
    ex2.setExclusive(true);
    EXPECT_THROW(ex2.open(), DbError);
}

TEST_F(DbTest, WriteBatchReachesTheFileWholeOrNotAtAll) {
    Connection other;
    other.setConnectPath(dir.path());
    other.connect();
    // Counts through a separate connection with SQL, so it sees only what has reached the file.
    // The SQL names the table Parts rather than the file name.
    const auto countElsewhere = [&] {
        Query q(&other);
        q.add(QStringLiteral("SELECT count(*) AS n FROM Parts"));
        q.open();
        return q.asInteger(QStringLiteral("n"));
    };
    // The same scenario runs first on a shared cursor and then on an exclusive one; SCOPED_TRACE
    // labels which round failed.
    for (const bool exclusive : {false, true}) {
        SCOPED_TRACE(exclusive ? "exclusive" : "shared");
        Table t(&conn);
        t.setTableName(QStringLiteral("Parts.adt"));
        t.setIndexFieldNames(QStringLiteral("PaNo"));
        t.setExclusive(exclusive);
        t.open();
        // Starts each round empty; the shared round leaves rows 1, 2 and 5 in the file.
        t.zap();
        {
            // Inside the batch the cursor already sees its own rows in key order: "1" comes before
            // "2" although it was added second.
            Table::WriteBatch batch(t);
            addPart(t, QStringLiteral("2"), QStringLiteral("b"), 1);
            addPart(t, QStringLiteral("1"), QStringLiteral("a"), 1);
            EXPECT_EQ(walk(t), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
            // commit is called before the block ends and the batch object is destroyed.
            batch.commit();
        }
        EXPECT_EQ(t.recordCount(), 2);
        // The other connection is asked only in the shared round, while t is still open.
        if (!exclusive) {
            EXPECT_EQ(countElsewhere(), 2);
        }

        // An error half-way: none of the batch stays, and the cursor shows the file as it is.
        EXPECT_THROW(
            {
                Table::WriteBatch batch(t);
                t.zap();
                addPart(t, QStringLiteral("3"), QStringLiteral("c"), 1);
                t.append();
                t.setString(QStringLiteral("PaNo"), QStringLiteral("4"));
                if (exclusive) {
                    // Drops the pending append of "4" before closing, so close has nothing to
                    // save.
                    t.cancel();
                    t.close(); // keeps its rows as the batch left them, until the batch is undone
                }
                throw DbError(QStringLiteral("stopped"));
            },
            DbError);
        // In the exclusive round t was closed inside the batch, so the other connection is asked
        // first and then t is reopened.
        if (exclusive) {
            EXPECT_EQ(countElsewhere(), 2); // the file is let go once the batch is undone
            t.open();
        }
        // The pending append of "4" from the shared round is gone: the cursor is back in Browse,
        // with no insert left open.
        EXPECT_EQ(t.state(), Table::State::Browse);
        EXPECT_EQ(walk(t), (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
        // After the undone batch, plain posts still work without opening a new batch.
        addPart(t, QStringLiteral("5"), QStringLiteral("e"), 1); // writes again without a batch
        t.close();
        // Closing and reopening rereads from the file, so 5 is shown as really written, not only
        // held by the cursor.
        t.open();
        EXPECT_EQ(walk(t), (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}));
        t.close();
        EXPECT_EQ(countElsewhere(), 3);
    }
}

TEST_F(DbTest, TablePasswordIsRequired) {
    TableDef d;
    d.fileName = QStringLiteral("Secret.adt");
    d.tableName = QStringLiteral("Secret");
    d.fields = {{QStringLiteral("Ver"), FieldType::Float, 0}};
    d.password = true;
    // The password is given when the file is made. Opening without one must fail with a message
    // about the password, and a wrong one must fail too.
    createTableFile(dir.filePath(d.fileName), d, QStringLiteral("letmein"));
    Table t(&conn);
    t.setTableName(d.fileName);
    EXPECT_NE(errorOf([&] { t.open(); }).find("password"), std::string::npos);
    t.setPassword(QStringLiteral("wrong"));
    EXPECT_THROW(t.open(), DbError);
    t.setPassword(QStringLiteral("letmein"));
    t.open();
    EXPECT_TRUE(t.isOpen());
}

TEST_F(DbTest, QueriesBindParametersAndCopyResults) {
    Table t(&conn);
    t.setTableName(QStringLiteral("Parts.adt"));
    t.open();
    // The first name carries a quote, used below to show that a bound value is not read as SQL.
    // The date is set on row 1, the first in stored order.
    addPart(t, QStringLiteral("1"), QStringLiteral("O'Brien"), 1);
    addPart(t, QStringLiteral("2"), QStringLiteral("Smith"), 2);
    addPart(t, QStringLiteral("3"), QStringLiteral("Smith"), 3);
    t.first();
    t.edit();
    t.setDate(QStringLiteral("PaDate"), QDate(2026, 1, 15));
    t.post();

    Query q(&conn);
    // add appends text, so the two lines form one statement. DISTINCT folds the two Smith rows,
    // and DESC puts Smith before O'Brien.
    q.add(QStringLiteral("SELECT DISTINCT PaName FROM Parts"));
    q.add(QStringLiteral("ORDER BY PaName DESC"));
    q.open();
    QStringList names;
    for (q.first(); !q.eof(); q.next()) names << q.asString(QStringLiteral("PaName"));
    EXPECT_EQ(names, (QStringList{"Smith", "O'Brien"}));

    // A quote in a value is data, not SQL.
    q.clear();
    // FROM may name the file in double quotes or use the table's name, as the next query does. The
    // parameter is bound by name without its colon.
    q.add(QStringLiteral("SELECT PaNo, PaDate FROM \"Parts.adt\" WHERE PaName = :Name"));
    q.bind(QStringLiteral("Name"), QStringLiteral("O'Brien"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.asString(QStringLiteral("PaNo")), "1");
    EXPECT_EQ(q.asDate(QStringLiteral("PaDate")), QDate(2026, 1, 15));

    q.clear();
    q.add(QStringLiteral("SELECT PaNo FROM Parts WHERE PaDate = :D"));
    // Binding with the colon included is accepted too.
    q.bind(QStringLiteral(":D"), QDate(2026, 1, 15));
    q.open();
    EXPECT_EQ(q.recordCount(), 1);

    q.clear();
    q.add(QStringLiteral("SELECT * FROM Parts WHERE PaName = 'Smith' ORDER BY PaNo"));
    q.open();
    // Writes the result set to a new table file. The test expects the PaNo order and the Currency
    // field type to come with it.
    q.copyToTableFile(dir.filePath(QStringLiteral("Copy.adt")));
    Table c(&conn);
    c.setTableName(QStringLiteral("Copy.adt"));
    c.setIndexFieldNames(QStringLiteral("PaNo")); // the orders came along
    c.open();
    EXPECT_EQ(walk(c), (QStringList{"2", "3"}));
    EXPECT_EQ(c.fieldDef(QStringLiteral("PaFee")).type, FieldType::Currency);

    q.clear();
    q.add(QStringLiteral("DELETE FROM Parts WHERE PaName = :Name"));
    q.bind(QStringLiteral("Name"), QStringLiteral("Smith"));
    // execute returns the number of rows changed, here the two Smith rows, and the open cursor t
    // then counts what is left.
    EXPECT_EQ(q.execute(), 2);
    EXPECT_EQ(t.recordCount(), 1); // the open cursor sees it

    q.clear();
    // Two statements in one execute are refused, and nothing from either runs: t still counts 1.
    q.add(QStringLiteral("DELETE FROM Parts; DROP TABLE Parts"));
    EXPECT_THROW(q.execute(), DbError);
    EXPECT_EQ(t.recordCount(), 1);
}

// A query reads a field's text as a cursor does, whatever the field's type.
TEST_F(DbTest, QueryAndCursorGiveTheSameTextOfEveryFieldType) {
    Table t(&conn);
    t.setTableName(QStringLiteral("Parts.adt"));
    t.open();
    // Every field is set except PaName and PaNotes, so the loop also compares the text of null
    // fields.
    t.append();
    t.setString(QStringLiteral("PaNo"), QStringLiteral("7"));
    t.setInteger(QStringLiteral("PaQty"), -12);
    t.setInteger(QStringLiteral("PaCount"), 40000);
    t.setFloat(QStringLiteral("PaWeight"), 0.1);
    t.setString(QStringLiteral("PaFee"), QStringLiteral("-0.5"));
    t.setBoolean(QStringLiteral("PaHaz"), false);
    t.setDate(QStringLiteral("PaDate"), QDate(2024, 3, 5));
    t.setDateTime(QStringLiteral("PaStamp"), QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9)));
    t.setBlob(QStringLiteral("PaLogo"), QByteArray("BM", 2));
    t.post();

    Query q(&conn);
    q.add(QStringLiteral("SELECT * FROM Parts"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    for (const FieldDef& f : t.fields()) {
        SCOPED_TRACE(f.name.toStdString());
        EXPECT_EQ(q.asString(f.name), t.asString(f.name));
    }
    // The query shows a date-time as month/day/year and hours:minutes:seconds, currency with two
    // decimals, and a Boolean as False.
    EXPECT_EQ(q.asString(QStringLiteral("PaStamp")), "03/05/2024 14:05:09");
    EXPECT_EQ(q.asString(QStringLiteral("PaFee")), "-0.50");
    EXPECT_EQ(q.asString(QStringLiteral("PaHaz")), "False");
    EXPECT_EQ(q.asString(QStringLiteral("PaName")), ""); // empty
}

// Names are quoted for SQL with their quotes doubled: a quote in a table, field or index name
// is part of the name.
TEST_F(DbTest, NamesWithQuotesAreIdentifiers) {
    // An identifier is wrapped in double quotes with each inner quote doubled: Pa"No becomes
    // "Pa""No".
    EXPECT_EQ(quoteIdentifier(QStringLiteral("Pa\"No")), QStringLiteral("\"Pa\"\"No\""));
    TableDef d;
    d.fileName = QStringLiteral("Odd.adt");
    d.tableName = QStringLiteral("Odd\" Table");
    // The table, field and order names all contain quotes, and the field name also has a space.
    d.fields = {{QStringLiteral("Say \"Hi\""), FieldType::Text, 10}, {QStringLiteral("N"), FieldType::Integer, 0}};
    d.orders = {{QStringLiteral("BY\"SAY"), {QStringLiteral("Say \"Hi\"")}}};
    createTableFile(dir.filePath(d.fileName), d);

    Table t(&conn);
    t.setTableName(d.fileName);
    t.setIndexFieldNames(QStringLiteral("Say \"Hi\""));
    t.open();
    for (const char* text : {"b", "a\"", "c"}) {
        t.append();
        t.setString(QStringLiteral("Say \"Hi\""), QString::fromLatin1(text));
        t.post();
    }
    // a" sorts before b, and the quote in the value is kept as data.
    EXPECT_EQ(walk(t, QStringLiteral("Say \"Hi\"")), (QStringList{"a\"", "b", "c"}));
    EXPECT_TRUE(t.findKey({QStringLiteral("b")}));
    EXPECT_TRUE(t.locate(QStringLiteral("Say \"Hi\""), QStringLiteral("a\"")));
    // locate by the quoted field name lands on the first row in key order.
    EXPECT_EQ(t.recNo(), 1);
    // zap also runs on a table whose name holds a quote.
    t.zap();
    EXPECT_EQ(t.recordCount(), 0);
}

TEST_F(DbTest, TransactionsAreAllOrNothingAcrossFiles) {
    Table parts(&conn), lines(&conn);
    parts.setTableName(QStringLiteral("Parts.adt"));
    lines.setTableName(QStringLiteral("Lines.ADT"));
    parts.open();
    lines.open();
    addPart(parts, QStringLiteral("OLD"), QStringLiteral("x"), 1);
    lines.append();
    lines.setString(QStringLiteral("LiPaNo"), QStringLiteral("OLD"));
    lines.setInteger(QStringLiteral("LiSub"), 1);
    lines.post();

    const QStringList files{QStringLiteral("Parts.adt"), QStringLiteral("Lines.ADT")};
    // The files list names the tables the transaction covers. The second statement fails on an
    // unknown table, so the first update is undone and the DbError leaves transaction.
    EXPECT_THROW(conn.transaction(files,
                                  [](Transaction& tx) {
                                      tx.exec(QStringLiteral("UPDATE Parts SET PaNo = ? WHERE PaNo = ?"),
                                              {QStringLiteral("NEW"), QStringLiteral("OLD")});
                                      tx.exec(QStringLiteral("UPDATE NoSuchTable SET x = 1"));
                                  }),
                 DbError);
    // first() rereads the row, which is still OLD.
    parts.first();
    EXPECT_EQ(parts.asString(QStringLiteral("PaNo")), "OLD");

    conn.transaction(files, [](Transaction& tx) {
        tx.exec(QStringLiteral("UPDATE Parts SET PaNo = ? WHERE PaNo = ?"), {QStringLiteral("NEW"), QStringLiteral("OLD")});
        tx.exec(QStringLiteral("UPDATE Lines SET LiPaNo = ? WHERE LiPaNo = ?"),
                {QStringLiteral("NEW"), QStringLiteral("OLD")});
        // Inside the transaction, scalar already sees the transaction's own update.
        EXPECT_EQ(tx.scalar(QStringLiteral("SELECT count(*) FROM Lines WHERE LiPaNo = 'NEW'")).toInt(), 1);
    });
    // After commit, the open cursors read the new values without being moved.
    EXPECT_EQ(parts.asString(QStringLiteral("PaNo")), "NEW"); // open cursors reread
    EXPECT_EQ(lines.asString(QStringLiteral("LiPaNo")), "NEW");
}

TEST_F(DbTest, ChangesByAnotherProgramAndDisconnect) {
    Table t(&conn);
    t.setTableName(QStringLiteral("Parts.adt"));
    t.open();
    Connection other;
    other.setConnectPath(dir.path());
    other.connect();
    Table o(&other);
    o.setTableName(QStringLiteral("Parts.adt"));
    o.open();
    addPart(o, QStringLiteral("1"), QStringLiteral("x"), 1);
    // A row posted through another connection is counted by t.
    EXPECT_EQ(t.recordCount(), 1);

    // disconnect closes the tables open on the connection, and moving a closed cursor throws.
    conn.disconnect();
    EXPECT_FALSE(t.isOpen());
    EXPECT_THROW(t.first(), DbError);
}

// A cursor shown from its end reads just the last rows of its order; every way of moving, reading
// by position, finding and writing gives what a cursor holding every position gives.
TEST_F(DbTest, ACursorShownFromItsEndBehavesAsOneThatReadAllItsRows) {
    constexpr int kRows = 700; // more than the last rows a cursor reads from its end
    {
        Table t(&conn);
        t.setTableName(QStringLiteral("Parts.adt"));
        t.open();
        Table::WriteBatch batch(t);
        // PaNo runs from P0000 to P0699 and PaQty alternates 0, 1. Names repeat every 500 rows:
        // i=3 gives N021 and i=503 gives 3521 % 500 = 21, also N021.
        for (int i = 0; i < kRows; ++i) // names in another order than numbers, some twice
            addPart(t, QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("N%1").arg((i * 7) % 500, 3, 10, QLatin1Char('0')),
                    i % 2);
        batch.commit();
    }
    for (const QString& order : {QStringLiteral("PaNo"), QStringLiteral("PaName;PaQty")}) {
        SCOPED_TRACE(order.toStdString());
        // all reads every row from its first; t starts from its end. expected is all's list in the
        // same order.
        Table all(&conn), t(&conn);
        for (Table* c : {&all, &t}) {
            c->setTableName(QStringLiteral("Parts.adt"));
            c->setIndexFieldNames(order);
            c->open();
        }
        const QStringList expected = walk(all);
        const int rows = int(expected.size()); // one fewer on the second round
        ASSERT_GE(rows, kRows - 1);
        const auto at = [&](int recNo) { return expected.at(recNo - 1).toStdString(); };
        // Backwards from the end across the rows read first, to the first row.
        t.last();
        // After last, eof is expected while the cursor still reads the final row with recNo equal
        // to the count.
        EXPECT_TRUE(t.eof());
        EXPECT_EQ(t.recordCount(), rows);
        for (int n = rows; n >= 1; --n) {
            ASSERT_EQ(t.recNo(), n);
            ASSERT_EQ(t.asString(QStringLiteral("PaNo")).toStdString(), at(n));
            t.prior();
        }
        EXPECT_TRUE(t.bof());
        // By position, near the end and far from it, each read afresh from the end.
        for (const int pos : {rows - 1, rows - 200, 3, rows - 1}) {
            t.last();
            EXPECT_EQ(t.rowAt(pos).value(0).toString().toStdString(), at(pos + 1));
        }
        // Found rows and bookmarks far from the end.
        t.last();
        // P0005 lies far from the end in both orders, beyond the rows t read from its end.
        ASSERT_TRUE(t.locate(QStringLiteral("PaNo"), QStringLiteral("P0005")));
        EXPECT_EQ(t.recNo(), int(expected.indexOf(QStringLiteral("P0005"))) + 1);
        const Bookmark far = t.bookmark();
        t.last();
        ASSERT_TRUE(t.gotoBookmark(far));
        EXPECT_EQ(t.asString(QStringLiteral("PaNo")), QStringLiteral("P0005"));
        // Edited and deleted near the end; another cursor's insert seen at the end.
        t.last();
        t.prior();
        const QString second = t.asString(QStringLiteral("PaNo"));
        // Only PaCount changes, which is in neither order, so the cursor stays on the same row.
        t.edit();
        t.setInteger(QStringLiteral("PaCount"), 42);
        t.post();
        EXPECT_EQ(t.asString(QStringLiteral("PaNo")), second);
        EXPECT_EQ(t.asInteger(QStringLiteral("PaCount")), 42);
        t.last();
        t.deleteRecord();
        // The first round deletes one row and then the added Z9999, leaving rows - 1 for the
        // second round.
        EXPECT_EQ(t.recordCount(), rows - 1);
        // Added through the other cursor, Z9999 sorts last in both orders (Z after P, ZZZ after
        // every N name). The count is back at rows: one deleted, one added.
        addPart(all, QStringLiteral("Z9999"), QStringLiteral("ZZZ"), 9);
        t.last();
        EXPECT_EQ(t.asString(QStringLiteral("PaNo")), QStringLiteral("Z9999"));
        EXPECT_EQ(t.recNo(), rows);
        t.deleteRecord();
    }
    // Filtered: the count and the last rows of just the rows that pass.
    Table all(&conn);
    all.setTableName(QStringLiteral("Parts.adt"));
    all.open();
    // Counts the rows whose PaQty reads "1" by walking every row of the file.
    const int passing = int(walk(all, QStringLiteral("PaQty")).count(QStringLiteral("1")));
    ASSERT_GT(passing, 256);
    Table t(&conn);
    t.setTableName(QStringLiteral("Parts.adt"));
    t.setIndexFieldNames(QStringLiteral("PaNo"));
    // Filters on a field and a value instead of an expression.
    t.setFilter(QStringLiteral("PaQty"), 1);
    t.setFiltered(true);
    t.open();
    t.last();
    EXPECT_EQ(t.recordCount(), passing);
    EXPECT_EQ(t.recNo(), passing);
    int walked = 0;
    // A passing row adds 1 and a failing row adds 1000, so the sum equals passing only if every
    // visited row passes and none is visited twice.
    for (; !t.bof(); t.prior())
        walked += t.asInteger(QStringLiteral("PaQty")) == 1 ? 1 : 1000;
    EXPECT_EQ(walked, passing); // each row once, every one passing
}

// A file made as its definition makes it is opened without reading its fields, but a password
// set on it still protects it.
TEST_F(DbTest, AFileMadeAsDefinedKeepsItsPassword) {
    const QString file = QStringLiteral("Locked.adt");
    TableDef def = partsDef();
    def.fileName = file;
    def.tableName = QStringLiteral("Locked");
    createTableFile(dir.filePath(file), def, QStringLiteral("s3cret"));
    // The lookup gives def for this file and null for any other name; def is taken by reference.
    conn.setTableDefinitions([&](const QString& name) { return name == file ? &def : nullptr; });
    Table t(&conn);
    t.setTableName(file);
    EXPECT_NE(errorOf([&] { t.open(); }).find("password"), std::string::npos);
    t.setPassword(QStringLiteral("s3cret"));
    t.open();
    EXPECT_TRUE(t.isOpen());
    // The width comes from the definition, and the definition's order is accepted.
    EXPECT_EQ(t.fieldDef(QStringLiteral("PaName")).width, 20);
    EXPECT_NO_THROW(t.setIndexFieldNames(QStringLiteral("PaName;PaQty")));
}

// Dates as other programs may have stored them read as the clerk's dates, or as no valid value.
TEST_F(DbTest, StoredDatesReadInTheirUsualForm) {
    struct Case {
        const char* stored;
        const char* shown; // nullptr: not a valid value
    };
    // Cases cover ISO dates, a date with a time part, a one-digit month, text already in
    // month/day/year form, a year below 1000, a non-leap 29 February, month 13, a letter in the
    // month, and an empty value.
    const Case cases[] = {
        {"2024-02-29", "02/29/2024"},        {"1999-12-31 23:59:00", "12/31/1999"},
        {"2026-1-05", nullptr},              {"03/15/2024", "03/15/2024"},
        {"0999-01-05", "01/05/0999"},        {"2023-02-29", nullptr},
        {"2026-13-01", nullptr},             {"2026-x1-01", nullptr},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A fresh connection writes the raw text through SQL, bypassing the cursor's own date
        // checks; r then reads it through conn.
        Connection other;
        other.setConnectPath(dir.path());
        other.connect();
        other.transaction({QStringLiteral("Parts.adt")}, [&](Transaction& t) {
            t.exec(QStringLiteral("DELETE FROM Parts"));
            t.exec(QStringLiteral("INSERT INTO Parts (PaNo, PaDate) VALUES ('1', ?)"),
                   {*c.stored ? QVariant(QString::fromLatin1(c.stored)) : QVariant()});
        });
        Table r(&conn);
        r.setTableName(QStringLiteral("Parts.adt"));
        r.open();
        // A value that is not valid must make asString throw with "not valid"; the others must
        // show in month/day/year form.
        if (c.shown)
            EXPECT_EQ(r.asString(QStringLiteral("PaDate")), c.shown);
        else
            EXPECT_NE(errorOf([&] { r.asString(QStringLiteral("PaDate")); }).find("not valid"), std::string::npos);
    }
}

/*
 * Tests PathReadOrCreate and PathWrite, which find a settings row in a Path table by user and key,
 * then read, create or update it. The fixture makes Path.adt in a temporary folder from pathDef,
 * connects, and names the table without opening it. addRow writes rows straight through the same
 * cursor to set up the file. PathReadOrCreate opens the table if it is closed and leaves the
 * cursor on the row it finds or makes; PathWrite replaces or appends the row. Engine failures come
 * back as false, with the cursor no longer editing.
 */
#include "common/SettingsRows.h"

#include "QtPrinters.h"

#include "platform/db/Db.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Passing false leaves out Path_FileName, giving a file that the routines cannot fully write to.
db::TableDef pathDef(bool withFileName = true) {
    db::TableDef def;
    def.fileName = QStringLiteral("Path.adt");
    def.tableName = QStringLiteral("Path");
    def.indexPage512 = true;
    def.fields = {{QStringLiteral("Path_UserID"), db::FieldType::Text, 10},
                  {QStringLiteral("Path_ReportLink"), db::FieldType::Text, 30},
                  {QStringLiteral("Path_Path"), db::FieldType::Text, 250}};
    if (withFileName)
        def.fields.append({QStringLiteral("Path_FileName"), db::FieldType::Text, 100});
    def.fields.append({QStringLiteral("Path_RunDate"), db::FieldType::DateTime, 0});
    return def;
}

const QString kSys = QStringLiteral("$SYS");
// One fixed stamp, compared exactly after it is written and read back.
const QDateTime kStamp(QDate(2024, 5, 6), QTime(7, 8, 9, 10));

class PathRowsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    db::Connection conn;
    db::Table path{&conn};

    void SetUp() override { open(pathDef()); }

    // Creates the file and connects, but only names the table; each test opens it itself, through
    // addRow, or by way of the routine.
    void open(const db::TableDef& def) {
        db::createTableFile(dir.filePath(def.fileName), def);
        conn.setConnectPath(dir.path());
        conn.connect();
        path.setTableName(def.fileName);
    }

    // Adds a row directly, as another program would have written it.
    void addRow(const QString& user, const QString& key, const QString& value, const QString& file,
                const QDateTime& date) {
        // Opened on first use, so tests that add rows need no open of their own.
        if (!path.isOpen())
            path.open();
        path.append();
        path.setString(QStringLiteral("Path_UserID"), user);
        path.setString(QStringLiteral("Path_ReportLink"), key);
        path.setString(QStringLiteral("Path_Path"), value);
        path.setString(QStringLiteral("Path_FileName"), file);
        // An invalid date leaves Path_RunDate null.
        if (date.isValid())
            path.setDateTime(QStringLiteral("Path_RunDate"), date);
        path.post();
    }
    QString field(const char* name) const { return path.asString(QString::fromLatin1(name)); }
};

// With create false and no matching row, the result is false; the routine still opens the table
// and adds no row.
TEST_F(PathRowsTest, ReadWithoutCreateOnAMissingRowWritesNothing) {
    EXPECT_FALSE(PathReadOrCreate(kSys, QStringLiteral("DEFREFPO"), QStringLiteral("0"), path, false, kStamp, QString()));
    EXPECT_TRUE(path.isOpen()); // opened by the routine
    EXPECT_EQ(path.recordCount(), 0);
}

TEST_F(PathRowsTest, ReadOrCreateMakesTheRowAndStandsOnIt) {
    // Another row is already there, so the new row must be appended after it and found again, not
    // just taken as the only row.
    addRow(kSys, QStringLiteral("OTHER"), QStringLiteral("x"), QString(), QDateTime());
    ASSERT_TRUE(PathReadOrCreate(kSys, QStringLiteral("DYMOLABELFILE"), QStringLiteral("/srv/labels"), path, true,
                                 kStamp, QStringLiteral("pallet.label")));
    EXPECT_EQ(path.recordCount(), 2);
    EXPECT_EQ(field("Path_UserID"), kSys);
    EXPECT_EQ(field("Path_ReportLink"), QStringLiteral("DYMOLABELFILE"));
    EXPECT_EQ(field("Path_Path"), QStringLiteral("/srv/labels"));
    EXPECT_EQ(field("Path_FileName"), QStringLiteral("pallet.label"));
    EXPECT_EQ(path.asDateTime(QStringLiteral("Path_RunDate")), kStamp);

    // Without a date the row gets none.
    ASSERT_TRUE(PathReadOrCreate(kSys, QStringLiteral("EMAIL_AUTH"), QStringLiteral("0"), path, true, QDateTime(),
                                 QString()));
    // An invalid date passed for a new row leaves its date null.
    EXPECT_TRUE(path.isNull(QStringLiteral("Path_RunDate")));
    EXPECT_EQ(path.recordCount(), 3);
}

TEST_F(PathRowsTest, ExistingRowIsFoundExactlyAndLeftAsItIs) {
    addRow(QStringLiteral("$sys"), QStringLiteral("DEFCARRIER"), QStringLiteral("lower-case user"), QString(), QDateTime());
    addRow(kSys, QStringLiteral("defcarrier"), QStringLiteral("lower-case key"), QString(), QDateTime());
    addRow(kSys, QStringLiteral("DEFCARRIER"), QStringLiteral("2"), QStringLiteral("f"), kStamp);
    addRow(kSys, QStringLiteral("DEFREFPO"), QStringLiteral("1"), QString(), QDateTime());
    // The cursor is moved to the first row, so the routine has to search rather than stay where
    // addRow left it.
    path.first();

    // Only the row matching user and key in their exact case counts. Its stored value, file name
    // and stamp are kept, and the default, file name and date passed in are ignored.
    ASSERT_TRUE(PathReadOrCreate(kSys, QStringLiteral("DEFCARRIER"), QStringLiteral("0"), path, true,
                                 QDateTime::currentDateTime(), QStringLiteral("other")));
    EXPECT_EQ(path.recordCount(), 4);
    EXPECT_EQ(field("Path_Path"), QStringLiteral("2"));
    EXPECT_EQ(field("Path_FileName"), QStringLiteral("f"));
    EXPECT_EQ(path.asDateTime(QStringLiteral("Path_RunDate")), kStamp);
}

TEST_F(PathRowsTest, WriteReplacesValueFileNameAndDateOfTheExistingRow) {
    addRow(kSys, QStringLiteral("BACKUP"), QStringLiteral("/old"), QStringLiteral("old.zip"), kStamp);
    addRow(kSys, QStringLiteral("DEFREFPO"), QStringLiteral("1"), QString(), QDateTime());

    // Three days after the stamp, so the replaced date can be told apart from the old one.
    const QDateTime later = kStamp.addDays(3);
    ASSERT_TRUE(PathWrite(kSys, QStringLiteral("BACKUP"), QStringLiteral("/new"), path, later, QStringLiteral("new.zip")));
    EXPECT_EQ(path.recordCount(), 2);
    ASSERT_TRUE(path.locate(QStringLiteral("Path_UserID"), kSys, QStringLiteral("Path_ReportLink"), QStringLiteral("BACKUP")));
    EXPECT_EQ(field("Path_Path"), QStringLiteral("/new"));
    EXPECT_EQ(field("Path_FileName"), QStringLiteral("new.zip"));
    EXPECT_EQ(path.asDateTime(QStringLiteral("Path_RunDate")), later);

    // No date keeps the old one; an empty file name empties the field.
    ASSERT_TRUE(PathWrite(kSys, QStringLiteral("BACKUP"), QStringLiteral("/newer"), path, QDateTime(), QString()));
    // The same row is updated in place: user and key stay as they were, and the row count is still
    // 2.
    EXPECT_EQ(field("Path_UserID"), kSys);
    EXPECT_EQ(field("Path_ReportLink"), QStringLiteral("BACKUP"));
    EXPECT_EQ(field("Path_Path"), QStringLiteral("/newer"));
    EXPECT_TRUE(path.isNull(QStringLiteral("Path_FileName")));
    EXPECT_EQ(path.asDateTime(QStringLiteral("Path_RunDate")), later);
    EXPECT_EQ(path.recordCount(), 2);
}

TEST_F(PathRowsTest, WriteAppendsAMissingRow) {
    // Opened and empty, so the row has to be appended.
    path.open();
    ASSERT_TRUE(PathWrite(kSys, QStringLiteral("EMAIL_SMTP"), QStringLiteral("mail.example.com"), path, QDateTime(), QString()));
    // Closing forces the next read to come from the file; with create false, finding the row shows
    // it was written.
    path.close(); // read back from the file
    ASSERT_TRUE(PathReadOrCreate(kSys, QStringLiteral("EMAIL_SMTP"), QString(), path, false, QDateTime(), QString()));
    EXPECT_EQ(path.recordCount(), 1);
    EXPECT_EQ(field("Path_Path"), QStringLiteral("mail.example.com"));
    EXPECT_TRUE(path.isNull(QStringLiteral("Path_RunDate")));
}

TEST(PathRowsErrorTest, EngineErrorsGiveFalseAndLeaveNoHalfRow) {
    QTemporaryDir dir;
    db::Connection conn;
    conn.setConnectPath(dir.path());
    conn.connect();

    db::Table missing(&conn);
    missing.setTableName(QStringLiteral("Path.adt")); // no such file
    // With no table file, both routines give false instead of throwing.
    EXPECT_FALSE(PathReadOrCreate(kSys, QStringLiteral("K"), QString(), missing, true, QDateTime(), QString()));
    EXPECT_FALSE(PathWrite(kSys, QStringLiteral("K"), QString(), missing, QDateTime(), QString()));

    // A file without Path_FileName: making or writing the row fails half way.
    db::createTableFile(dir.filePath(QStringLiteral("Path.adt")), pathDef(false));
    db::Table path(&conn);
    path.setTableName(QStringLiteral("Path.adt"));
    EXPECT_FALSE(PathReadOrCreate(kSys, QStringLiteral("K"), QStringLiteral("v"), path, true, QDateTime(), QString()));
    // Still Browse after the failed create: the append was not left half-made in insert state.
    EXPECT_EQ(path.state(), db::Table::State::Browse);
    EXPECT_FALSE(PathWrite(kSys, QStringLiteral("K"), QStringLiteral("v"), path, QDateTime(), QStringLiteral("f")));
    EXPECT_EQ(path.state(), db::Table::State::Browse);
    // Neither failed call left a row in the file.
    EXPECT_EQ(path.recordCount(), 0);
}

} // namespace

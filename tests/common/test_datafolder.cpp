// A new data folder: every table with its fields and orders, the fixed rows, and no overwriting.
#include "OldTableFiles.h"
#include "common/DataFolder.h"
#include "common/Schema.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using db::FieldDef;
using db::TableDef;

namespace {

// TearDown resets the control password source to empty, so a test that replaces it does not affect
// later tests.
class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    void TearDown() override { schema::setControlTablePasswordSource({}); }

    // A subfolder that does not exist until createDataFolder or the test makes it; the tests rely
    // on this to check whether a failed call removes the folder again.
    QString dataDir() const { return tmp.filePath(QStringLiteral("data")); }

    // Opens a table file of the folder the way the program does.
    void open(db::Table& t, const TableDef& def) {
        // The definition's exclusive flag is applied, and a password is set only for tables marked
        // with one, taken from the current password source.
        t.setTableName(def.fileName);
        t.setExclusive(def.exclusive);
        if (def.password) t.setPassword(schema::controlTablePassword());
        t.open();
    }

    void connect(const QString& dir) {
        conn.setConnectPath(dir);
        conn.connect();
    }

    QStringList entries(const QString& dir) const {
        // Includes hidden entries and leaves out . and .., sorted by name, so comparing with an
        // exact list catches any file left behind.
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir tmp;
    db::Connection conn;
};

// Fails when work returns without throwing. Only DbError is caught, so any other exception reaches
// the test framework; the message only has to contain part.
void expectDbError(const std::function<void()>& work, const QString& part) {
    try {
        work();
        ADD_FAILURE() << "no error; expected one containing " << part.toStdString();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(part)) << e.message().toStdString();
    }
}

} // namespace

// Each table's file must exist under its definition's file name, and its fields must match the
// definition in name, type and width, in the same order.
TEST_F(DataFolderTest, EveryTableHasItsFieldsAndOrders) {
    createDataFolder(dataDir());
    EXPECT_TRUE(QFileInfo(QDir(dataDir()).filePath(QStringLiteral("logos"))).isDir());
    connect(dataDir());

    for (const TableDef& def : schema::allTables()) {
        SCOPED_TRACE(def.fileName.toStdString());
        EXPECT_TRUE(QFile::exists(QDir(dataDir()).filePath(def.fileName))) << "stored under its one spelling";
        db::Table t(&conn);
        open(t, def);

        const QVector<FieldDef>& read = t.fields();
        ASSERT_EQ(read.size(), def.fields.size());
        for (int i = 0; i < read.size(); ++i) {
            SCOPED_TRACE(def.fields[i].name.toStdString());
            EXPECT_EQ(read[i].name, def.fields[i].name);
            EXPECT_EQ(read[i].type, def.fields[i].type);
            EXPECT_EQ(read[i].width, def.fields[i].width);
        }

        QSet<QString> leading; // fields that start an order
        for (const db::OrderDef& o : def.orders) {
            // Multi-field orders are asked for as names joined with ';'. The upper-case form must
            // work too, so field names in orders are matched without regard to case; an empty name
            // clears the order.
            const QString asked = o.fields.join(QLatin1Char(';'));
            EXPECT_NO_THROW(t.setIndexFieldNames(asked)) << asked.toStdString();
            EXPECT_NO_THROW(t.setIndexFieldNames(asked.toUpper())) << asked.toStdString();
            leading.insert(o.fields.front().toLower());
        }
        EXPECT_NO_THROW(t.setIndexFieldNames(QString()));
        // Only the first field that leads no order is tried, and the engine must refuse it. A
        // table in which every field leads an order skips this check.
        for (const FieldDef& f : def.fields) {
            if (leading.contains(f.name.toLower())) continue;
            expectDbError([&] { t.setIndexFieldNames(f.name); }, QStringLiteral("Not a valid index field name:"));
            break;
        }
        t.close();
    }
}

TEST_F(DataFolderTest, HoldsTheFixedRowsAndNothingElse) {
    createDataFolder(dataDir());
    connect(dataDir());

    db::Table control(&conn);
    open(control, *schema::find(schema::kControlFile));
    ASSERT_EQ(control.recordCount(), 1);
    control.first();
    // Compared after scaling by 100 and rounding, so a sum stored as 2.2999… still gives 230.
    const double version = control.asFloat(QStringLiteral("MajorVer")) + control.asFloat(QStringLiteral("MinorVer"));
    EXPECT_EQ(std::llround(version * 100), 230);
    control.close();

    db::Table defaults(&conn);
    open(defaults, *schema::find(schema::kDefaultsFile));
    ASSERT_EQ(defaults.recordCount(), 1);
    defaults.first();
    EXPECT_EQ(defaults.asFloat(QStringLiteral("DefNo")), 1.0);
    EXPECT_EQ(defaults.asInteger(QStringLiteral("DefNoWidth")), 6);
    EXPECT_EQ(defaults.asString(QStringLiteral("DefNoPrefix")), QString());
    EXPECT_EQ(defaults.asString(QStringLiteral("DefOrigins")), QStringLiteral("N"));
    EXPECT_EQ(defaults.asString(QStringLiteral("DefPrintConsignor")), QStringLiteral("N"));
    EXPECT_EQ(defaults.asString(QStringLiteral("DefVehNoLabel")), QStringLiteral("V"));
    EXPECT_EQ(defaults.asString(QStringLiteral("DefRouteLabel")), QStringLiteral("R"));
    // Not null: the fixed row writes these flags explicitly as false rather than leaving them
    // empty.
    EXPECT_FALSE(defaults.isNull(QStringLiteral("DefThird")));
    EXPECT_FALSE(defaults.asBoolean(QStringLiteral("DefThird")));
    EXPECT_FALSE(defaults.isNull(QStringLiteral("DefLookForUpdates")));
    EXPECT_FALSE(defaults.asBoolean(QStringLiteral("DefLookForUpdates")));
    defaults.close();

    db::Table shipper(&conn);
    open(shipper, *schema::find(schema::kShipperFile));
    EXPECT_EQ(shipper.recordCount(), 1);
    // The one shipper row has the key 1 and an empty name.
    shipper.setIndexFieldNames(QStringLiteral("SHNO"));
    EXPECT_TRUE(shipper.findKey({1}));
    EXPECT_EQ(shipper.asString(QStringLiteral("ShName")), QString());
    shipper.close();

    // Every table apart from the three with fixed rows starts empty.
    for (const TableDef& def : schema::allTables()) {
        if (def.fileName == schema::kControlFile || def.fileName == schema::kDefaultsFile ||
            def.fileName == schema::kShipperFile)
            continue;
        db::Table t(&conn);
        open(t, def);
        EXPECT_EQ(t.recordCount(), 0) << def.fileName.toStdString();
    }
}

TEST_F(DataFolderTest, ControlOpensOnlyWithItsPassword) {
    createDataFolder(dataDir());
    connect(dataDir());
    // Each wrong password, including none at all, makes open throw; only the one from
    // controlTablePassword() opens the table.
    for (const QString& wrong : {QString(), QStringLiteral("PRAVEL"), QStringLiteral("guess")}) {
        db::Table control(&conn);
        control.setTableName(schema::kControlFile);
        control.setPassword(wrong);
        EXPECT_THROW(control.open(), db::DbError) << wrong.toStdString();
    }
    db::Table control(&conn);
    control.setTableName(schema::kControlFile);
    control.setPassword(schema::controlTablePassword());
    EXPECT_NO_THROW(control.open());
}

TEST_F(DataFolderTest, ControlTakesThePasswordFromTheSetting) {
    // The source ignores its argument. It is set before the folder is made, so Control.adt is made
    // with its value and the default password no longer opens it.
    schema::setControlTablePasswordSource([](const QString&) { return QStringLiteral("site-secret"); });
    createDataFolder(dataDir());
    connect(dataDir());

    db::Table withDefault(&conn);
    withDefault.setTableName(schema::kControlFile);
    withDefault.setPassword(QStringLiteral("pravel"));
    EXPECT_THROW(withDefault.open(), db::DbError);

    db::Table withSetting(&conn);
    withSetting.setTableName(schema::kControlFile);
    withSetting.setPassword(QStringLiteral("site-secret"));
    ASSERT_NO_THROW(withSetting.open());
    EXPECT_EQ(withSetting.recordCount(), 1);
}

TEST_F(DataFolderTest, TextsAreCutToTheirWidthOnWrite) {
    createDataFolder(dataDir());
    connect(dataDir());
    // Each case writes width + 10 characters and expects only the first width characters back; for
    // example, 40 characters are written to ShName and 30 are read back.
    const QString longText = QStringLiteral("ABCDEFGHIJ").repeated(30); // 300 characters

    const std::tuple<QString, QString, int> cases[] = {
        {schema::kShipperFile, QStringLiteral("ShName"), 30},
        {schema::kLadingFile, QStringLiteral("LaNo"), 30},
        {schema::kPathFile, QStringLiteral("Path_ReportLink"), 30},
        {schema::kPathFile, QStringLiteral("Path_Path"), 254},
    };
    for (const auto& [file, field, width] : cases) {
        SCOPED_TRACE((file + QLatin1Char('.') + field).toStdString());
        {
            db::Table t(&conn);
            open(t, *schema::find(file));
            // An empty table gets a new row; otherwise the first row is edited, so Shipper's fixed
            // row is reused rather than a second one added.
            if (t.isEmpty())
                t.append();
            else {
                t.first();
                t.edit();
            }
            t.setString(field, longText.left(width + 10));
            t.post();
        }
        // The writing cursor is destroyed at the end of the block, so this fresh cursor reads what
        // the file holds.
        db::Table again(&conn);
        open(again, *schema::find(file));
        again.first();
        EXPECT_EQ(again.asString(field), longText.left(width));
    }
}

// The second call must throw naming a table file that already exists, and the name changed before
// must still be there afterwards.
TEST_F(DataFolderTest, NeverMadeOverExistingData) {
    createDataFolder(dataDir());
    {
        connect(dataDir());
        db::Table shipper(&conn);
        open(shipper, *schema::find(schema::kShipperFile));
        shipper.first();
        shipper.edit();
        shipper.setString(QStringLiteral("ShName"), QStringLiteral("Kept Freight Co"));
        shipper.post();
        shipper.close();
        conn.disconnect();
    }
    expectDbError([&] { createDataFolder(dataDir()); }, QStringLiteral("\"Carriers.adt\""));

    connect(dataDir());
    db::Table shipper(&conn);
    open(shipper, *schema::find(schema::kShipperFile));
    EXPECT_EQ(shipper.recordCount(), 1);
    shipper.first();
    EXPECT_EQ(shipper.asString(QStringLiteral("ShName")), QStringLiteral("Kept Freight Co"));
}

TEST_F(DataFolderTest, RefusesAFolderWithAnyTableFileAndLeavesItAlone) {
    // One table file in another spelling is enough: on a case-blind file system it is that table.
    ASSERT_TRUE(QDir().mkpath(dataDir()));
    // The error quotes the file as it is spelled on disk, and the folder is left holding only that
    // file.
    QFile stray(QDir(dataDir()).filePath(QStringLiteral("path.ADT")));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.write("not ours");
    stray.close();

    expectDbError([&] { createDataFolder(dataDir()); }, QStringLiteral("\"path.ADT\""));
    EXPECT_EQ(entries(dataDir()), QStringList{QStringLiteral("path.ADT")});
}

TEST_F(DataFolderTest, RefusesAFileAndAnEmptyName) {
    QFile file(tmp.filePath(QStringLiteral("plain.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    expectDbError([&] { createDataFolder(file.fileName()); }, QStringLiteral("not a folder"));
    // A blank name gives a different message than a path to a plain file.
    expectDbError([&] { createDataFolder(QStringLiteral("  ")); }, QStringLiteral("No folder"));
}

TEST_F(DataFolderTest, UsesAnExistingFolderWithoutTablesAndKeepsItsFiles) {
    ASSERT_TRUE(QDir().mkpath(QDir(dataDir()).filePath(QStringLiteral("logos"))));
    QFile logo(QDir(dataDir()).filePath(QStringLiteral("logos/defaultlogo.bmp")));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("BM");
    logo.close();

    createDataFolder(dataDir());
    EXPECT_TRUE(QFile::exists(logo.fileName()));
    // All the table files, plus the logos folder that was already there and keeps its file.
    EXPECT_EQ(entries(dataDir()).size(), schema::allTables().size() + 1);
}

TEST_F(DataFolderTest, AFailureLeavesNoHalfMadeFolder) {
    // The table password is asked for when Control.adt (the third file) is made.
    schema::setControlTablePasswordSource([](const QString&) -> QString {
        // Throws partway through making the folder, once some table files have already been
        // written.
        throw db::DbError(QStringLiteral("The settings cannot be read."));
    });

    expectDbError([&] { createDataFolder(dataDir()); }, QStringLiteral("The settings cannot be read."));
    // A folder that the failed call made itself is removed entirely.
    EXPECT_FALSE(QFileInfo::exists(dataDir()));

    ASSERT_TRUE(QDir().mkpath(dataDir()));
    QFile notes(QDir(dataDir()).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    // In a folder that already existed, the failure removes the table files it made and keeps the
    // folder and what was there before.
    expectDbError([&] { createDataFolder(dataDir()); }, QStringLiteral("could not be made"));
    EXPECT_EQ(entries(dataDir()), QStringList{QStringLiteral("notes.txt")});
}

// ---- Checking the table files at start-up, and bringing a folder of an earlier version up to date ----

namespace {

// Replaces a table file of the folder by one as an earlier version made it, holding `rows`.
void makeOld(const QString& dir, const QString& fileName, const QString& rows = QString()) {
    // The schema's current file is removed and rebuilt in the earlier layout, filled by the given
    // SQL text.
    const QString path = QDir(dir).filePath(fileName);
    ASSERT_TRUE(QFile::remove(path));
    createOldTableFile(path, *schema::find(fileName), rows);
}

// Replaces a table file by one whose definition was changed by `change`.
void makeDamaged(const QString& dir, const QString& fileName, const std::function<void(TableDef&)>& change) {
    const QString path = QDir(dir).filePath(fileName);
    ASSERT_TRUE(QFile::remove(path));
    // Works on a copy, so the schema's own definition stays unchanged for the later checks.
    TableDef def = *schema::find(fileName);
    change(def);
    db::createTableFile(path, def);
}

// Gives General when nothing is thrown, so a test expecting Duplicate also fails if no error
// occurs. Exceptions of other types pass through.
db::DbError::Kind kindOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const db::DbError& e) {
        return e.kind();
    }
    return db::DbError::Kind::General;
}

} // namespace

// A new folder passes the check with no error or warning. In each numbered table, a second row
// whose number differs only by a trailing blank is refused as a duplicate. For Detail the key is
// the bill together with line number 1.
TEST_F(DataFolderTest, ANewFolderHoldsEachNumberOnceTrailingBlanksAside) {
    createDataFolder(dataDir());
    const DataFolderCheck check = checkDataFolder(dataDir());
    EXPECT_TRUE(check.error.isEmpty());
    EXPECT_TRUE(check.warnings.isEmpty());
    connect(dataDir());
    const std::pair<QString, QString> numbers[] = {
        {schema::kOriginsFile, QStringLiteral("INSERT INTO Origins (OrNo) VALUES (?)")},
        {schema::kCarriersFile, QStringLiteral("INSERT INTO Carriers (CaNo) VALUES (?)")},
        {schema::kConsFile, QStringLiteral("INSERT INTO Cons (CoNo) VALUES (?)")},
        {schema::kEquipFile, QStringLiteral("INSERT INTO Equip (EqPartNo) VALUES (?)")},
        {schema::kLadingFile, QStringLiteral("INSERT INTO Lading (LaNo) VALUES (?)")},
        {schema::kDetailFile, QStringLiteral("INSERT INTO Detail (DeLaNo, DeSubNo) VALUES (?, 1)")},
    };
    for (const auto& [file, insert] : numbers) {
        SCOPED_TRACE(file.toStdString());
        conn.transaction({file}, [&](db::Transaction& t) { t.exec(insert, {QStringLiteral("RIDGE")}); });
        EXPECT_EQ(kindOf([&] {
                      conn.transaction({file}, [&](db::Transaction& t) { t.exec(insert, {QStringLiteral("RIDGE ")}); });
                  }),
                  db::DbError::Kind::Duplicate);
    }
    // A bill has many lines, and the bill list many rows of one number.
    conn.transaction({schema::kDetailFile, schema::kLadLUFile}, [](db::Transaction& t) {
        t.exec(QStringLiteral("INSERT INTO Detail (DeLaNo, DeSubNo) VALUES ('RIDGE', 2)"));
        t.exec(QStringLiteral("INSERT INTO LadLU (LaNo) VALUES ('X'), ('X')"));
    });
}

TEST_F(DataFolderTest, AFolderOfAnEarlierVersionIsBroughtUpToDateWithEveryRow) {
    createDataFolder(dataDir());
    // The old files store a carrier and a bill with trailing blanks, to show how the upgrade
    // compares numbers.
    makeOld(dataDir(), schema::kCarriersFile,
            QStringLiteral("INSERT INTO Carriers (CaNo, CaName) VALUES ('RIDGE ', 'Ridge Lines'), ('BLUE', 'Blue');"));
    makeOld(dataDir(), schema::kLadingFile,
            QStringLiteral("INSERT INTO Lading (LaNo, LaCaNo) VALUES ('BL-1', 'RIDGE'), ('BL-2 ', 'BLUE');"));
    makeOld(dataDir(), schema::kDetailFile,
            QStringLiteral("INSERT INTO Detail (DeLaNo, DeSubNo, DeDesc) VALUES ('BL-2', 1, 'a '), ('BL-2', 2, 'b');"));

    // Checked through the connection that works with the folder afterwards, as start-up does: it
    // reads the files as they are once brought up to date.
    conn.setTableDefinitions(&schema::find);
    connect(dataDir());
    // The overload taking the connection checks and upgrades through the same connection the test
    // goes on using.
    const DataFolderCheck check = checkDataFolder(conn);
    EXPECT_TRUE(check.error.isEmpty()) << check.error.toStdString();
    EXPECT_TRUE(check.warnings.isEmpty());

    // Both bills find their carrier through the join, including BL-1's match against the carrier
    // stored with a trailing blank.
    conn.transaction({schema::kLadingFile, schema::kCarriersFile}, [](db::Transaction& t) {
        // "RIDGE " is the carrier that bill BL-1 names
        EXPECT_EQ(t.scalar(QStringLiteral("SELECT count(*) FROM Lading l JOIN Carriers c ON c.CaNo = l.LaCaNo")), 2);
    });
    db::Table carriers(&conn);
    // The order is set before open, as the program does for this cursor.
    carriers.setIndexFieldNames(QStringLiteral("CANO"));
    open(carriers, *schema::find(schema::kCarriersFile));
    ASSERT_TRUE(carriers.findKey({QStringLiteral("RIDGE")}));
    EXPECT_EQ(carriers.asString(QStringLiteral("CaName")), QStringLiteral("Ridge Lines"));
    // After the upgrade, RIDGE still counts as the same number as the stored carrier.
    EXPECT_EQ(kindOf([&] {
                  conn.transaction({schema::kCarriersFile}, [](db::Transaction& t) {
                      t.exec(QStringLiteral("INSERT INTO Carriers (CaNo) VALUES ('RIDGE')"));
                  });
              }),
              db::DbError::Kind::Duplicate);
    db::Table lines(&conn);
    lines.setIndexFieldNames(QStringLiteral("DeLaNo;DeSubNo"));
    open(lines, *schema::find(schema::kDetailFile));
    // Both lines of BL-2 pass the filter. Trailing blanks are ignored only in comparing numbers;
    // the stored description keeps its blank.
    lines.setFilter(QStringLiteral("DeLaNo"), QStringLiteral("BL-2"));
    lines.setFiltered(true);
    EXPECT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(lines.asString(QStringLiteral("DeDesc")), QStringLiteral("a ")); // kept as it was
}

TEST_F(DataFolderTest, NumbersHeldTwiceAreNamedAndEverythingElseGoesOn) {
    createDataFolder(dataDir());
    makeOld(dataDir(), schema::kCarriersFile,
            QStringLiteral("INSERT INTO Carriers (CaNo) VALUES ('RIDGE'), ('RIDGE '), ('BLUE');"));
    makeOld(dataDir(), schema::kDetailFile,
            QStringLiteral("INSERT INTO Detail (DeLaNo, DeSubNo) VALUES ('BL-1', 1), ('BL-1', 2), ('BL-1', 2);"));
    makeOld(dataDir(), schema::kLadingFile, QStringLiteral("INSERT INTO Lading (LaNo) VALUES ('BL-1');"));

    const QStringList expected{
        QStringLiteral("The table file \"Carriers.adt\" holds the same carrier number more than once: \"RIDGE\" "
                       "(2 carriers). Please renumber or delete the extra carriers. Until then the program cannot "
                       "keep two users from giving out the same carrier number."),
        QStringLiteral("The table file \"Detail.ADT\" holds the same line number more than once: bill \"BL-1\" line 2 "
                       "(2 lines). Please renumber or delete the extra lines. Until then the program cannot keep two "
                       "users from giving out the same line number."),
    };
    // Each check reports them again; nothing marks them as already reported.
    for (int start = 0; start < 2; ++start) { // told again at every start while they are there
        const DataFolderCheck check = checkDataFolder(dataDir());
        EXPECT_TRUE(check.error.isEmpty());
        EXPECT_EQ(check.warnings, expected);
    }
    // The bills were brought up to date all the same.
    connect(dataDir());
    // Lading was still upgraded: a bill number with a trailing blank collides with BL-1.
    EXPECT_EQ(kindOf([&] {
                  conn.transaction({schema::kLadingFile}, [](db::Transaction& t) {
                      t.exec(QStringLiteral("INSERT INTO Lading (LaNo) VALUES ('BL-1 ')"));
                  });
              }),
              db::DbError::Kind::Duplicate);
}

TEST_F(DataFolderTest, ADamagedTableFileIsNamedWithItsField) {
    struct Case {
        std::function<void(TableDef&)> change;
        QString error;
    };
    // Removing the field at index 5 loses LaCaNo, and changing the one at index 1 to memo breaks
    // LaDate. Each case gets its own new folder, so one damaged file never meets another.
    const Case cases[] = {
        {[](TableDef& d) { d.fields.removeAt(5); },
         QStringLiteral("The table file \"Lading.ADT\" is damaged: its field \"LaCaNo\" is missing.")},
        {[](TableDef& d) { d.fields[1].type = db::FieldType::Memo; },
         QStringLiteral("The table file \"Lading.ADT\" is damaged: its field \"LaDate\" is a memo field; it should "
                        "be a date field.")},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        createDataFolder(folder.path());
        makeDamaged(folder.path(), schema::kLadingFile, c.change);
        const DataFolderCheck check = checkDataFolder(folder.path());
        EXPECT_EQ(check.error, c.error);
    }
    QTemporaryDir folder;
    createDataFolder(folder.path());
    QFile junk(QDir(folder.path()).filePath(schema::kEquipFile));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // 2048 bytes of 'x' in place of Equip's table file give a different error from a changed
    // definition.
    junk.write(QByteArray(2048, 'x'));
    junk.close();
    EXPECT_EQ(checkDataFolder(folder.path()).error,
              QStringLiteral("\"Equip.ADT\" is not a table file (the file is damaged or of another kind)."));
}

TEST_F(DataFolderTest, AFileAnotherWorkstationHoldsIsLeftForTheNextStart) {
    createDataFolder(dataDir());
    connect(dataDir());
    db::Table list(&conn); // the bill list holds its table exclusively
    open(list, *schema::find(schema::kLadLUFile));
    // This test's connection holds LadLU exclusively while the check runs on the folder path. The
    // check gives no error and no warning.
    const DataFolderCheck check = checkDataFolder(dataDir());
    EXPECT_TRUE(check.error.isEmpty());
    EXPECT_TRUE(check.warnings.isEmpty());
}

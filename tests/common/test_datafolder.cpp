// A new data folder: every table with its fields and orders, the fixed rows, and no overwriting.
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

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(tmp.isValid()); }
    void TearDown() override { schema::setControlTablePasswordSource({}); }

    QString dataDir() const { return tmp.filePath(QStringLiteral("data")); }

    // Opens a table file of the folder the way the program does.
    void open(db::Table& t, const TableDef& def) {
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
        return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir tmp;
    db::Connection conn;
};

void expectDbError(const std::function<void()>& work, const QString& part) {
    try {
        work();
        ADD_FAILURE() << "no error; expected one containing " << part.toStdString();
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains(part)) << e.message().toStdString();
    }
}

} // namespace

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
            const QString asked = o.fields.join(QLatin1Char(';'));
            EXPECT_NO_THROW(t.setIndexFieldNames(asked)) << asked.toStdString();
            EXPECT_NO_THROW(t.setIndexFieldNames(asked.toUpper())) << asked.toStdString();
            leading.insert(o.fields.front().toLower());
        }
        EXPECT_NO_THROW(t.setIndexFieldNames(QString()));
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
    EXPECT_FALSE(defaults.isNull(QStringLiteral("DefThird")));
    EXPECT_FALSE(defaults.asBoolean(QStringLiteral("DefThird")));
    EXPECT_FALSE(defaults.isNull(QStringLiteral("DefLookForUpdates")));
    EXPECT_FALSE(defaults.asBoolean(QStringLiteral("DefLookForUpdates")));
    defaults.close();

    db::Table shipper(&conn);
    open(shipper, *schema::find(schema::kShipperFile));
    EXPECT_EQ(shipper.recordCount(), 1);
    shipper.setIndexFieldNames(QStringLiteral("SHNO"));
    EXPECT_TRUE(shipper.findKey({1}));
    EXPECT_EQ(shipper.asString(QStringLiteral("ShName")), QString());
    shipper.close();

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
            if (t.isEmpty())
                t.append();
            else {
                t.first();
                t.edit();
            }
            t.setString(field, longText.left(width + 10));
            t.post();
        }
        db::Table again(&conn);
        open(again, *schema::find(file));
        again.first();
        EXPECT_EQ(again.asString(field), longText.left(width));
    }
}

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
    EXPECT_EQ(entries(dataDir()).size(), schema::allTables().size() + 1);
}

TEST_F(DataFolderTest, AFailureLeavesNoHalfMadeFolder) {
    // The table password is asked for when Control.adt (the third file) is made.
    schema::setControlTablePasswordSource([](const QString&) -> QString {
        throw db::DbError(QStringLiteral("The settings cannot be read."));
    });

    expectDbError([&] { createDataFolder(dataDir()); }, QStringLiteral("The settings cannot be read."));
    EXPECT_FALSE(QFileInfo::exists(dataDir()));

    ASSERT_TRUE(QDir().mkpath(dataDir()));
    QFile notes(QDir(dataDir()).filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.close();
    expectDbError([&] { createDataFolder(dataDir()); }, QStringLiteral("could not be made"));
    EXPECT_EQ(entries(dataDir()), QStringList{QStringLiteral("notes.txt")});
}

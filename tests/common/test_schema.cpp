// The schema as data: complete, consistent, and serving the orders and settings the program uses.
#include "common/Schema.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cmath>

using db::FieldDef;
using db::FieldType;
using db::TableDef;

namespace {

// Throws instead of returning null, so a missing table ends the test with its name rather than
// dereferencing null.
const TableDef& tableOf(const char* fileName) {
    const TableDef* def = schema::find(QString::fromLatin1(fileName));
    if (!def) throw std::runtime_error(std::string("no table ") + fileName);
    return *def;
}

// Finds the first field whose name matches without regard to case, searching in declaration order;
// throws when none matches.
const FieldDef& fieldOf(const char* fileName, const char* fieldName) {
    for (const FieldDef& f : tableOf(fileName).fields)
        if (f.name.compare(QLatin1String(fieldName), Qt::CaseInsensitive) == 0) return f;
    throw std::runtime_error(std::string("no field ") + fileName + "." + fieldName);
}

// The order of a table that serves a request like "DELANO;DESUBNO", or nullptr.
const db::OrderDef* orderFor(const TableDef& def, const QString& request) {
    // Both sides are lower-cased and compared as ordered lists. So "DELANO;DESUBNO" matches a
    // DeLaNo, DeSubNo order but not the reverse, and a one-field request matches only a one-field
    // order.
    const QStringList asked = request.toLower().split(QLatin1Char(';'));
    for (const db::OrderDef& o : def.orders) {
        QStringList fields;
        for (const QString& f : o.fields) fields << f.toLower();
        if (fields == asked) return &o;
    }
    return nullptr;
}

} // namespace

// Startup checks exactly these twelve files in this order. Each must resolve through find, and the
// schema must spell the file exactly as the list does, including its .adt or .ADT ending.
TEST(Schema, StartupChecksTheTwelveRequiredFilesInTheirFixedOrder) {
    const QStringList expected{QStringLiteral("Carriers.adt"), QStringLiteral("Cons.adt"),
                               QStringLiteral("Control.adt"),  QStringLiteral("Defaults.ADT"),
                               QStringLiteral("Detail.ADT"),   QStringLiteral("Equip.ADT"),
                               QStringLiteral("Lading.ADT"),   QStringLiteral("LadLU.ADT"),
                               QStringLiteral("Origins.ADT"),  QStringLiteral("Path.adt"),
                               QStringLiteral("Report.ADT"),   QStringLiteral("Shipper.ADT")};
    EXPECT_EQ(schema::startupCheckFiles(), expected);
    for (const QString& file : schema::startupCheckFiles()) {
        const TableDef* def = schema::find(file);
        ASSERT_NE(def, nullptr) << file.toStdString();
        EXPECT_EQ(def->fileName, file) << "one spelling per file";
    }
}

// The lookup ignores case but needs the full file name with its extension; a bare table name or an
// unknown file gives nullptr.
TEST(Schema, FindsTablesByFileNameWithoutRegardToCase) {
    ASSERT_NE(schema::find(QStringLiteral("lading.adt")), nullptr);
    EXPECT_EQ(schema::find(QStringLiteral("lading.adt"))->fileName, QStringLiteral("Lading.ADT"));
    EXPECT_EQ(schema::find(QStringLiteral("RPTLABELS.ADT"))->fileName, QStringLiteral("RptLabels.adt"));
    EXPECT_EQ(schema::find(QStringLiteral("Lading")), nullptr);
    EXPECT_EQ(schema::find(QStringLiteral("Invoices.adt")), nullptr);
}

// There are fourteen tables in all, two more than the startup list. The rules checked hold for
// every table: unique file names ignoring case, a file name that is the table name plus a
// four-character extension, Text fields with a positive width, and other types with width 0.
TEST(Schema, EveryTableIsWellFormed) {
    const auto& all = schema::allTables();
    ASSERT_EQ(all.size(), 14);
    QSet<QString> files;
    for (const TableDef& t : all) {
        SCOPED_TRACE(t.fileName.toStdString());
        EXPECT_FALSE(files.contains(t.fileName.toLower()));
        files.insert(t.fileName.toLower());
        // For example, table "Lading" must have a file name starting "Lading." with exactly four
        // characters more, as in "Lading.ADT".
        EXPECT_EQ(t.tableName + QLatin1Char('.'), t.fileName.left(t.tableName.size() + 1));
        EXPECT_EQ(t.fileName.size(), t.tableName.size() + 4);

        QSet<QString> names;
        for (const FieldDef& f : t.fields) {
            SCOPED_TRACE(f.name.toStdString());
            EXPECT_FALSE(names.contains(f.name.toLower())) << "field names are compared without case";
            names.insert(f.name.toLower());
            if (f.type == FieldType::Text)
                EXPECT_GT(f.width, 0);
            else
                EXPECT_EQ(f.width, 0);
        }
        QSet<QString> indexNames;
        // Every order needs a non-empty index name that is unique in its table ignoring case, at
        // least one field, and only fields the table declares.
        for (const db::OrderDef& o : t.orders) {
            EXPECT_FALSE(o.indexName.isEmpty());
            EXPECT_FALSE(indexNames.contains(o.indexName.toLower()));
            indexNames.insert(o.indexName.toLower());
            ASSERT_FALSE(o.fields.isEmpty());
            for (const QString& f : o.fields) EXPECT_TRUE(names.contains(f.toLower())) << f.toStdString();
        }
    }
}

// Exactly six orders are unique, listed as file:fields and sorted with case, so a unique flag
// added or lost on any table breaks the comparison.
TEST(Schema, TheNumbersThatMustBeUniqueHaveUniqueOrders) {
    QStringList unique;
    for (const TableDef& t : schema::allTables())
        for (const db::OrderDef& o : t.orders)
            if (o.unique) unique << t.fileName + QLatin1Char(':') + o.fields.join(QLatin1Char(';'));
    unique.sort();
    EXPECT_EQ(unique, (QStringList{"Carriers.adt:CaNo", "Cons.adt:CoNo", "Detail.ADT:DeLaNo;DeSubNo",
                                   "Equip.ADT:EqPartNo", "Lading.ADT:LaNo", "Origins.ADT:OrNo"}));
}

// Field counts per table catch a dropped or duplicated field; the spot checks below pin positions
// and types that are easy to misplace.
TEST(Schema, EveryTableHasAllItsFields) {
    const std::pair<const char*, int> counts[] = {
        {"Carriers.adt", 23}, {"Cons.adt", 24},  {"Control.adt", 2},    {"Defaults.ADT", 10},
        {"Detail.ADT", 7},    {"Equip.ADT", 5},  {"Lading.ADT", 26},    {"LadLU.ADT", 14},
        {"Origins.ADT", 21},  {"Path.adt", 5},   {"Report.ADT", 50},    {"RptLabels.adt", 36},
        {"RptSummary.ADT", 9}, {"Shipper.ADT", 15}};
    for (const auto& [file, count] : counts) EXPECT_EQ(tableOf(file).fields.size(), count) << file;

    // Spot checks where a spelling or a position is easy to get wrong.
    EXPECT_EQ(tableOf("Carriers.adt").fields.at(10).name, QStringLiteral("CaEMail"));
    EXPECT_EQ(tableOf("Cons.adt").fields.at(7).name, QStringLiteral("CoCounty"));
    EXPECT_EQ(tableOf("Cons.adt").fields.at(11).name, QStringLiteral("CoEmail"));
    EXPECT_EQ(tableOf("Origins.ADT").fields.last().name, QStringLiteral("OrEmail3"));
    EXPECT_EQ(tableOf("Report.ADT").fields.last().type, FieldType::Picture);
    EXPECT_EQ(tableOf("RptLabels.adt").fields.at(15).name, QStringLiteral("Logo1"));
    EXPECT_EQ(tableOf("RptLabels.adt").fields.at(16).name, QStringLiteral("OrAddr21"));
    EXPECT_EQ(tableOf("RptLabels.adt").fields.last().name, QStringLiteral("ToLbl2"));
    EXPECT_EQ(fieldOf("Shipper.ADT", "ShNo").type, FieldType::Integer);
    EXPECT_EQ(fieldOf("Carriers.adt", "CaCODFee").type, FieldType::Currency);
    EXPECT_EQ(fieldOf("Control.adt", "MinorVer").type, FieldType::Float);
}

// Values that travel between tables must fit in every field that holds them.
TEST(Schema, FieldsHoldingTheSameValueHaveTheSameWidth) {
    // Each group lists the home field first, which must be Text; every other field in the group
    // must match its width, so a copied value is never cut.
    const std::vector<std::vector<std::pair<const char*, const char*>>> groups = {
        {{"Lading.ADT", "LaNo"}, {"Detail.ADT", "DeLaNo"}, {"LadLU.ADT", "LaNo"}, {"Report.ADT", "LaNo"},
         {"RptSummary.ADT", "LaNo"}},
        {{"Origins.ADT", "OrNo"}, {"Lading.ADT", "LaOrNo"}, {"Lading.ADT", "LaRemitToOrNo"}, {"LadLU.ADT", "OrNo"}},
        {{"Carriers.adt", "CaNo"}, {"Lading.ADT", "LaCaNo"}, {"LadLU.ADT", "CaNo"}},
        {{"Cons.adt", "CoNo"}, {"Lading.ADT", "LaCoNo"}, {"Lading.ADT", "LaDestCoNo"}, {"LadLU.ADT", "CoNo"},
         {"LadLU.ADT", "DestCoNo"}},
        {{"Origins.ADT", "OrName"}, {"LadLU.ADT", "OrName"}, {"RptSummary.ADT", "OrName"}},
        {{"Cons.adt", "CoName"}, {"LadLU.ADT", "CoName"}, {"LadLU.ADT", "DestCoName"}, {"Report.ADT", "CoName"}},
        {{"Carriers.adt", "CaName"}, {"LadLU.ADT", "CaName"}, {"Report.ADT", "CaName"}},
        {{"Cons.adt", "CoCity"}, {"LadLU.ADT", "CoCity"}, {"LadLU.ADT", "DestCoCity"}},
        {{"Lading.ADT", "LaOrRef"}, {"LadLU.ADT", "OrRef"}},
        {{"Lading.ADT", "LaCoRef"}, {"LadLU.ADT", "CoRef"}},
        {{"Equip.ADT", "EqHazMat"}, {"Detail.ADT", "DeHazMat"}, {"Report.ADT", "DeHazMat"}},
        {{"Detail.ADT", "DeDesc"}, {"Report.ADT", "DeDesc"}},
        {{"Carriers.adt", "CaHazmatRegNo"}, {"Report.ADT", "CaHazmatRegNo"}},
        {{"Lading.ADT", "LaVehNoData"}, {"Report.ADT", "LaVehNoData"}},
        {{"Lading.ADT", "LaRouteData"}, {"Report.ADT", "LaRouteData"}},
    };
    for (const auto& group : groups) {
        const FieldDef& first = fieldOf(group.front().first, group.front().second);
        EXPECT_EQ(first.type, FieldType::Text);
        for (const auto& [file, field] : group)
            EXPECT_EQ(fieldOf(file, field).width, first.width) << file << "." << field << " vs " << group.front().second;
    }
}

// Requests are written in the upper case the program uses; orderFor matches them without case and
// in order.
TEST(Schema, EveryOrderTheProgramAsksForExists) {
    const std::pair<const char*, const char*> asked[] = {
        {"Carriers.adt", "CANO"},    {"Carriers.adt", "CaName"}, {"Cons.adt", "CONO"},
        {"Cons.adt", "CoName"},      {"Origins.ADT", "ORNO"},    {"Origins.ADT", "OrName"},
        {"Equip.ADT", "EQPARTNO"},   {"Equip.ADT", "EqPartName"}, {"Lading.ADT", "LANO"},
        {"Detail.ADT", "DELANO;DESUBNO"}, {"Shipper.ADT", "SHNO"}};
    for (const auto& [file, request] : asked)
        EXPECT_NE(orderFor(tableOf(file), QString::fromLatin1(request)), nullptr) << file << " " << request;

    // The bill list sorts by any column, LANO first.
    const TableDef& ladLU = tableOf("LadLU.ADT");
    ASSERT_FALSE(ladLU.orders.isEmpty());
    EXPECT_EQ(ladLU.orders.front().indexName, QStringLiteral("LANO"));
    // Each LadLU field must have an order of its own, so the bill list can sort by any one column;
    // the first order must be LANO.
    for (const FieldDef& f : ladLU.fields) EXPECT_NE(orderFor(ladLU, f.name), nullptr) << f.name.toStdString();
}

// The exclusive and 512-byte index-page flags must be set on exactly the listed tables, and only
// Control.adt carries a password.
TEST(Schema, OpenFlagsOfTheTables) {
    const QSet<QString> exclusive{QStringLiteral("LadLU.ADT"), QStringLiteral("Report.ADT"),
                                  QStringLiteral("RptLabels.adt"), QStringLiteral("RptSummary.ADT")};
    const QSet<QString> page512{QStringLiteral("Detail.ADT"), QStringLiteral("Path.adt"), QStringLiteral("Shipper.ADT")};
    for (const TableDef& t : schema::allTables()) {
        EXPECT_EQ(t.exclusive, exclusive.contains(t.fileName)) << t.fileName.toStdString();
        EXPECT_EQ(t.indexPage512, page512.contains(t.fileName)) << t.fileName.toStdString();
        EXPECT_EQ(t.password, t.fileName == QLatin1String("Control.adt")) << t.fileName.toStdString();
    }
}

// There are twenty-seven keys, each appearing once, and the longest is twenty-two characters. The
// Path.adt columns checked below must be wide enough for the user key, the longest key, folder
// paths, file names, and the route data from Lading.ADT.
TEST(Schema, SettingsTableHoldsEveryKeyAndItsValues) {
    int longestKey = 0;
    QSet<QString> keys;
    for (const auto& d : schema::settings::defaults()) {
        EXPECT_FALSE(keys.contains(d.key)) << d.key.toStdString();
        keys.insert(d.key);
        longestKey = std::max(longestKey, int(d.key.size()));
    }
    EXPECT_EQ(keys.size(), 27);
    EXPECT_EQ(longestKey, 22);
    EXPECT_GE(fieldOf("Path.adt", "Path_UserID").width, schema::settings::kUser.size());
    EXPECT_GE(fieldOf("Path.adt", "Path_ReportLink").width, longestKey);
    EXPECT_GE(fieldOf("Path.adt", "Path_Path").width, 200); // folder paths; also the 80-char route default
    EXPECT_GE(fieldOf("Path.adt", "Path_Path").width, fieldOf("Lading.ADT", "LaRouteData").width);
    EXPECT_GE(fieldOf("Path.adt", "Path_FileName").width, 200);
    EXPECT_EQ(fieldOf("Path.adt", "Path_RunDate").type, FieldType::DateTime);
}

TEST(Schema, SettingsDefaults) {
    using namespace schema::settings;
    QStringList pallet;
    for (const QString& key : {kPalletLabelStyle, kPalletLabelOriginAddr, kPalletLabelOriginPhone,
                               kPalletLabelConsPhone, kPalletLabelAttnLine, kPalletLabelCarrierName,
                               kPalletLabelRefNo, kPalletLabelLogo, kPalletLabelQty})
        pallet << defaultFor(key);
    // The pallet label defaults are read in a fixed key order and joined, so one string pins all
    // nine values and their order.
    EXPECT_EQ(pallet.join(QLatin1Char(',')), QStringLiteral("0,1,1,0,0,0,2,0,2"));

    QStringList dymo;
    for (const QString& key :
         {kDymoLabelFile, kDymoLabelShipFrom, kDymoLabelShipTo, kDymoLabelPostnet, kDymoLabelTray, kDymoLabelCopies})
        dymo << defaultFor(key);
    // The first three Dymo defaults are empty, giving the three leading commas.
    EXPECT_EQ(dymo.join(QLatin1Char(',')), QStringLiteral(",,,0,0,1"));

    EXPECT_EQ(defaultFor(kDefRefPO), QStringLiteral("0"));
    EXPECT_EQ(defaultFor(kDefCarrier), QStringLiteral("0"));
    EXPECT_EQ(defaultFor(kEmailAuth), QStringLiteral("0"));
    EXPECT_TRUE(defaultFor(kEmailSmtp).isEmpty());
    EXPECT_TRUE(defaultFor(kBackup).isEmpty());
    // A key differing only in case is unknown, and an unknown key yields empty text rather than an
    // error.
    EXPECT_TRUE(defaultFor(QStringLiteral("defrefpo")).isEmpty()) << "keys are compared exactly";
}

// Rounding the hundredths with llround compares 230 exactly, avoiding a floating-point equality on
// 2.30.
TEST(Schema, DataVersionSumsTo230AtTwoDecimals) {
    const double sum = schema::kDataMajorVer + schema::kDataMinorVer;
    EXPECT_EQ(std::llround(sum * 100), 230);
    EXPECT_EQ(std::llround(schema::kDataVersion * 100), 230);
}

TEST(Schema, ControlTablePasswordIsASettingWithTheGivenDefault) {
    EXPECT_EQ(schema::controlTablePassword(), QStringLiteral("pravel"));

    // The source receives the built-in default and its return value wins. It is reset to an empty
    // function at the end because the source is shared state that later tests would otherwise see;
    // EXPECT failures do not stop the test, so the reset always runs.
    QString offered;
    schema::setControlTablePasswordSource([&offered](const QString& defaultValue) {
        offered = defaultValue;
        return QStringLiteral("from-settings");
    });
    EXPECT_EQ(schema::controlTablePassword(), QStringLiteral("from-settings"));
    EXPECT_EQ(offered, QStringLiteral("pravel")) << "the setting falls back to the built-in default";

    schema::setControlTablePasswordSource({});
    EXPECT_EQ(schema::controlTablePassword(), QStringLiteral("pravel"));
}

// Bill defaults: the bill-number rule and its sample, Defaults Post with its settings rows,
// taking a bill number; the shipper record.
#include "ReferenceFixture.h"

#include "common/SettingsRows.h"
#include "lading/reference/BillDefaults.h"
#include "lading/reference/ShipperRecord.h"

#include <limits>

using reference::BillDefaults;
using reference::DefaultsSettings;

namespace {

// Gives each test a BillDefaults over the Defaults file, the settings file and Lading2, the second
// cursor on the bills file.
class DefaultsTest : public DataFolderTest {
protected:
    db::Table Defaults{&conn}, PathTab{&conn};
    BillDefaults defaults{Defaults, PathTab, Lading2};

    DefaultsTest() {
        openCursor(Defaults, schema::kDefaultsFile);
        openCursor(PathTab, schema::kPathFile);
    }
    // The Defaults tab's data-aware fields.
    void numbering(const QString& prefix, double number, int width, const QString& suffix) {
        // Puts the row into editing and sets the rule fields without posting, as typing on the tab
        // does; sample, post and takeBillNumber then see these values.
        Defaults.edit();
        Defaults.setString(QStringLiteral("DefNoPrefix"), prefix);
        Defaults.setFloat(QStringLiteral("DefNo"), number);
        Defaults.setInteger(QStringLiteral("DefNoWidth"), width);
        Defaults.setString(QStringLiteral("DefNoSuffix"), suffix);
    }
    // Reads DefNo through its own cursor, so it shows what is stored and not the unposted edit on
    // Defaults.
    double storedDefNo() {
        db::Table t(&conn);
        openCursor(t, schema::kDefaultsFile);
        return t.asFloat(QStringLiteral("DefNo"));
    }
    // When PathReadOrCreate returns false the result is "(missing)", which the tests take to mean
    // the $SYS row for key has not been written yet.
    QString setting(const QString& key) {
        db::Table t(&conn);
        t.setTableName(schema::kPathFile);
        return PathReadOrCreate(QStringLiteral("$SYS"), key, QStringLiteral("(missing)"), t, false,
                                QDateTime(), QString())
                   ? t.asString(QStringLiteral("Path_Path"))
                   : QStringLiteral("(missing)");
    }
};

} // namespace

// Width is a minimum: 123456 at width 4 stays whole. The fraction is cut toward zero (12.9 gives
// 0012, -3.7 gives -0003), and the minus sign stands before the zeros outside the width. Numbers
// beyond the 64-bit range give its limits, and NaN gives zeros.
TEST(BillNumberRule, ZeroFillsCutsTheFractionAndNeverShortens) {
    struct Case {
        const char* prefix;
        double number;
        int width;
        const char* suffix;
        const char* expected;
    };
    const Case cases[] = {
        {"BL", 7, 4, "-X", "BL0007-X"},
        {"", 123456, 4, "", "123456"},
        {"", 12.9, 4, "", "0012"},
        {"BL-", 41, 6, "", "BL-000041"},
        {"", 42, 6, "", "000042"},
        {"", -42, 6, "", "-000042"},
        {"", -3.7, 4, "", "-0003"},
        {"Ü'\"", 9999999999.0, 16, "/É", "Ü'\"0000009999999999/É"},
        {"", 0, 0, "", "0"},
        {"", 1e30, 4, "", "9223372036854775807"},
        {"", -1e30, 4, "", "-9223372036854775808"},
        {"", std::numeric_limits<double>::quiet_NaN(), 4, "", "0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BillDefaults::billNumber(QString::fromUtf8(c.prefix), c.number, c.width,
                                           QString::fromUtf8(c.suffix)),
                  QString::fromUtf8(c.expected))
            << c.expected;
}

// 12.9 is never posted, yet the sample shows BL0012-X at once, because it is built from the row's
// current values.
TEST_F(DefaultsTest, TheSampleFollowsUnsavedEdits) {
    numbering(QStringLiteral("BL"), 7, 4, QStringLiteral("-X"));
    EXPECT_EQ(defaults.sample(), QStringLiteral("BL0007-X"));
    EXPECT_TRUE(defaults.hasUnsavedChanges());
    Defaults.setFloat(QStringLiteral("DefNo"), 12.9);
    EXPECT_EQ(defaults.sample(), QStringLiteral("BL0012-X"));
}

// Pending edits with number 7 are posted, BL0007-X is returned and 8 is stored. With a bill
// BL0007-X now on file, the next take checks BL0008-X, finds it free and returns it.
TEST_F(DefaultsTest, TakingABillNumberSavesPendingEditsAndAdvancesTheCurrentNumber) {
    numbering(QStringLiteral("BL"), 7, 4, QStringLiteral("-X"));
    EXPECT_EQ(defaults.takeBillNumber(), std::optional<QString>(QStringLiteral("BL0007-X")));
    EXPECT_EQ(defaults.sample(), QStringLiteral("BL0008-X"));
    EXPECT_EQ(storedDefNo(), 8.0);
    EXPECT_FALSE(defaults.hasUnsavedChanges());
    addBill(QStringLiteral("BL0007-X"));
    EXPECT_EQ(defaults.takeBillNumber(), std::optional<QString>(QStringLiteral("BL0008-X")));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// The number is taken, so the take fails. The edit was still posted, storing 41 over the fresh 1,
// and the number does not advance.
TEST_F(DefaultsTest, ATakenBillNumberIsRefusedAndTheCurrentNumberStays) {
    addBill(QStringLiteral("BL-000041"));
    numbering(QStringLiteral("BL-"), 41, 6, QString());
    EXPECT_EQ(defaults.takeBillNumber(), std::nullopt);
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral(
                  "Bill \"BL-000041\" already exists. Please fix Current Number field on Defaults page.")});
    EXPECT_EQ(storedDefNo(), 41.0); // the edit was saved, the number not advanced
    EXPECT_EQ(defaults.sample(), QStringLiteral("BL-000041"));
}

// Each bad width is refused by both post and takeBillNumber, hence two messages. Nothing reaches
// the file, so DefNo keeps the fresh 1 and no settings row exists. Width 16, the upper bound, then
// posts.
TEST_F(DefaultsTest, DigitsToDisplayOutsideFourToSixteenIsRefused) {
    const QString message = QStringLiteral("Digits to Display must be a whole number from 4 to 16.");
    for (const int width : {3, 17, 0}) {
        dialogs.clear();
        numbering(QString(), 5, width, QString());
        EXPECT_FALSE(defaults.post());
        EXPECT_EQ(defaults.takeBillNumber(), std::nullopt);
        EXPECT_EQ(dialogs.errors(), QStringList(2, message));
        EXPECT_TRUE(defaults.hasUnsavedChanges()); // still in editing, nothing written
        EXPECT_EQ(storedDefNo(), 1.0);
        EXPECT_EQ(setting(schema::settings::kDefRefPO), QStringLiteral("(missing)"));
    }
    Defaults.setInteger(QStringLiteral("DefNoWidth"), 16);
    EXPECT_TRUE(defaults.post());

    // A leading blank is allowed. Empty, non-digit and fractional text is refused with one message
    // each, five in all.
    dialogs.clear();
    for (const char* good : {"4", "16", " 9"})
        EXPECT_TRUE(BillDefaults::acceptWidth(QString::fromLatin1(good))) << good;
    for (const char* bad : {"3", "17", "", "x", "5.5"})
        EXPECT_FALSE(BillDefaults::acceptWidth(QString::fromLatin1(bad))) << bad;
    EXPECT_EQ(dialogs.errors(), QStringList(5, message));
}

// After setSettings and post the four rows hold the chosen values, with the 90-character route
// text cut to its first 80. A second BillDefaults loads exactly that.
TEST_F(DefaultsTest, PostWritesTheFourSettingsRowsAndTheyLoadAgain) {
    // First start: the rows are made with their defaults.
    ASSERT_TRUE(defaults.loadSettings());
    EXPECT_EQ(defaults.settings(), DefaultsSettings{});
    EXPECT_EQ(setting(schema::settings::kDefRefPO), QStringLiteral("0"));

    const DefaultsSettings chosen{1, 2, QStringLiteral("Trailer 53' \"reefer\""),
                                  QString(90, QLatin1Char('r'))};
    defaults.setSettings(chosen);
    EXPECT_TRUE(defaults.hasUnsavedChanges());
    ASSERT_TRUE(defaults.post());
    EXPECT_FALSE(defaults.hasUnsavedChanges());
    EXPECT_EQ(setting(schema::settings::kDefRefPO), QStringLiteral("1"));
    EXPECT_EQ(setting(schema::settings::kDefCarrier), QStringLiteral("2"));
    EXPECT_EQ(setting(schema::settings::kDefVehNoData), chosen.vehNoData);
    EXPECT_EQ(setting(schema::settings::kDefRouteData), QString(80, QLatin1Char('r')));

    // The next start selects the same items again.
    BillDefaults again(Defaults, PathTab, Lading2);
    ASSERT_TRUE(again.loadSettings());
    EXPECT_EQ(again.settings(), (DefaultsSettings{1, 2, chosen.vehNoData, QString(80, QLatin1Char('r'))}));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// 5 lies outside the items and "x" is no number; both load as 0, the first item.
TEST_F(DefaultsTest, AStoredChoiceOutsideTheItemsLoadsAsTheFirstItem) {
    ASSERT_TRUE(PathWrite(QStringLiteral("$SYS"), schema::settings::kDefRefPO, QStringLiteral("5"), PathTab,
                          QDateTime(), QString()));
    ASSERT_TRUE(PathWrite(QStringLiteral("$SYS"), schema::settings::kDefCarrier, QStringLiteral("x"), PathTab,
                          QDateTime(), QString()));
    ASSERT_TRUE(defaults.loadSettings());
    EXPECT_EQ(defaults.settings().refPO, 0);
    EXPECT_EQ(defaults.settings().carrier, 0);
}

// Post succeeds with nothing in editing. After an edit, saveIfChanged writes the current row, ShNo
// 1, and clears the unsaved flag.
TEST_F(DataFolderTest, ShipperPostSavesPendingEdits) {
    db::Table Shipper(&conn);
    openCursor(Shipper, schema::kShipperFile, "SHNO");
    reference::ShipperRecord shipper(Shipper);
    EXPECT_TRUE(shipper.post()); // nothing to save
    Shipper.edit();
    Shipper.setString(QStringLiteral("ShName"), QStringLiteral("Waybrook Mills"));
    EXPECT_TRUE(shipper.hasUnsavedChanges());
    EXPECT_TRUE(shipper.saveIfChanged());
    EXPECT_FALSE(shipper.hasUnsavedChanges());
    EXPECT_EQ(fieldOf(schema::kShipperFile, "ShNo", QStringLiteral("1"), "ShName"),
              QStringLiteral("Waybrook Mills"));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

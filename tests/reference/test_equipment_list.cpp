// Equipment list: the simple member of the directory family; parts are never named by bills.
#include "ReferenceFixture.h"

#include "lading/reference/EquipmentList.h"

using reference::EquipmentList;

namespace {

// EquipmentList gets two cursors on the equipment file in part-number order; the tests edit Equip,
// the one the tab's fields show.
class EquipmentTest : public DataFolderTest {
protected:
    db::Table Equip{&conn}, Equip2{&conn};
    EquipmentList list{Equip, Equip2};

    EquipmentTest() {
        openCursor(Equip, schema::kEquipFile, "EQPARTNO");
        openCursor(Equip2, schema::kEquipFile, "EQPARTNO");
    }
    // Edits without posting, as a data-aware field does, so list.post decides what is written.
    void type(const char* field, const QVariant& value) {
        Equip.edit();
        Equip.setValue(QString::fromLatin1(field), value);
    }
    QStringList parts() { return column(schema::kEquipFile, "EQPARTNO", "EqPartNo"); }
};

} // namespace

// On an empty file the first placeholder is "New" and the second "New 1", each named "New Part".
TEST_F(EquipmentTest, AddTwiceOnAnEmptyListGivesNewAndNew1) {
    ASSERT_TRUE(list.add());
    ASSERT_TRUE(list.add());
    EXPECT_EQ(parts(), (QStringList{"New", "New 1"}));
    EXPECT_EQ(column(schema::kEquipFile, "EQPARTNO", "EqPartName"), (QStringList{"New Part", "New Part"}));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// An all-blank number and the taken P-2 are both refused without writing. Then P-100 posts with
// class 85 and billsChanged stays false. Equipment numbers are not looked up in bills, so bill 1
// keeps P-1 in its carrier field.
TEST_F(EquipmentTest, PostChecksTheNumberAndRenumbersWithoutTouchingBills) {
    addRow(schema::kEquipFile, {{"EqPartNo", QStringLiteral("P-1")}, {"EqPartName", QStringLiteral("Pump")}});
    addRow(schema::kEquipFile, {{"EqPartNo", QStringLiteral("P-2")}});
    addBill(QStringLiteral("1"),
            {{"LaCaNo", QStringLiteral("P-1")}}); // the same text, but not a part reference
    addRow(schema::kDetailFile,
           {{"DeLaNo", QStringLiteral("1")}, {"DeSubNo", 1}, {"DeDesc", QStringLiteral("Pump")}});
    ASSERT_TRUE(Equip.locate(QStringLiteral("EqPartNo"), QStringLiteral("P-1")));

    type("EqPartNo", QStringLiteral(" "));
    EXPECT_FALSE(list.post().ok);
    type("EqPartNo", QStringLiteral("P-2"));
    EXPECT_FALSE(list.post().ok);
    EXPECT_EQ(dialogs.errors(),
              (QStringList{QStringLiteral("Number cannot be blank"),
                           QStringLiteral("\"P-2\" already exists. Please choose a different code.")}));
    EXPECT_EQ(parts(), (QStringList{"P-1", "P-2"}));

    type("EqPartNo", QStringLiteral("P-100"));
    type("EqClass", 85);
    const auto result = list.post();
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.billsChanged);
    EXPECT_EQ(parts(), (QStringList{"P-100", "P-2"}));
    EXPECT_EQ(fieldOf(schema::kEquipFile, "EqPartNo", QStringLiteral("P-100"), "EqClass"),
              QStringLiteral("85"));
    EXPECT_EQ(billField(QStringLiteral("1"), "LaCaNo"), QStringLiteral("P-1"));
}

// No bill check stops the delete. The first confirmation is answered No and keeps the part; the
// second, Yes, deletes it.
TEST_F(EquipmentTest, DeleteAsksEvenForAPartThatBillsUsed) {
    addRow(schema::kEquipFile, {{"EqPartNo", QStringLiteral("P-1")}});
    addRow(schema::kDetailFile,
           {{"DeLaNo", QStringLiteral("1")}, {"DeSubNo", 1}, {"DeDesc", QStringLiteral("P-1")}});
    dialogs.answers = {ui::Dialogs::Answer::No, ui::Dialogs::Answer::Yes};
    EXPECT_FALSE(list.deleteCurrent());
    EXPECT_EQ(parts(), QStringList{"P-1"});
    EXPECT_TRUE(list.deleteCurrent());
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(dialogs.confirmations(), QStringList(2, QStringLiteral("Delete \"P-1\". Are you sure?")));
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

// Empty text and surrounding blanks pass. Anything outside -32768 to 32767, a fraction, letters or
// a 20-digit number is refused with one message each.
TEST(EquipmentClass, TheEntryAcceptsOnlyTheSmallIntegerRange) {
    ScriptedDialogs dialogs;
    const QString message =
        QStringLiteral("Classification Number must be a whole number from -32768 to 32767.");
    for (const char* good : {"", "0", "-32768", "32767", " 85 "})
        EXPECT_TRUE(EquipmentList::acceptClass(QString::fromLatin1(good))) << good;
    EXPECT_TRUE(dialogs.calls.isEmpty());
    for (const char* bad : {"32768", "-32769", "12.5", "x", "99999999999999999999"}) {
        dialogs.clear();
        EXPECT_FALSE(EquipmentList::acceptClass(QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(dialogs.errors(), QStringList{message}) << bad;
    }
}

// P-2 typed with a trailing blank counts as P-2, so the post is refused and both rows keep their
// numbers and names.
TEST_F(EquipmentTest, APartNumberIsTakenWhateverTrailingBlanksAreTyped) {
    addRow(schema::kEquipFile, {{"EqPartNo", QStringLiteral("P-1")}, {"EqPartName", QStringLiteral("Pump")}});
    addRow(schema::kEquipFile, {{"EqPartNo", QStringLiteral("P-2")}, {"EqPartName", QStringLiteral("Valve")}});
    ASSERT_TRUE(Equip.locate(QStringLiteral("EqPartNo"), QStringLiteral("P-1")));
    type("EqPartNo", QStringLiteral("P-2 "));
    EXPECT_FALSE(list.post().ok);
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("\"P-2\" already exists. Please choose a different code.")});
    EXPECT_EQ(parts(), (QStringList{"P-1", "P-2"}));
    EXPECT_EQ(column(schema::kEquipFile, "EQPARTNO", "EqPartName"), (QStringList{"Pump", "Valve"}));
}

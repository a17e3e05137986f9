// The bill editor: New bill with its defaults, party choices, the switches, Post, Close, and the
// open bill during a renumbering of a party.
#include "BillsFixture.h"

#include "lading/reference/PartyDirectory.h"

using bills::BillParty;
using Answer = ui::Dialogs::Answer;

namespace {

class BillEditorTest : public BillsTest {};

} // namespace

TEST_F(BillEditorTest, NewBillTakesItsOriginAndCarrierFromTheDefaults) {
    // Origins "N", "H" and "F" give none, "Home" and the first origin by number. Carrier settings
    // 0, 1 and 2 give none, "Home" and the first carrier by number. For example, {"H", 1, false}
    // finds only lower-case "home", so both fields stay empty. {"F", 2, false} still takes AAA and
    // BBB.
    struct Case {
        const char* origins; // DefOrigins
        int carrier;         // DEFCARRIER
        bool homeParties;    // an origin and a carrier numbered "Home" exist
        const char* orNo;
        const char* caNo;
    };
    const Case cases[] = {
        {"N", 0, true, "", ""},       {"H", 1, true, "Home", "Home"}, {"H", 1, false, "", ""},
        {"F", 2, true, "AAA", "BBB"}, {"F", 2, false, "AAA", "BBB"},  {"N", 1, true, "", "Home"},
        {"H", 0, true, "Home", ""},   {"H", 2, true, "Home", "BBB"},  {"F", 1, false, "AAA", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(c.origins))
                         .arg(c.carrier)
                         .arg(c.homeParties)
                         .toStdString());
        // Both party files are emptied and refilled on every pass, so one case's "Home" parties
        // cannot leak into the next. Bills from earlier passes stay, and their numbering simply
        // continues.
        conn.transaction({schema::kOriginsFile, schema::kCarriersFile}, [&](db::Transaction& t) {
            t.exec(QStringLiteral("DELETE FROM Origins"));
            t.exec(QStringLiteral("DELETE FROM Carriers"));
            // "home" in lower case is not the "Home" party; number order puts AAA and BBB first.
            t.exec(QStringLiteral("INSERT INTO Origins (OrNo) VALUES ('ZZZ'), ('AAA'), ('home')"));
            t.exec(QStringLiteral("INSERT INTO Carriers (CaNo) VALUES ('ZZZ'), ('BBB'), ('home')"));
            if (c.homeParties) {
                t.exec(QStringLiteral("INSERT INTO Origins (OrNo) VALUES ('Home')"));
                t.exec(QStringLiteral("INSERT INTO Carriers (CaNo) VALUES ('Home')"));
            }
        });
        // The defaults must be in place before newBill, because the new bill takes its origin and
        // carrier from them when it is made.
        defaults({{"DefOrigins", QString::fromLatin1(c.origins)}});
        carrierSetting(c.carrier);
        const QString no = newBill();
        EXPECT_EQ(billField(no, "LaOrNo"), QString::fromLatin1(c.orNo));
        EXPECT_EQ(billField(no, "LaCaNo"), QString::fromLatin1(c.caNo));
    }
}

TEST_F(BillEditorTest, NewBillIsSavedWithTheOtherDefaultsAndOneEmptyLine) {
    // DefNo 41 with prefix "BL-" gives "BL-000041", the number padded to six digits. DefNo is then
    // stored as 42.
    defaults({{"DefNoPrefix", "BL-"},
              {"DefNo", 41.0},
              {"DefThird", true},
              {"DefPrintConsignor", "S"},
              {"DefVehNoLabel", "P"},
              {"DefRouteLabel", "D"}});
    // The vehicle and route texts come from the Defaults tab's settings, not the Defaults record,
    // yet both end up in the bill.
    carrierSetting(0, QStringLiteral("Truck 7"), QStringLiteral("I-80 West, then US-30"));

    EXPECT_EQ(newBill(), QStringLiteral("BL-000041"));
    const QString no = QStringLiteral("BL-000041");
    // The date is today's, stored as text in month/day/year form.
    EXPECT_EQ(billField(no, "LaDate"), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    EXPECT_EQ(billField(no, "LaShNo"), QStringLiteral("1"));
    EXPECT_EQ(billField(no, "LaThird"), QStringLiteral("True"));
    EXPECT_EQ(billField(no, "LaPrintConsignor"), QStringLiteral("S"));
    EXPECT_EQ(billField(no, "LaVehNoLabel"), QStringLiteral("P"));
    EXPECT_EQ(billField(no, "LaVehNoData"), QStringLiteral("Truck 7"));
    EXPECT_EQ(billField(no, "LaRouteLabel"), QStringLiteral("D"));
    EXPECT_EQ(billField(no, "LaRouteData"), QStringLiteral("I-80 West, then US-30"));
    // "N" is stored even though no default was set for this field.
    EXPECT_EQ(billField(no, "LaUseCoRefAsRemitTo"), QStringLiteral("N"));
    EXPECT_EQ(billField(no, "LaCODEnabled"), QString()); // all other fields stay empty
    EXPECT_EQ(billField(no, "LaCoNo"), QString());
    EXPECT_EQ(linesOf(no), QStringList{QStringLiteral("1:")});
    // The counter is advanced once the bill has been saved.
    EXPECT_EQ(column(schema::kDefaultsFile, nullptr, "DefNo"), QStringList{QStringLiteral("42")});

    // Open, saved, on its line 1, totals 0 and 0; closing asks nothing.
    EXPECT_TRUE(editor.isOpen());
    EXPECT_FALSE(editor.hasUnsavedChanges());
    // The highest line number is 1, matching the single empty line that was saved with the bill.
    EXPECT_EQ(editor.state().lastDetailSubNo, 1);
    EXPECT_EQ(shown("LaNo"), no);
    EXPECT_EQ(currentLine(), QStringLiteral("1:"));
    EXPECT_EQ(editor.totals().unitsText(), QStringLiteral("0"));
    EXPECT_EQ(editor.totals().weightText(), QStringLiteral("0"));
    // DefThird made this a third-party bill, and such a bill hides the COD panel.
    EXPECT_FALSE(editor.codPanelVisible()); // a third party bill
    EXPECT_TRUE(editor.close());
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_FALSE(editor.isOpen());
}

TEST_F(BillEditorTest, ATakenNumberShowsTheMessageAndChangesNothing) {
    addBill(QStringLiteral("000001"));
    const QString open = QStringLiteral("000002");
    // With DefNo at 2, the editor's bill gets 000002 while 000001 already exists from addBill.
    defaults({{"DefNo", 2.0}});
    newBill();
    type("LaOrRef", QStringLiteral("PO 1"));
    ASSERT_TRUE(editor.post());
    // Lowering the counter to 1 makes the next number collide with the existing 000001.
    defaults({{"DefNo", 1.0}}); // the user lowered "Current Number"

    // The refused new bill writes no row and leaves DefNo at 1. The previously posted bill stays
    // open with its values.
    EXPECT_FALSE(editor.newBill());
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral(
                  "Bill \"000001\" already exists. Please fix Current Number field on Defaults page.")});
    EXPECT_EQ(column(schema::kLadingFile, "LANO", "LaNo"), (QStringList{QStringLiteral("000001"), open}));
    EXPECT_EQ(column(schema::kDefaultsFile, nullptr, "DefNo"), QStringList{QStringLiteral("1")});
    // The bill that was open stays open.
    EXPECT_TRUE(editor.isOpen());
    EXPECT_EQ(editor.billNo(), open);
    EXPECT_EQ(shown("LaOrRef"), QStringLiteral("PO 1"));
}

TEST_F(BillEditorTest, ChoosingAConsigneeCopiesItsTermsOnlyAsConsignedTo) {
    addParty(schema::kConsFile, "CoNo", QStringLiteral("ACME"),
             {{"CoCODPrepaid", false}, {"CoFreightPrepaid", true}});
    addParty(schema::kConsFile, "CoNo", QStringLiteral("DOCK"),
             {{"CoCODPrepaid", true}, {"CoFreightPrepaid", false}});
    const QString no = newBill();
    type("LaCODPrepaid", true);
    type("LaPrepaid", false);
    ASSERT_TRUE(editor.post());

    // Choosing a deliver-to party copies no terms, so the posted True/False values stay as they
    // were.
    editor.chooseParty(BillParty::DeliverTo, QStringLiteral("ACME"));
    EXPECT_TRUE(editor.hasUnsavedChanges());
    EXPECT_EQ(shown("LaDestCoNo"), QStringLiteral("ACME"));
    EXPECT_EQ(shown("LaCODPrepaid"), QStringLiteral("True"));
    EXPECT_EQ(shown("LaPrepaid"), QStringLiteral("False"));

    editor.chooseParty(BillParty::Consignee, QStringLiteral("ACME"));
    EXPECT_EQ(shown("LaCoNo"), QStringLiteral("ACME"));
    // ACME's CoCODPrepaid false and CoFreightPrepaid true replace the bill's earlier values only
    // because ACME was chosen as the consignee.
    EXPECT_EQ(shown("LaCODPrepaid"), QStringLiteral("False")); // "COD Fee": Collect
    EXPECT_EQ(shown("LaPrepaid"), QStringLiteral("True"));     // "Freight Charges": Prepaid
    ASSERT_TRUE(editor.post());
    EXPECT_FALSE(editor.hasUnsavedChanges());
    EXPECT_EQ(billField(no, "LaCoNo"), QStringLiteral("ACME"));
    EXPECT_EQ(billField(no, "LaDestCoNo"), QStringLiteral("ACME"));
    EXPECT_EQ(billField(no, "LaCODPrepaid"), QStringLiteral("False"));
    EXPECT_EQ(billField(no, "LaPrepaid"), QStringLiteral("True"));

    // A number that is not in the directory copies nothing.
    editor.chooseParty(BillParty::Consignee, QStringLiteral("GONE"));
    EXPECT_EQ(shown("LaCoNo"), QStringLiteral("GONE"));
    EXPECT_EQ(shown("LaPrepaid"), QStringLiteral("True"));
}

TEST_F(BillEditorTest, ChoosingACarrierCopiesItsFeeWhichClearingKeeps) {
    addParty(schema::kCarriersFile, "CaNo", QStringLiteral("FAST"), {{"CaCODFee", 12.5}});
    const QString no = newBill();
    editor.chooseParty(BillParty::Carrier, QStringLiteral("FAST"));
    // COD is not switched on for this bill, so its controls stay disabled even though a fee was
    // copied.
    EXPECT_FALSE(editor.codControlsEnabled());
    // 12.5 is held as 125000 currency units, that is 12.5 × 10000.
    EXPECT_EQ(Lading.asCurrencyUnits(QStringLiteral("LaCODFee")), 125000);
    ASSERT_TRUE(editor.post());

    editor.clearParty(BillParty::Carrier);
    EXPECT_TRUE(editor.hasUnsavedChanges());
    ASSERT_TRUE(editor.post());
    EXPECT_EQ(billField(no, "LaCaNo"), QString());
    // Clearing the carrier empties LaCaNo but keeps the fee, stored as "12.50".
    EXPECT_EQ(fieldOf(schema::kLadingFile, "LaNo", no, "LaCODFee"), QStringLiteral("12.50"));
}

TEST_F(BillEditorTest, ClearPartyEmptiesOnlyItsOwnField) {
    const BillParty parties[] = {BillParty::Origin, BillParty::Carrier, BillParty::Consignee,
                                 BillParty::DeliverTo, BillParty::RemitTo};
    // Each party gets its own number "P<enum value>", so a wrong field being cleared would show
    // up.
    const auto number = [](BillParty p) { return QStringLiteral("P%1").arg(static_cast<int>(p)); };
    for (BillParty p : parties) {
        const QString field = bills::billField(p);
        // The party file is chosen from the bill field's name. LaCa… fields go to carriers, fields
        // containing OrNo go to origins, and the rest (consignee, deliver-to, remit-to) go to
        // consignees.
        const QString file = field.startsWith(QLatin1String("LaCa"))   ? schema::kCarriersFile
                             : field.contains(QLatin1String("OrNo"))   ? schema::kOriginsFile
                                                                        : schema::kConsFile;
        const char* key = file == schema::kCarriersFile ? "CaNo" : file == schema::kOriginsFile ? "OrNo" : "CoNo";
        addParty(file, key, number(p));
    }
    const QString no = newBill();
    for (BillParty p : parties)
        editor.chooseParty(p, number(p));
    ASSERT_TRUE(editor.post());
    for (BillParty cleared : parties) {
        editor.clearParty(cleared);
        ASSERT_TRUE(editor.post());
        for (BillParty p : parties) {
            const QString field = bills::billField(p);
            // Parties are cleared in array order, which follows the enum's numeric order, so after
            // each clear every party up to and including the cleared one is empty. For example,
            // after Carrier, Origin and Carrier are empty and the other three still hold P<n>.
            const bool gone = static_cast<int>(p) <= static_cast<int>(cleared);
            EXPECT_EQ(billField(no, field.toLatin1().constData()), gone ? QString() : number(p))
                << field.toStdString();
        }
    }
}

TEST_F(BillEditorTest, TheSwitchesKeepTheValuesAndSetWhatTheEditorShows) {
    const QString no = newBill();
    editor.setCODEnabled(true);
    EXPECT_TRUE(editor.codControlsEnabled());
    type("LaCODAmt", 250.0);
    type("LaCODFee", 7.5);
    ASSERT_TRUE(editor.post());

    // Switching COD off is an unsaved change that disables the controls. It stores "False" but
    // keeps the amount 250.00 and the fee, which reappears as 75000 units when COD is switched
    // back on.
    editor.setCODEnabled(false);
    EXPECT_TRUE(editor.hasUnsavedChanges());
    EXPECT_FALSE(editor.codControlsEnabled());
    ASSERT_TRUE(editor.post());
    EXPECT_EQ(billField(no, "LaCODEnabled"), QStringLiteral("False"));
    EXPECT_EQ(billField(no, "LaCODAmt"), QStringLiteral("250.00"));
    editor.setCODEnabled(true);
    EXPECT_TRUE(editor.codControlsEnabled());
    EXPECT_EQ(Lading.asCurrencyUnits(QStringLiteral("LaCODFee")), 75000);

    EXPECT_TRUE(editor.codPanelVisible());
    // The third-party switch both hides the COD panel and turns the caption from "Remit To" into
    // "Bill To".
    EXPECT_EQ(editor.remitToCaption(), QStringLiteral("Remit To: Consignee"));
    editor.setThirdParty(true);
    EXPECT_FALSE(editor.codPanelVisible());
    EXPECT_EQ(editor.remitToCaption(), QStringLiteral("Bill To: Consignee"));
    editor.setThirdParty(false);
    EXPECT_TRUE(editor.codPanelVisible());
    EXPECT_EQ(editor.remitToCaption(), QStringLiteral("Remit To: Consignee"));
}

TEST_F(BillEditorTest, ChangesCountOnlyWhileABillIsOpen) {
    // With no bill open, these calls record no change and leave Lading in Browse state.
    editor.fieldChanged();
    editor.setCODEnabled(true);
    editor.chooseParty(BillParty::Carrier, QStringLiteral("X"));
    EXPECT_FALSE(editor.hasUnsavedChanges());
    EXPECT_EQ(Lading.state(), db::Table::State::Browse);

    newBill();
    EXPECT_FALSE(editor.hasUnsavedChanges());
    // Changing a single radio group is enough to count as an unsaved change.
    type("LaCODPrepaid", false); // only the "COD Fee" radio group
    EXPECT_TRUE(editor.hasUnsavedChanges());
}

TEST_F(BillEditorTest, CloseAsksToSaveAndFollowsTheAnswer) {
    struct Case {
        Answer answer;
        bool closed;
        const char* stored;
    };
    const Case cases[] = {
        {Answer::Yes, true, "new ref"}, {Answer::No, true, "old ref"}, {Answer::Cancel, false, "old ref"}};
    for (const Case& c : cases) {
        const QString no = newBill();
        type("LaOrRef", QStringLiteral("old ref"));
        ASSERT_TRUE(editor.post());
        type("LaOrRef", QStringLiteral("new ref"));
        typeCell("DeDesc", QStringLiteral("typed line"));
        // Earlier dialogs are cleared so that only this close's confirmation is checked.
        dialogs.clear();
        dialogs.answers = {c.answer};

        EXPECT_EQ(editor.close(), c.closed);
        EXPECT_EQ(dialogs.confirmations(), QStringList{QStringLiteral("Save your changes?")});
        EXPECT_EQ(billField(no, "LaOrRef"), QString::fromLatin1(c.stored));
        EXPECT_EQ(editor.isOpen(), !c.closed);
        if (c.closed) {
            EXPECT_FALSE(editor.hasUnsavedChanges());
            EXPECT_FALSE(Detail.isOpen());
            EXPECT_EQ(linesOf(no), QStringList{c.answer == Answer::Yes ? QStringLiteral("1:typed line")
                                                                       : QStringLiteral("1:")});
            // Reopening shows what was stored.
            ASSERT_TRUE(editor.showBill(no));
            EXPECT_EQ(shown("LaOrRef"), QString::fromLatin1(c.stored));
        } else {
            EXPECT_TRUE(editor.hasUnsavedChanges());
            EXPECT_EQ(shown("LaOrRef"), QStringLiteral("new ref"));
            EXPECT_EQ(Detail.asString(QStringLiteral("DeDesc")), QStringLiteral("typed line"));
            // Answering No lets the closing call at the end of the loop succeed, so every case
            // starts with no bill open.
            dialogs.answers = {Answer::No};
        }
        ASSERT_TRUE(editor.close());
    }
}

TEST_F(BillEditorTest, AFailedPostShowsTheMessageAndKeepsTheChanges) {
    const QString no = newBill();
    type("LaOrRef", QStringLiteral("typed"));
    // The disk fills up while the bill is written.
    conn.transaction({schema::kLadingFile}, [](db::Transaction& t) {
        t.exec(QStringLiteral("CREATE TRIGGER full BEFORE UPDATE ON Lading "
                              "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    });
    EXPECT_FALSE(editor.post());
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().contains(QStringLiteral("disk is full")));
    EXPECT_TRUE(editor.hasUnsavedChanges());
    EXPECT_TRUE(editor.isOpen());
    EXPECT_EQ(shown("LaOrRef"), QStringLiteral("typed"));
    // With the trigger gone, the same post succeeds, because the typed change was kept in the
    // editor.
    conn.transaction({schema::kLadingFile}, [](db::Transaction& t) { t.exec(QStringLiteral("DROP TRIGGER full")); });
    EXPECT_TRUE(editor.post());
    EXPECT_EQ(billField(no, "LaOrRef"), QStringLiteral("typed"));
}

TEST(BillTotals, WeightIsRoundedHalfToEven) {
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4, 0.5 gives 0, -2.5 gives -2 and
    // 12345.5 gives 12346. Other values round to the nearest whole number.
    const std::pair<double, const char*> cases[] = {
        {2.5, "2"}, {3.5, "4"}, {123.4, "123"}, {0, "0"},           {0.5, "0"},
        {1.5, "2"}, {2.6, "3"}, {-0.4, "0"},    {12345.5, "12346"}, {-2.5, "-2"}};
    for (const auto& [weight, text] : cases)
        EXPECT_EQ(bills::Totals::weightText(weight), QString::fromLatin1(text)) << weight;
}

TEST_F(BillEditorTest, RenumberingACarrierKeepsTheOpenBillAndItsChanges) {
    addParty(schema::kCarriersFile, "CaNo", QStringLiteral("A"),
             {{"CaName", QStringLiteral("Able Freight")}});
    // The directory gets three cursors of its own on the carriers file, all opened on the CANO
    // index.
    db::Table Carriers(&conn), Carriers2(&conn), CarriersLU(&conn);
    for (db::Table* t : {&Carriers, &Carriers2, &CarriersLU})
        openCursor(*t, schema::kCarriersFile, "CANO");
    reference::PartyDirectory carriers(reference::PartyKind::Carriers, Carriers, Carriers2, CarriersLU);
    // The directory is given the editor's open bill so that a renumbering can reach it as well as
    // the saved bills.
    carriers.setOpenBill(editor.openBillForRenumbering());

    // "other" is saved with carrier A. "open" also takes A but keeps unsaved header and grid
    // edits, including 3 units on its line.
    const QString other = newBill();
    editor.chooseParty(BillParty::Carrier, QStringLiteral("A"));
    ASSERT_TRUE(editor.post());
    const QString open = newBill();
    editor.chooseParty(BillParty::Carrier, QStringLiteral("A"));
    type("LaOrRef", QStringLiteral("unsaved"));
    typeCell("DeUnits", 3);
    ASSERT_TRUE(editor.hasUnsavedChanges());

    // Changing the carrier's number from A to B and posting it must renumber every bill that uses
    // A.
    ASSERT_TRUE(Carriers.locate(QStringLiteral("CaNo"), QStringLiteral("A")));
    Carriers.edit();
    Carriers.setString(QStringLiteral("CaNo"), QStringLiteral("B"));
    const reference::PostResult result = carriers.post();
    ASSERT_TRUE(result.ok);
    ASSERT_TRUE(result.billsChanged);
    EXPECT_TRUE(list.billsRenumbered());

    EXPECT_EQ(billField(other, "LaCaNo"), QStringLiteral("B"));
    EXPECT_EQ(billField(open, "LaCaNo"), QStringLiteral("B"));
    // The open bill's unsaved reference is written during the renumbering. Afterwards the editor
    // shows the same bill with carrier B, has no unsaved changes and keeps its 3 units.
    EXPECT_EQ(billField(open, "LaOrRef"), QStringLiteral("unsaved"));
    EXPECT_TRUE(editor.isOpen());
    EXPECT_EQ(editor.billNo(), open);
    EXPECT_EQ(shown("LaNo"), open);
    EXPECT_EQ(shown("LaCaNo"), QStringLiteral("B"));
    EXPECT_FALSE(editor.hasUnsavedChanges());
    EXPECT_EQ(editor.totals().units, 3);
    // The list was never opened here, so it stays hidden after the renumbering.
    EXPECT_FALSE(list.isShown());
    EXPECT_TRUE(dialogs.errors().isEmpty()) << dialogs.errors().join(QLatin1Char('\n')).toStdString();
}

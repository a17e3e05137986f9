// The bill list: rebuilding it with the parties' names, its order, Select, Delete and Copy, and
// two users of one data folder.
#include "BillsFixture.h"

#include "lading/bills/BillSession.h"
#include "lading/reference/PartyDirectory.h"

using Answer = ui::Dialogs::Answer;

namespace {

class BillListTest : public BillsTest {
protected:
    // A row of the list by bill number: the fields in the grid's order, joined by "|".
    QString row(const QString& laNo) {
        // Returns "(none)" when the number is not listed. A successful locate also makes that row
        // the list's current row.
        if (!LadLU.locate(QStringLiteral("LaNo"), laNo)) return QStringLiteral("(none)");
        QStringList out;
        // Fields are joined in the order of columns(), so an empty field shows as two adjacent
        // bars.
        for (const bills::ListColumn& c : bills::BillListLogic::columns())
            out << LadLU.asString(c.field);
        return out.join(QLatin1Char('|'));
    }
    // Bills made with the editor, each with lines 1..n described "<bill> <n>".
    QStringList makeBills(int count, int linesEach = 1) {
        // Each bill is posted and then closed, so the editor has no bill open when this returns.
        QStringList numbers;
        for (int i = 0; i < count; ++i) {
            const QString no = newBill();
            for (int n = 1; n <= linesEach; ++n) {
                if (n > 1) {
                    EXPECT_TRUE(lines.addLine());
                }
                typeCell("DeDesc", no + QLatin1Char(' ') + QString::number(n));
            }
            EXPECT_TRUE(editor.post());
            EXPECT_TRUE(editor.close());
            numbers << no;
        }
        return numbers;
    }
};

} // namespace

TEST_F(BillListTest, EachBillIsListedWithItsPartiesNames) {
    addParty(schema::kOriginsFile, "OrNo", QStringLiteral("Home"),
             {{"OrName", QStringLiteral("Main Plant")}});
    addParty(schema::kCarriersFile, "CaNo", QStringLiteral("FAST"),
             {{"CaName", QStringLiteral("Fast Freight")}});
    addParty(schema::kConsFile, "CoNo", QStringLiteral("O'HARE"),
             {{"CoName", QStringLiteral("O'Hare \"Supply\"")}, {"CoCity", QStringLiteral("Chicago")}});
    addParty(schema::kConsFile, "CoNo", QStringLiteral("DOCK"),
             {{"CoName", QStringLiteral("Dock 9")}, {"CoCity", QStringLiteral("Gary")}});
    // Quotes in the bill number and in the references check that building the list does not break
    // on quote characters.
    addBill(QStringLiteral("A'1\"x"), {{"LaDate", QDate(2026, 3, 4)},
                                       {"LaOrNo", QStringLiteral("Home")},
                                       {"LaCaNo", QStringLiteral("FAST")},
                                       {"LaCoNo", QStringLiteral("O'HARE")},
                                       {"LaDestCoNo", QStringLiteral("DOCK")},
                                       {"LaOrRef", QStringLiteral("PO '7'")},
                                       {"LaCoRef", QStringLiteral("R\"8")}});
    // Parties deleted or renumbered outside the program, and a bill without carrier.
    addBill(QStringLiteral("B2"), {{"LaOrNo", QStringLiteral("home")},
                                   {"LaCoNo", QStringLiteral("GONE")},
                                   {"LaDestCoNo", QStringLiteral("O'HARE")}});

    ASSERT_TRUE(list.open());
    EXPECT_TRUE(list.isShown());
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("A'1\"x"), QStringLiteral("B2")}));
    EXPECT_EQ(LadLU.asString(QStringLiteral("LaNo")), QStringLiteral("B2")); // the last row is current
    // Per row: number, date, origin name, consignee name, carrier name, consignee city, deliver-to
    // name and city, the two references, then the consignee, carrier, origin and deliver-to
    // numbers.
    EXPECT_EQ(
        row(QStringLiteral("A'1\"x")),
        QStringLiteral("A'1\"x|03/04/2026|Main Plant|O'Hare \"Supply\"|Fast Freight|Chicago|Dock 9|Gary|"
                       "PO '7'|R\"8|O'HARE|FAST|Home|DOCK"));
    EXPECT_EQ(row(QStringLiteral("B2")),
              QStringLiteral("B2||||||O'Hare \"Supply\"|Chicago|||GONE||home|O'HARE"));
    EXPECT_TRUE(dialogs.calls.isEmpty());

    // Select opens the bill, also one whose number has quotes, with its lines.
    ASSERT_TRUE(LadLU.locate(QStringLiteral("LaNo"), QStringLiteral("A'1\"x")));
    // Select closes the list's cursor and opens the bill. The detail cursor is filtered on DeLaNo
    // with the raw quoted number, and it is empty because addBill made no lines.
    ASSERT_TRUE(list.select());
    EXPECT_FALSE(list.isShown());
    EXPECT_FALSE(LadLU.isOpen());
    EXPECT_TRUE(editor.isOpen());
    EXPECT_EQ(editor.billNo(), QStringLiteral("A'1\"x"));
    EXPECT_EQ(Detail.filterField(), QStringLiteral("DeLaNo"));
    EXPECT_EQ(Detail.filterValue().toString(), QStringLiteral("A'1\"x"));
    EXPECT_TRUE(Detail.isEmpty());
    EXPECT_FALSE(editor.hasUnsavedChanges());
}

TEST_F(BillListTest, NothingHappensWithoutBills) {
    // With no bills the list does not open, and select, copy and both forms of delete return false
    // without any dialog.
    EXPECT_FALSE(list.open());
    EXPECT_FALSE(list.isShown());
    EXPECT_FALSE(list.select());
    EXPECT_FALSE(list.copy());
    EXPECT_FALSE(list.deleteBills());
    EXPECT_FALSE(list.deleteBills({QStringLiteral("X"), QStringLiteral("Y")}));
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(column(schema::kLadingFile, "LANO", "LaNo"), QStringList{});
}

TEST_F(BillListTest, SelectTakesTheLastLineNumberAndTheFirstLine) {
    const QStringList numbers = makeBills(3);
    ASSERT_TRUE(list.open());
    EXPECT_EQ(LadLU.asString(QStringLiteral("LaNo")), numbers.at(2));
    ASSERT_TRUE(LadLU.locate(QStringLiteral("LaNo"), numbers.at(1)));
    ASSERT_TRUE(list.select());
    ASSERT_TRUE(lines.addLine());
    ASSERT_TRUE(Detail.locate(QStringLiteral("DeSubNo"), 1));
    ASSERT_TRUE(lines.deleteLine());
    ASSERT_TRUE(list.closeBill());
    EXPECT_TRUE(list.isShown());
    ASSERT_TRUE(LadLU.locate(QStringLiteral("LaNo"), numbers.at(1)));
    ASSERT_TRUE(list.select());
    EXPECT_EQ(editor.state().lastDetailSubNo, 2);
    EXPECT_EQ(currentLine(), QStringLiteral("2:"));
    ASSERT_TRUE(lines.addLine());
    EXPECT_EQ(linesOf(numbers.at(1)), (QStringList{QStringLiteral("2:"), QStringLiteral("3:")}));
}

TEST_F(BillListTest, TheSortOrderIsKeptAcrossRebuilds) {
    addBill(QStringLiteral("1"), {{"LaDate", QDate(2026, 5, 1)}});
    addBill(QStringLiteral("2"), {{"LaDate", QDate(2026, 1, 1)}});
    addBill(QStringLiteral("3"), {{"LaDate", QDate(2026, 3, 1)}});
    ASSERT_TRUE(list.open());
    // A freshly opened list is sorted by bill number.
    EXPECT_TRUE(list.isSortedBy(QStringLiteral("LaNo")));
    ASSERT_TRUE(list.sortBy(QStringLiteral("LaDate")));
    EXPECT_TRUE(list.isSortedBy(QStringLiteral("LaDate")));
    EXPECT_FALSE(list.isSortedBy(QStringLiteral("LaNo")));
    // The dates 1 January, 1 March and 1 May put bills 2, 3 and 1 in that order.
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));

    // Select a bill, close it: the list comes back in date order, on its last row.
    ASSERT_TRUE(list.select());
    ASSERT_TRUE(list.closeBill());
    EXPECT_TRUE(list.isSortedBy(QStringLiteral("LaDate")));
    EXPECT_EQ(listed(), (QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("1")}));
    // After closeBill the list returns in date order with its last row current.
    EXPECT_EQ(LadLU.asString(QStringLiteral("LaNo")), QStringLiteral("1"));

    // Every column can be sorted; a field without an index is refused and the order stays.
    for (const bills::ListColumn& c : bills::BillListLogic::columns())
        EXPECT_TRUE(list.sortBy(c.field)) << c.field.toStdString();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_FALSE(list.sortBy(QStringLiteral("LaNotes")));
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Not a valid index field name: LaNotes")});
    EXPECT_TRUE(list.isSortedBy(QStringLiteral("DestCoNo")));
}

TEST_F(BillListTest, DeleteAsksOnceAndRemovesEachBillWithItsLines) {
    // Five bills with two lines each.
    const QStringList numbers = makeBills(5, 2);
    ASSERT_TRUE(list.open());
    ASSERT_TRUE(LadLU.locate(QStringLiteral("LaNo"), numbers.at(0)));

    // One bill: the shared confirmation; anything but Yes keeps it.
    for (Answer a : {Answer::No, Answer::Cancel}) {
        dialogs.answers = {a};
        EXPECT_FALSE(list.deleteBills({numbers.at(0)}));
    }
    dialogs.answers = {Answer::Yes};
    EXPECT_TRUE(list.deleteBills({numbers.at(0)}));
    EXPECT_EQ(dialogs.confirmations(),
              QStringList(3, QStringLiteral("Delete \"%1\". Are you sure?").arg(numbers.at(0))));
    EXPECT_EQ(listed(), numbers.mid(1));
    EXPECT_EQ(linesOf(numbers.at(0)), QStringList{});

    // Several selected rows: one confirmation for all.
    dialogs.clear();
    dialogs.answers = {Answer::Yes};
    EXPECT_TRUE(list.deleteBills({numbers.at(1), numbers.at(2), numbers.at(4)}));
    EXPECT_EQ(dialogs.confirmations(), QStringList{QStringLiteral("Delete multiple records. Are you sure?")});
    EXPECT_EQ(listed(), QStringList{numbers.at(3)});
    // Only the fourth bill remains, with both of its lines.
    EXPECT_EQ(column(schema::kDetailFile, "DELANO;DESUBNO", "DeLaNo"), QStringList(2, numbers.at(3)));

    // Deleting every bill leaves the list shown and empty.
    dialogs.answers = {Answer::Yes};
    // Without an argument, the list's current row is deleted, here the one remaining bill.
    EXPECT_TRUE(list.deleteBills());
    EXPECT_TRUE(list.isShown());
    EXPECT_EQ(listed(), QStringList{});
    EXPECT_EQ(column(schema::kDetailFile, "DELANO;DESUBNO", "DeLaNo"), QStringList{});
    EXPECT_TRUE(dialogs.errors().isEmpty());
    // The numbers are not given back.
    EXPECT_EQ(newBill(), QStringLiteral("000006"));
}

TEST_F(BillListTest, ABillThatCannotBeDeletedStaysWholeAndIsNamed) {
    const QStringList numbers = makeBills(3, 2);
    // The lines of the middle bill cannot be removed (the file refuses it).
    conn.transaction({schema::kDetailFile}, [&](db::Transaction& t) {
        // Only the middle bill's lines are blocked from deletion; the other bills' deletions go
        // through.
        t.exec(QStringLiteral("CREATE TRIGGER keep BEFORE DELETE ON Detail WHEN old.DeLaNo = '%1' "
                              "BEGIN SELECT RAISE(ABORT, 'the line is kept'); END")
                   .arg(numbers.at(1)));
    });
    ASSERT_TRUE(list.open());
    dialogs.answers = {Answer::Yes};
    // The call still returns true. One error names the failed bill, which keeps both its header
    // and its two lines.
    EXPECT_TRUE(list.deleteBills(numbers));
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().startsWith(
        QStringLiteral("Bill \"%1\" could not be deleted: ").arg(numbers.at(1))))
        << dialogs.errors().first().toStdString();
    EXPECT_EQ(listed(), QStringList{numbers.at(1)});
    EXPECT_EQ(column(schema::kLadingFile, "LANO", "LaNo"), QStringList{numbers.at(1)});
    EXPECT_EQ(linesOf(numbers.at(1)).size(), 2);
}

TEST_F(BillListTest, CopyMakesANewBillWithTheSameContentsAndLineNumbers) {
    addParty(schema::kCarriersFile, "CaNo", QStringLiteral("FAST"), {{"CaCODFee", 9.0}});
    const QString source = newBill();
    editor.chooseParty(bills::BillParty::Carrier, QStringLiteral("FAST"));
    editor.setCODEnabled(true);
    editor.setThirdParty(true);
    type("LaCODAmt", 1234.56);
    type("LaOrRef", QStringLiteral("PO '12'"));
    type("LaCoRef", QStringLiteral("R\"1"));
    type("LaDecVal1", QStringLiteral("500.00"));
    type("LaDecVal2", QStringLiteral("pallet"));
    type("LaAttn", QStringLiteral("Receiving"));
    type("LaNotes", QStringLiteral("Keep dry"));
    type("LaDate", QDate(2025, 12, 24));
    makeLines({1, 3, 4});
    Detail.last();
    typeCell("DeUnits", 7);
    typeCell("DeHazMat", QStringLiteral("X"));
    typeCell("DeWeight", 40.5);
    typeCell("DeClass", 65.0);
    ASSERT_TRUE(editor.post());
    ASSERT_TRUE(editor.close());
    ASSERT_TRUE(list.open());
    ASSERT_TRUE(LadLU.locate(QStringLiteral("LaNo"), source));

    // The copy takes the next number, 000002, and today's date, and opens in the editor with the
    // list's cursor closed.
    ASSERT_TRUE(list.copy());
    const QString copy = editor.billNo();
    EXPECT_EQ(copy, QStringLiteral("000002"));
    EXPECT_FALSE(list.isShown());
    EXPECT_FALSE(LadLU.isOpen()); // the list file is free for other users
    EXPECT_TRUE(editor.isOpen());
    EXPECT_FALSE(editor.hasUnsavedChanges());
    // The highest line number 4 is taken over, so the copy's next line is 5.
    EXPECT_EQ(editor.state().lastDetailSubNo, 4);
    EXPECT_EQ(linesOf(copy), linesOf(source));
    EXPECT_EQ(editor.totals().units, 7);
    EXPECT_EQ(billField(copy, "LaDate"), QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
    // Every Lading field except the number and date must match the source, including the COD and
    // third-party values.
    for (const db::FieldDef& f : schema::find(schema::kLadingFile)->fields) {
        if (f.name == QLatin1String("LaNo") || f.name == QLatin1String("LaDate")) continue;
        EXPECT_EQ(billField(copy, f.name.toLatin1().constData()),
                  billField(source, f.name.toLatin1().constData()))
            << f.name.toStdString();
    }
    EXPECT_EQ(billField(copy, "LaCODAmt"), QStringLiteral("1234.56"));
    EXPECT_EQ(billField(copy, "LaThird"), QStringLiteral("True"));
    {
        db::Query q(&conn);
        q.add(QStringLiteral(
            "SELECT DeUnits, DeHazMat, DeWeight, DeClass FROM Detail WHERE DeLaNo = :No AND DeSubNo = 4"));
        q.bind(QStringLiteral(":No"), copy);
        q.open();
        ASSERT_EQ(q.recordCount(), 1);
        EXPECT_EQ(q.asString(QStringLiteral("DeHazMat")), QStringLiteral("X"));
        // 40.5 is exactly representable as a double, so an exact comparison is reliable.
        EXPECT_EQ(q.asFloat(QStringLiteral("DeWeight")), 40.5);
    }

    ASSERT_TRUE(lines.addLine());
    EXPECT_EQ(linesOf(copy).last(), QStringLiteral("5:"));
    // Adding a line to the copy leaves the source's three lines untouched.
    EXPECT_EQ(linesOf(source).size(), 3);
}

TEST_F(BillListTest, TakenNumberOnCopyWritesNothing) {
    const QStringList numbers = makeBills(2);
    // DefNo 2 collides with the existing 000002 from makeBills.
    defaults({{"DefNo", 2.0}});
    ASSERT_TRUE(list.open());
    EXPECT_FALSE(list.copy());
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral(
                  "Bill \"000002\" already exists. Please fix Current Number field on Defaults page.")});
    // Neither file gains a row; Detail still has one line per bill, so its bill numbers equal the
    // list of bills.
    EXPECT_EQ(column(schema::kLadingFile, "LANO", "LaNo"), numbers);
    EXPECT_EQ(column(schema::kDetailFile, "DELANO;DESUBNO", "DeLaNo"), numbers);
    EXPECT_TRUE(list.isShown());
}

TEST_F(BillListTest, ABillDeletedByAnotherUserCannotBeSelected) {
    const QStringList numbers = makeBills(2);
    ASSERT_TRUE(list.open());
    // Another user removes the list's current row (the last bill) after the list was built.
    conn.transaction({schema::kLadingFile}, [&](db::Transaction& t) {
        t.exec(QStringLiteral("DELETE FROM Lading WHERE LaNo = ?"), {numbers.at(1)});
    });
    // Select fails with a message, opens no bill, and the list no longer shows the vanished bill.
    EXPECT_FALSE(list.select());
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("Bill \"%1\" cannot be found. It may have been deleted by "
                                         "another user.")
                              .arg(numbers.at(1))});
    EXPECT_FALSE(editor.isOpen());
    EXPECT_TRUE(list.isShown());
    EXPECT_EQ(listed(), numbers.mid(0, 1));
}

TEST_F(BillListTest, ASecondUserGetsAClearMessageWhileTheListIsInUse) {
    makeBills(2);
    // The second user: a program of its own on the same data folder.
    db::Connection conn2;
    conn2.setConnectPath(dir.path());
    conn2.connect();
    conn2.setBusyTimeoutMs(50);
    bills::BillSession second(conn2);
    ASSERT_TRUE(second.start());
    bills::BillListLogic& list2 = second.list;

    ASSERT_TRUE(list.open());
    // While the first user's list holds LadLU, the second user's list does not open and gets the
    // in-use message.
    EXPECT_FALSE(list2.open());
    EXPECT_FALSE(list2.isShown());
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral(
                                    "The table file \"LadLU.ADT\" is in use by another program or window.")});
    EXPECT_EQ(listed().size(), 2); // the first user's list is untouched

    // Once the first user opens a bill, the list file is free.
    ASSERT_TRUE(list.select());
    EXPECT_TRUE(list2.open());
    EXPECT_EQ(second.ladLU.recordCount(), 2);
}

TEST_F(BillListTest, RenumberingAPartyRebuildsTheShownList) {
    addParty(schema::kConsFile, "CoNo", QStringLiteral("A"), {{"CoName", QStringLiteral("Able")}});
    addBill(QStringLiteral("1"), {{"LaCoNo", QStringLiteral("A")}});
    addBill(QStringLiteral("2"), {{"LaDestCoNo", QStringLiteral("A")}});
    db::Table Cons(&conn), Cons2(&conn), ConsLU(&conn);
    for (db::Table* t : {&Cons, &Cons2, &ConsLU})
        openCursor(*t, schema::kConsFile, "CONO");
    reference::PartyDirectory consignees(reference::PartyKind::Consignees, Cons, Cons2, ConsLU);
    // The directory is given the editor's open bill, as the main window would give it.
    consignees.setOpenBill(editor.openBillForRenumbering());
    ASSERT_TRUE(list.open());
    // The list is sorted by consignee number first, to check that the rebuild keeps that order.
    ASSERT_TRUE(list.sortBy(QStringLiteral("CoNo")));

    ASSERT_TRUE(Cons.locate(QStringLiteral("CoNo"), QStringLiteral("A")));
    Cons.edit();
    Cons.setString(QStringLiteral("CoNo"), QStringLiteral("B"));
    // Renumbering A to B changes bill 1, which uses A as consignee, and bill 2, which uses A as
    // deliver-to. The shown list is rebuilt, and no bill is opened.
    ASSERT_TRUE(consignees.post().billsChanged);
    EXPECT_TRUE(list.billsRenumbered());

    EXPECT_TRUE(list.isShown());
    EXPECT_FALSE(editor.isOpen());
    EXPECT_TRUE(list.isSortedBy(QStringLiteral("CoNo")));
    // Bill 1 shows Able as consignee name with number B; bill 2 shows Able as deliver-to name with
    // number B.
    EXPECT_EQ(row(QStringLiteral("1")), QStringLiteral("1|||Able|||||||B|||"));
    EXPECT_EQ(row(QStringLiteral("2")), QStringLiteral("2||||||Able|||||||B"));
}

TEST_F(BillListTest, BillNumbersWithQuotesWorkEverywhere) {
    // Prefix O'" and suffix " around the padded number give O'"000001".
    defaults({{"DefNoPrefix", QStringLiteral("O'\"")}, {"DefNoSuffix", QStringLiteral("\"")}});
    const QString no = newBill();
    EXPECT_EQ(no, QStringLiteral("O'\"000001\""));
    typeCell("DeDesc", QStringLiteral("first"));
    ASSERT_TRUE(lines.addLine());
    typeCell("DeDesc", QStringLiteral("second"));
    ASSERT_TRUE(lines.moveUp());
    ASSERT_TRUE(lines.duplicateLine());
    EXPECT_EQ(linesOf(no), (QStringList{QStringLiteral("1:second"), QStringLiteral("2:first"),
                                        QStringLiteral("3:second")}));
    ASSERT_TRUE(editor.post());
    // closeBill returns to the list, whose current row is this bill, so copy duplicates it with
    // all three lines.
    ASSERT_TRUE(list.closeBill());
    ASSERT_TRUE(list.copy());
    const QString copy = editor.billNo();
    EXPECT_EQ(copy, QStringLiteral("O'\"000002\""));
    EXPECT_EQ(linesOf(copy), linesOf(no));
    ASSERT_TRUE(list.closeBill());
    // The original is located again and deleted; its quoted number appears unchanged in the
    // confirmation.
    ASSERT_TRUE(LadLU.locate(QStringLiteral("LaNo"), no));
    dialogs.answers = {Answer::Yes};
    ASSERT_TRUE(list.deleteBills());
    EXPECT_EQ(dialogs.confirmations(), QStringList{QStringLiteral("Delete \"O'\"000001\"\". Are you sure?")});
    EXPECT_EQ(listed(), QStringList{copy});
    EXPECT_EQ(linesOf(no), QStringList{});
    // The copy keeps its three lines after the original and its lines are deleted.
    EXPECT_EQ(linesOf(copy).size(), 3);
}

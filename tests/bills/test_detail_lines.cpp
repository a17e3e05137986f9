// The detail lines of the open bill: add, delete, move, duplicate, add equipment, totals.
#include "BillsFixture.h"

namespace {

// Adds to the bills fixture a way to put parts in the equipment file and to read one stored line
// field by field.
class DetailLinesTest : public BillsTest {
protected:
    void addPart(const QString& partNo, const QString& name, const Fields& more = {}) {
        // The part number and name come first; any further fields are appended after them.
        addRow(schema::kEquipFile, Fields{{"EqPartNo", partNo}, {"EqPartName", name}} + more);
    }
    // "<units>|<mark>|<desc>|<weight>|<class>" of a line of a bill.
    QString lineValues(const QString& laNo, int subNo) {
        // Reads the line straight from the Detail file by bill and line number, both bound as
        // parameters.
        db::Query q(&conn);
        q.add(QStringLiteral("SELECT * FROM Detail WHERE DeLaNo = :No AND DeSubNo = :Sub"));
        q.bind(QStringLiteral(":No"), laNo);
        q.bind(QStringLiteral(":Sub"), subNo);
        q.open();
        // Any count but one is reported as "(n rows)", so a missing or doubled line shows in the
        // failure text; an empty field leaves nothing between the bars, as in "||||".
        if (q.recordCount() != 1) return QStringLiteral("(%1 rows)").arg(q.recordCount());
        QStringList parts;
        for (const char* f : {"DeUnits", "DeHazMat", "DeDesc", "DeWeight", "DeClass"})
            parts << q.asString(QString::fromLatin1(f));
        return parts.join(QLatin1Char('|'));
    }
};

} // namespace

TEST_F(DetailLinesTest, AddAndDeleteNumberLinesWithGapsAndKeepTheLastLine) {
    const QString no = newBill();
    ASSERT_TRUE(lines.addLine());
    EXPECT_EQ(currentLine(), QStringLiteral("2:"));
    ASSERT_TRUE(lines.addLine());
    EXPECT_EQ(linesOf(no), (QStringList{QStringLiteral("1:"), QStringLiteral("2:"), QStringLiteral("3:")}));

    ASSERT_TRUE(Detail.locate(QStringLiteral("DeSubNo"), 2));
    ASSERT_TRUE(lines.deleteLine());
    // After deleting a middle line the next line becomes current, and the highest number stays 3.
    EXPECT_EQ(currentLine(), QStringLiteral("3:"));
    EXPECT_EQ(editor.state().lastDetailSubNo, 3);
    // The new line takes the highest number plus one, 4, so the gap left at 2 is not reused.
    ASSERT_TRUE(lines.addLine());
    EXPECT_EQ(linesOf(no), (QStringList{QStringLiteral("1:"), QStringLiteral("3:"), QStringLiteral("4:")}));

    // Deleting the last line of the order makes the line before it the highest.
    ASSERT_TRUE(Detail.locate(QStringLiteral("DeSubNo"), 4));
    ASSERT_TRUE(lines.deleteLine());
    // With 4 gone, the highest number left is 3.
    EXPECT_EQ(editor.state().lastDetailSubNo, 3);
    ASSERT_TRUE(Detail.locate(QStringLiteral("DeSubNo"), 1));
    ASSERT_TRUE(lines.deleteLine());
    EXPECT_EQ(linesOf(no), QStringList{QStringLiteral("3:")});

    // The only line is emptied, not deleted.
    typeCell("DeUnits", 4);
    typeCell("DeHazMat", QStringLiteral("X"));
    typeCell("DeDesc", QStringLiteral("Drums"));
    typeCell("DeWeight", 80.0);
    typeCell("DeClass", 55.0);
    // Posting saves the typed values, giving a units total of 4.
    ASSERT_TRUE(editor.post());
    EXPECT_EQ(editor.totals().unitsText(), QStringLiteral("4"));
    // Deleting the sole line clears all five fields, drops both totals to zero and leaves nothing
    // unsaved, so the clearing is written at once.
    ASSERT_TRUE(lines.deleteLine());
    EXPECT_EQ(lineValues(no, 3), QStringLiteral("||||"));
    EXPECT_EQ(editor.totals().unitsText(), QStringLiteral("0"));
    EXPECT_EQ(editor.totals().weightText(), QStringLiteral("0"));
    EXPECT_FALSE(editor.hasUnsavedChanges());
}

TEST_F(DetailLinesTest, MoveExchangesNumbersWithTheNeighbour) {
    // One move: the starting line numbers, the line made current, the direction, and the expected
    // results.
    struct Case {
        QList<int> numbers;
        int current;
        bool up;
        const char* after; // lines in order, then the current line
        const char* currentAfter;
    };
    const Case cases[] = {
        {{1, 2, 3}, 2, true, "1:line 2,2:line 1,3:line 3", "1:line 2"},
        {{1, 2, 3}, 2, false, "1:line 1,2:line 3,3:line 2", "3:line 2"},
        {{1, 2, 3}, 1, true, "1:line 1,2:line 2,3:line 3", "1:line 1"},
        {{1, 2, 3}, 3, false, "1:line 1,2:line 2,3:line 3", "3:line 3"},
        {{1, 3}, 3, true, "1:line 3,3:line 1", "1:line 3"},
        {{3, 4}, 3, true, "3:line 3,4:line 4", "3:line 3"}, // no line before the first one
        {{2, 5, 9}, 5, false, "2:line 2,5:line 9,9:line 5", "9:line 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        // A fresh bill per case, so no case sees another's lines.
        newBill();
        const QString no = editor.billNo();
        makeLines(c.numbers);
        ASSERT_TRUE(Detail.locate(QStringLiteral("DeSubNo"), c.current));
        // The result is not checked here; what was stored and which line is current are checked
        // instead.
        c.up ? lines.moveUp() : lines.moveDown();
        EXPECT_EQ(linesOf(no).join(QLatin1Char(',')), QString::fromLatin1(c.after));
        EXPECT_EQ(currentLine(), QString::fromLatin1(c.currentAfter));
        EXPECT_TRUE(editor.state().detailTracking);
        // The exchange is written at once, so nothing is left unsaved.
        EXPECT_FALSE(editor.hasUnsavedChanges());
    }
    // Not even the moves that had nowhere to go showed a dialog.
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(DetailLinesTest, AFailedMoveLeavesEveryNumberAsItWas) {
    const QString no = newBill();
    makeLines({1, 2});
    ASSERT_TRUE(Detail.locate(QStringLiteral("DeSubNo"), 2));
    // Another program is writing the lines' file: the exchange cannot be written.
    db::Connection other;
    // A second connection to the same folder stands for another program.
    other.setConnectPath(dir.path());
    other.connect();
    // A short busy wait, 50 ms, so the blocked write gives up quickly instead of waiting on the
    // other's lock.
    conn.setBusyTimeoutMs(50);
    // The move runs inside the other connection's transaction on Detail, while that file is held,
    // and must fail.
    other.transaction({schema::kDetailFile}, [&](db::Transaction&) { EXPECT_FALSE(lines.moveUp()); });
    EXPECT_EQ(
        dialogs.errors(),
        QStringList{QStringLiteral("The table file \"Detail.ADT\" is in use by another program or window.")});
    // Both lines keep their numbers and texts, and line tracking stays on.
    EXPECT_EQ(linesOf(no), (QStringList{QStringLiteral("1:line 1"), QStringLiteral("2:line 2")}));
    EXPECT_TRUE(editor.state().detailTracking);

    // A bill that has a line numbered 9999 of its own: the exchange refuses and changes nothing.
    makeLines({1, 2, 9999});
    ASSERT_TRUE(Detail.locate(QStringLiteral("DeSubNo"), 2));
    // Clears earlier errors so the count below covers this move alone.
    dialogs.clear();
    EXPECT_FALSE(lines.moveUp());
    EXPECT_EQ(dialogs.errors().size(), 1);
    // Nothing changed, including the line numbered 9999.
    EXPECT_EQ(linesOf(no), (QStringList{QStringLiteral("1:line 1"), QStringLiteral("2:line 2"),
                                        QStringLiteral("9999:line 9999")}));
}

TEST_F(DetailLinesTest, DuplicateCopiesTheLineToTheBottom) {
    const QString no = newBill();
    makeLines({1, 2, 3});
    ASSERT_TRUE(Detail.locate(QStringLiteral("DeSubNo"), 1));
    typeCell("DeUnits", 2);
    typeCell("DeWeight", 10.5);
    ASSERT_TRUE(lines.duplicateLine());
    // The copy takes the next number after 3 and the same units, description and weight.
    EXPECT_EQ(lineValues(no, 4), QStringLiteral("2||line 1|10.5|"));
    EXPECT_EQ(lineValues(no, 1), QStringLiteral("2||line 1|10.5|"));
    EXPECT_EQ(editor.state().lastDetailSubNo, 4);
    EXPECT_TRUE(editor.state().detailTracking);
    EXPECT_FALSE(editor.hasUnsavedChanges());
    // Both lines count: 2 + 2 units, and a weight of 10.5 + 10.5 = 21.
    EXPECT_EQ(editor.totals().units, 4);
    EXPECT_EQ(editor.totals().weightText(), QStringLiteral("21"));
}

TEST_F(DetailLinesTest, GridEditsCountOnlyWhileTracking) {
    newBill();
    // Typing into a cell of an open bill counts as an unsaved change.
    typeCell("DeDesc", QStringLiteral("Pallets"));
    EXPECT_TRUE(editor.hasUnsavedChanges());
    ASSERT_TRUE(editor.post());
    EXPECT_FALSE(editor.hasUnsavedChanges());
    ASSERT_TRUE(editor.close());
    // With the bill closed, a grid edit is ignored.
    lines.gridEdited(); // no bill open
    EXPECT_FALSE(editor.hasUnsavedChanges());
}

TEST_F(DetailLinesTest, TotalsRoundTheWeightHalfToEvenAndCountEmptyUnitsAsZero) {
    struct Case {
        QList<QVariant> units, weights;
        const char* unitsText;
        const char* weightText;
    };
    // Weights are summed, then rounded half to even: 2.5 gives "2" and 3.5 gives "4"; in the last
    // case 100.25 + 23.25 + 0.4 = 123.9 gives "124", and units 1 + 2 + 3 give 6. Empty units or
    // weights count as 0.
    const Case cases[] = {
        {{QVariant()}, {2.5}, "0", "2"},
        {{QVariant()}, {3.5}, "0", "4"},
        {{2, QVariant()}, {QVariant(), QVariant()}, "2", "0"},
        {{1, 2, 3}, {100.25, 23.25, 0.4}, "6", "124"},
    };
    for (const Case& c : cases) {
        // Each case's weight text differs, so it names the case.
        SCOPED_TRACE(c.weightText);
        newBill();
        // The first values go into the line a new bill starts with; each further pair gets a new
        // line first.
        for (int i = 0; i < c.units.size(); ++i) {
            if (i > 0) {
                ASSERT_TRUE(lines.addLine());
            }
            typeCell("DeUnits", c.units.at(i));
            typeCell("DeWeight", c.weights.at(i));
        }
        ASSERT_TRUE(editor.post());
        EXPECT_EQ(editor.totals().unitsText(), QString::fromLatin1(c.unitsText));
        EXPECT_EQ(editor.totals().weightText(), QString::fromLatin1(c.weightText));
    }
}

TEST_F(DetailLinesTest, AddEquipmentFillsTheEmptyLineOrAddsOne) {
    // No part exists yet.
    EXPECT_FALSE(lines.hasEquipment());
    addPart(QStringLiteral("P-100"), QStringLiteral("Widget"),
            {{"EqHazMat", QStringLiteral("X")}, {"EqClass", 85}, {"EqWeight", 12.5}});
    addPart(QStringLiteral("P-200"), QStringLiteral("Gasket"));
    EXPECT_TRUE(lines.hasEquipment());

    const QString no = newBill();
    ASSERT_TRUE(lines.addEquipment(QStringLiteral("P-100"), true));
    EXPECT_EQ(linesOf(no), QStringList{QStringLiteral("1:Item #P-100 Widget")});
    EXPECT_EQ(lineValues(no, 1), QStringLiteral("|X|Item #P-100 Widget|12.5|85"));
    EXPECT_FALSE(editor.hasUnsavedChanges());
    // The weight of 12.5 rounds half to even to 12.
    EXPECT_EQ(editor.totals().weightText(), QStringLiteral("12"));

    ASSERT_TRUE(lines.addEquipment(QStringLiteral("P-200"), false));
    EXPECT_EQ(lineValues(no, 2), QStringLiteral("||Gasket||"));
    EXPECT_EQ(currentLine(), QStringLiteral("2:Gasket"));

    // A single line holding only a weight is not empty: a second line is added.
    const QString other = newBill();
    typeCell("DeWeight", 3.0);
    ASSERT_TRUE(lines.addEquipment(QStringLiteral("P-200"), true));
    EXPECT_EQ(linesOf(other), (QStringList{QStringLiteral("1:"), QStringLiteral("2:Item #P-200 Gasket")}));
    EXPECT_EQ(lineValues(other, 1), QStringLiteral("|||3|"));

    // A part deleted meanwhile.
    EXPECT_FALSE(lines.addEquipment(QStringLiteral("P-999"), true));
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("Part \"P-999\" is not in the equipment list any more.")});
    EXPECT_EQ(linesOf(other).size(), 2);
}

TEST_F(DetailLinesTest, ALongDescriptionIsSplitOverTwoLines) {
    // 45 characters, as a file written elsewhere may hold; and the 40 characters the field takes.
    const QString name45 = QStringLiteral("Stainless steel centrifugal pump, 3 HP, 230 V");
    // Guards the length the cases below count on.
    ASSERT_EQ(name45.size(), 45);
    // One insert writes the three names, all 45 characters, the first 40 and the first 38,
    // straight into the Equip file.
    conn.transaction({schema::kEquipFile}, [&](db::Transaction& t) {
        t.exec(QStringLiteral("INSERT INTO Equip (EqPartNo, EqPartName, EqHazMat, EqClass, EqWeight) "
                              "VALUES ('P-100', ?, 'Y', 70, 48.5), ('P-40', ?, NULL, NULL, NULL), "
                              "('P-38', ?, NULL, NULL, NULL)"),
               {name45, name45.left(40), name45.left(38)});
    });
    const QString no = newBill();
    ASSERT_TRUE(lines.addEquipment(QStringLiteral("P-100"), true));
    EXPECT_EQ(linesOf(no), (QStringList{QStringLiteral("1:Item #P-100"), QStringLiteral("2:") + name45}));
    EXPECT_EQ(lineValues(no, 1), QStringLiteral("|Y|Item #P-100|48.5|70"));
    EXPECT_EQ(lineValues(no, 2), QStringLiteral("||") + name45 + QStringLiteral("||"));
    EXPECT_EQ(editor.state().lastDetailSubNo, 2);
    EXPECT_EQ(currentLine(), QStringLiteral("2:") + name45);

    ASSERT_TRUE(lines.addEquipment(QStringLiteral("P-40"), true)); // 40 + 10 + 1 = 51
    ASSERT_TRUE(lines.addEquipment(QStringLiteral("P-38"), true)); // 38 + 10 + 1 = 49: one line
    ASSERT_TRUE(lines.addEquipment(QStringLiteral("P-100"), false));
    // mid(2) skips the two lines checked above.
    EXPECT_EQ(
        linesOf(no).mid(2),
        // The 40 characters end in a blank, which a text field does not keep.
        (QStringList{QStringLiteral("3:Item #P-40"), QStringLiteral("4:") + name45.left(39),
                     QStringLiteral("5:Item #P-38 ") + name45.left(38), QStringLiteral("6:") + name45}));
}

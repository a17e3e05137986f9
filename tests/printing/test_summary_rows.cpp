// Rows of the summary report: the bills of a date range by date then number, with their parties'
// names; no bills, no results.
#include "PrintingFixture.h"

#include "lading/printing/SummaryData.h"

#include <iterator>

using namespace printing;

namespace {

class SummaryTest : public PrintingTest {
protected:
    SummaryFill fill(const QDate& start, const QDate& end) {
        db::Table rptSummary(&conn);
        const SummaryFill filled = SummaryData(conn).fill(start, end, rptSummary);
        EXPECT_EQ(rptSummary.isOpen(), filled.outcome == SummaryFill::Outcome::Filled);
        rptSummary.close();
        return filled;
    }
    QStringList column(const char* field) {
        QStringList out;
        for (const Row& row : rowsOf(schema::kRptSummaryFile))
            out << row.value(QString::fromLatin1(field)).toString();
        return out;
    }
    // Rows written straight into a file, as another program could have left them (values the
    // cursors would have cut, trailing blanks, dates that are none).
    void writeRaw(const QString& file, const QString& sql, const QList<QVariantList>& rows) {
        conn.transaction({file}, [&](db::Transaction& t) {
            for (const QVariantList& row : rows)
                t.exec(sql, row);
        });
    }
    // The party file's number order allows a number twice, as in a file brought up from an
    // earlier version that held one twice.
    void allowTwice(const QString& file, const QString& table, const QString& order, const QString& field) {
        writeRaw(file, QStringLiteral("DROP INDEX \"%1\"").arg(order), {{}});
        writeRaw(file, QStringLiteral("CREATE INDEX \"%1\" ON \"%2\" (\"%3\")").arg(order, table, field), {{}});
    }
};

TEST_F(SummaryTest, BillsOfTheRangeByDateThenNumberWithTheirPartiesNames) {
    addParty(schema::kOriginsFile, "Or", QStringLiteral("O1"), {{"Name", QStringLiteral("Home Plant")}});
    addParty(schema::kConsFile, "Co", QStringLiteral("K1"), {{"Name", QStringLiteral("Acme Supply")}});
    addParty(schema::kCarriersFile, "Ca", QStringLiteral("C1"), {{"Name", QStringLiteral("Fast Freight")}});
    const Fields parties{
        {"LaOrNo", QStringLiteral("O1")}, {"LaCoNo", QStringLiteral("K1")}, {"LaCaNo", QStringLiteral("C1")}};
    addBill(QStringLiteral("B9"),
            Fields{{"LaDate", QDate(2024, 2, 10)}, {"LaOrRef", QStringLiteral("PO 'x'")}} + parties);
    addBill(QStringLiteral("B10"),
            Fields{{"LaDate", QDate(2024, 2, 10)}, {"LaCoRef", QStringLiteral("C \"y\"")}} + parties);
    addBill(QStringLiteral("A1"), {{"LaDate", QDate(2024, 2, 29)},
                                   {"LaOrNo", QStringLiteral("GONE")},
                                   {"LaCoNo", QStringLiteral("K1")},
                                   {"LaCaNo", QStringLiteral("C-GONE")}});
    addBill(QStringLiteral("A0"), {{"LaDate", QDate(2024, 2, 1)}});
    addBill(QStringLiteral("OUT1"), {{"LaDate", QDate(2024, 1, 31)}});
    addBill(QStringLiteral("OUT2"), {{"LaDate", QDate(2024, 3, 1)}});
    addBill(QStringLiteral("NODATE"));

    const SummaryFill filled = fill(QDate(2024, 2, 1), QDate(2024, 2, 29));
    EXPECT_EQ(filled.outcome, SummaryFill::Outcome::Filled);
    EXPECT_EQ(filled.rows, 4);
    EXPECT_EQ(column("LaNo"), (QStringList{"A0", "B10", "B9", "A1"}));
    EXPECT_EQ(column("LaDate"), (QStringList{"2024-02-01", "2024-02-10", "2024-02-10", "2024-02-29"}));
    EXPECT_EQ(column("OrName"), (QStringList{"", "Home Plant", "Home Plant", ""}));
    EXPECT_EQ(column("CoName"), (QStringList{"", "Acme Supply", "Acme Supply", "Acme Supply"}));
    EXPECT_EQ(column("CaName"), (QStringList{"", "Fast Freight", "Fast Freight", ""}));
    EXPECT_EQ(column("LaOrRef"), (QStringList{"", "", "PO 'x'", ""}));
    EXPECT_EQ(column("LaCoRef"), (QStringList{"", "C \"y\"", "", ""}));
    EXPECT_EQ(column("StartDate"), QStringList(4, QStringLiteral("2024-02-01")));
    EXPECT_EQ(column("EndDate"), QStringList(4, QStringLiteral("2024-02-29")));

    // One day: that day's bills only.
    EXPECT_EQ(fill(QDate(2024, 2, 10), QDate(2024, 2, 10)).rows, 2);
    EXPECT_EQ(column("LaNo"), (QStringList{"B10", "B9"}));
}

// Each bill names its parties in one of the ways a party file can answer: the first of a number
// held twice, numbers with trailing blanks on either side, unknown, empty, blank and over-long
// numbers, and names longer than the report's field.
TEST_F(SummaryTest, PartyNamesByNumber) {
    allowTwice(schema::kOriginsFile, QStringLiteral("Origins"), QStringLiteral("ORNO"), QStringLiteral("OrNo"));
    writeRaw(schema::kOriginsFile, QStringLiteral("INSERT INTO Origins (OrNo, OrName) VALUES (?, ?)"),
             {{"O1", "First O1"},
              {"O1", "Second O1"},
              {"O2  ", "First O2"},
              {"O2", "Second O2"},
              {"O3", QVariant()},
              {"O3", "Second O3"}});
    writeRaw(schema::kConsFile, QStringLiteral("INSERT INTO Cons (CoNo, CoName) VALUES (?, ?)"),
             {{"K1", "Acme Supply"}, {"K2  ", "Blank Tail"}, {QVariant(), "No Number"}, {"  ", "Blank Number"}});
    const QString longName = QStringLiteral("Fast Freight Lines of the North");        // 31 characters
    const QString blankAtCut = QStringLiteral("Slow Freight Lines of Sou     thern"); // cut at 30: blanks at the end
    const QString wideCut = QString(29, QChar(0xE9)) + QString::fromUcs4(U"\U0001F69A"); // 30, the last of two units
    const QString wide = wideCut + QStringLiteral("x");
    writeRaw(schema::kCarriersFile, QStringLiteral("INSERT INTO Carriers (CaNo, CaName) VALUES (?, ?)"),
             {{"C1", longName + QStringLiteral("ern")},
              {"C2", blankAtCut},
              {"C3", wide},
              {"C4XXXXXXXX", "Ten Wide"}});

    struct Case {
        const char* laNo;
        QVariant orNo, coNo, caNo;
        const char *orName, *coName;
        QString caName;
    };
    const Case cases[] = {
        {"B01", "O1", "K1", "C1", "First O1", "Acme Supply", longName.left(30)},
        {"B02", "O2", "K1  ", "C2", "First O2", "Acme Supply", QStringLiteral("Slow Freight Lines of Sou")},
        {"B03", "O3", "K2", "C3", "", "Blank Tail", wideCut},
        {"B04", "O9", "k1", "C4XXXXXXXXYY", "", "", QStringLiteral("Ten Wide")}, // unknown, case, over-long
        {"B05", QVariant(), "   ", "C9", "", "", QString()}, // empty, blank (names no party, numbered or not), unknown
        {"B06", "O1  ", "K2", QVariant(), "First O1", "Blank Tail", QString()},
    };
    QList<QVariantList> bills;
    for (const Case& c : cases)
        bills << QVariantList{c.laNo, "2024-02-10", 1, c.orNo, c.coNo, c.caNo};
    writeRaw(schema::kLadingFile,
             QStringLiteral("INSERT INTO Lading (LaNo, LaDate, LaShNo, LaOrNo, LaCoNo, LaCaNo) VALUES (?, ?, ?, ?, ?, ?)"),
             bills);

    const int count = static_cast<int>(std::size(cases));
    ASSERT_EQ(fill(QDate(2024, 2, 10), QDate(2024, 2, 10)).rows, count);
    const QList<Row> rows = rowsOf(schema::kRptSummaryFile);
    ASSERT_EQ(rows.size(), count);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.laNo);
        EXPECT_EQ(rows[i].value("LaNo").toString(), QString::fromLatin1(c.laNo));
        EXPECT_EQ(rows[i].value("OrName").toString(), QString::fromLatin1(c.orName));
        EXPECT_EQ(rows[i].value("CoName").toString(), QString::fromLatin1(c.coName));
        EXPECT_EQ(rows[i].value("CaName").toString(), c.caName);
        // An empty name is stored as an empty field, as the cursors store it.
        EXPECT_EQ(rows[i].value("OrName").isNull(), QString::fromLatin1(c.orName).isEmpty());
        EXPECT_EQ(rows[i].value("CaName").isNull(), c.caName.isEmpty());
    }
}

// Bill texts are cut to the report's widths without trailing blanks; a date is read as the cursors
// read it (a date and time gives its day, a value that is no date leaves the field empty) and the
// rows stay in the order of the stored dates.
TEST_F(SummaryTest, BillTextsAndDatesAsStored) {
    writeRaw(schema::kLadingFile,
             QStringLiteral("INSERT INTO Lading (LaNo, LaDate, LaShNo, LaOrRef, LaCoRef) VALUES (?, ?, 1, ?, ?)"),
             {{"LAST", "2024-02-29", "ABCDEFGHIJKLMNOPQRSTUVWXY", QVariant()},
              {"BAD", "2024-02-1x", QVariant(), "REF                 Z"},
              {"TIMED", "2024-02-15T08:30:00", "   ", "  "},
              {"MID  ", "2024-02-15", "PO 1  ", "x"},
              {"FIRST", "2024-02-01", QVariant(), QVariant()},
              {"BEFORE", "2024-01-31", QVariant(), QVariant()},
              {"AFTER", "2024-03-01", QVariant(), QVariant()}});

    const SummaryFill filled = fill(QDate(2024, 2, 1), QDate(2024, 2, 29));
    EXPECT_EQ(filled.outcome, SummaryFill::Outcome::Filled);
    EXPECT_EQ(filled.rows, 5);
    EXPECT_EQ(column("LaNo"), (QStringList{"FIRST", "MID", "TIMED", "BAD", "LAST"}));
    EXPECT_EQ(column("LaDate"), (QStringList{"2024-02-01", "2024-02-15", "2024-02-15", "", "2024-02-29"}));
    EXPECT_EQ(column("LaOrRef"), (QStringList{"", "PO 1", "", "", "ABCDEFGHIJKLMNOPQRST"}));
    EXPECT_EQ(column("LaCoRef"), (QStringList{"", "x", "", "REF", ""}));
    const QList<Row> rows = rowsOf(schema::kRptSummaryFile);
    EXPECT_TRUE(rows[3].value("LaDate").isNull());
    EXPECT_TRUE(rows[2].value("LaOrRef").isNull());
    EXPECT_TRUE(rows[2].value("LaCoRef").isNull());
    EXPECT_EQ(column("StartDate"), QStringList(5, QStringLiteral("2024-02-01")));
    EXPECT_EQ(column("EndDate"), QStringList(5, QStringLiteral("2024-02-29")));
}

// The report reads the rows through the cursor given, left open on the first row; rows are
// numbered afresh from 1 in report order on every run, also when the cursor is still open
// from the last one.
TEST_F(SummaryTest, CursorLeftOnTheFirstRowOfRowsNumberedInOrder) {
    addBill(QStringLiteral("B2"), {{"LaDate", QDate(2024, 5, 7)}});
    addBill(QStringLiteral("B1"), {{"LaDate", QDate(2024, 5, 7)}});
    addBill(QStringLiteral("B3"), {{"LaDate", QDate(2024, 5, 6)}});
    db::Table rptSummary(&conn);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        const SummaryFill filled = SummaryData(conn).fill(QDate(2024, 5, 1), QDate(2024, 5, 31), rptSummary);
        ASSERT_EQ(filled.rows, 3);
        ASSERT_TRUE(rptSummary.isOpen());
        EXPECT_TRUE(rptSummary.exclusive());
        EXPECT_EQ(rptSummary.tableName(), schema::kRptSummaryFile);
        EXPECT_EQ(rptSummary.recNo(), 1);
        QStringList seen;
        QList<db::Bookmark> ids;
        for (; !rptSummary.eof(); rptSummary.next()) {
            seen << rptSummary.asString(QStringLiteral("LaNo"));
            ids << rptSummary.bookmark();
        }
        EXPECT_EQ(seen, (QStringList{"B3", "B1", "B2"}));
        EXPECT_EQ(ids, (QList<db::Bookmark>{1, 2, 3}));
    }
    // Held exclusively: no other cursor opens the file meanwhile.
    db::Table other(&conn);
    other.setTableName(schema::kRptSummaryFile);
    EXPECT_THROW(other.open(), db::DbError);
    rptSummary.close();
}

TEST_F(SummaryTest, NoBillsDoesNothingAndAnEmptyRangeLeavesTheLastRowsInPlace) {
    EXPECT_EQ(fill(QDate(2000, 1, 1), QDate(2099, 12, 31)).outcome, SummaryFill::Outcome::NoBills);

    addBill(QStringLiteral("B1"), {{"LaDate", QDate(2024, 5, 6)}});
    ASSERT_EQ(fill(QDate(2024, 5, 1), QDate(2024, 5, 31)).rows, 1);
    const std::pair<QDate, QDate> empty[] = {{QDate(2024, 6, 1), QDate(2024, 6, 30)},
                                             {QDate(2024, 5, 31), QDate(2024, 5, 1)}}; // start after end
    for (const auto& [start, end] : empty) {
        const SummaryFill filled = fill(start, end);
        EXPECT_EQ(filled.outcome, SummaryFill::Outcome::NoResults);
        EXPECT_EQ(filled.rows, 0);
        EXPECT_EQ(column("LaNo"), QStringList{QStringLiteral("B1")});
    }
    EXPECT_EQ(kNoResultsMessage, QStringLiteral("This date range produces no results."));
}

} // namespace

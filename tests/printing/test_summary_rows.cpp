// Rows of the summary report: the bills of a date range by date then number, with their parties'
// names; no bills, no results.
#include "PrintingFixture.h"

#include "lading/printing/SummaryData.h"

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

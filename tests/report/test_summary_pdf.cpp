// The summary report written to PDF: landscape page, title, headings, rows, date counts, total.
#include "ReportFixture.h"

#include "lading/forms/LadingForms.h"
#include "platform/report/Renderers.h"

namespace {

// Page positions below are in inches; multiplying by kPt (points per inch) gives the PDF word
// coordinates, e.g. (kLeft + 0.8) * 72 = 89.6 pt.
constexpr double kPt = 72.0;
// Allowed gap, in points, between an expected and a found position.
constexpr double kTolerance = 2.5;
constexpr double kLeft = 0.4444, kTitleTop = 0.25, kHeadTop = 1.15, kRowTop = 1.3833;
// kRow is the height of one bill row and kGroup the height of a date group's count line, both in
// inches.
constexpr double kRow = 0.4222, kGroup = 0.3;

using J = Justified;

// One phrase expected on page 1: its box in page inches and how it is justified inside that box.
struct Placement {
    const char* phrase;
    double left, top, width; // page inches
    J justify;
};

// Renders the summary form over the rows of data.summary into a PDF named name in the fixture's
// folder, and returns its path.
QString writeSummary(ReportData& data, const QString& name) {
    const QString pdf = data.path(name);
    forms::pdfRenderer().write(
        report::Document(forms::summaryForm(), report::RowSet::fromTable(data.summary)), pdf);
    keepCopy(pdf);
    return pdf;
}

TEST(SummaryPdf, RowsDateCountsAndTotalStandWhereTheFormPutsThem) {
    ReportData data;
    data.fillSummary({{QDate(2024, 3, 4), QStringLiteral("BL000007")},
                      {QDate(2024, 3, 4), QStringLiteral("BL000008")},
                      {QDate(2024, 3, 5), QStringLiteral("BL000009")}});
    const QString pdf = writeSummary(data, QStringLiteral("summary.pdf"));
    const auto info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("1"));
    // 792 x 612 pts is 11 x 8.5 in, a landscape letter page.
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QLatin1String("792 x 612 pts")))
        << info.value(QStringLiteral("Page size")).toStdString();
    EXPECT_EQ(info.value(QStringLiteral("Title")), QStringLiteral("Summary Report"));

    // Two bills dated 03/04 come first, then their count line, then the 03/05 bill, its count line
    // and the total: group1 = 1.3833 + 2 * 0.4222 = 2.2277 in, row3 = 2.5277, group2 = 2.9499,
    // total = 3.2499.
    const double group1 = kRowTop + 2 * kRow;
    const double row3 = group1 + kGroup;
    const double group2 = row3 + kRow;
    const double total = group2 + kGroup;
    const Placement cases[] = {
        {"Summary Report", kLeft, kTitleTop, 10.1, J::Center},
        {"Date", kLeft, kTitleTop + 0.1, 3, J::Left},
        {"Page 1 of 1", kLeft + 8.9, kTitleTop + 0.1, 1.3, J::Right},
        {"03/01/2024 to 03/31/2024", kLeft + 3.8, kTitleTop + 0.4, 2.6, J::Center},
        {"BOL #", kLeft, kHeadTop, 0.5933, J::Left},
        {"Origin / Reference", kLeft + 2.273, kHeadTop, 1.9933, J::Left},
        {"Consignee / Reference", kLeft + 4.5101, kHeadTop, 1.9933, J::Left},
        {"Carrier", kLeft + 7.1472, kHeadTop, 2.7933, J::Left},
        {"BL000007", kLeft, kRowTop, 1.3933, J::Left},
        {"03/04/2024", kLeft + 1.4933, kRowTop, 0.6798, J::Center},
        {"Origin of BL000007", kLeft + 2.273, kRowTop, 2.1933, J::Left},
        {"Consignee of BL000007", kLeft + 4.5101, kRowTop, 2.4933, J::Left},
        {"Carrier of BL000007", kLeft + 7.0916, kRowTop, 3.1321, J::Left},
        {"OR-BL000007", kLeft + 2.8663, kRowTop + 0.15, 1.4438, J::Left},
        {"CR-BL000007", kLeft + 4.8784, kRowTop + 0.15, 1.6438, J::Left},
        {"BL000008", kLeft, kRowTop + kRow, 1.3933, J::Left},
        {"Count: 2", kLeft + 0.3, group1, 1.5, J::Left},
        {"BL000009", kLeft, row3, 1.3933, J::Left},
        {"Count: 1", kLeft + 0.3, group2, 1.5, J::Left},
        {"Count: 3", kLeft + 0.3, total, 1.5, J::Left},
        {"Waybrook Lite", 0.5, 7.9, 6.5, J::Left},
    };
    const auto words = pdfWords(pdf);
    for (const Placement& c : cases)
        expectPlaced(words, 1, QString::fromUtf8(c.phrase), c.left, c.top, c.width, c.justify, kTolerance);
    // The count stands in its own box at 0.8 in.
    const auto count = findPhrase(words, 1, QStringLiteral("Count: 2"));
    ASSERT_TRUE(count);
    for (const PdfWord& w : words) {
        if (w.text == QLatin1String("2") && std::abs(w.yMin - count->yMin) < 1) {
            // The count's digit must start at 1.2444 in, i.e. 89.6 pt.
            EXPECT_NEAR(w.xMin, (kLeft + 0.8) * kPt, kTolerance);
        }
    }
}

TEST(SummaryPdf, LaterPagesRepeatTheHeadingsAndTheNoticeButNotTheTitle) {
    ReportData data;
    QVector<QPair<QDate, QString>> bills;
    // i / 10 puts ten bills on each of 03/04 through 03/07, and the number is zero-padded to six
    // digits: BL000000 to BL000039.
    for (int i = 0; i < 40; ++i)
        bills.append({QDate(2024, 3, 4 + i / 10), QStringLiteral("BL%1").arg(i, 6, 10, QLatin1Char('0'))});
    data.fillSummary(bills);
    const QString pdf = writeSummary(data, QStringLiteral("long.pdf"));
    const auto words = pdfWords(pdf);
    const int pages = pdfInfo(pdf).value(QStringLiteral("Pages")).toInt();
    // With one page the loop below would check nothing.
    ASSERT_GE(pages, 2);
    EXPECT_TRUE(findPhrase(words, 1, QStringLiteral("Page 1 of %1").arg(pages)));
    for (int p = 2; p <= pages; ++p) {
        EXPECT_FALSE(findPhrase(words, p, QStringLiteral("Summary Report"))) << p;
        const auto heading = findPhrase(words, p, QStringLiteral("Consignee / Reference"));
        ASSERT_TRUE(heading) << p;
        // With no title on later pages, the headings move up to the title's top, 0.25 in = 18 pt.
        EXPECT_NEAR(heading->yMin, kTitleTop * kPt, kTolerance);
        EXPECT_TRUE(findPhrase(words, p, QStringLiteral("Waybrook Lite"))) << p;
    }
    // Four dates of ten bills each give four "Count: 10" lines, whichever pages they fall on.
    int tens = 0;
    for (int p = 1; p <= pages; ++p)
        tens += int(findPhrases(words, p, QStringLiteral("Count: 10")).size());
    EXPECT_EQ(tens, 4);
    // The total count and the last bill must both be on the last page.
    EXPECT_TRUE(findPhrase(words, pages, QStringLiteral("Count: 40")));
    EXPECT_TRUE(findPhrase(words, pages, QStringLiteral("BL000039")));
}

} // namespace

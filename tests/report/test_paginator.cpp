// Laying rows into pages: rows per page, band positions, group footers and totals; display
// formats and data text templates.
#include "lading/forms/LadingForms.h"
#include "platform/report/Document.h"

#include "QtPrinters.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace report;

namespace {

RowSet billRows(int count) {
    RowSet rows(QStringList{QStringLiteral("DeDesc")});
    for (int i = 0; i < count; ++i)
        rows.append({QStringLiteral("Line %1").arg(i + 1)});
    return rows;
}

// Summary rows, one per date given (dates repeat for bills of the same day).
RowSet summaryRows(const QVector<QDate>& dates) {
    RowSet rows(QStringList{QStringLiteral("LaNo"), QStringLiteral("LaDate"), QStringLiteral("OrName"),
                            QStringLiteral("CoName"), QStringLiteral("CaName"), QStringLiteral("LaOrRef"),
                            QStringLiteral("LaCoRef"), QStringLiteral("StartDate"),
                            QStringLiteral("EndDate")});
    for (int i = 0; i < dates.size(); ++i)
        rows.append({QStringLiteral("B%1").arg(i), dates.at(i)});
    return rows;
}

QVector<const PlacedBand*> bandsOf(const PageLayout& page, BandKind kind) {
    QVector<const PlacedBand*> out;
    for (const PlacedBand& b : page.bands)
        if (b.band->kind == kind) out << &b;
    return out;
}

// No flowing band crosses the bottom of its region, and no page but the last could have taken
// the band that starts the next page.
void expectPagesFull(const Form& form, const QVector<PageLayout>& pages) {
    const Region& region = form.regions.first();
    const double bottom = region.top + region.height + 1e-6;
    for (int p = 0; p < pages.size(); ++p) {
        double lowest = 0;
        for (const PlacedBand& b : pages.at(p).bands) {
            EXPECT_LE(b.origin.y() + b.band->height, bottom) << "page " << p + 1;
            lowest = std::max(lowest, b.origin.y() + b.band->height);
        }
        if (p + 1 < pages.size()) {
            const QVector<PlacedBand>& next = pages.at(p + 1).bands;
            const auto firstFlowing = std::find_if(next.begin(), next.end(), [](const PlacedBand& b) {
                return b.band->kind == BandKind::Detail || b.band->kind == BandKind::GroupFooter ||
                       b.band->kind == BandKind::Summary;
            });
            ASSERT_NE(firstFlowing, next.end());
            EXPECT_GT(lowest + firstFlowing->band->height, bottom) << "page " << p + 1 << " had room left";
        }
    }
}

// Twelve detail rows fit on a bill page, so 13 rows need 2 pages and 36 rows fill exactly 3 with
// no empty fourth page. Each page must carry exactly one page header, one column header and one
// page footer at fixed positions.
TEST(Paginator, BillPrintsTwelveRowsToAPageWithHeaderAndFootOnEach) {
    const struct {
        int rows;
        int pages;
    } cases[] = {{1, 1}, {12, 1}, {13, 2}, {24, 2}, {36, 3}};
    const Form& form = forms::billOfLadingForm();
    for (const auto& c : cases) {
        // Failures inside the loop are labelled with the case's row count.
        SCOPED_TRACE(c.rows);
        const RowSet rows = billRows(c.rows);
        const QVector<PageLayout> pages = paginate(form, rows);
        ASSERT_EQ(pages.size(), c.pages);
        // next is the index of the first row expected on the current page. It advances by the
        // detail bands placed, so pages must continue with no gap or repeat, and it must end equal
        // to c.rows.
        int next = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const PageLayout& page = pages.at(p);
            EXPECT_EQ(page.firstRow, next);
            const auto header = bandsOf(page, BandKind::PageHeader);
            const auto columns = bandsOf(page, BandKind::ColumnHeader);
            const auto foot = bandsOf(page, BandKind::PageFooter);
            ASSERT_EQ(header.size(), 1);
            ASSERT_EQ(columns.size(), 1);
            ASSERT_EQ(foot.size(), 1);
            EXPECT_EQ(header[0]->origin, QPointF(0.2931, 0.3208));
            // The column header is compared with a tolerance, while the header and footer origins
            // are compared exactly.
            EXPECT_NEAR(columns[0]->origin.y(), 3.3304, 1e-9);
            EXPECT_EQ(foot[0]->origin, QPointF(0.293, 6.65));
            EXPECT_EQ(foot[0]->row, next); // page-level data texts show the page's first row
            const auto detail = bandsOf(page, BandKind::Detail);
            // Each page holds min(12, rows left). With 13 rows, page 1 gets 12 and page 2 gets
            // min(12, 1) = 1.
            EXPECT_EQ(detail.size(), std::min(12, c.rows - next));
            for (int i = 0; i < detail.size(); ++i) {
                EXPECT_EQ(detail[i]->row, next + i);
                // Rows step down by 0.25 in from 3.6207, so the twelfth (i = 11) starts at 3.6207
                // + 2.75 = 6.3707, above the footer at 6.65.
                EXPECT_NEAR(detail[i]->origin.y(), 3.6207 + 0.25 * i, 1e-9);
                EXPECT_NEAR(detail[i]->origin.x(), 0.2931, 1e-9);
            }
            next += int(detail.size());
        }
        EXPECT_EQ(next, c.rows);
    }
}

TEST(Paginator, SummaryCountsEachDateAndAllRows) {
    const QDate d1(2024, 3, 1), d2(2024, 3, 2), d3(2024, 3, 5);
    // Dates come in runs: d1 twice, d2 once, d3 three times, giving group counts 2, 1 and 3 and a
    // total of 6.
    const RowSet rows = summaryRows({d1, d1, d2, d3, d3, d3});
    const Form& form = forms::summaryForm();
    const QVector<PageLayout> pages = paginate(form, rows);
    ASSERT_EQ(pages.size(), 1);
    const PageLayout& page = pages.first();

    QStringList order; // the flowing bands in order: D (detail), G<count>, S<count>
    for (const PlacedBand& b : page.bands) {
        if (b.band->kind == BandKind::Detail) order << QStringLiteral("D%1").arg(b.row);
        if (b.band->kind == BandKind::GroupFooter) order << QStringLiteral("G%1").arg(b.count);
        if (b.band->kind == BandKind::Summary) order << QStringLiteral("S%1").arg(b.count);
    }
    // A group footer follows the last row of each date run, and the summary comes after the last
    // group footer.
    EXPECT_EQ(order, (QStringList{"D0", "D1", "G2", "D2", "G1", "D3", "D4", "D5", "G3", "S6"}));
    // Title, then column headings, then the rows, all stacked from the region's top.
    EXPECT_NEAR(bandsOf(page, BandKind::Title)[0]->origin.y(), 0.25, 1e-9);
    // The title is 0.9 high and the column header 0.2333, as the offsets show; the first group
    // footer comes after two detail rows of 0.4222.
    EXPECT_NEAR(bandsOf(page, BandKind::ColumnHeader)[0]->origin.y(), 0.25 + 0.9, 1e-9);
    EXPECT_NEAR(bandsOf(page, BandKind::Detail)[0]->origin.y(), 0.25 + 0.9 + 0.2333, 1e-9);
    EXPECT_NEAR(bandsOf(page, BandKind::GroupFooter)[0]->origin.y(), 0.25 + 0.9 + 0.2333 + 2 * 0.4222, 1e-9);

    // A one-day range: one date group and equal counts.
    const QVector<PageLayout> oneDay = paginate(form, summaryRows({d2, d2, d2}));
    const auto groups = bandsOf(oneDay.first(), BandKind::GroupFooter);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0]->count, 3);
    EXPECT_EQ(bandsOf(oneDay.first(), BandKind::Summary)[0]->count, 3);
}

TEST(Paginator, SummaryFillsPagesAndRepeatsColumnHeadingsButNotTheTitle) {
    // 40 bills of one day, then 20 of the next: footers and the total flow onto later pages.
    QVector<QDate> dates(40, QDate(2024, 3, 1));
    dates += QVector<QDate>(20, QDate(2024, 3, 2));
    const Form& form = forms::summaryForm();
    const QVector<PageLayout> pages = paginate(form, summaryRows(dates));
    ASSERT_GE(pages.size(), 3);
    // Page 1: 7.536 - 0.9 - 0.2333 leaves room for 15 rows; later pages for 17.
    EXPECT_EQ(bandsOf(pages[0], BandKind::Detail).size(), 15);
    EXPECT_EQ(bandsOf(pages[1], BandKind::Detail).size(), 17);
    int details = 0, groups = 0, totals = 0;
    for (int p = 0; p < pages.size(); ++p) {
        // The title prints on page 1 only, while column headings repeat on every page.
        EXPECT_EQ(bandsOf(pages[p], BandKind::Title).size(), p == 0 ? 1 : 0);
        EXPECT_EQ(bandsOf(pages[p], BandKind::ColumnHeader).size(), 1);
        details += int(bandsOf(pages[p], BandKind::Detail).size());
        groups += int(bandsOf(pages[p], BandKind::GroupFooter).size());
        totals += int(bandsOf(pages[p], BandKind::Summary).size());
    }
    // Summed over all pages: every row once, one footer per date, and one total.
    EXPECT_EQ(details, 60);
    EXPECT_EQ(groups, 2);
    EXPECT_EQ(totals, 1);
    expectPagesFull(form, pages);
}

TEST(Paginator, NoRowsGiveOnePageWithAZeroTotal) {
    // An empty row set still yields a page, holding only the summary band with a zero count.
    const QVector<PageLayout> pages = paginate(forms::summaryForm(), summaryRows({}));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(bandsOf(pages[0], BandKind::Detail).isEmpty());
    EXPECT_TRUE(bandsOf(pages[0], BandKind::GroupFooter).isEmpty());
    ASSERT_EQ(bandsOf(pages[0], BandKind::Summary).size(), 1);
    EXPECT_EQ(bandsOf(pages[0], BandKind::Summary)[0]->count, 0);
}

TEST(Paginator, BandTallerThanThePageStillPrints) {
    Form form;
    // The single detail band is 3 high, taller than its region. Each row still gets placed, one
    // per page, instead of being dropped or paginated without end.
    form.regions = {Region{0, 0, 8, 2, {Band{BandKind::Detail, 3, {}, {}}}}};
    const QVector<PageLayout> pages = paginate(form, billRows(2));
    ASSERT_EQ(pages.size(), 2);
    // The second row lands on the second page.
    EXPECT_EQ(bandsOf(pages[1], BandKind::Detail)[0]->row, 1);
}

// "#" shows zero as empty text, rounds 55.5 to 56 and adds no separators. "###,###,###.00" drops
// the leading zero (0.5 gives ".50"), groups with commas and rounds to two places (1234.5678 gives
// 1,234.57), while "0.00" keeps its zero. A null value is empty under any format, and an empty
// format leaves a string unchanged, trailing spaces included.
TEST(DisplayFormat, NumbersDatesAndEmptyFields) {
    const struct {
        QVariant value;
        const char* format;
        const char* shown;
    } cases[] = {
        {QVariant(qint64(14)), "#", "14"},
        {QVariant(0.0), "#", ""},
        {QVariant(qint64(0)), "#", ""},
        {QVariant(2350.0), "#", "2350"},
        {QVariant(12345.0), "#", "12345"}, // no separators
        {QVariant(55.5), "#", "56"},
        {QVariant(0.0), "###,###,###.00", ".00"},
        {QVariant(1234.5678), "###,###,###.00", "1,234.57"},
        {QVariant(1234567.0), "###,###,###.00", "1,234,567.00"},
        {QVariant(0.5), "###,###,###.00", ".50"},
        {QVariant(-42.25), "###,###,###.00", "-42.25"},
        {QVariant(0.0), "0.00", "0.00"},
        {QVariant(QDate(2024, 3, 7)), "mm/dd/yyyy", "03/07/2024"},
        {QVariant(QDate(1999, 12, 31)), "mm/dd/yyyy", "12/31/1999"},
        {QVariant(), "#", ""},
        {QVariant(), "mm/dd/yyyy", ""},
        {QVariant(QStringLiteral("as stored  ")), "", "as stored  "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromLatin1(c.format)), QString::fromLatin1(c.shown))
            << c.value.toString().toStdString() << " as " << c.format;
}

TEST(DocumentTexts, TemplatesResolvePageNumbersFieldsAndRunTime) {
    const QDateTime runAt(QDate(2024, 5, 6), QTime(14, 30));
    const QDate d(2024, 3, 1);
    // The run time is fixed so {#date} and {#time} can be compared. Forty one-day rows make 3
    // pages: 15 + 17 + 8 rows.
    const Document doc(forms::summaryForm(), summaryRows(QVector<QDate>(40, d)), runAt);
    ASSERT_EQ(doc.pageCount(), 3);
    // The arguments after the template are, by these calls, the row, the zero-based page and the
    // count: page index 1 shows as "Page 2".
    EXPECT_EQ(doc.resolve(QStringLiteral("Page {#page} of {#pages}"), 0, 1, 0),
              QStringLiteral("Page 2 of 3"));
    EXPECT_EQ(doc.resolve(QStringLiteral("{LaNo} on {LaDate}"), 3, 0, 0), QStringLiteral("B3 on 03/01/2024"));
    EXPECT_EQ(doc.resolve(QStringLiteral("Count: {#count}"), 0, 0, 7), QStringLiteral("Count: 7"));
    EXPECT_EQ(doc.resolve(QStringLiteral("{#date} {#time}"), 0, 0, 0),
              QLocale::system().toString(runAt.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                  QLocale::system().toString(runAt.time(), QLocale::ShortFormat));
    // summaryRows never fills StartDate or EndDate, so both resolve to empty text and only the
    // spacing between them remains.
    EXPECT_EQ(doc.resolve(QStringLiteral("{StartDate}  to  {EndDate}"), 0, 0, 0), QStringLiteral("  to  "));

    // The first page's texts include the title band's page number; later pages have none.
    const auto texts = [&doc](int page) {
        QStringList out;
        for (const Item& item : doc.items(page))
            out << item.text;
        return out;
    };
    EXPECT_TRUE(texts(0).contains(QStringLiteral("Page 1 of 3")));
    EXPECT_TRUE(texts(0).contains(QStringLiteral("Summary Report")));
    EXPECT_FALSE(texts(1).contains(QStringLiteral("Summary Report")));
    // The total of 40 lands on the last page, after the rows that flow there.
    EXPECT_TRUE(texts(2).contains(QStringLiteral("40"))); // the total
}

TEST(DocumentTexts, AFormNeedingAFieldItsTableLacksIsRefused) {
    // This table has only LaNo, while the summary form reads more fields.
    RowSet rows(QStringList{QStringLiteral("LaNo")});
    rows.append({QStringLiteral("B1")});
    try {
        const Document doc(forms::summaryForm(), rows);
        // FAIL() is reached only when constructing the Document did not throw.
        FAIL() << "no error";
    } catch (const ReportError& e) {
        // The message must name RptSummary and say which field is missing.
        EXPECT_TRUE(e.message().contains(QLatin1String("RptSummary"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String("has no field"))) << e.message().toStdString();
    }
}

} // namespace

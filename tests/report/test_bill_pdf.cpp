// The bill of lading written to PDF: texts where the form puts them, read back from the file.
#include "ReportFixture.h"

#include "lading/forms/LadingForms.h"
#include "platform/report/Renderers.h"

#include <QFile>

namespace {

// Points per inch: placements are given in inches and PDF words in points, so a 0.25-inch detail
// row is 18 points tall.
constexpr double kPt = 72.0;
// How far, in points, a word's edge may stray from where its text box is expected to put it.
constexpr double kTolerance = 2.5; // points

// Band origins on the page, inches.
constexpr double kBodyLeft = 0.2931, kHeaderTop = 0.3208, kColumnsTop = 3.3304, kFirstRowTop = 3.6207;
// Foot band origin, in inches; every foot placement adds its element offset to this corner.
constexpr double kFootLeft = 0.293, kFootTop = 6.65;

using J = Justified;

// One expected phrase: band origin plus element offset gives the text box's top left corner in
// inches, which expectPlaced turns into points.
struct Placement {
    int page;
    const char* phrase;
    double bandLeft, bandTop; // band origin
    double left, top, width;  // element
    J justify;
};

// Renders one 13-line bill a single time for the whole suite; every test reads the same static pdf
// path and word list, so no test should change them.
class BillPdf : public ::testing::Test {
protected:
    // The order matters: the table is filled before the Document reads its rows, and the file is
    // written before pdftotext reads it.
    static void SetUpTestSuite() {
        data = std::make_unique<ReportData>();
        data->fillBill(13);
        pdf = data->path(QStringLiteral("bill.pdf"));
        const report::Document doc(forms::billOfLadingForm(), report::RowSet::fromTable(data->report));
        forms::pdfRenderer().write(doc, pdf);
        words = pdfWords(pdf);
        keepCopy(pdf);
    }
    // Drops the data folder after the last test; the static word list stays usable because it was
    // already read.
    static void TearDownTestSuite() { data.reset(); }

    static std::unique_ptr<ReportData> data;
    static QString pdf;
    static QVector<PdfWord> words;
};
// Out-of-class definitions give the suite's static members their storage.
std::unique_ptr<ReportData> BillPdf::data;
QString BillPdf::pdf;
QVector<PdfWord> BillPdf::words;

TEST_F(BillPdf, TextsStandWhereTheFormPutsThem) {
    const double foot = kFootTop, row1 = kFirstRowTop, row13 = kFirstRowTop; // row 13 is page 2's first
    const Placement cases[] = {
        // header band
        {1, "Straight Bill of Lading-Short Form", kBodyLeft, kHeaderTop, 1, 0, 5.9, J::Center},
        {1, "Page 1 of 2", kBodyLeft, kHeaderTop, 6.6861, 0.0278, 1.0903, J::Right},
        {2, "Page 2 of 2", kBodyLeft, kHeaderTop, 6.6861, 0.0278, 1.0903, J::Right},
        {1, "Non-Negotiable", kBodyLeft, kHeaderTop, 3.3, 0.225, 1.2, J::Center},
        {1, "03/07/2024", kBodyLeft, kHeaderTop, 1.5028, 0.333, 0.8788, J::Left},
        {1, "BL000123", kBodyLeft, kHeaderTop, 6.2389, 0.333, 1.4621, J::Left},
        {1, "BOL #", kBodyLeft, kHeaderTop, 5.7, 0.4, 0.4, J::Left},
        {1, "(Ref./PO: PO-7788)", kBodyLeft, kHeaderTop, 6.217, 1.02, 1.615, J::Right},
        {1, "Bright Hardware", kBodyLeft, kHeaderTop, 0.6348, 1.16, 2.9, J::Left},
        {2, "Acme Supply Co", kBodyLeft, kHeaderTop, 4.595, 1.1693, 2.9, J::Left},
        {1, "WI", kBodyLeft, kHeaderTop, 2.365, 1.76, 0.26, J::Center},
        {1, "U.S. DOT Hazmat", kBodyLeft, kHeaderTop, 4.837, 2.17, 0.9347, J::Left},
        {1, "HM-123456", kBodyLeft, kHeaderTop, 5.7569, 2.3, 2.09, J::Left},
        {1, "Deliver To", kBodyLeft, kHeaderTop, 0.04, 2.7867, 0.5667, J::Left},
        // column headings
        {1, "No. Shipping", kBodyLeft, kColumnsTop, 0.04, 0, 0.78, J::Center},
        {1, "Special Marks and Exceptions", kBodyLeft, kColumnsTop, 1.39, 0.1236, 4.208, J::Center},
        {2, "Charges", kBodyLeft, kColumnsTop, 7.19, 0, 0.6481, J::Center},
        // detail rows: line 1 on page 1, line 12 in the 12th row, line 13 first on page 2
        {1, "Line 1", kBodyLeft, row1, 1.39, 0.0347, 4.2083, J::Left},
        {1, "Line 12", kBodyLeft, row1 + 11 * 0.25, 1.39, 0.0347, 4.2083, J::Left},
        {1, "1200", kBodyLeft, row1 + 11 * 0.25, 5.67, 0.0347, 0.891, J::Center},
        {2, "Line 13", kBodyLeft, row13, 1.39, 0.0347, 4.2083, J::Left},
        {2, "13 Units Listed, Total Weight = 1300", kBodyLeft, row1 + 11 * 0.25, 1.39, 0.0347, 4.2083,
         J::Left},
        // foot band
        {1, "C.O.D. Shipment", kFootLeft, foot, 0.04, 0.01, 1.6667, J::Left},
        {1, "Total Charges $", kFootLeft, foot, 5.67, 0.0625, 0.8194, J::Left},
        {1, "1,234.57", kFootLeft, foot, 4.6, 0.2056, 0.9633, J::Right},
        {2, ".00", kFootLeft, foot, 4.6, 0.906, 0.9633, J::Right},
        {1, "Prepaid", kFootLeft, foot, 6.669, 0.3694, 0.9633, J::Center},
        {1, "Declaration", kFootLeft, foot, 0.04, 1.23, 0.5764, J::Left},
        {1, "(Signature of Consignor)", kFootLeft, foot, 4.762, 1.84, 1, J::Left},
        {1, "RECEIVED, subject to the", kFootLeft, foot, 0.04, 1.983, 7.8, J::Left},
        {1, "Accepted Without Exception", kFootLeft, foot, 0.82, 3.42, 1.2, J::Left},
        {2, "Refused", kFootLeft, foot, 4.22, 3.42, 0.5, J::Left},
        {1, "Waybrook Lite", kFootLeft, foot, 0, 3.77, 3.9722, J::Left},
    };
    for (const Placement& c : cases)
        expectPlaced(words, c.page, QString::fromUtf8(c.phrase), c.bandLeft + c.left, c.bandTop + c.top,
                     c.width, c.justify, kTolerance);
}

TEST_F(BillPdf, BlankDetailFieldsAndZeroNumbersPrintNothing) {
    // Line 3 has class 0: its row shows no class; the empty rows after line 13 show no units.
    const double row3Top = (kFirstRowTop + 2 * 0.25 + 0.0347) * kPt;
    for (const PdfWord& w : words)
        if (w.page == 1 && std::abs(w.yMin - row3Top) < kTolerance && w.xMin > (kBodyLeft + 6.6) * kPt)
            ADD_FAILURE() << "class printed for a zero class: " << w.text.toStdString();
    // Page 2's second row is bill row 14, past the last line and not the 12th row, so fillBill
    // wrote no detail or totals text for it.
    const double row2Top = (kFirstRowTop + 0.25 + 0.0347) * kPt;
    int onSecondRowOfPage2 = 0;
    // Counts words of any column at that height, so a printed zero units, weight or class all fail
    // the test.
    for (const PdfWord& w : words)
        if (w.page == 2 && std::abs(w.yMin - row2Top) < kTolerance) ++onSecondRowOfPage2;
    EXPECT_EQ(onSecondRowOfPage2, 0);
}

TEST_F(BillPdf, HeaderAndFootRepeatOnEveryPage) {
    // Header and foot texts must show on both pages of the two-page bill.
    for (const char* phrase :
         {"Straight Bill of Lading-Short Form", "Fast Freight Lines", "Kind of Packaging,",
          "Shipper hereby certifies", "Accepted With Exceptions Noted"})
        for (int page : {1, 2})
            EXPECT_TRUE(findPhrase(words, page, QString::fromUtf8(phrase))) << phrase << " page " << page;
    EXPECT_FALSE(findPhrase(words, 1, QStringLiteral("Line 13")));
    // No word on page 3 means the renderer made no third page.
    EXPECT_FALSE(findPhrase(words, 3, QStringLiteral("Straight")));
}

TEST_F(BillPdf, MemosAreWordForWord) {
    // Joins page 1's words with single blanks, so a passage matches only when its words come in
    // this order, whatever lines the PDF breaks them across.
    QString page1;
    for (const PdfWord& w : words)
        if (w.page == 1) page1 += w.text + QLatin1Char(' ');
    for (const char* passage : {"Note - Where the rate is dependent on value, shippers are required to state "
                                "specifically in writing the "
                                "declared value of the property.",
                                "the consignor shall sign the following statement. The carrier shall not "
                                "make delivery of the shipment "
                                "without payment of freight and all other lawful charges.",
                                "(2) in the applicable motor carrier classification or tariff if this is a "
                                "motor carrier shipment. Shipper "
                                "hereby certifies that he is familiar",
                                "and are in proper condition for transportation according to the applicable "
                                "regulations of the DOT."})
        EXPECT_TRUE(page1.contains(QString::fromUtf8(passage))) << passage;
}

// Letter is 8.5 × 11 in, which is 612 × 792 points; startsWith allows pdfinfo to add text after
// the size.
TEST_F(BillPdf, PagesAreLetterWithTheProgramsDocumentInformation) {
    const auto info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QLatin1String("612 x 792 pts")))
        << info.value(QStringLiteral("Page size")).toStdString();
    EXPECT_EQ(info.value(QStringLiteral("Author")), QStringLiteral("https://www.waybrook.example/"));
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("Waybrook Lite"));
    EXPECT_EQ(info.value(QStringLiteral("Producer")), QStringLiteral("Brindlecot, Inc."));
    EXPECT_EQ(info.value(QStringLiteral("Title")), QStringLiteral("Straight Bill of Lading-Short Form"));
}

TEST(BillPdfPages, TwelveLinesOrFewerMakeOnePage) {
    for (int lines : {0, 12}) {
        ReportData data;
        data.fillBill(lines);
        const QString pdf = data.path(QStringLiteral("one.pdf"));
        forms::pdfRenderer().write(
            report::Document(forms::billOfLadingForm(), report::RowSet::fromTable(data.report)), pdf);
        const auto words = pdfWords(pdf);
        EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Pages")), QStringLiteral("1")) << lines;
        EXPECT_TRUE(findPhrase(words, 1, QStringLiteral("Page 1 of 1"))) << lines;
        // The zero-line totals text must appear exactly when there are no lines.
        EXPECT_EQ(bool(findPhrase(words, 1, QStringLiteral("0 Units Listed, Total Weight = 0"))), lines == 0);
    }
}

} // namespace

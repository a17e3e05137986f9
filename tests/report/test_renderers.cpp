// The file renderers (plain text, HTML, RTF) and pages rendered as images.
#include "ReportFixture.h"

#include "lading/forms/LadingForms.h"
#include "platform/report/Painter.h"
#include "platform/report/Renderers.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace report;

namespace {

class Renderers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        data = std::make_unique<ReportData>();
        data->fillBill(13, sampleLogo());
        doc = std::make_unique<Document>(forms::billOfLadingForm(), RowSet::fromTable(data->report));
    }
    static void TearDownTestSuite() {
        doc.reset();
        data.reset();
    }
    static std::unique_ptr<ReportData> data;
    static std::unique_ptr<Document> doc;
};
std::unique_ptr<ReportData> Renderers::data;
std::unique_ptr<Document> Renderers::doc;

// A one-page form with one data text, for texts that need escaping.
Document oneText(const QString& value) {
    Form form;
    form.name = QStringLiteral("Escapes");
    form.regions = {Region{
        0.5, 0.5, 7, 9, {Band{BandKind::Detail, 0.3, {data(QStringLiteral("Name"), 1, 0, 3, 10)}, {}}}}};
    RowSet rows(QStringList{QStringLiteral("Name")});
    rows.append({value});
    return Document(std::move(form), std::move(rows));
}

TEST_F(Renderers, PlainTextPutsTextsOnTenCharactersAndSixLinesPerInch) {
    const QString text = TextRenderer().render(*doc);
    QStringList pages = text.split(QLatin1Char('\f'));
    ASSERT_EQ(pages.size(), 3); // two pages, each ended by a form feed
    EXPECT_TRUE(pages.last().isEmpty());
    for (int p = 0; p < 2; ++p) {
        const QStringList lines = pages.at(p).split(QLatin1Char('\n'));
        ASSERT_GE(lines.size(), 67) << "66 lines of 11 in, each ended"; // + the empty rest
        // Title: row round(0.3208 * 6) = 2, centred in 59 columns from column 13.
        EXPECT_EQ(lines.at(2).indexOf(QLatin1String("Straight Bill of Lading-Short Form")),
                  13 + (59 - 34) / 2);
        // Page number: right-justified in 11 columns from column 70.
        EXPECT_EQ(lines.at(2).indexOf(QStringLiteral("Page %1 of 2").arg(p + 1)), 70);
        // First detail row: top 3.6554 in -> row 22; description from column round(16.831) = 17.
        EXPECT_EQ(lines.at(22).indexOf(p == 0 ? QLatin1String("Line 1 ") : QLatin1String("Line 13")), 17);
    }
    EXPECT_TRUE(pages.at(1).contains(QLatin1String("13 Units Listed, Total Weight = 1300")));
    // Memos are wrapped within their boxes, words kept whole, and nothing of them is lost.
    for (const char* memoLine :
         {"Note - Where the rate is dependent on", "sign the following statement.",
          "RECEIVED, subject to the classifications and lawfully filed tariffs in effect",
          "regulations of the DOT."})
        EXPECT_TRUE(pages.at(0).contains(QLatin1String(memoLine))) << memoLine;
}

TEST_F(Renderers, HtmlPlacesEveryTextOnItsPage) {
    const QString html = HtmlRenderer().render(*doc);
    EXPECT_EQ(html.count(QLatin1String("<div class=\"page\" style=\"width:8.5000in;height:11.0000in\">")), 2);
    EXPECT_TRUE(html.contains(QLatin1String("left:1.2931in;top:0.3208in;width:5.9000in;font:bold 16pt 'Arial'")));
    for (const char* text :
         {">Straight Bill of Lading-Short Form<", ">Page 1 of 2<", ">Page 2 of 2<", ">Line 13<", ">1,234.57<",
          ">13 Units Listed, Total Weight = 1300<", ">Prepayment Rec'd $<"})
        EXPECT_TRUE(html.contains(QLatin1String(text))) << text;
    EXPECT_EQ(html.count(QLatin1String("src=\"data:image/png;base64,")), 2); // the logo, once a page
    const QString escaped = HtmlRenderer().render(oneText(QStringLiteral("<b>Tom & \"Jerry\"</b>")));
    EXPECT_TRUE(escaped.contains(QLatin1String("&lt;b&gt;Tom &amp; &quot;Jerry&quot;&lt;/b&gt;")));
    EXPECT_FALSE(escaped.contains(QLatin1String("<b>Tom")));
}

TEST_F(Renderers, RtfHoldsTheTextsInPlacedFrames) {
    const QByteArray rtf = RtfRenderer().render(*doc);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.contains("{\\fonttbl{\\f0\\fswiss Arial;}}"));
    EXPECT_TRUE(rtf.contains("\\paperw12240\\paperh15840"));
    EXPECT_EQ(rtf.count("\\page\n"), 1);
    EXPECT_TRUE(rtf.contains(
        "\\posx1862\\posy462\\absw8496\\qc\\f0\\fs32\\b Straight Bill of Lading-Short Form\\par}"));
    for (const char* text : {"Page 2 of 2", "Line 13", "1,234.57", "Non-Negotiable", "\\pngblip"})
        EXPECT_TRUE(rtf.contains(text)) << text;
    EXPECT_EQ(rtf.count('{'), rtf.count('}'));
    const QByteArray escaped = RtfRenderer().render(oneText(QStringLiteral("C:\\{x} Caf\u00e9")));
    EXPECT_TRUE(escaped.contains("C:\\\\\\{x\\} Caf\\u233?")) << escaped.constData();
}

TEST_F(Renderers, FilesAreWrittenAndUnwritableFilesReported) {
    const TextRenderer txt;
    const QString file = data->path(QStringLiteral("bill.txt"));
    txt.write(*doc, file);
    keepCopy(file);
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_TRUE(in.readAll().contains("Straight Bill of Lading-Short Form"));

    const QString bad = data->path(QStringLiteral("no/such/folder/bill.pdf"));
    for (const Renderer* r : forms::fileRenderers()) {
        try {
            r->write(*doc, bad);
            ADD_FAILURE() << r->name().toStdString() << " reported no error";
        } catch (const ReportError& e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String("Could not write the file")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(bad)));
        }
    }
    EXPECT_EQ(forms::fileRenderers().at(3)->filter(), QStringLiteral("Plain Text (TXT) (*.txt)"));
    EXPECT_EQ(forms::fileRenderers().at(1)->filter(), QStringLiteral("Web Page (HTML) (*.html *.htm)"));
}

// Share of pixels whose colour differs by more than a little.
double differingShare(const QImage& a, const QImage& b) {
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const QRgb* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d =
                std::max({std::abs(qRed(pa[x]) - qRed(pb[x])), std::abs(qGreen(pa[x]) - qGreen(pb[x])),
                          std::abs(qBlue(pa[x]) - qBlue(pb[x]))});
            if (d > 64) ++differing;
        }
    }
    return double(differing) / (double(a.width()) * a.height());
}

// Compares a rendered page with its reference image in tests/report/reference. Without one, the
// page is saved in the current folder to be looked at, and the test fails.
void expectLikeReference(const QImage& page, const QString& name) {
    QImage reference(QStringLiteral(WB_REPORT_REFERENCE_DIR "/") + name);
    if (reference.isNull()) {
        const QString out = QDir::current().filePath(name);
        page.save(out);
        FAIL() << "no reference image; this run's page is in " << out.toStdString();
    }
    reference = reference.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reference.size(), page.size());
    EXPECT_LT(differingShare(page, reference), 0.002) << name.toStdString();
}

TEST_F(Renderers, BillPageLooksLikeItsReference) {
    const QImage page = renderPage(*doc, 0, 100).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(page.size(), QSize(850, 1100));
    expectLikeReference(page, QStringLiteral("bill_page1.png"));

    // The comparison itself notices a change: the same page without its logo and page 2.
    const QImage reference =
        QImage(QStringLiteral(WB_REPORT_REFERENCE_DIR "/bill_page1.png")).convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(differingShare(renderPage(*doc, 1, 100).convertToFormat(QImage::Format_RGB32), reference), 0.002);
}

TEST(SummaryPage, LooksLikeItsReference) {
    ReportData data;
    data.fillSummary({{QDate(2024, 3, 4), QStringLiteral("BL000007")},
                      {QDate(2024, 3, 4), QStringLiteral("BL000008")},
                      {QDate(2024, 3, 5), QStringLiteral("BL000009")},
                      {QDate(2024, 3, 18), QStringLiteral("BL000010")}});
    const Document summary(forms::summaryForm(), RowSet::fromTable(data.summary),
                           QDateTime(QDate(2024, 4, 2), QTime(9, 30)));
    const QImage page = renderPage(summary, 0, 100).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(page.size(), QSize(1100, 850)); // landscape
    expectLikeReference(page, QStringLiteral("summary_page1.png"));
}

TEST_F(Renderers, LogoIsScaledToItsBoxWidthWithItsProportions) {
    const QImage page = renderPage(*doc, 0, 100).convertToFormat(QImage::Format_RGB32);
    // The 2:1 logo at the header's top left: 1 in wide, 0.5 in high, from (0.2862, 0.3208).
    const auto at = [&page](double xIn, double yIn) {
        return QColor(page.pixel(int(xIn * 100), int(yIn * 100)));
    };
    EXPECT_EQ(at(0.35, 0.35), QColor(Qt::red));
    EXPECT_EQ(at(1.2, 0.75), QColor(Qt::red));
    EXPECT_EQ(at(0.8, 0.57), QColor(Qt::blue));  // the bar in the middle of the picture
    EXPECT_EQ(at(0.8, 0.86), QColor(Qt::white)); // below the scaled picture
}

// The preview shows what prints: the bill page drawn for the screen and the same page of its PDF
// file, rasterized by another program at the same resolution, carry their ink in the same places.
TEST_F(Renderers, ScreenPageMatchesItsPdfPage) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bill.pdf"));
    ReportSystem::writeFile(*doc, PdfRenderer(), pdf);
    runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                                         QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                         QStringLiteral("-png"), pdf, dir.filePath(QStringLiteral("page"))});
    const QImage printed = QImage(dir.filePath(QStringLiteral("page-1.png"))).convertToFormat(QImage::Format_RGB32);
    const QImage screen = renderPage(*doc, 0, 100).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(printed.size(), screen.size());
    // Two rasterizers smooth the edges of glyphs differently: compare at a quarter of the
    // resolution, where a text moved by a line or wrapped differently still shows.
    const auto blurred = [](const QImage& page) {
        return page.scaled(page.size() / 4, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    };
    EXPECT_LT(differingShare(blurred(screen), blurred(printed)), 0.002);
}

// Where the ink of a page ends, in inches: the rightmost and the lowest dark dot.
QPointF inkExtent(const QImage& page, double dpi) {
    int right = -1, bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if (qGray(line[x]) < 128) {
                right = std::max(right, x);
                bottom = y;
            }
    }
    return {(right + 1) / dpi, (bottom + 1) / dpi};
}

// Small print wraps and runs on the screen exactly as on paper: the page is laid out alike at
// every resolution (a screen's few dots per inch used to wrap the memo into one more line).
TEST(PageLayout, IsTheSameAtEveryResolution) {
    const QString words = QStringLiteral(
        "RECEIVED, subject to the classifications and lawfully filed tariffs in effect on the date of the "
        "issue of this Bill of Lading, the property described above in apparent good order, except as "
        "noted (contents and condition of contents of packages unknown), marked, consigned, and destined "
        "as indicated above which said carrier agrees to carry to its usual place of delivery. ");
    Form form;
    form.name = QStringLiteral("Layout");
    form.pageSize = QPageSize::A6;
    form.regions = {Region{0.2, 0.2, 3.7, 5.3,
                           {Band{BandKind::Detail, 5,
                                 {memo(words + words, 0, 0, 3.1, 4, 5),
                                  data(QStringLiteral("Name"), 0, 4.2, 3.5, 6)},
                                 {}}}}};
    RowSet rows(QStringList{QStringLiteral("Name")});
    rows.append({QStringLiteral("(The signature here acknowledges only the amounts prepaid.)")});
    const Document doc(std::move(form), std::move(rows));

    const QPointF paper = inkExtent(renderPage(doc, 0, 600), 600);
    for (const double dpi : {72.0, 96.0, 120.0, 144.0}) {
        const QPointF screen = inkExtent(renderPage(doc, 0, dpi), dpi);
        EXPECT_NEAR(screen.x(), paper.x(), 0.03) << dpi << " dpi";
        EXPECT_NEAR(screen.y(), paper.y(), 0.03) << dpi << " dpi";
    }
}

} // namespace

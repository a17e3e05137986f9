// The three sheet forms on paper: where the words of a label land in the PDF file, how many rows
// a page takes, and that a skipped position prints nothing, not even its rule.
#include "maint/labels/PalletLabels.h"

#include "../report/ReportFixture.h"

#include "platform/report/Painter.h"
#include "platform/report/Renderers.h"

#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct Sheet {
    int style;
    double left, top, band; // region and band height, inches
    double shift;           // the right label's objects
    // Slot-1 places: From:, first origin line, To:, first consignee line, reference, carrier,
    // quantity's right edge and top, rule top.
    double fromL, fromT, orL, orT, toL, toT, coL, coT, refL, refT, caL, caT, qtyR, qtyT, ruleL, ruleT;
    int rowsPerPage;
    double orSize, coSize; // points of the origin and consignee lines
};

// clang-format off
const Sheet kSheets[] = {
    // style, region left, top, band, shift
    //   From: l t, origin l t, To: l t, consignee l t, ref l t, carrier l t, qty right top, rule l t
    //   rows per page, origin size, consignee size
    {0, 0.15, 0.55, 3.35, 4.2,
     0.1, 0.0, 0.5, 0.0, 0.1, 1.4,  0.4, 1.4, 0.1, 2.9, 0.1, 3.05, 3.9,  3.05, 0.1, 1.3,
     3, 11, 12},
    {1, 0.5, 0.6, 6.8, 0,
     0.1, 0.2, 1.0, 0.2, 0.1, 2.3,  0.8, 2.1, 0.1, 5.8, 0.1, 6.2,  10.0, 6.2,  0.1, 1.9,
     1, 16, 32},
    {2, 0.5, 0.6, 3.9, 5.0,
     0.3, 0.1, 0.8, 0.1, 0.3, 1.35, 0.7, 1.3, 0.3, 2.8, 0.3, 3.0,  4.9,  3.0,  0.3, 1.2,
     2, 12, 14},
};
// clang-format on

class LabelPdfTest : public FreshDataFolderTest {
protected:
    db::Table report{&conn};

    void SetUp() override {
        addRow(schema::kOriginsFile,
               {{"OrNo", QStringLiteral("WEST")}, {"OrName", QStringLiteral("Westplant")}});
        addRow(schema::kConsFile, {{"CoNo", QStringLiteral("BUY")}, {"CoName", QStringLiteral("Buyerco")}});
        addRow(schema::kCarriersFile,
               {{"CaNo", QStringLiteral("FAST")}, {"CaName", QStringLiteral("Speedy")}});
        addBill(QStringLiteral("B1"), {{"LaOrNo", QStringLiteral("WEST")},
                                       {"LaCoNo", QStringLiteral("BUY")},
                                       {"LaCaNo", QStringLiteral("FAST")},
                                       {"LaOrRef", QStringLiteral("PO77")}});
        report.setTableName(schema::kRptLabelsFile);
        report.setExclusive(true);
    }

    // Labels of style `style`: skip positions, then `count` labels counted "nn of nn".
    int fill(int style, int skip, int count) {
        db::Query a(&conn), b(&conn), c(&conn), d(&conn), e(&conn);
        labels::PalletLabels l;
        l.loadBill({a, b, c, d, e}, QStringLiteral("B1"));
        l.options.style = style;
        l.options.refNo = labels::RefOrigin;
        l.options.carrierName = 1;
        l.options.qty = labels::QtyOfTotal;
        l.counts.qty = count;
        l.counts.skip = skip;
        const labels::LabelTexts texts = l.preview();
        l.calculateQty();
        report.close();
        return l.fillRows(conn, texts);
    }

    std::unique_ptr<report::Document> document(int style) {
        report.open();
        return std::make_unique<report::Document>(labels::labelForm(style),
                                                  report::RowSet::fromTable(report));
    }
};

TEST_F(LabelPdfTest, WordsStandWhereTheFormPutsThem) {
    QTemporaryDir out;
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(testing::Message() << "style " << s.style);
        const int skip = s.shift > 0 ? 1 : 0;
        const int records = fill(s.style, skip, 3);
        auto doc = document(s.style);
        EXPECT_EQ(doc->pageCount(), (records + s.rowsPerPage - 1) / s.rowsPerPage);
        const QString pdf = out.filePath(QStringLiteral("labels%1.pdf").arg(s.style));
        report::PdfRenderer().write(*doc, pdf);
        keepCopy(pdf);
        const auto words = pdfWords(pdf);
        const QString fonts = runTool(QStringLiteral("pdffonts"), {pdf});
        EXPECT_TRUE(fonts.contains(QLatin1String("LiberationSerif-Bold")) &&
                    fonts.contains(QLatin1String("LiberationSerif ")))
            << fonts.toStdString();

        // The first label: the right position of the first row after a skip, else the left one.
        const double x = s.left + (skip ? s.shift : 0);
        const double y = s.top;
        constexpr double tol = 3;
        const auto at = [&](const char* phrase, double l, double t, double w, Justified j) {
            expectPlaced(words, 1, QString::fromLatin1(phrase), x + l, y + t, w, j, tol);
        };
        at("From:", s.fromL, s.fromT, 0.3, Justified::Left);
        at("Westplant", s.orL, s.orT, 1, Justified::Left);
        at("To:", s.toL, s.toT, 0.3, Justified::Left);
        at("Buyerco", s.coL, s.coT, 1, Justified::Left);
        at("Ref #: PO77", s.refL, s.refT, 1, Justified::Left);
        at("Carrier: Speedy", s.caL, s.caT, 1, Justified::Left);
        at("1 of 3", s.qtyR - 1, s.qtyT, 1, Justified::Right);
        // Sizes: a word's box is as high as its font is large.
        const auto height = [&](const char* word) {
            const auto w = findPhrase(words, 1, QString::fromLatin1(word));
            return w ? w->yMax - w->yMin : 0.0;
        };
        EXPECT_NEAR(height("Westplant") / s.orSize, height("Buyerco") / s.coSize, 0.1);
        EXPECT_NEAR(height("Buyerco") / height("Westplant"), s.coSize / s.orSize, 0.12);

        if (skip) {
            // Nothing at all in the skipped position; the next label begins the second row.
            for (const PdfWord& w : words)
                EXPECT_FALSE(w.page == 1 && w.xMax < (s.left + s.shift) * 72 &&
                             w.yMax < (s.top + s.band) * 72)
                    << w.text.toStdString();
            expectPlaced(words, 1, QStringLiteral("2 of 3"), s.left + s.qtyR - 1, s.top + s.band + s.qtyT, 1,
                         Justified::Right, tol);

            // Its rule is hidden, the printed label's shown.
            const double dpi = 100;
            const QImage page = report::renderPage(*doc, 0, dpi);
            const auto darkNear = [&](double xIn, double yIn) {
                for (int dy = -4; dy <= 4; ++dy)
                    if (qGray(page.pixel(int(xIn * dpi), int(yIn * dpi) + dy)) < 128) return true;
                return false;
            };
            const double ruleY = s.top + s.ruleT;
            EXPECT_FALSE(darkNear(s.left + s.ruleL + 1, ruleY));
            EXPECT_TRUE(darkNear(s.left + s.shift + s.ruleL + 1, ruleY));
            EXPECT_TRUE(darkNear(s.left + s.ruleL + 1, ruleY + s.band));
        }
    }
}

TEST_F(LabelPdfTest, FullSheetsTakeOnePagePerSheet) {
    for (const Sheet& s : kSheets) {
        SCOPED_TRACE(testing::Message() << "style " << s.style);
        const labels::SheetStyle& style = labels::sheetStyle(s.style);
        EXPECT_EQ(labels::labelForm(s.style).name, style.report);
        fill(s.style, 0, style.perSheet * 2);
        EXPECT_EQ(document(s.style)->pageCount(), 2);
    }
}

} // namespace

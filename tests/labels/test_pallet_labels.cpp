// Pallet labels without a window: reading the bill, the label text, the quantity arithmetic and
// the rows of RptLabels.adt.
#include "maint/labels/PalletLabels.h"

#include "DataFolderFixture.h"

#include "common/SettingsRows.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using labels::LabelTexts;
using labels::PalletLabels;

// One bill with origin, consignee, carrier and two detail lines of 3 and 4 units. Its number holds
// a quote character, and it must still be found like any other.
class PalletLabelsTest : public FreshDataFolderTest {
protected:
    // The five queries go to loadBill in this order: lading, origins, consignees, carriers,
    // detail.
    db::Query qLading{&conn}, qOrigins{&conn}, qCons{&conn}, qCarriers{&conn}, qDetail{&conn};
    db::Table report{&conn};

    void SetUp() override {
        addRow(schema::kOriginsFile, {{"OrNo", QStringLiteral("WEST")},
                                      {"OrName", QStringLiteral("West Plant")},
                                      {"OrAddr1", QStringLiteral("1 Mill Rd")},
                                      {"OrAddr2", QStringLiteral("Dock 4")},
                                      {"OrCity", QStringLiteral("Joliet")},
                                      {"OrState", QStringLiteral("IL")},
                                      {"OrPostal", QStringLiteral("60431")},
                                      {"OrPhone", QStringLiteral("815-555-0101")}});
        addRow(schema::kConsFile, {{"CoNo", QStringLiteral("BUY")},
                                   {"CoName", QStringLiteral("Buyer Inc")},
                                   {"CoAddr1", QStringLiteral("9 Elm St")},
                                   {"CoCity", QStringLiteral("Peoria")},
                                   {"CoState", QStringLiteral("IL")},
                                   {"CoPostal", QStringLiteral("61602")},
                                   {"CoPhone", QStringLiteral("309-555-0102")}});
        // SITE has no phone; it serves as the deliver-to consignee of bill B2.
        addRow(schema::kConsFile, {{"CoNo", QStringLiteral("SITE")},
                                   {"CoName", QStringLiteral("Job Site 7")},
                                   {"CoAddr1", QStringLiteral("77 Field Ln")},
                                   {"CoCity", QStringLiteral("Normal")},
                                   {"CoState", QStringLiteral("IL")},
                                   {"CoPostal", QStringLiteral("61761")}});
        addRow(schema::kCarriersFile,
               {{"CaNo", QStringLiteral("FAST")}, {"CaName", QStringLiteral("Fast Freight")}});
        addBill(QStringLiteral("B'1"), {{"LaOrNo", QStringLiteral("WEST")},
                                        {"LaCoNo", QStringLiteral("BUY")},
                                        {"LaCaNo", QStringLiteral("FAST")},
                                        {"LaAttn", QStringLiteral("Dana")},
                                        {"LaOrRef", QStringLiteral("PO-1")},
                                        {"LaCoRef", QStringLiteral("C-9")}});
        addLine(QStringLiteral("B'1"), 1, {{"DeUnits", 3}});
        addLine(QStringLiteral("B'1"), 2, {{"DeUnits", 4}});
        report.setTableName(schema::kRptLabelsFile);
        report.setExclusive(true);
    }

    // Returns a freshly loaded PalletLabels by value, so each call starts from default options and
    // counts.
    PalletLabels load(const QString& billNo) {
        PalletLabels l;
        l.loadBill({qLading, qOrigins, qCons, qCarriers, qDetail}, billNo);
        return l;
    }

    // Only the columns the tests check; logo1 is true when the Logo1 blob is not empty.
    struct Row {
        QString from1, from2, qty1, qty2, co11;
        bool logo1 = false;
    };
    // Reads every RptLabels row in table order, first to eof.
    QList<Row> rows() {
        QList<Row> out;
        report.open();
        for (report.first(); !report.eof(); report.next())
            out << Row{report.asString(QStringLiteral("FromLbl1")),
                       report.asString(QStringLiteral("FromLbl2")),
                       report.asString(QStringLiteral("Qty1")),
                       report.asString(QStringLiteral("Qty2")),
                       report.asString(QStringLiteral("CoAddr11")),
                       !report.asBlob(QStringLiteral("Logo1")).isEmpty()};
        report.close(); // the next print writes the file
        return out;
    }
};

TEST_F(PalletLabelsTest, ReadsTheBillWithItsPartiesAndTotalsItsUnits) {
    PalletLabels l = load(QStringLiteral("B'1"));
    EXPECT_TRUE(l.bill.billFound && l.bill.originFound && l.bill.consFound && l.bill.carrierFound);
    EXPECT_EQ(l.bill.cons.name, QStringLiteral("Buyer Inc"));
    EXPECT_EQ(l.bill.carrierName, QStringLiteral("Fast Freight"));
    // The quantity is the sum of the detail units: 3 + 4 = 7.
    EXPECT_EQ(l.counts.qty, 7);
    EXPECT_EQ(l.counts.start, 1);
    EXPECT_EQ(l.counts.skip, 0);
    // loadBill leaves the detail query closed once it has summed the units.
    EXPECT_FALSE(qDetail.isOpen());

    // A deliver-to consignee is the one labelled.
    addBill(QStringLiteral("B2"),
            {{"LaCoNo", QStringLiteral("BUY")}, {"LaDestCoNo", QStringLiteral("SITE")}});
    l = load(QStringLiteral("B2"));
    EXPECT_EQ(l.bill.cons.name, QStringLiteral("Job Site 7"));
    // B2 names no origin or carrier, so both are reported not found, while the consignee still is.
    EXPECT_FALSE(l.bill.originFound);
    EXPECT_FALSE(l.bill.carrierFound);

    // Units above what the quantity field holds stop at 999.
    addBill(QStringLiteral("BIG"));
    addLine(QStringLiteral("BIG"), 1, {{"DeUnits", 800}});
    addLine(QStringLiteral("BIG"), 2, {{"DeUnits", 700}});
    // 800 + 700 = 1500 units, capped at 999.
    EXPECT_EQ(load(QStringLiteral("BIG")).counts.qty, 999);

    // No bill: nothing found, nothing to count.
    l = load(QString());
    EXPECT_FALSE(l.bill.billFound || l.bill.originFound || l.bill.consFound || l.bill.carrierFound);
    EXPECT_EQ(l.counts.qty, 0);
}

TEST_F(PalletLabelsTest, LabelTextFollowsTheChoices) {
    PalletLabels l = load(QStringLiteral("B'1"));
    l.options.consPhone = 1;
    l.options.attnLine = 1;
    LabelTexts t = l.preview();
    // The origin block has five lines; the Attn line still comes after an empty line after the phone.
    EXPECT_EQ(t.orLines,
              (QStringList{"West Plant", "1 Mill Rd", "Dock 4", "Joliet, IL 60431", "815-555-0101"}));
    // Consignee block: name, street, city line, phone, an empty line, Attn, and a trailing empty
    // line.
    EXPECT_EQ(t.coLines, (QStringList{"Buyer Inc", "9 Elm St", "Peoria, IL 61602", "309-555-0102", "",
                                      "Attn: Dana", ""}));
    EXPECT_TRUE(t.refNo.isEmpty());
    // Reference, carrier and quantity are off by default, so their texts stay empty.
    EXPECT_TRUE(t.carrier.isEmpty());
    EXPECT_TRUE(t.qty.isEmpty());

    // Options go back to their defaults before the new choices are set, so nothing from the first
    // preview carries over.
    l.options = {};
    l.options.originAddr = 0;
    l.options.refNo = labels::RefConsignee;
    l.options.carrierName = 1;
    l.options.qty = labels::QtyPlain;
    t = l.preview();
    // With the address off, the origin block keeps name and phone and is padded with empty strings
    // to five entries.
    EXPECT_EQ(t.orLines, (QStringList{"West Plant", "815-555-0101", "", "", ""}));
    EXPECT_EQ(t.coLines.at(3), QString()); // no phone, no Attn line
    EXPECT_EQ(t.refNo, QStringLiteral("Ref #: C-9"));
    EXPECT_EQ(t.carrier, QStringLiteral("Carrier: Fast Freight"));
    EXPECT_EQ(t.qty, QStringLiteral("Qty: 7"));

    l.options.refNo = labels::RefOrigin;
    l.options.qty = labels::QtyOfTotal;
    // preview puts a start above the quantity back to 1, which makes the count read "1 of 7".
    l.counts.start = 9; // above the quantity: back to 1
    t = l.preview();
    EXPECT_EQ(t.refNo, QStringLiteral("Ref #: PO-1"));
    EXPECT_EQ(t.qty, QStringLiteral("1 of 7"));
    EXPECT_EQ(l.counts.start, 1);
    l.counts.qty = 0;
    // A quantity of 0 gives no "of" text at all.
    EXPECT_TRUE(l.preview().qty.isEmpty());
}

TEST_F(PalletLabelsTest, CityLineKeepsItsSeparatorsAndIsLeftOutWhenEmpty) {
    addRow(schema::kOriginsFile, {{"OrNo", QStringLiteral("BARE")}, {"OrName", QStringLiteral("Bare")}});
    addRow(schema::kOriginsFile, {{"OrNo", QStringLiteral("ST")},
                                  {"OrName", QStringLiteral("State Only")},
                                  {"OrState", QStringLiteral("WI")}});
    addBill(QStringLiteral("B3"), {{"LaOrNo", QStringLiteral("BARE")}});
    addBill(QStringLiteral("B4"), {{"LaOrNo", QStringLiteral("ST")}});
    PalletLabels l = load(QStringLiteral("B3"));
    l.options.originPhone = 0;
    // No city, state or postal: the city line is left out and the block is padded to five entries.
    EXPECT_EQ(l.preview().orLines, (QStringList{"Bare", "", "", "", ""}));
    l = load(QStringLiteral("B4"));
    l.options.originPhone = 0;
    // With state only, the separators stay: an empty city still leaves ", " before WI and a space
    // after it.
    EXPECT_EQ(l.preview().orLines.mid(0, 2), (QStringList{"State Only", ", WI "}));
}

TEST_F(PalletLabelsTest, QuantityArithmetic) {
    // Inputs come first, then the expected totLabels, rsltLbls, rsltShts, and start after
    // calculateQty.
    struct Case {
        int style, qtyItem, qty, start, skip;
        bool sheets;
        int total, labels, sheetsOut, startAfter;
    };
    // Per-sheet counts are 6, 1 and 4 for styles 0, 1 and 2. So: 8 + 2 skipped = 10 labels on 2
    // sheets; 3 of 10 to 10 of 10 is 8 labels on 2 sheets; start 0 counts from 1, so 10 + 1 = 11
    // on 3 sheets; start 5 above quantity 2 leaves 0 and keeps start 5. With no quantity one sheet
    // is filled. Counted in sheets, 13 labels at six per sheet take 3 sheets.
    const Case cases[] = {
        {0, labels::QtyPlain, 8, 1, 2, false, 10, 10, 2, 1},    // quantity plus skipped positions
        {2, labels::QtyOfTotal, 10, 3, 0, false, 8, 8, 2, 3},   // 3 of 10 to 10 of 10
        {2, labels::QtyOfTotal, 10, 0, 1, false, 11, 11, 3, 1}, // a start of 0 counts from 1
        {0, labels::QtyOfTotal, 2, 5, 0, false, 0, 0, 0, 5},    // nothing left to count
        {1, labels::QtyNone, 0, 1, 0, false, 1, 1, 1, 1},       // no quantity: one sheet
        {2, labels::QtyNone, 0, 1, 0, false, 4, 4, 1, 1},
        {0, labels::QtyPlain, 13, 1, 0, true, 3, 13, 3, 1}, // counted in sheets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " qty " << c.qty << " skip " << c.skip);
        PalletLabels l;
        l.options.style = c.style;
        l.options.qty = c.qtyItem;
        // Fields in order: qty, start, skip, sheets, then the three results set to zero.
        l.counts = {c.qty, c.start, c.skip, c.sheets, 0, 0, 0};
        l.calculateQty();
        EXPECT_EQ(l.counts.totLabels, c.total);
        EXPECT_EQ(l.counts.rsltLbls, c.labels);
        EXPECT_EQ(l.counts.rsltShts, c.sheetsOut);
        EXPECT_EQ(l.counts.start, c.startAfter);
    }

    // "Calc Results Based on Qty": two sheets of each style; labels rounded up to sheets.
    for (const auto& [style, labelsOnTwoSheets] : {std::pair{0, 12}, {2, 8}, {1, 2}}) {
        PalletLabels l;
        l.options.style = style;
        l.counts.sheets = true;
        l.counts.totLabels = 2;
        ASSERT_TRUE(l.calculateResults());
        EXPECT_EQ(l.counts.rsltShts, 2);
        EXPECT_EQ(l.counts.rsltLbls, labelsOnTwoSheets);
    }
    PalletLabels l;
    l.counts.totLabels = 7;
    // With default options, 7 labels come to 2 sheets.
    ASSERT_TRUE(l.calculateResults());
    EXPECT_EQ(l.counts.rsltShts, 2);
    l.counts.totLabels = 0;
    // A total of 0 returns false and zeroes both results.
    EXPECT_FALSE(l.calculateResults());
    EXPECT_EQ(l.counts.rsltLbls, 0);
    EXPECT_EQ(l.counts.rsltShts, 0);
}

TEST_F(PalletLabelsTest, SkipIsLimitedByTheStyle) {
    PalletLabels l;
    // preview limits skip to one less than the positions on a sheet: 6 → 5, 1 → 0, 4 → 3. A skip
    // already under the limit, like 4, stays as it is.
    for (const auto& [style, skip, limited] : {std::tuple{0, 7, 5}, {0, 4, 4}, {1, 3, 0}, {2, 5, 3}}) {
        l.options.style = style;
        l.counts.skip = skip;
        l.preview();
        EXPECT_EQ(l.counts.skip, limited) << "style " << style;
    }
}

TEST_F(PalletLabelsTest, RowsHoldSkippedPositionsThenTheLabels) {
    PalletLabels l = load(QStringLiteral("B'1"));
    l.options.qty = labels::QtyPlain;
    l.counts.qty = 8;
    l.counts.skip = 2;
    LabelTexts t = l.preview();
    l.calculateQty();
    // 8 labels + 2 skipped = 10 positions, two per row, gives 5 rows; the first row is both
    // skipped positions.
    EXPECT_EQ(l.fillRows(conn, t), 5);
    QList<Row> r = rows();
    ASSERT_EQ(r.size(), 5);
    EXPECT_TRUE(r[0].from1.isEmpty() && r[0].from2.isEmpty() && r[0].co11.isEmpty() && r[0].qty1.isEmpty());
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(r[i].from1, QStringLiteral("From:"));
        // Each row carries both positions, and QtyPlain prints the same quantity text in each.
        EXPECT_EQ(r[i].from2, QStringLiteral("From:"));
        EXPECT_EQ(r[i].qty1, QStringLiteral("Qty: 8"));
        EXPECT_EQ(r[i].qty2, QStringLiteral("Qty: 8"));
        EXPECT_EQ(r[i].co11, QStringLiteral("Buyer Inc"));
    }

    // "nn of nn" counts from the start; a last row with one label leaves its right position empty.
    l.options.style = 2;
    l.options.qty = labels::QtyOfTotal;
    // Style 2, quantity 10, start 3, skip 1: 1 skipped + 8 labels = 9 positions, so 5 rows and an
    // empty right position at the end.
    l.counts = {10, 3, 1, false, 0, 0, 0};
    t = l.preview();
    l.calculateQty();
    EXPECT_EQ(l.fillRows(conn, t), 5);
    r = rows();
    QStringList counted;
    for (const Row& row : r)
        counted << row.qty1 << row.qty2;
    EXPECT_EQ(counted, (QStringList{"", "3 of 10", "4 of 10", "5 of 10", "6 of 10", "7 of 10", "8 of 10",
                                    "9 of 10", "10 of 10", ""}));
    EXPECT_TRUE(r.last().from2.isEmpty());

    // No labels: the table keeps what it had.
    l.counts.rsltLbls = 0;
    // With no labels fillRows returns 0 and leaves the earlier rows alone.
    EXPECT_EQ(l.fillRows(conn, t), 0);
    EXPECT_EQ(rows().size(), 5);
}

// The origin's city line can be longer than the field that stores it: it is cut, whole characters.
TEST_F(PalletLabelsTest, LinesAreCutToTheirFieldWidth) {
    addRow(schema::kOriginsFile, {{"OrNo", QStringLiteral("LONG")},
                                  {"OrName", QStringLiteral("Long")},
                                  {"OrCity", QStringLiteral("Rancho Santa Margarità Hills")},
                                  {"OrState", QStringLiteral("CA")},
                                  {"OrPostal", QStringLiteral("92688-1234")}});
    addBill(QStringLiteral("B5"), {{"LaOrNo", QStringLiteral("LONG")}});
    PalletLabels l = load(QStringLiteral("B5"));
    l.options.originPhone = 0;
    l.options.style = 1;
    l.counts.rsltLbls = 1;
    const LabelTexts t = l.preview();
    // The 28-character city is cut to 25 characters, with à counted as one, before state and
    // postal are added.
    ASSERT_EQ(t.orLines.at(1),
              QStringLiteral("Rancho Santa Margarità Hi, CA 92688-1234")); // the city's own 25
    ASSERT_EQ(l.fillRows(conn, t), 1);
    Cursor rows(conn, schema::kRptLabelsFile);
    rows.first();
    // The stored column is narrower than the preview line, so it keeps only ", CA" after the cut
    // city.
    EXPECT_EQ(rows.asString(QStringLiteral("OrAddr12")), QStringLiteral("Rancho Santa Margarità Hi, CA"));
    EXPECT_TRUE(rows.isNull(QStringLiteral("OrAddr13")));
}

TEST_F(PalletLabelsTest, LogoGoesOnEveryLabelWhenAskedForAndAnUnreadableOneIsAnError) {
    // The logo file is named after the origin number, which is what chooseLogo is given.
    QDir(dataDir).mkdir(schema::kLogosFolder);
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(QDir(dataDir).filePath(QStringLiteral("logos/WEST.bmp")), "BMP"));

    PalletLabels l = load(QStringLiteral("B'1"));
    l.logo = logos::chooseLogo(dataDir, l.bill.laOrNo);
    l.counts.rsltLbls = 1;
    l.options.style = 1;
    EXPECT_EQ(l.fillRows(conn, l.preview()), 1);
    // A logo file exists, but options.logo is 0, so no blob is written.
    EXPECT_FALSE(rows().first().logo1); // not asked for
    l.options.logo = 1;
    l.fillRows(conn, l.preview());
    EXPECT_TRUE(rows().first().logo1);

    QFile bad(QDir(dataDir).filePath(QStringLiteral("logos/WEST.bmp")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    l.logo = logos::chooseLogo(dataDir, l.bill.laOrNo);
    // A file that cannot be decoded as a picture makes logoPicture throw runtime_error.
    EXPECT_THROW(l.logoPicture(), std::runtime_error);
}

// A stored "x" is not a quantity item, so reading falls back to QtyNone; choices not stored at all
// take defaults.
TEST_F(PalletLabelsTest, NineChoicesAreReadOrCreatedAndWritten) {
    db::Table path(&conn);
    path.setTableName(schema::kPathFile);
    ASSERT_TRUE(PathWrite(schema::settings::kUser, schema::settings::kPalletLabelStyle, QStringLiteral("2"),
                          path, QDateTime(), QString()));
    ASSERT_TRUE(PathWrite(schema::settings::kUser, schema::settings::kPalletLabelQty, QStringLiteral("x"),
                          path, QDateTime(), QString()));
    PalletLabels l;
    l.readOptions(path);
    EXPECT_EQ(l.options.style, 2);
    EXPECT_EQ(l.options.qty, labels::QtyNone); // not an item: the default
    EXPECT_EQ(l.options.originAddr, 1);
    EXPECT_EQ(l.options.refNo, labels::RefNone);
    // After readOptions every option key has a settings row, which shows it creates the missing
    // ones.
    for (const auto& row : labels::LabelOptions::rows())
        EXPECT_TRUE(
            PathReadOrCreate(schema::settings::kUser, row.key, {}, path, false, QDateTime(), QString()))
            << row.key.toStdString();

    l.options.logo = 1;
    l.options.qty = labels::QtyOfTotal;
    // Written choices read back by a new object keep both the changed values and the style stored
    // earlier.
    l.writeOptions(path);
    PalletLabels again;
    again.readOptions(path);
    EXPECT_EQ(again.options.logo, 1);
    EXPECT_EQ(again.options.qty, labels::QtyOfTotal);
    EXPECT_EQ(again.options.style, 2);
}

} // namespace

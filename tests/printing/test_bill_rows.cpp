// Report rows of a printed bill: pages of twelve, detail lines, the totals text, the composed
// header, the remit-to block, missing parties, widths and the shared handler.
#include "PrintingFixture.h"

#include "lading/printing/BillPrintData.h"

#include <QSet>

using namespace printing;

namespace {

class BillRowsTest : public PrintingTest {
protected:
    // Fills Report for the bill and returns its rows.
    QList<Row> rowsFor(const QString& laNo, bool refPOPrefix = true) {
        // A fresh BillPrintData is built for each call so that the Ref./PO choice applies to this
        // fill only. The summary of a successful fill is kept in summary, and Report is closed
        // before rowsOf reads it back through its own cursor.
        BillPrintData data(conn, dir.path());
        data.setRefPOPrefix(refPOPrefix);
        db::Table report(&conn);
        const auto filled = data.fill(laNo, report);
        EXPECT_TRUE(filled.has_value());
        if (filled) summary = *filled;
        report.close();
        return rowsOf(schema::kReportFile);
    }
    BillPrintSummary summary;

    // A null field reads as an empty string, so null and empty text compare the same here.
    static QString s(const Row& row, const char* field) {
        return row.value(QString::fromLatin1(field)).toString();
    }
};

// One page layout case: the number of detail lines, the rows Report must hold, and the row that
// must carry the totals.
struct PageCase {
    int lines;
    int rows;
    int totalsRow; // 0-based row that carries the totals text; -1 for none
};

TEST_F(BillRowsTest, WholePagesOfTwelveWithTheLinesInOrderAndTheTotalsOnTheLastRow) {
    // Rows are padded to whole pages of twelve: 0 or 1 line gives 12 rows with the totals on row
    // 11; 12 lines fill the page, leaving no row for the totals; 13 lines give 24 rows with the
    // totals on row 23; 100 lines need 9 pages, 108 rows, with the totals on row 107.
    const PageCase cases[] = {{0, 12, 11}, {1, 12, 11}, {12, 12, -1}, {13, 24, 23}, {100, 108, 107}};
    for (const PageCase& c : cases) {
        SCOPED_TRACE(c.lines);
        const QString laNo = QStringLiteral("B%1").arg(c.lines);
        addBill(laNo, {{"LaDate", QDate(2024, 3, 5)}});
        qint64 units = 0;
        double weight = 0;
        // Stored in reverse: the line number gives the order, not the order of writing.
        for (int i = c.lines; i >= 1; --i) {
            addLine(laNo, i,
                    {{"DeUnits", i},
                     {"DeDesc", QStringLiteral("Line %1").arg(i)},
                     {"DeWeight", 2.5},
                     {"DeClass", 85.0},
                     {"DeHazMat", QStringLiteral("X")}});
            // The sums kept here give the totals text that the last row is compared against.
            units += i;
            weight += 2.5;
        }
        // A line of a different bill must not appear among these rows.
        addLine(QStringLiteral("Other") + laNo, 1, {{"DeDesc", QStringLiteral("not this bill")}});

        const QList<Row> rows = rowsFor(laNo);
        ASSERT_EQ(rows.size(), c.rows);
        EXPECT_EQ(summary.rowCount, c.rows);
        EXPECT_EQ(summary.lineCount, c.lines);
        BillTotals totals{units, weight};
        for (int r = 0; r < rows.size(); ++r) {
            const Row& row = rows.at(r);
            EXPECT_EQ(s(row, "LaNo"), laNo) << r;
            EXPECT_EQ(s(row, "LaDate"), QStringLiteral("2024-03-05")) << r;
            if (r < c.lines) {
                EXPECT_EQ(s(row, "DeDesc"), QStringLiteral("Line %1").arg(r + 1));
                EXPECT_EQ(row.value(QStringLiteral("DeUnits")).toInt(), r + 1);
                EXPECT_EQ(row.value(QStringLiteral("DeWeight")).toDouble(), 2.5);
                EXPECT_EQ(row.value(QStringLiteral("DeClass")).toDouble(), 85.0);
                EXPECT_EQ(s(row, "DeHazMat"), QStringLiteral("X"));
            } else if (r == c.totalsRow) {
                EXPECT_EQ(s(row, "DeDesc"), totals.totalsText());
                EXPECT_TRUE(row.value(QStringLiteral("DeUnits")).isNull());
            } else {
                for (const char* f : {"DeUnits", "DeHazMat", "DeDesc", "DeWeight", "DeClass"})
                    EXPECT_TRUE(row.value(QString::fromLatin1(f)).isNull()) << r << f;
            }
        }
    }
    // 13 lines of 2.5: 32.5 rounds to the even 32; units 1 to 13.
    EXPECT_EQ(s(rowsFor(QStringLiteral("B13")).at(23), "DeDesc"),
              QStringLiteral("91 Units Listed, Total Weight = 32"));
    // With no lines the totals still print, on the last row of the single page.
    EXPECT_EQ(s(rowsFor(QStringLiteral("B0")).at(11), "DeDesc"),
              QStringLiteral("0 Units Listed, Total Weight = 0"));
}

// The totals go on row 11 even though a line sits there, because that twelfth line has no
// description. Its units stay on the row, and the totals count it: 11 × 1 + 3 = 14 units and 11 ×
// 10 = 110 weight.
TEST_F(BillRowsTest, AnEmptyLastLineOnATwelfthRowTakesTheTotalsText) {
    addBill(QStringLiteral("E"));
    for (int i = 1; i <= 11; ++i)
        addLine(QStringLiteral("E"), i,
                {{"DeUnits", 1}, {"DeDesc", QStringLiteral("Crate")}, {"DeWeight", 10.0}});
    addLine(QStringLiteral("E"), 12, {{"DeUnits", 3}}); // units only: no description, no weight
    const QList<Row> rows = rowsFor(QStringLiteral("E"));
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(s(rows.at(11), "DeDesc"), QStringLiteral("14 Units Listed, Total Weight = 110"));
    EXPECT_EQ(rows.at(11).value(QStringLiteral("DeUnits")).toInt(), 3);
}

TEST(BillTotalsTest, WeightIsRoundedHalfToEvenAndShownWithoutDecimals) {
    const std::pair<double, const char*> cases[] = {
        {123.4, "123"}, {2.5, "2"}, {3.5, "4"}, {0, "0"}, {-0.4, "0"}, {2350, "2350"}, {99999.5, "100000"}};
    for (const auto& [weight, text] : cases)
        EXPECT_EQ(BillTotals({0, weight}).weightText(), QString::fromLatin1(text)) << weight;
    EXPECT_EQ((BillTotals{14, 2350}).totalsText(), QStringLiteral("14 Units Listed, Total Weight = 2350"));
}

TEST_F(BillRowsTest, HeaderTextsAreComposedFromTheBillAndItsParties) {
    addParty(schema::kOriginsFile, "Or", QStringLiteral("HOME"),
             {{"Name", QStringLiteral("Waybrook Mills")},
              {"Addr1", QStringLiteral("1 Mill Rd")},
              {"City", QStringLiteral("Dayton")},
              {"State", QStringLiteral("OH")},
              {"Postal", QStringLiteral("45402")},
              {"Country", QStringLiteral("USA")},
              {"Phone", QStringLiteral("937-555-0100")}});
    addParty(schema::kCarriersFile, "Ca", QStringLiteral("FAST"),
             {{"Name", QStringLiteral("Fast Freight")},
              {"Addr1", QStringLiteral("9 Dock St")},
              {"City", QStringLiteral("Akron")},
              {"Postal", QStringLiteral("44308")},
              {"Phone", QStringLiteral("330-555-0199")},
              {"HazmatRegNo", QStringLiteral("HM-123")}});
    addParty(schema::kConsFile, "Co", QStringLiteral("ACME"),
             {{"Name", QStringLiteral("Acme Supply")},
              {"Addr1", QStringLiteral("5 Main St")},
              {"Addr2", QStringLiteral("Suite 2")},
              {"City", QStringLiteral("Erie")},
              {"State", QStringLiteral("PA")},
              {"Postal", QStringLiteral("16501")},
              {"Country", QStringLiteral("USA")},
              {"Phone", QStringLiteral("814-555-0123")}});
    addParty(schema::kConsFile, "Co", QStringLiteral("DOCK"),
             {{"Name", QStringLiteral("North Dock")},
              {"Addr1", QStringLiteral("7 Pier Ave")},
              {"City", QStringLiteral("Toledo")},
              {"State", QStringLiteral("OH")},
              {"Postal", QStringLiteral("43604")},
              {"Country", QStringLiteral("USA")}});
    addBill(QStringLiteral("BL-1"), {{"LaDate", QDate(2024, 1, 31)},
                                     {"LaOrNo", QStringLiteral("HOME")},
                                     {"LaOrRef", QStringLiteral("PO-77")},
                                     {"LaCaNo", QStringLiteral("FAST")},
                                     {"LaCoNo", QStringLiteral("ACME")},
                                     {"LaCoRef", QStringLiteral("C-9")},
                                     {"LaDestCoNo", QStringLiteral("DOCK")},
                                     {"LaVehNoLabel", QStringLiteral("V")},
                                     {"LaVehNoData", QStringLiteral("TRK 12")},
                                     {"LaRouteLabel", QStringLiteral("D")},
                                     {"LaRouteData", QStringLiteral("Friday")},
                                     {"LaPrintConsignor", QStringLiteral("S")},
                                     {"LaPrepaid", true},
                                     {"LaDecVal1", QStringLiteral("500")},
                                     {"LaDecVal2", QStringLiteral("pallet")}});
    addLine(QStringLiteral("BL-1"), 1);

    // One line of detail still fills a whole page, so the header must appear on all 12 rows.
    const QList<Row> rows = rowsFor(QStringLiteral("BL-1"));
    ASSERT_EQ(rows.size(), 12);
    const Row& row = rows.at(0);
    // The expected texts show how the header is composed. A phone is appended to the country after
    // four blanks and "#: ". The carrier message puts the phone before the carrier number in
    // parentheses. The destination joins name, address, city and state with commas and adds the
    // postal code after a blank. The codes V, D and S expand to their printed words, with S
    // printing the origin's name as the consignor's signature.
    const QList<std::pair<const char*, const char*>> expected = {
        {"ShName", "Waybrook Mills"},
        {"ShAddr1", "1 Mill Rd"},
        {"ShCity", "Dayton"},
        {"ShState", "OH"},
        {"ShPostal", "45402"},
        {"ShCountry", "USA    #: 937-555-0100"},
        {"OrRef", "(Ref./PO: PO-77)"},
        {"CaName", "Fast Freight"},
        {"CaMessage", "#: 330-555-0199    (FAST)"},
        {"CaHazmatRegNo", "HM-123"},
        {"CaAddress", "9 Dock St  Akron  44308"}, // empty second line and state leave two blanks
        {"CoName", "Acme Supply"},
        {"CoAddr2", "Suite 2"},
        {"CoCountry", "USA    #: 814-555-0123"},
        {"CoPhone", "814-555-0123"},
        {"CoRef", "(C-9)"},
        {"CoDest", "North Dock, 7 Pier Ave, Toledo, OH 43604, USA"},
        {"LaVehNoLabel", "Vehicle Number"},
        {"LaVehNoData", "TRK 12"},
        {"LaRouteLabel", "Delivery Date + Time"},
        {"LaRouteData", "Friday"},
        {"SigOfConsignor", "Waybrook Mills"},
        {"LaPrepaid", "Prepaid"},
        {"LaDecVal1", "500"},
        {"LaDecVal2", "pallet"},
        {"CODLabel", "C.O.D. Shipment"},
        {"CODRemLabel", "Remit To"},
    };
    for (const auto& [field, text] : expected)
        EXPECT_EQ(s(row, field), QString::fromLatin1(text)) << field;
    // The composed header fields repeat unchanged on every row of the page.
    for (const Row& other : rows)
        for (const auto& [field, text] : expected)
            EXPECT_EQ(s(other, field), s(row, field)) << field;

    // The second choice prints the origin's reference alone; the consignee's never has the prefix.
    const Row plain = rowsFor(QStringLiteral("BL-1"), false).at(0);
    // Without the prefix the origin's reference keeps only its parentheses.
    EXPECT_EQ(s(plain, "OrRef"), QStringLiteral("(PO-77)"));
    EXPECT_EQ(s(plain, "CoRef"), QStringLiteral("(C-9)"));
}

TEST_F(BillRowsTest, PartsThatAreEmptyAreLeftOutOfTheJoinedLines) {
    addParty(schema::kCarriersFile, "Ca", QStringLiteral("C1"), {{"Name", QStringLiteral("Slow Haul")}});
    addParty(schema::kConsFile, "Co", QStringLiteral("D1"),
             {{"Name", QStringLiteral("Depot")}, {"Postal", QStringLiteral("12345")}});
    addParty(schema::kConsFile, "Co", QStringLiteral("D2"),
             {{"City", QStringLiteral("Erie")}, {"State", QStringLiteral("PA")}});
    addBill(QStringLiteral("J1"), {{"LaCaNo", QStringLiteral("C1")},
                                   {"LaDestCoNo", QStringLiteral("D1")},
                                   {"LaVehNoLabel", QStringLiteral("P")},
                                   {"LaRouteLabel", QStringLiteral("R")}});
    addBill(QStringLiteral("J2"), {{"LaDestCoNo", QStringLiteral("D2")}});

    const Row j1 = rowsFor(QStringLiteral("J1")).at(0);
    EXPECT_EQ(s(j1, "CaMessage"), QStringLiteral("    (C1)")); // no telephone number; no trailing blank kept
    // A carrier with only a name gives an empty address line.
    EXPECT_EQ(s(j1, "CaAddress"), QString());
    // With only a name and a postal code, the two are joined by a blank and no comma.
    EXPECT_EQ(s(j1, "CoDest"), QStringLiteral("Depot 12345"));
    // The codes P and R expand to their own printed labels.
    EXPECT_EQ(s(j1, "LaVehNoLabel"), QStringLiteral("Pick-Up Date + Time"));
    EXPECT_EQ(s(j1, "LaRouteLabel"), QStringLiteral("Route"));
    // City and state alone are joined with a comma, with nothing left over at the end.
    EXPECT_EQ(s(rowsFor(QStringLiteral("J2")).at(0), "CoDest"), QStringLiteral("Erie, PA"));
}

// One remit-to case: the bill's own fields, whether the shipper row has a remit-to name, the seven
// expected remit fields, the two COD labels and whether the COD amounts print.
struct RemitCase {
    const char* name;
    Fields bill;
    bool shipperRemitName;
    QStringList remit; // ShRemName .. ShRemCountry
    const char* codLabel;
    const char* codRemLabel;
    bool codAmounts; // LaCODAmt 125.50, LaCODFee 12.50 and LaCODPrepaid "Collect" are printed
};

TEST_F(BillRowsTest, RemitToBlockFollowsThirdPartyThenCodThenTheOverrides) {
    addParty(schema::kOriginsFile, "Or", QStringLiteral("O2"),
             {{"Name", QStringLiteral("West Yard")},
              {"City", QStringLiteral("Lima")},
              {"Country", QStringLiteral("USA")},
              {"Phone", QStringLiteral("419-555-0100")}});
    addParty(schema::kConsFile, "Co", QStringLiteral("ACME"),
             {{"Name", QStringLiteral("Acme Supply")},
              {"Addr1", QStringLiteral("5 Main St")},
              {"Country", QStringLiteral("USA")},
              {"Phone", QStringLiteral("814-555-0123")}});
    // The shipper's own address, in the order of the remit fields; the third item is the empty
    // second address line.
    const QStringList shipperOwn{QStringLiteral("Brindle Works"),
                                 QStringLiteral("2 Forge Ln"),
                                 QString(),
                                 QStringLiteral("Canton"),
                                 QStringLiteral("OH"),
                                 QStringLiteral("44702"),
                                 QStringLiteral("USA")};
    const QStringList shipperRemit{QStringLiteral("Brindle Accounts"),
                                   QStringLiteral("PO Box 9"),
                                   QString(),
                                   QStringLiteral("Canton"),
                                   QStringLiteral("OH"),
                                   QStringLiteral("44711"),
                                   QStringLiteral("USA")};
    // An origin used as remit-to prints its country with the phone appended, as in the header.
    const QStringList otherOrigin{QStringLiteral("West Yard"),
                                  QString(),
                                  QString(),
                                  QStringLiteral("Lima"),
                                  QString(),
                                  QString(),
                                  QStringLiteral("USA    #: 419-555-0100")};
    const QStringList consignee{QStringLiteral("Acme Supply"),
                                QStringLiteral("5 Main St"),
                                QString(),
                                QString(),
                                QString(),
                                QString(),
                                QStringLiteral("USA    #: 814-555-0123")};
    const Fields cod{
        {"LaCODEnabled", true}, {"LaCODAmt", 125.50}, {"LaCODFee", 12.50}, {"LaCODPrepaid", false}};

    // Precedence traced by the cases. A plain bill prints no remit-to. COD uses the shipper's
    // remit-to address, or the shipper's own address when the remit-to name is empty. Third party
    // picks the same address but labels it Bill To, blanks the remit label and hides the COD
    // amounts. A remit-to origin overrides COD unless it no longer exists. LaUseCoRefAsRemitTo "Y"
    // puts the consignee above both, while "N" leaves the other origin in place.
    const QList<RemitCase> cases = {
        {"plain bill", {}, true, QStringList(7, QString()), "C.O.D. Shipment", "Remit To", false},
        {"COD", cod, true, shipperRemit, "C.O.D. Shipment", "Remit To", true},
        {"COD, shipper without remit-to name", cod, false, shipperOwn, "C.O.D. Shipment", "Remit To", true},
        {"third party", Fields{{"LaThird", true}} + cod, true, shipperRemit, "Bill To", "", false},
        {"third party, shipper without remit-to name",
         {{"LaThird", true}},
         false,
         shipperOwn,
         "Bill To",
         "",
         false},
        {"other origin over COD", cod + Fields{{"LaRemitToOrNo", QStringLiteral("O2")}}, true, otherOrigin,
         "C.O.D. Shipment", "Remit To", true},
        {"other origin that no longer exists", cod + Fields{{"LaRemitToOrNo", QStringLiteral("GONE")}}, true,
         shipperRemit, "C.O.D. Shipment", "Remit To", true},
        {"consignee over other origin and third party",
         Fields{{"LaThird", true},
                {"LaRemitToOrNo", QStringLiteral("O2")},
                {"LaUseCoRefAsRemitTo", QStringLiteral("Y")}},
         true, consignee, "Bill To", "", false},
        {"\"N\" leaves the other origin",
         Fields{{"LaRemitToOrNo", QStringLiteral("O2")}, {"LaUseCoRefAsRemitTo", QStringLiteral("N")}}, true,
         otherOrigin, "C.O.D. Shipment", "Remit To", false},
    };
    int n = 0;
    for (const RemitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The shipper row is written again for each case, and only ShRemName depends on the case,
        // so an empty remit-to name alone decides the fall-back to the shipper's own address.
        Fields shipper{{"ShName", shipperOwn[0]},
                       {"ShAddr1", shipperOwn[1]},
                       {"ShCity", shipperOwn[3]},
                       {"ShState", shipperOwn[4]},
                       {"ShPostal", shipperOwn[5]},
                       {"ShCountry", shipperOwn[6]},
                       {"ShRemName", c.shipperRemitName ? shipperRemit[0] : QString()},
                       {"ShRemAddr1", shipperRemit[1]},
                       {"ShRemCity", shipperRemit[3]},
                       {"ShRemState", shipperRemit[4]},
                       {"ShRemPostal", shipperRemit[5]},
                       {"ShRemCountry", shipperRemit[6]}};
        setFirstRow(schema::kShipperFile, shipper);
        // A new bill number for each case keeps bills from earlier cases from being matched.
        const QString laNo = QStringLiteral("R%1").arg(++n);
        addBill(laNo, Fields{{"LaCoNo", QStringLiteral("ACME")}} + c.bill);
        const Row row = rowsFor(laNo).at(0);
        const QStringList remitFields{QStringLiteral("ShRemName"),   QStringLiteral("ShRemAddr1"),
                                      QStringLiteral("ShRemAddr2"),  QStringLiteral("ShRemCity"),
                                      QStringLiteral("ShRemState"),  QStringLiteral("ShRemPostal"),
                                      QStringLiteral("ShRemCountry")};
        QStringList remit;
        for (const QString& f : remitFields)
            remit << row.value(f).toString();
        EXPECT_EQ(remit, c.remit);
        EXPECT_EQ(s(row, "CODLabel"), QString::fromLatin1(c.codLabel));
        EXPECT_EQ(s(row, "CODRemLabel"), QString::fromLatin1(c.codRemLabel));
        if (c.codAmounts) {
            // The amounts are compared as stored currency values produced by
            // db::currencyFromDouble, not as doubles.
            EXPECT_EQ(row.value(QStringLiteral("LaCODAmt")).toLongLong(), db::currencyFromDouble(125.50));
            EXPECT_EQ(row.value(QStringLiteral("LaCODFee")).toLongLong(), db::currencyFromDouble(12.50));
            EXPECT_EQ(s(row, "LaCODPrepaid"), QStringLiteral("Collect"));
        } else {
            EXPECT_TRUE(row.value(QStringLiteral("LaCODAmt")).isNull());
            EXPECT_TRUE(row.value(QStringLiteral("LaCODFee")).isNull());
            EXPECT_TRUE(row.value(QStringLiteral("LaCODPrepaid")).isNull());
        }
        // LaPrepaid reads Collect in every case because no case sets it.
        EXPECT_EQ(s(row, "LaPrepaid"), QStringLiteral("Collect"));
    }
}

// Numbers that match no party leave every field built from that party null, while the detail line
// still prints.
TEST_F(BillRowsTest, PartiesDeletedSinceTheBillWasMadeLeaveTheirFieldsEmpty) {
    addBill(QStringLiteral("GONE"), {{"LaOrNo", QStringLiteral("O-X")},
                                     {"LaOrRef", QStringLiteral("R1")},
                                     {"LaCaNo", QStringLiteral("C-X")},
                                     {"LaCoNo", QStringLiteral("K-X")},
                                     {"LaCoRef", QStringLiteral("R2")},
                                     {"LaDestCoNo", QStringLiteral("K-Y")},
                                     {"LaPrintConsignor", QStringLiteral("S")},
                                     {"LaUseCoRefAsRemitTo", QStringLiteral("Y")}});
    addLine(QStringLiteral("GONE"), 1, {{"DeDesc", QStringLiteral("Boxes")}});
    const QList<Row> rows = rowsFor(QStringLiteral("GONE"));
    ASSERT_EQ(rows.size(), 12);
    for (const char* f : {"ShName", "ShCountry", "OrRef", "CaName", "CaMessage", "CaAddress", "CoName",
                          "CoCountry", "CoRef", "CoDest", "SigOfConsignor", "ShRemName", "ShRemCountry"})
        EXPECT_TRUE(rows.at(0).value(QString::fromLatin1(f)).isNull()) << f;
    EXPECT_EQ(s(rows.at(0), "DeDesc"), QStringLiteral("Boxes"));
}

TEST_F(BillRowsTest, TextsAreCutToTheirFieldsAndQuotesInNumbersAreJustText) {
    // A 30-character country fills its field on its own, so no phone can be appended to it.
    const QString country = QString(30, QLatin1Char('C'));
    addParty(schema::kOriginsFile, "Or", QStringLiteral("O'1"),
             {{"Name", QString(30, QLatin1Char('N'))},
              {"Country", country},
              {"Phone", QStringLiteral("555-0100")}});
    addParty(schema::kConsFile, "Co", QStringLiteral("K\"1"),
             {{"Name", QString(30, QLatin1Char('n'))},
              {"Addr1", QString(30, QLatin1Char('a'))},
              {"Addr2", QString(30, QLatin1Char('b'))},
              {"City", QString(25, QLatin1Char('c'))},
              {"State", QStringLiteral("ST")},
              {"Postal", QString(10, QLatin1Char('9'))},
              {"Country", country}});
    const QString laNo = QStringLiteral("O'Brien \"7\" ") + QString(18, QLatin1Char('x')); // 30 characters
    const QString ref = QStringLiteral("Ref 'a' \"b\" 123");                               // 15 characters
    addBill(laNo, {{"LaOrNo", QStringLiteral("O'1")},
                   {"LaOrRef", ref},
                   {"LaDestCoNo", QStringLiteral("K\"1")},
                   {"LaVehNoData", QString(50, QLatin1Char('v'))},
                   {"LaRouteData", QString(80, QLatin1Char('r'))}});
    for (int i = 1; i <= 3; ++i)
        addLine(laNo, i, {{"DeDesc", QString(50, QLatin1Char('d'))}});
    addLine(QStringLiteral("O"), 1); // a bill number that a quote would cut the text to

    const QList<Row> rows = rowsFor(laNo);
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(summary.lineCount, 3);
    const Row& row = rows.at(0);
    EXPECT_EQ(s(row, "LaNo"), laNo);
    EXPECT_EQ(s(row, "ShCountry"), country); // the telephone number does not fit into 30 characters
    // The prefixed reference is 10 + 15 + 1 = 26 characters, so cutting it to 30 leaves it whole.
    EXPECT_EQ(s(row, "OrRef"), (QStringLiteral("(Ref./PO: ") + ref + QLatin1Char(')')).left(30));
    const QString dest =
        QString(30, QLatin1Char('n')) + QStringLiteral(", ") + QString(30, QLatin1Char('a')) +
        QStringLiteral(", ") + QString(30, QLatin1Char('b')) + QStringLiteral(", ") +
        QString(25, QLatin1Char('c')) + QStringLiteral(", ST ") + QString(10, QLatin1Char('9'));
    // The joined destination already runs to 30+2+30+2+30+2+25+5+10 = 136 characters before any
    // country, so only its first 120 are kept.
    EXPECT_EQ(s(row, "CoDest"), dest.left(120));
    // Vehicle and route data of 50 and 80 characters are kept whole.
    EXPECT_EQ(s(row, "LaVehNoData"), QString(50, QLatin1Char('v')));
    EXPECT_EQ(s(row, "LaRouteData"), QString(80, QLatin1Char('r')));
    EXPECT_EQ(s(rows.at(2), "DeDesc"), QString(50, QLatin1Char('d')));
    // The totals read 0 because the lines set no units and no weight.
    EXPECT_EQ(s(rows.at(11), "DeDesc"), QStringLiteral("0 Units Listed, Total Weight = 0"));
}

TEST_F(BillRowsTest, AnUnknownBillLeavesReportAsItWas) {
    addBill(QStringLiteral("A"));
    rowsFor(QStringLiteral("A"));
    BillPrintData data(conn, dir.path());
    db::Table report(&conn);
    // A bill number holding quotes is matched as plain text and finds nothing, so fill returns no
    // value, report stays closed, and the 12 rows of bill A are left in Report.
    EXPECT_FALSE(data.fill(QStringLiteral("NOPE' OR '1'='1"), report).has_value());
    EXPECT_FALSE(report.isOpen());
    EXPECT_EQ(rowsOf(schema::kReportFile).size(), 12);
}

} // namespace

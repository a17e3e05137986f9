// The label software on this system: label files read as outside input, texts put into their
// objects, POSTNET bars beside the address, and labels printed into a PDF file.
#include "platform/dymo/CupsLabelWriter.h"
#include "platform/dymo/LabelFile.h"

#include "../report/ReportFixture.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Path of the shipping label used by most tests here; the WB_DYMO_FIXTURES macro is a string
// literal that is joined to the file name by adjacent-literal concatenation.
const QString kShipping = QStringLiteral(WB_DYMO_FIXTURES "/shipping.label");

// Checks the fixture twice: read directly, and then opened through a writer whose object names and
// field setting follow the same object order.
TEST(LabelFileTest, ReadsSizeObjectsBoundsAndFonts) {
    const auto label = dymo::LabelFile::read(kShipping);
    ASSERT_TRUE(label.has_value());
    EXPECT_DOUBLE_EQ(label->size.width(), 4.0); // drawn across
    EXPECT_DOUBLE_EQ(label->size.height(), 2.25);
    ASSERT_EQ(label->objects.size(), 3);
    // Objects keep file order: index 1 is the second object, matching the FROM|TO|LOGO name list
    // checked further down.
    const dymo::LabelObject& to = label->objects.at(1);
    EXPECT_EQ(to.kind, QStringLiteral("AddressObject"));
    EXPECT_EQ(to.name, QStringLiteral("TO"));
    EXPECT_EQ(to.text, QStringLiteral("Receiver"));
    EXPECT_EQ(to.bounds, QRectF(0.5, 0.75, 3.25, 1.25));
    EXPECT_EQ(to.family, QStringLiteral("Arial"));
    EXPECT_DOUBLE_EQ(to.pointSize, 14);
    EXPECT_TRUE(to.bold);
    // addressObjects returns indices into objects, so {1} names the TO object, not a count of
    // address objects.
    EXPECT_EQ(label->addressObjects(), QVector<int>{1});

    dymo::CupsLabelWriter writer(QStringLiteral("lw"), QStringLiteral("DYMO LabelWriter 450"));
    // With no label open the name list comes back empty rather than failing.
    EXPECT_TRUE(writer.objectNames(true).isEmpty()); // nothing open yet
    ASSERT_TRUE(writer.open(kShipping));
    // Names are joined with '|' in object order.
    EXPECT_EQ(writer.objectNames(true), QStringLiteral("FROM|TO|LOGO"));
    EXPECT_TRUE(writer.setField(QStringLiteral("FROM"), QStringLiteral("Westplant")));
    // An object name not in the label makes setField return false; it does not throw.
    EXPECT_FALSE(writer.setField(QStringLiteral("NOPE"), QStringLiteral("x")));
}

// Whatever a chosen file holds, the answer is a label or no label, never a crash.
TEST(LabelFileTest, RefusesWhatIsNoLabel) {
    QFile file(kShipping);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray good = file.readAll();
    QByteArray many = good;
    QByteArray objects;
    // The loop runs kMaxObjects + 1 times because of the <=, so the file ends up one object over
    // the limit even before the fixture's own three are counted.
    for (int i = 0; i <= dymo::LabelFile::kMaxObjects; ++i)
        objects +=
            "<ObjectInfo><TextObject><Name>T" + QByteArray::number(i) + "</Name></TextObject></ObjectInfo>";
    many.replace("</DieCutLabel>", objects + "</DieCutLabel>");
    QByteArray huge = good;
    // Swapping one word for kMaxFileBytes bytes pushes the file past the size limit, whatever the
    // rest of the file holds.
    huge.replace("Sender", QByteArray(dymo::LabelFile::kMaxFileBytes, 'x'));
    // Five entity levels each repeat the level below ten times: a is 10 characters, b 100, c 1000,
    // d 10000, e 100000, and five e's in Name would be 500000 characters from a file under 1 KB.
    // Open must refuse the file instead of expanding it.
    const QByteArray laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\">"
        "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
        "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
        "<DieCutLabel><ObjectInfo><TextObject><Name>&e;&e;&e;&e;&e;</Name></TextObject>"
        "</ObjectInfo></DieCutLabel>";
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"not XML", QByteArray("\x89PNG\r\n\x1a\n binary")},
        {"cut short", good.left(good.size() / 2)},
        {"another root", QByteArray("<Invoice><DrawCommands/></Invoice>")},
        {"no outline",
         QByteArray("<DieCutLabel><ObjectInfo><TextObject><Name>A</Name></TextObject></ObjectInfo>"
                    "</DieCutLabel>")},
        {"too many objects", many},
        {"too large", huge},
        {"expanding entities", laughs},
    };
    QTemporaryDir dir;
    // Every case overwrites the same path and opens it with a new writer, so a case cannot lean on
    // state left by an earlier one.
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        const QString path = dir.filePath(QStringLiteral("bad.label"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        dymo::CupsLabelWriter writer(QStringLiteral("lw"), QString());
        EXPECT_FALSE(writer.open(path));
        // A failed open must leave no label behind, so the name list stays empty.
        EXPECT_TRUE(writer.objectNames(true).isEmpty());
    }
    dymo::CupsLabelWriter writer(QStringLiteral("lw"), QString());
    EXPECT_FALSE(writer.open(dir.filePath(QStringLiteral("missing.label"))));
    // Printing with no label open throws DymoError instead of returning false.
    EXPECT_THROW(writer.print(1, false), dymo::DymoError);
}

TEST(LabelFileTest, ZipCodesAndPrinterModels) {
    // The ZIP comes from the address text, with the trailing space and following lines ignored.
    EXPECT_EQ(dymo::zipDigits(QStringLiteral("Job Site\r\nNormal, IL 61761 \r\nUSA")),
              QStringLiteral("61761"));
    // For ZIP+4 the hyphen is dropped and all nine digits are kept: 61602-1234 gives 616021234.
    EXPECT_EQ(dymo::zipDigits(QStringLiteral("1200 Route 9\r\nPeoria, IL 61602-1234 ")),
              QStringLiteral("616021234"));
    // Neither the six-digit box number nor the Canadian postal code counts as a ZIP, so the result
    // is empty.
    EXPECT_EQ(dymo::zipDigits(QStringLiteral("Box 123456\r\nToronto, ON M5V 2T6")), QString());

    EXPECT_TRUE(dymo::CupsLabelWriter::isLabelWriter(QStringLiteral("DYMO LabelWriter 450 Twin Turbo")));
    // Model matching ignores letter case: "Dymo Labelwriter" passes just like "DYMO LabelWriter".
    EXPECT_TRUE(dymo::CupsLabelWriter::isLabelWriter(QStringLiteral("Dymo Labelwriter 4XL")));
    EXPECT_FALSE(dymo::CupsLabelWriter::isLabelWriter(QStringLiteral("HP LaserJet 4000")));
    EXPECT_TRUE(dymo::CupsLabelWriter::hasTwoRolls(QStringLiteral("DYMO LabelWriter 450 Twin Turbo")));
    EXPECT_FALSE(dymo::CupsLabelWriter::hasTwoRolls(QStringLiteral("DYMO LabelWriter 450 Turbo")));
    dymo::CupsLabelWriter writer(QStringLiteral("lw2"), QStringLiteral("DYMO LabelWriter 450 Twin Turbo"));
    EXPECT_EQ(writer.currentPrinterName(), QStringLiteral("lw2"));
    // isTwinTurbo is asked by printer name, and it answers from the model this writer was built
    // with.
    EXPECT_TRUE(writer.isTwinTurbo(QStringLiteral("lw2")));
}

// Bars below or above the address, in the strip the address gives up for them.
TEST(LabelFileTest, PostnetBarsGoWhereTheyArePlaced) {
    const double dpi = 200;
    // barsIn paints the label into an image sized label inches times dpi. It then counts pixels
    // darker than mid-gray inside a strip that runs from the address's left edge 0.5 to its right
    // edge 0.5 + 3.25 = 3.75 inches, and from top to top + height. For example, top 1.9 and height
    // 0.1 give rows 380 to 399.
    const auto barsIn = [&](const dymo::LabelFile& label, double top, double height) {
        QImage image(int(label.size.width() * dpi), int(label.size.height() * dpi), QImage::Format_RGB32);
        // 200 / 0.0254 is about 7874 dots per meter, so the painter maps the label's inches to 200
        // pixels each.
        image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
        image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
        image.fill(Qt::white);
        {
            QPainter p(&image);
            label.paint(p);
        }
        int dark = 0;
        for (int y = int(top * dpi); y < int((top + height) * dpi); ++y)
            for (int x = int(0.5 * dpi); x < int(3.75 * dpi); ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        return dark;
    };
    dymo::CupsLabelWriter writer(QStringLiteral("lw"), QString());
    ASSERT_TRUE(writer.open(kShipping));
    writer.setField(QStringLiteral("TO"), QStringLiteral("Job Site 7\r\nNormal, IL 61761 "));
    // This is a reference to the writer's own label, so the later position changes show up in it
    // without fetching it again.
    const dymo::LabelFile& label = *writer.label();
    // The address ends at 0.75 + 1.25 = 2.0 inches; the strip from 1.875 is its bottom eighth of
    // an inch.
    EXPECT_EQ(barsIn(label, 1.875, 0.125), 0); // the file's own choice: none
    writer.setAddressBarcodePosition(writer.addressObject(), QStringLiteral("BOTTOM"));
    // More than 200 dark pixels in the strip is taken to mean bars are present.
    EXPECT_GT(barsIn(label, 1.9, 0.1), 200);
    EXPECT_EQ(barsIn(label, 0.75, 0.1), 0);
    writer.setAddressBarcodePosition(writer.addressObject(), QStringLiteral("TOP"));
    // TOP moves the bars to the address's top edge at 0.75, so the 0.775 strip catches them and
    // the bottom strip goes blank.
    EXPECT_GT(barsIn(label, 0.775, 0.1), 200);
    EXPECT_EQ(barsIn(label, 1.9, 0.1), 0);
    writer.setAddressBarcodePosition(writer.addressObject(), QStringLiteral("NONE"));
    EXPECT_EQ(barsIn(label, 0.775, 0.1) + barsIn(label, 1.9, 0.1), 0);
}

// The third constructor argument is a PDF path, and print writes its pages there.
TEST(LabelFileTest, PrintsCopiesOfTheLabelIntoAPdfFile) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    dymo::CupsLabelWriter writer(QStringLiteral("lw"), QStringLiteral("DYMO LabelWriter 450"), pdf);
    ASSERT_TRUE(writer.open(kShipping));
    writer.setField(QStringLiteral("FROM"), QStringLiteral("Westplant\r\nJoliet, IL 60431 "));
    writer.setAddressBarcodePosition(writer.addressObject(), QStringLiteral("BOTTOM"));
    writer.setField(QStringLiteral("TO"), QStringLiteral("Buyerco\r\n9 Elm St\r\nPeoria, IL 61602 "));
    // Two copies give two pages; the bool argument is false in every print call here.
    ASSERT_TRUE(writer.print(2, false));
    keepCopy(pdf);

    const auto info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("2"));
    // 288 x 162 points is the label's 4 x 2.25 inches at 72 points per inch.
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("288 x 162")))
        << info.value(QStringLiteral("Page size")).toStdString();
    const auto words = pdfWords(pdf);
    for (int page : {1, 2}) {
        const auto from = findPhrase(words, page, QStringLiteral("Westplant"));
        const auto to = findPhrase(words, page, QStringLiteral("Buyerco"));
        ASSERT_TRUE(from && to) << "page " << page;
        // Each word should land at its object's left edge in inches times 72, within 3 points:
        // 0.15 inch for FROM and 0.5 for TO.
        EXPECT_NEAR(from->xMin, 0.15 * 72, 3);
        EXPECT_NEAR(to->xMin, 0.5 * 72, 3);
        EXPECT_GT(to->yMin, 0.75 * 72);
        // The last address line has to end above 1.875 inches, because the bottom eighth of an
        // inch is given up to the bars.
        EXPECT_LT(findPhrase(words, page, QStringLiteral("61602"))->yMax, (2.0 - 0.125) * 72);
    }
}

} // namespace

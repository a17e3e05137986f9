// The logo of the printed bill, the "Ref./PO:" setting, and the shared print handler with its
// modes, including Report held by another program.
#include "PrintingFixture.h"

#include "common/SettingsRows.h"
#include "lading/printing/BillPrintData.h"

#include <QBuffer>
#include <QFileInfo>

using namespace printing;

namespace {

class LogoTest : public PrintingTest {
protected:
    // Width of the logo the origin's bill prints with; 0 for none.
    int logoWidth(const QString& originNo) {
        // chooseLogo picks a file; an empty or unreadable bitmap still gives a null Logo, which
        // counts as width 0 here.
        const Logo logo = chooseLogo(dir.path(), originNo);
        if (logo.isNull()) return 0;
        QImage image;
        EXPECT_TRUE(image.loadFromData(logo.bitmap, "BMP"));
        return image.width();
    }
};

// Order of choice traced: an empty folder gives 0; the blank logo (width 2) is used when it is the
// only file; the default (3) replaces it for every origin, including an empty number; an origin's
// own file (4) wins only for that origin; the file name matches the number without regard to case.
TEST_F(LogoTest, OriginBitmapWinsOverDefaultWhichWinsOverBlank) {
    EXPECT_EQ(logoWidth(QStringLiteral("ACME")), 0); // empty folder
    writeLogo(kBlankLogoFile, 2);
    EXPECT_EQ(logoWidth(QStringLiteral("ACME")), 2);
    writeLogo(kDefaultLogoFile, 3);
    EXPECT_EQ(logoWidth(QStringLiteral("ACME")), 3);
    EXPECT_EQ(logoWidth(QString()), 3);
    writeLogo(QStringLiteral("ACME.bmp"), 4);
    EXPECT_EQ(logoWidth(QStringLiteral("ACME")), 4);
    EXPECT_EQ(logoWidth(QStringLiteral("OTHER")), 3);
    writeLogo(QStringLiteral("west.BMP"), 5); // spelled otherwise than the number
    EXPECT_EQ(logoWidth(QStringLiteral("WEST")), 5);
    // file gives the path with the spelling found on disk, not the spelling of the number.
    EXPECT_EQ(chooseLogo(dir.path(), QStringLiteral("WEST")).file,
              QDir(logosDir()).filePath(QStringLiteral("west.BMP")));
}

TEST_F(LogoTest, MissingFolderUnreadableBitmapAndPathsInTheNumberGiveNoLogoOrTheDefault) {
    writeLogo(kDefaultLogoFile, 3);
    // An origin number that reads as a path does not reach outside the logos folder.
    QImage outside(7, 2, QImage::Format_RGB32);
    outside.fill(Qt::blue);
    ASSERT_TRUE(outside.save(QDir(dir.path()).filePath(QStringLiteral("x.bmp")), "BMP"));
    // The number "../x" must not pick up x.bmp one folder up, so the default is used.
    EXPECT_EQ(logoWidth(QStringLiteral("../x")), 3);

    // A damaged origin bitmap is taken, and prints as no logo.
    writeFile(QDir(logosDir()).filePath(QStringLiteral("BAD.bmp")), QByteArray("BM not a bitmap"));
    // The damaged origin bitmap is still chosen over the default, so file names it while the image
    // is null.
    const Logo bad = chooseLogo(dir.path(), QStringLiteral("BAD"));
    EXPECT_TRUE(bad.file.endsWith(QStringLiteral("BAD.bmp")));
    EXPECT_TRUE(bad.isNull());

    ASSERT_TRUE(QDir(logosDir()).removeRecursively());
    EXPECT_EQ(logoWidth(QStringLiteral("ACME")), 0);
    // Without the logos folder nothing is chosen and file stays empty.
    EXPECT_TRUE(chooseLogo(dir.path(), QStringLiteral("ACME")).file.isEmpty());
}

TEST_F(LogoTest, EveryRowCarriesTheLogoAndTheLeftOverLogoFileIsRemoved) {
    writeLogo(QStringLiteral("HOME.bmp"), 4, Qt::green);
    // A left-over logo file in the data folder must be deleted by fill.
    writeFile(QDir(dir.path()).filePath(kLeftOverLogoFile), QByteArray("old"));
    addParty(schema::kOriginsFile, "Or", QStringLiteral("HOME"), {{"Name", QStringLiteral("Home Plant")}});
    addBill(QStringLiteral("L1"), {{"LaOrNo", QStringLiteral("HOME")}});
    addBill(QStringLiteral("L2"), {{"LaOrNo", QStringLiteral("BAD")}});
    writeFile(QDir(logosDir()).filePath(QStringLiteral("BAD.bmp")), QByteArray());

    BillPrintData data(conn, dir.path());
    db::Table report(&conn);
    const auto filled = data.fill(QStringLiteral("L1"), report);
    report.close();
    ASSERT_TRUE(filled.has_value());
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(kLeftOverLogoFile)));
    // Every row of Report carries the same green bitmap, 4 pixels wide.
    for (const Row& row : rowsOf(schema::kReportFile)) {
        QImage image;
        ASSERT_TRUE(image.loadFromData(row.value(QStringLiteral("Logo")).toByteArray()));
        EXPECT_EQ(image.width(), 4);
        EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::green));
    }

    // An empty origin bitmap still wins, because no default exists here, and leaves Logo null on
    // every row.
    ASSERT_TRUE(data.fill(QStringLiteral("L2"), report).has_value()); // an empty bitmap file
    report.close();
    for (const Row& row : rowsOf(schema::kReportFile))
        EXPECT_TRUE(row.value(QStringLiteral("Logo")).isNull());
}

TEST_F(PrintingTest, RefPOSettingReadsTheFirstItemUnlessTheRowSaysTheSecond) {
    db::Table path(&conn);
    path.setTableName(schema::kPathFile);
    // With no row in the path table the setting prints the prefix, and a read with create set to
    // false must not add a row.
    EXPECT_TRUE(refPOPrefixSetting(path));
    EXPECT_FALSE(PathReadOrCreate(schema::settings::kUser, schema::settings::kDefRefPO, QString(), path,
                                  false, QDateTime(), QString())); // nothing was written
    // Only a value that reads as 1, such as "1" or "01", turns the prefix off; 0, any other number
    // and an empty value keep it.
    const std::pair<const char*, bool> cases[] = {
        {"1", false}, {"01", false}, {"0", true}, {"7", true}, {"", true}};
    for (const auto& [value, prefix] : cases) {
        ASSERT_TRUE(PathWrite(schema::settings::kUser, schema::settings::kDefRefPO,
                              QString::fromLatin1(value), path, QDateTime(), QString()));
        EXPECT_EQ(refPOPrefixSetting(path), prefix) << value;
    }
}

// A mode that records what it was handed.
class RecordingMode : public BillOutputMode {
public:
    // output records what it was handed, including whether Report is still open, and throws a
    // DbError when fail is set so that the handler has a message to show.
    void output(const BillPrintSummary& bill, db::Table& report) override {
        ++calls;
        billNo = bill.billNo;
        reportOpen = report.isOpen();
        rowsSeen = report.recordCount();
        if (fail) throw db::DbError(QStringLiteral("Printing failed."));
    }
    int calls = 0;
    QString billNo;
    bool reportOpen = false;
    int rowsSeen = 0;
    bool fail = false;
};

// Thirteen lines fill two pages of twelve, so the mode must see 24 rows.
TEST_F(PrintingTest, SharedHandlerFillsReportHandsItToTheModeAndClosesItAtTheEnd) {
    addBill(QStringLiteral("H'1"));
    for (int i = 1; i <= 13; ++i)
        addLine(QStringLiteral("H'1"), i);
    BillPrintData data(conn, dir.path());
    db::Table report(&conn);
    RecordingMode mode;
    QList<bool> busy;
    // The busy callback must get true and then false, both before the mode runs.
    EXPECT_TRUE(runBillOutput(data, QStringLiteral("H'1"), report, mode, [&](bool on) {
        busy << on;
        EXPECT_EQ(mode.calls, 0); // the hourglass is gone before the output starts
    }));
    EXPECT_EQ(busy, (QList<bool>{true, false}));
    EXPECT_EQ(mode.calls, 1);
    EXPECT_EQ(mode.billNo, QStringLiteral("H'1"));
    EXPECT_TRUE(mode.reportOpen);
    EXPECT_EQ(mode.rowsSeen, 24);
    // After a successful run the handler has closed Report.
    EXPECT_FALSE(report.isOpen());
    EXPECT_TRUE(dialogs.calls.isEmpty());

    // A failure in the mode is shown with its message, and Report is closed all the same.
    mode.fail = true;
    EXPECT_FALSE(runBillOutput(data, QStringLiteral("H'1"), report, mode));
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Printing failed.")});
    EXPECT_FALSE(report.isOpen());

    dialogs.clear();
    // An unknown bill is reported by its number and the mode is not called, so calls stays at 2
    // from the two runs above.
    EXPECT_FALSE(runBillOutput(data, QStringLiteral("H'2"), report, mode));
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Bill \"H'2\" could not be found.")});
    EXPECT_EQ(mode.calls, 2);
}

TEST_F(PrintingTest, ReportHeldByAnotherProgramIsReportedAndNothingIsPrinted) {
    addBill(QStringLiteral("X1"));
    db::Connection other; // another program on the same data folder
    other.setConnectPath(dir.path());
    other.connect();
    db::Table held(&other);
    held.setTableName(schema::kReportFile);
    // A second connection holds Report exclusively, as another program would.
    held.setExclusive(true);
    held.open();

    BillPrintData data(conn, dir.path());
    db::Table report(&conn);
    RecordingMode mode;
    // The handler must name the busy file, never call the mode, and leave report closed.
    EXPECT_FALSE(runBillOutput(data, QStringLiteral("X1"), report, mode));
    EXPECT_EQ(mode.calls, 0);
    EXPECT_EQ(
        dialogs.errors(),
        QStringList{QStringLiteral("The table file \"Report.ADT\" is in use by another program or window.")});
    EXPECT_FALSE(report.isOpen());

    held.close();
    other.disconnect();
    dialogs.clear();
    // Once Report is released the same call succeeds; a bill without lines still fills one page of
    // 12 rows.
    EXPECT_TRUE(runBillOutput(data, QStringLiteral("X1"), report, mode));
    EXPECT_EQ(mode.rowsSeen, 12);
}

} // namespace

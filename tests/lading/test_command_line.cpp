// Lading run as a process for scripted work, without a display: a bill or the summary report
// written as a PDF file, the bill numbers listed, and the failures told in words with a non-zero
// exit code.
#include "LadingFixture.h"
#include "tests/report/ReportFixture.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Result of one run of the program; the defaults stand when the process had to be killed after the
// timeout, so the output strings stay empty in that case.
struct ProcessResult {
    int exitCode = -1; // -1: crashed or hung
    QString out, err;
};

// A data folder, and a program folder whose connection file names it.
class CommandLine : public ::testing::Test {
protected:
    LadingFolders folders;
    // Members are initialised in declaration order, so folders is already built when dataDir and
    // root are read from it; moving these lines above folders would read an unbuilt object.
    QString dataDir = folders.dataDir;
    QString root = QFileInfo(folders.dataDir).path(); // the temporary folder: home, current folder

    // Runs the program (by default the built one) with its settings under the temporary folder
    // and no display at all.
    ProcessResult run(const QStringList& args, const QString& program = QStringLiteral(WB_LADING_EXE)) {
        // Starts from the caller's environment so that the program can still find its libraries,
        // and then replaces only what could leak the user's own settings or display into the run.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folders.path(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), root);
        // With these variables removed, a test passes only if the options under test work with no
        // display.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        QProcess p;
        p.setProcessEnvironment(env);
        // The relative name in the second half of PrintBillWritesTheBillAsPdfWithoutADisplay
        // depends on this working directory: b8.pdf is then looked for through folders.path.
        p.setWorkingDirectory(root);
        p.start(program, args);
        ProcessResult r;
        // Two minutes at most; on a timeout the process is killed and reaped, and the default
        // result with exit code -1 is returned, so any test that expects 0 or a positive code
        // fails instead of hanging.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // A crash is folded into -1 as well, so EXPECT_GT(..., 0) in the failure tests cannot be
        // satisfied by a crash.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }

    // With lines at 0 the bill has no detail rows. Otherwise the rows are numbered from 1, and
    // each has one unit of weight 100, so 13 lines give 13 units and a total weight of 1300.
    void addBill(const QString& laNo, const QDate& date, int lines = 0) {
        folders.addBill(laNo, {{"LaDate", date}});
        for (int i = 1; i <= lines; ++i)
            folders.addRow(schema::kDetailFile, {{"DeLaNo", laNo},
                                                 {"DeSubNo", i},
                                                 {"DeUnits", 1},
                                                 {"DeDesc", QStringLiteral("Crate %1").arg(i)},
                                                 {"DeWeight", 100.0}});
    }

    static QString text(const QString& pdf) {
        // With "-" as the output file, pdftotext writes the text to standard output, and -layout
        // keeps the columns on their lines, which the regular expression in the summary test
        // relies on.
        return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    }
};

// Two bills exist, so finding B-0007 and not finding B-0008 shows that only the named bill is
// printed.
TEST_F(CommandLine, PrintBillWritesTheBillAsPdfWithoutADisplay) {
    addBill(QStringLiteral("B-0007"), QDate(2024, 3, 5), 13);
    addBill(QStringLiteral("B-0008"), QDate(2024, 3, 6));
    const QString pdf = folders.path(QStringLiteral("bill.pdf"));
    const ProcessResult r = run({QStringLiteral("--data-folder"), dataDir, QStringLiteral("--print-bill"),
                                 QStringLiteral("B-0007"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("2")); // 13 lines: two pages of twelve
    EXPECT_EQ(info.value(QStringLiteral("Creator")), QStringLiteral("Waybrook Lite"));
    const QString page = text(pdf);
    EXPECT_TRUE(page.contains(QStringLiteral("B-0007"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("Crate 13")));
    // Matches the arithmetic of addBill: 13 rows times 1 unit gives 13 units, and 13 rows times
    // 100 gives 1300.
    EXPECT_TRUE(page.contains(QStringLiteral("13 Units Listed, Total Weight = 1300")));
    EXPECT_FALSE(page.contains(QStringLiteral("B-0008")));

    // A relative file name is taken from the current folder.
    const ProcessResult relative =
        run({QStringLiteral("--data-folder"), dataDir, QStringLiteral("--print-bill"),
             QStringLiteral("B-0008"), QStringLiteral("--pdf"), QStringLiteral("b8.pdf")});
    ASSERT_EQ(relative.exitCode, 0) << relative.err.toStdString();
    EXPECT_EQ(pdfInfo(folders.path(QStringLiteral("b8.pdf"))).value(QStringLiteral("Pages")),
              QStringLiteral("1"));
}

// Dates are month/day/year and the range includes both ends: B-0002 on January 31 is listed, and
// B-0003 on February 1 falls just outside the range.
TEST_F(CommandLine, SummaryReportListsTheBillsOfTheRange) {
    addBill(QStringLiteral("B-0001"), QDate(2024, 1, 15));
    addBill(QStringLiteral("B-0002"), QDate(2024, 1, 31));
    addBill(QStringLiteral("B-0003"), QDate(2024, 2, 1));
    const QString pdf = folders.path(QStringLiteral("summary.pdf"));
    const ProcessResult r =
        run({QStringLiteral("--data-folder"), dataDir, QStringLiteral("--summary-report"),
             QStringLiteral("01/01/2024"), QStringLiteral("01/31/2024"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Pages")), QStringLiteral("1"));
    const QString page = text(pdf);
    EXPECT_TRUE(page.contains(QStringLiteral("Summary Report"))) << page.toStdString();
    // \s+ allows any spacing that the layout puts between the two dates.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("01/01/2024\\s+to\\s+01/31/2024"))))
        << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("B-0001")));
    EXPECT_TRUE(page.contains(QStringLiteral("B-0002")));
    EXPECT_FALSE(page.contains(QStringLiteral("B-0003")));
    EXPECT_TRUE(page.contains(QStringLiteral("Count: 2")));
}

// No --data-folder is passed, so the data can be found only through the connection file in the
// program folder.
TEST_F(CommandLine, WithoutDataFolderTheConnectionFileNamesIt) {
    addBill(QStringLiteral("B-0002"), QDate(2024, 1, 2));
    addBill(QStringLiteral("B-0001"), QDate(2024, 1, 3));
    // A copy of the program with its core library in the program folder, next to the connection
    // file naming the data.
    const QString progDir = folders.programDir;
    // The copy keeps the built program's file name, and the core library is copied beside it so
    // that the copy can still load.
    const QString program = QDir(progDir).filePath(QFileInfo(QStringLiteral(WB_LADING_EXE)).fileName());
    ASSERT_TRUE(QFile::copy(QStringLiteral(WB_LADING_EXE), program));
    const QString core = QStringLiteral(WB_CORE_LIBRARY);
    ASSERT_TRUE(QFile::copy(core, QDir(progDir).filePath(QFileInfo(core).fileName())));

    // The bills were added as B-0002 and then B-0001, with B-0001 on the later date, so the
    // expected order can come only from sorting by number.
    const ProcessResult list = run({QStringLiteral("--list-bills")}, program);
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    EXPECT_EQ(list.out, QStringLiteral("B-0001\nB-0002\n")); // by bill number

    const QString pdf = folders.path(QStringLiteral("bill.pdf"));
    const ProcessResult print = run(
        {QStringLiteral("--print-bill"), QStringLiteral("B-0002"), QStringLiteral("--pdf"), pdf}, program);
    ASSERT_EQ(print.exitCode, 0) << print.err.toStdString();
    EXPECT_TRUE(text(pdf).contains(QStringLiteral("B-0002")));

    // Without a connection file the program says so.
    folders.removeConnectFile();
    const ProcessResult lost = run({QStringLiteral("--list-bills")}, program);
    // Only a positive code is required here, but the message must name the missing connection
    // file.
    EXPECT_GT(lost.exitCode, 0);
    EXPECT_TRUE(lost.err.contains(QStringLiteral("WyloConnect.ini"))) << lost.err.toStdString();
}

// The code is 1 for a request that is well formed but cannot be carried out, and 2 for a command
// line that is wrong in itself, such as a missing --pdf, a single date or an unknown word.
TEST_F(CommandLine, FailuresAreToldAndEndWithANonZeroCode) {
    addBill(QStringLiteral("B-0001"), QDate(2024, 1, 15));
    const QString pdf = folders.path(QStringLiteral("out.pdf"));
    const QString notData = folders.path(QStringLiteral("empty"));
    ASSERT_TRUE(QDir().mkpath(notData));
    const QString data = QStringLiteral("--data-folder");
    const QString summary = QStringLiteral("--summary-report");
    const QString toPdf = QStringLiteral("--pdf");
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        QString message; // part of what is said on the error output
    };
    // A reversed range (January 31 to January 1) is reported as giving no results, not as a
    // separate error. An unwritable file is produced by naming a subfolder that does not exist.
    const QList<Case> cases{
        {"unknown bill",
         {data, dataDir, QStringLiteral("--print-bill"), QStringLiteral("B-9999"), toPdf, pdf},
         1,
         QStringLiteral("Bill \"B-9999\" could not be found.")},
        {"date not in the calendar",
         {data, dataDir, summary, QStringLiteral("02/30/2024"), QStringLiteral("03/01/2024"), toPdf, pdf},
         1,
         QStringLiteral("\"02/30/2024\" is not a valid date.")},
        {"date written otherwise",
         {data, dataDir, summary, QStringLiteral("01/01/2024"), QStringLiteral("2024-01-31"), toPdf, pdf},
         1,
         QStringLiteral("\"2024-01-31\" is not a valid date.")},
        {"no bill in the range",
         {data, dataDir, summary, QStringLiteral("01/31/2024"), QStringLiteral("01/01/2024"), toPdf, pdf},
         1,
         QStringLiteral("This date range produces no results.")},
        {"folder without tables",
         {data, notData, QStringLiteral("--print-bill"), QStringLiteral("B-0001"), toPdf, pdf},
         1,
         QStringLiteral("cannot be found in directory")},
        {"folder that does not exist",
         {data, folders.path(QStringLiteral("gone")), QStringLiteral("--list-bills")},
         1,
         QStringLiteral("does not exist")},
        {"file that cannot be written",
         {data, dataDir, QStringLiteral("--print-bill"), QStringLiteral("B-0001"), toPdf,
          folders.path(QStringLiteral("missing/out.pdf"))},
         1,
         QStringLiteral("Could not write the file")},
        {"no pdf named",
         {data, dataDir, QStringLiteral("--print-bill"), QStringLiteral("B-0001")},
         2,
         QStringLiteral("--pdf FILE")},
        {"one date only",
         {data, dataDir, summary, QStringLiteral("01/01/2024"), toPdf, pdf},
         2,
         QStringLiteral("two dates")},
        // Without a display, an option the program does not know is named, not the display.
        {"unknown option", {QStringLiteral("--print-bil"), QStringLiteral("B-0001")}, 2,
         QStringLiteral("Unknown option: --print-bil")},
        {"unknown argument", {QStringLiteral("B-0001")}, 2, QStringLiteral("Unknown argument: B-0001")},
    };
    for (const Case& c : cases) {
        // Marks each failure with the case's label, because all the cases share one test.
        SCOPED_TRACE(c.what);
        const ProcessResult r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // Every case writes to the same pdf path, so a file left by any case would also make every
        // later case fail this check.
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
    // The data folder is still usable afterwards.
    EXPECT_EQ(run({data, dataDir, QStringLiteral("--list-bills")}).out, QStringLiteral("B-0001\n"));
}

} // namespace

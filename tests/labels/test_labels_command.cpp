// Lading --print-labels run as a process without a display: the labels of a bill with the data
// folder's stored choices, and the failures told in words.
#include "DataFolderFixture.h"
#include "QtPrinters.h"
#include "tests/report/ReportFixture.h"

#include "common/SettingsRows.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The result of one child run; exitCode stays -1 when the process timed out or did not exit
// normally.
struct ProcessRun {
    int exitCode = -1;
    QString out, err;
};

class LabelsCommand : public FreshDataFolderTest {
protected:
    // Starts the Lading executable with --data-folder set to this test's folder, followed by the
    // given arguments, and waits for it to finish.
    ProcessRun run(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // HOME and XDG_CONFIG_HOME point into the temporary folder, so the child neither reads nor
        // writes the real user's configuration.
        env.insert(QStringLiteral("HOME"), dir.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        // With the display variables removed, the child runs as it would with no display, so the
        // labels must come out without any window.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(WB_LADING_EXE), QStringList{QStringLiteral("--data-folder"), dataDir} + args);
        ProcessRun r;
        // After 120000 ms (two minutes) the child is killed and then waited for, so it does not
        // outlive the test; r goes back with exitCode -1 and no output.
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        // A crash reports -1 rather than whatever exit code Qt gives for it.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p.readAllStandardError());
        return r;
    }
};

TEST_F(LabelsCommand, WritesTheLabelsWithTheStoredChoices) {
    addRow(schema::kConsFile, {{"CoNo", QStringLiteral("BUY")}, {"CoName", QStringLiteral("Buyerco")}});
    addBill(QStringLiteral("B-1"), {{"LaCoNo", QStringLiteral("BUY")}});
    db::Table settings(&conn);
    settings.setTableName(schema::kPathFile);
    // The stored quantity is 1; the --quantity 5 on the command line wins, as the "1 of 5" check
    // shows.
    ASSERT_TRUE(PathWrite(schema::settings::kUser, schema::settings::kPalletLabelQty, QStringLiteral("1"),
                          settings, QDateTime(), QString()));
    settings.close();

    const QString pdf = path(QStringLiteral("labels.pdf"));
    const ProcessRun r =
        run({QStringLiteral("--print-labels"), QStringLiteral("B-1"), QStringLiteral("--style"),
             QStringLiteral("2"), QStringLiteral("--quantity"), QStringLiteral("5"), QStringLiteral("--skip"),
             QStringLiteral("7"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto info = pdfInfo(pdf);
    // Style 2 holds four labels per sheet and limits skip to 3, so the asked-for 7 becomes 3. Then
    // 3 + 5 = 8 positions make two sheets.
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("2")); // 3 skipped (at most) and 5 labels
    EXPECT_TRUE(info.value(QStringLiteral("Page size")).startsWith(QStringLiteral("792 x 612")));
    const auto words = pdfWords(pdf);
    // The fourth position of the first sheet holds the first label: right, second row.
    expectPlaced(words, 1, QStringLiteral("1 of 5"), 0.5 + 5.0 + 3.8, 0.6 + 3.9 + 3.0, 1.1, Justified::Right,
                 3);
    // Labels 2 to 5 fill the four positions of sheet two, so 5 of 5 lands in the same spot as 1 of
    // 5 did on sheet one.
    expectPlaced(words, 2, QStringLiteral("5 of 5"), 0.5 + 5.0 + 3.8, 0.6 + 3.9 + 3.0, 1.1, Justified::Right,
                 3);
    // Only one label prints on sheet one, and skipped positions print no text, so the consignee's
    // name shows up exactly once.
    EXPECT_EQ(findPhrases(words, 1, QStringLiteral("Buyerco")).size(), 1);
}

// A missing bill exits with 1; bad or missing arguments exit with 2. In each case stderr says what
// is wrong.
TEST_F(LabelsCommand, TellsWhatIsWrong) {
    const QString pdf = path(QStringLiteral("labels.pdf"));
    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"--print-labels", "NONE", "--style", "0", "--quantity", "1", "--pdf", pdf},
         1,
         "Bill \"NONE\" could not be found."},
        {{"--print-labels", "B", "--style", "3", "--quantity", "1", "--pdf", pdf}, 2, "--style 0, 1 or 2"},
        {{"--print-labels", "B", "--style", "0", "--quantity", "1000", "--pdf", pdf}, 2, "0 to 999"},
        {{"--print-labels", "B", "--style", "0", "--quantity", "1"}, 2, "--pdf FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(QLatin1Char(' ')).toStdString());
        const ProcessRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
        // No failing run may leave a PDF behind, and this is checked after every case.
        EXPECT_FALSE(QFileInfo::exists(pdf));
    }
}

} // namespace

// Preparing the report rows from the command line: the data folder given or found through the
// connection file, checked; unknown bills, bad dates and unusable folders give clear messages.
#include "PrintingFixture.h"

#include "common/SettingsRows.h"
#include "lading/printing/ScriptedPrinting.h"
#include "platform/os/IniFile.h"

using namespace printing;

namespace {

// Builds one bill with thirteen lines and a named origin, then lets go of the fixture's
// connection; every prepare call uses the run connection instead.
class ScriptedTest : public PrintingTest {
protected:
    ScriptedTest() : cwd(QDir::currentPath()) {
        addParty(schema::kOriginsFile, "Or", QStringLiteral("O1"), {{"Name", QStringLiteral("Home Plant")}});
        addBill(QStringLiteral("B'1"), {{"LaDate", QDate(2024, 2, 10)},
                                        {"LaOrNo", QStringLiteral("O1")},
                                        {"LaOrRef", QStringLiteral("77")}});
        for (int i = 1; i <= 13; ++i)
            addLine(QStringLiteral("B'1"), i);
        // prepareBillRows opens the data folder on the connection it is handed.
        conn.disconnect(); // the scripted run brings its own connection
    }
    // Restores the working directory whatever a test did. The tests also check that each prepare
    // call leaves it unchanged.
    ~ScriptedTest() override { QDir::setCurrent(cwd); }

    // The program folder lies in a separate temporary directory, so a connection file exists there
    // only when a test writes one.
    QString programDir() {
        const QString p = QDir(other.path()).filePath(QStringLiteral("prog"));
        QDir().mkpath(p);
        return p;
    }
    // Writes the DataDir entry of the Connect section into the connection file inside the program
    // folder.
    void writeConnectFile(const QString& dataDir) {
        ASSERT_TRUE(os::ini::writeString(QDir(programDir()).filePath(QStringLiteral("WyloConnect.ini")),
                                         QStringLiteral("Connect"), QStringLiteral("DataDir"), dataDir));
    }

    QString cwd;
    QTemporaryDir other;
    db::Connection run;
};

TEST_F(ScriptedTest, BillRowsFromAGivenFolderAndThroughTheConnectionFile) {
    // With a folder given, the result carries that folder's absolute path.
    const ScriptedResult given = prepareBillRows(run, dir.path(), QStringLiteral("B'1"));
    EXPECT_EQ(given.error, QString());
    EXPECT_EQ(given.rows, 24);
    EXPECT_EQ(given.dataDir, QFileInfo(dir.path()).absoluteFilePath());

    // Report is closed again: the renderer can take it exclusively on the same connection.
    db::Table report(&run);
    report.setTableName(schema::kReportFile);
    report.setExclusive(true);
    report.open();
    EXPECT_EQ(report.recordCount(), 24);
    EXPECT_EQ(report.asString(QStringLiteral("OrRef")), QStringLiteral("(Ref./PO: 77)"));
    report.close();

    // The folder's own "Ref./PO:" choice holds.
    db::Table path(&run);
    path.setTableName(schema::kPathFile);
    // Setting the default Ref./PO choice to "1" for the user changes OrRef from "(Ref./PO: 77)" to
    // "(77)" on the next run.
    ASSERT_TRUE(PathWrite(schema::settings::kUser, schema::settings::kDefRefPO, QStringLiteral("1"), path,
                          QDateTime(), QString()));
    path.close();

    writeConnectFile(dir.path());
    // An empty folder argument makes the call look up the folder through the connection file in
    // the given program folder.
    const ScriptedResult found = prepareBillRows(run, QString(), QStringLiteral("B'1"), programDir());
    EXPECT_EQ(found.error, QString());
    EXPECT_EQ(found.dataDir, QFileInfo(dir.path()).absoluteFilePath());
    EXPECT_EQ(QDir::currentPath(), cwd);
    report.open();
    EXPECT_EQ(report.asString(QStringLiteral("OrRef")), QStringLiteral("(77)"));
    report.close();

    // An unknown bill gives an error message quoting its number.
    EXPECT_EQ(prepareBillRows(run, dir.path(), QStringLiteral("B'2")).error,
              QStringLiteral("Bill \"B'2\" could not be found."));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(ScriptedTest, UnusableFoldersAreNamed) {
    const QString missing = QDir(other.path()).filePath(QStringLiteral("nowhere"));
    EXPECT_EQ(
        prepareBillRows(run, missing, QStringLiteral("B'1")).error,
        QStringLiteral("The data folder \"%1\" does not exist.").arg(QDir::toNativeSeparators(missing)));

    const QString empty = QDir(other.path()).filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    // In a folder with no table files, the first missing file reported is Carriers.adt.
    EXPECT_EQ(prepareBillRows(run, empty, QStringLiteral("B'1")).error,
              QStringLiteral("Database file \"Carriers.adt\" cannot be found in directory \"%1\".")
                  .arg(QDir::toNativeSeparators(empty)));

    // Removing the summary table affects only the summary; bill rows are still prepared.
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(schema::kRptSummaryFile)));
    EXPECT_TRUE(prepareBillRows(run, dir.path(), QStringLiteral("B'1")).ok()); // bills do not need it
    EXPECT_EQ(
        prepareSummaryRows(run, dir.path(), QStringLiteral("02/01/2024"), QStringLiteral("02/29/2024")).error,
        QStringLiteral("Database file \"RptSummary.ADT\" cannot be found in directory \"%1\".")
            .arg(QDir::toNativeSeparators(dir.path())));

    {
        // The scope closes this second connection and its table before the next prepare call.
        db::Connection c;
        c.setConnectPath(dir.path());
        c.connect();
        db::Table control(&c);
        control.setTableName(schema::kControlFile);
        control.setPassword(schema::controlTablePassword());
        control.open();
        control.first();
        control.edit();
        // Lowering MinorVer to 0.2 makes the files report version 2.20, which is below the
        // required 2.30.
        control.setFloat(QStringLiteral("MinorVer"), 0.2);
        control.post();
    }
    EXPECT_EQ(
        prepareBillRows(run, dir.path(), QStringLiteral("B'1")).error,
        QStringLiteral("The data files in \"%1\" are on version 2.20; this program works with version 2.30.")
            .arg(QDir::toNativeSeparators(dir.path())));

    // No connection file anywhere above the program folder.
    const ScriptedResult noFile = prepareBillRows(run, QString(), QStringLiteral("B'1"), programDir());
    EXPECT_TRUE(noFile.error.startsWith(QStringLiteral("\"WyloConnect.ini\" file not found.")));
    EXPECT_EQ(QDir::currentPath(), cwd);

    // A connection file naming a missing folder gives its own message, not the one for a folder
    // given directly.
    writeConnectFile(missing);
    EXPECT_EQ(prepareBillRows(run, QString(), QStringLiteral("B'1"), programDir()).error,
              QStringLiteral("The data folder \"%1\" named in WyloConnect.ini cannot be used.")
                  .arg(QDir::toNativeSeparators(missing)));

    // A damaged bill file is named with its field before any bill is read.
    run.disconnect();
    ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(schema::kLadingFile)));
    db::TableDef lading = *schema::find(schema::kLadingFile);
    lading.fields.removeAt(5); // LaCaNo
    // The bill table is rebuilt without one of its fields, and preparing rows must name that
    // field.
    db::createTableFile(QDir(dir.path()).filePath(lading.fileName), lading);
    EXPECT_EQ(prepareBillRows(run, dir.path(), QStringLiteral("B'1")).error,
              QStringLiteral("The table file \"Lading.ADT\" is damaged: its field \"LaCaNo\" is missing."));
    EXPECT_TRUE(dialogs.calls.isEmpty()); // nothing was shown
}

TEST_F(ScriptedTest, SummaryRowsForStrictDates) {
    // B'1 is the only bill dated in February, so one summary row results.
    const ScriptedResult filled =
        prepareSummaryRows(run, dir.path(), QStringLiteral("02/01/2024"), QStringLiteral("02/29/2024"));
    EXPECT_EQ(filled.error, QString());
    EXPECT_EQ(filled.rows, 1);
    db::Table rpt(&run);
    rpt.setTableName(schema::kRptSummaryFile);
    rpt.setExclusive(true);
    rpt.open(); // closed by the run
    EXPECT_EQ(rpt.asString(QStringLiteral("OrName")), QStringLiteral("Home Plant"));
    rpt.close();

    // A valid range with no bills gives the no-results message.
    EXPECT_EQ(
        prepareSummaryRows(run, dir.path(), QStringLiteral("03/01/2024"), QStringLiteral("03/31/2024")).error,
        QStringLiteral("This date range produces no results."));
    // In each case, named is the text the message quotes: the first invalid date, with the start
    // date checked before the end date.
    struct Bad {
        const char* start;
        const char* end;
        const char* named;
    };
    const Bad bad[] = {{"2/1/2024", "02/29/2024", "2/1/2024"},
                       {"02/01/2024", "02/30/2024", "02/30/2024"},
                       {"2024-02-01", "2024-02-29", "2024-02-01"}};
    for (const Bad& b : bad)
        EXPECT_EQ(
            prepareSummaryRows(run, dir.path(), QString::fromLatin1(b.start), QString::fromLatin1(b.end))
                .error,
            QStringLiteral("\"%1\" is not a valid date. Write dates as MM/DD/YYYY, for example 01/31/2024.")
                .arg(QString::fromLatin1(b.named)));
}

} // namespace

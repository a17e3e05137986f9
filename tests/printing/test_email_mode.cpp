// E-mail mode of the shared print handler: the settings checks in their order, the parties'
// addresses as list items, and the bill written as BOL.pdf into a folder of this run only.
#include "PrintingFixture.h"

#include "lading/forms/LadingForms.h"
#include "lading/printing/BillPrintData.h"
#include "lading/printing/EmailBill.h"

#include <QFileInfo>

#include <stdexcept>

using namespace printing;
namespace keys = schema::settings;

namespace {

// Fixture for EmailMode runs. Each setting is stored as a row of the path file, keyed by the user,
// the setting's key and its value, and each run builds its own bill data, report table and path
// table over the fixture's connection.
class EmailModeTest : public PrintingTest {
protected:
    // Writes one row through addRow for each call. The first test relies on setting each key
    // separately to step through the checks.
    void setSetting(const QString& key, const QString& value) {
        addRow(schema::kPathFile, {{"Path_UserID", keys::kUser}, {"Path_ReportLink", key}, {"Path_Path", value}});
    }
    // Fills every setting the checks ask for, so a run gets past them to the address list. Pass
    // "0" to turn authentication off and "1" to turn it on, as the later tests show.
    void setAllSettings(const QString& auth) {
        setSetting(keys::kEmailAddress, "desk@shipper.example");
        setSetting(keys::kEmailName, "Desk");
        setSetting(keys::kEmailSmtp, "127.0.0.1:25");
        setSetting(keys::kEmailAuth, auth);
        setSetting(keys::kEmailAuthName, "clerk");
        setSetting(keys::kEmailAuthPswd, "(set)");
    }
    // Runs "E-mail Bill" on the bill; show gets the job when it gets that far.
    void run(const QString& billNo, const EmailMode::Show& show) {
        // The objects are fresh for each run, so no table state carries over from one run to the
        // next.
        BillPrintData data(conn, dataDir);
        db::Table report(&conn);
        db::Table pathTab(&conn);
        pathTab.setTableName(schema::kPathFile);
        report::Project project({forms::billOfLadingForm()});
        EmailMode mode(conn, dataDir, pathTab, project, show);
        // runBillOutput reports success even when the run stops at a settings check. The report
        // table must be closed afterwards, whichever way the run ended.
        EXPECT_TRUE(runBillOutput(data, billNo, report, mode));
        EXPECT_FALSE(report.isOpen());
    }
    // The one error box of a run that stops before the window.
    QString stopMessage(const QString& billNo) {
        // The window callback must not be reached. Exactly one dialog must be shown, and dialogs
        // are cleared so the next call in the loop sees only its own message.
        bool shown = false;
        run(billNo, [&](const BillMailJob&) { shown = true; });
        EXPECT_FALSE(shown);
        const QStringList errors = dialogs.errors();
        EXPECT_EQ(dialogs.calls.size(), 1);
        dialogs.clear();
        return errors.value(0);
    }
};

} // namespace

TEST_F(EmailModeTest, SettingsAreCheckedInTheirOrderBeforeTheAddresses) {
    addBill("BL-1");
    // This suffix ends every settings message but not the final message about missing addresses.
    const QString use = QStringLiteral(" Use E-mail Defaults to correct.");
    // Each step applies one setting and names the message the next run stops with. Setting the
    // name leaves the address message in place because the address row is still empty, and the
    // messages then advance through server, authentication, user name and password.
    const struct {
        QString key, value, next;
    } steps[] = {
        {keys::kEmailAddress, "", "Missing e-mail address." + use}, // an empty row counts as missing
        {keys::kEmailName, "Desk", "Missing e-mail address." + use},
        {keys::kEmailAddress + "*", "desk@shipper.example", "Missing e-mail outgoing mail server address." + use},
        {keys::kEmailSmtp, "mail.example", "Missing e-mail authentication." + use},
        {keys::kEmailAuth, "1", "Missing e-mail authentication user name." + use},
        {keys::kEmailAuthName, "clerk", "Missing e-mail authentication password." + use},
        {keys::kEmailAuthPswd, "(set)", "Neither the origin, the consignee nor the carrier have e-mail addresses assigned."},
    };
    // With no settings rows at all, the first check already fails on the address.
    EXPECT_EQ(stopMessage("BL-1"), "Missing e-mail address." + use);
    for (const auto& s : steps) {
        // The starred key edits the existing empty address row in place instead of adding a second
        // row.
        if (s.key.endsWith('*')) { // the empty address row gets its value
            DataFolderFixture::Cursor path(conn, schema::kPathFile);
            ASSERT_TRUE(path.locate("Path_ReportLink", keys::kEmailAddress));
            path.edit();
            path.setString("Path_Path", s.value);
            path.post();
        } else {
            setSetting(s.key, s.value);
        }
        EXPECT_EQ(stopMessage("BL-1"), s.next) << s.key.toStdString();
    }
    // Settings are read only, never created.
    EXPECT_EQ(fieldOf(schema::kPathFile, "Path_ReportLink", keys::kEmailOrg, "Path_Path"), "(none)");
}

TEST_F(EmailModeTest, AddressesOfOriginConsigneeAndCarrierBecomePaddedItems) {
    setAllSettings("0");
    addParty(schema::kOriginsFile, "Or", "OR1", {{"EMail", "a@or.example"}, {"Email2", "b@or.example"}, {"Email3", "c@or.example"}});
    addParty(schema::kConsFile, "Co", "CO1", {{"Email2", "d@co.example"}});
    addParty(schema::kConsFile, "Co", "DEST", {{"Email", "never@dest.example"}});
    addParty(schema::kCarriersFile, "Ca", "CA1", {{"Email3", "e@ca.example"}});
    // BL-2 names a destination consignee whose address must not appear. BL-3 names a consignee,
    // "GONE", that has no row.
    addBill("BL-2", {{"LaOrNo", "OR1"}, {"LaCoNo", "CO1"}, {"LaDestCoNo", "DEST"}, {"LaCaNo", "CA1"}});
    addBill("BL-3", {{"LaOrNo", "OR1"}, {"LaCoNo", "GONE"}});

    std::optional<BillMailJob> job;
    run("BL-2", [&](const BillMailJob& j) { job = j; });
    ASSERT_TRUE(job);
    // Each item is the role label padded to 12 characters, followed by the address. For example,
    // "Origin:" is 7 characters plus 5 blanks. The origin's three fields are listed in order.
    EXPECT_EQ(job->items, (QStringList{"Origin:     a@or.example", "Origin:     b@or.example", "Origin:     c@or.example",
                                       "Consignee:  d@co.example", "Carrier:    e@ca.example"}));
    // Without authentication the sign-in is cleared whatever the rows hold.
    EXPECT_FALSE(job->settings.authentication);
    EXPECT_TRUE(job->settings.user.isEmpty());
    // itemAddress takes the address back out of the padded item.
    EXPECT_EQ(itemAddress(job->items.at(3)), "d@co.example");

    job.reset();
    run("BL-3", [&](const BillMailJob& j) { job = j; });
    ASSERT_TRUE(job);
    EXPECT_EQ(job->items.size(), 3); // the consignee is not there
    // A label longer than 12 is cut to 12 characters: "Deliver-to party" becomes "Deliver-to p",
    // and the address follows with no blank.
    EXPECT_EQ(emailItem("Deliver-to party", "x@y.example"), "Deliver-to px@y.example"); // cut to 12
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(EmailModeTest, PdfIsWrittenIntoAFolderOfThisRunOnlyAndGoesWithIt) {
    setAllSettings("1");
    addParty(schema::kOriginsFile, "Or", "OR1", {{"EMail", "a@or.example"}});
    addBill("BL-4", {{"LaOrNo", "OR1"}});
    addLine("BL-4", 1, {{"DeDesc", "Crated lathe"}, {"DeUnits", 2}});

    QString pdf;
    QString otherPdf;
    // The callback runs while the PDF still exists, so its first five bytes can be checked for the
    // PDF header.
    run("BL-4", [&](const BillMailJob& job) {
        pdf = job.pdfFile;
        EXPECT_TRUE(job.settings.authentication);
        EXPECT_EQ(job.settings.user, "clerk");
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(5) == "%PDF-");
    });
    // The next run gets a file of its own.
    run("BL-4", [&](const BillMailJob& other) { otherPdf = other.pdfFile; });
    EXPECT_EQ(QFileInfo(pdf).fileName(), "BOL.pdf");
    // Two runs of the same bill write into different folders, neither of which is the data folder.
    EXPECT_NE(QFileInfo(pdf).absolutePath(), QFileInfo(otherPdf).absolutePath());
    EXPECT_FALSE(pdf.startsWith(dataDir));
    // Once the run ends, the file is gone, and no BOL.pdf is left in the data folder either.
    EXPECT_FALSE(QFileInfo::exists(pdf)); // removed with the run
    EXPECT_FALSE(QFileInfo::exists(QDir(dataDir).filePath("BOL.pdf")));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(EmailModeTest, AFailureWhileTheWindowIsShownEndsWithTheFileMessage) {
    setAllSettings("0");
    addParty(schema::kCarriersFile, "Ca", "CA1", {{"EMail", "e@ca.example"}});
    addBill("BL-5", {{"LaCaNo", "CA1"}});
    // An exception thrown from the window callback is caught by the run. run still expects a true
    // result and a closed report table.
    run("BL-5", [](const BillMailJob&) { throw std::runtime_error("the window failed"); });
    EXPECT_EQ(dialogs.errors(), QStringList{"Could not create temporary BOL.pdf file."});
    EXPECT_EQ(dialogs.calls.size(), 1);
}

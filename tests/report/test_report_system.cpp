// The report system: setup dialog, preview, file and printer output, silent PDF for e-mail;
// and its windows, the "Output Options" dialog and the "Report Preview".
#include "ReportFixture.h"
#include "ScriptedDialogs.h"

#include "lading/forms/LadingForms.h"
#include "platform/os/Settings.h"
#include "platform/report/ReportWindows.h"

#include "QtPrinters.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSpinBox>
#include <QTimer>

using namespace report;

namespace {

// Stands in for the windows: records what the system asks and answers from a script.
class ScriptedReportUi : public ReportUi {
public:
    // When false, chooseOutput returns false and leaves the options as offered.
    bool answer = true;    // chooseOutput: false = the user cancelled
    OutputOptions choice;  // what the user picks
    // Records each window request in order, so a test can check which windows the system opened.
    QStringList calls;     // "setup <title>", "preview <title> <pages>"
    // Holds the options exactly as the system passed them in, before choice replaces them, so
    // tests can see what was remembered.
    OutputOptions offered; // what the dialog was opened with

    // Installing on construction and uninstalling with nullptr on destruction keeps a destroyed
    // object from being reached by later tests. FailuresAreReportedInWords relies on no UI being
    // installed.
    ScriptedReportUi() { ReportUi::install(this); }
    ~ScriptedReportUi() override { ReportUi::install(nullptr); }

    bool chooseOutput(ReportSystem& system, OutputOptions& options) override {
        calls << QStringLiteral("setup ") + system.setupTitle;
        offered = options;
        if (answer) options = choice;
        return answer;
    }
    // Only records the title and page count; no window is shown.
    void preview(ReportSystem& system, const Document& doc) override {
        calls << QStringLiteral("preview %1 %2").arg(system.previewTitle).arg(doc.pageCount());
    }
};

class ReportSystemTest : public ::testing::Test {
protected:
    // The settings base path must be set before anything reads or writes remembered choices.
    // Thirteen bill rows give 2 pages at 12 per page.
    void SetUp() override {
        // The user's remembered choices go to a folder of the test's own.
        os::Settings::setBasePath(os::Settings::Scope::User, data.path(QStringLiteral("user")));
        data.fillBill(13);
        forms::setUpReportSystem(RvSystem1);
        RvProjectBOL.setEngine(&RvSystem1);
        RvProjectBOL.setDataSet(&data.report);
    }
    // Clearing the base path keeps later tests from reading this test's folder.
    void TearDown() override { os::Settings::setBasePath(os::Settings::Scope::User, QString()); }
    ReportData data;
    ReportSystem RvSystem1;
    Project RvProjectBOL{{forms::billOfLadingForm()}};
};

// These are the values setUpReportSystem gives. Renderer order is PDF, HTML, RTF, TXT, so index 1
// elsewhere means HTML and index 3 plain text.
TEST_F(ReportSystemTest, SettingsOfTheMainWindowsSystem) {
    EXPECT_EQ(RvSystem1.setupTitle, QStringLiteral("Output Options"));
    EXPECT_EQ(RvSystem1.previewTitle, QStringLiteral("Report Preview"));
    EXPECT_EQ(RvSystem1.jobTitle, QStringLiteral("Rave Report"));
    EXPECT_EQ(RvSystem1.defaultDestination, Destination::Preview);
    EXPECT_TRUE(RvSystem1.showSetupDialog);
    QStringList names;
    for (const Renderer* r : RvSystem1.renderers)
        names << r->name() + QLatin1Char(' ') + r->extensions();
    EXPECT_EQ(names, (QStringList{"Adobe Acrobat (PDF) *.pdf", "Web Page (HTML) *.html;*.htm",
                                  "Rich Text Format (RTF) *.rtf", "Plain Text (TXT) *.txt"}));
}

TEST_F(ReportSystemTest, SetupDialogThenTheChosenDestination) {
    ScriptedDialogs dialogs;
    ScriptedReportUi ui;
    ui.choice.destination = Destination::Preview;
    EXPECT_TRUE(RvProjectBOL.execute());
    // The setup dialog comes first, then the preview of the 2-page bill.
    EXPECT_EQ(ui.calls, (QStringList{"setup Output Options", "preview Report Preview 2"}));
    EXPECT_EQ(ui.offered.destination, Destination::Preview); // the default destination

    ui.calls.clear();
    ui.choice.destination = Destination::File;
    ui.choice.renderer = RvSystem1.renderers.at(3);
    ui.choice.fileName = data.path(QStringLiteral("bill.txt"));
    EXPECT_TRUE(RvProjectBOL.execute());
    // A file destination opens no preview; the written file is announced in an information message
    // with native separators.
    EXPECT_EQ(ui.calls, QStringList{"setup Output Options"});
    EXPECT_EQ(dialogs.informations(), QStringList{QStringLiteral("The report was saved as \"%1\".")
                                                      .arg(QDir::toNativeSeparators(ui.choice.fileName))});
    QFile txt(ui.choice.fileName);
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    EXPECT_TRUE(txt.readAll().contains("Page 2 of 2"));

    // Cancelled: nothing happens.
    ui.calls.clear();
    ui.answer = false;
    ui.choice.fileName = data.path(QStringLiteral("cancelled.txt"));
    // Cancelling makes execute return false and writes nothing.
    EXPECT_FALSE(RvProjectBOL.execute());
    EXPECT_FALSE(QFile::exists(ui.choice.fileName));
}

// The next run offers what the user chose last (destination, file format), file dialogs start in
// the folder of the last file (at first in the user's documents), and a written file is announced.
TEST_F(ReportSystemTest, LastChoicesComeBackAndFilesGoWhereTheUserKeepsThem) {
    ScriptedDialogs dialogs;
    ScriptedReportUi ui;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Before any file is written, the folder is the user's documents location, or the home folder
    // when that location is not a directory.
    EXPECT_EQ(RvSystem1.fileFolder(), QFileInfo(documents).isDir() ? documents : QDir::homePath());

    // The folder must exist for the HTML file to be written.
    ASSERT_TRUE(QDir().mkpath(data.path(QStringLiteral("out"))));
    ui.choice.destination = Destination::File;
    ui.choice.renderer = RvSystem1.renderers.at(1);
    ui.choice.fileName = data.path(QStringLiteral("out/bill.html"));
    EXPECT_TRUE(RvProjectBOL.execute());
    EXPECT_EQ(dialogs.informations(),
              QStringList{QStringLiteral("The report was saved as \"%1\".")
                              .arg(QDir::toNativeSeparators(data.path(QStringLiteral("out/bill.html"))))});
    // After a write, fileFolder becomes the folder of the last written file.
    EXPECT_EQ(RvSystem1.fileFolder(), data.path(QStringLiteral("out")));

    // The program started again: its report system offers the same choices.
    ReportSystem next;
    forms::setUpReportSystem(next);
    RvProjectBOL.setEngine(&next);
    ui.answer = false;
    EXPECT_FALSE(RvProjectBOL.execute());
    EXPECT_EQ(ui.offered.destination, Destination::File);
    // The test expects the very same renderer object as the first system's.
    EXPECT_EQ(ui.offered.renderer, RvSystem1.renderers.at(1));
    EXPECT_EQ(next.fileFolder(), data.path(QStringLiteral("out")));

    // A preview choice is remembered as well.
    ui.answer = true;
    // Default options, whose destination comes back as Preview on the next run.
    ui.choice = OutputOptions{};
    EXPECT_TRUE(RvProjectBOL.execute());
    ui.answer = false;
    EXPECT_FALSE(RvProjectBOL.execute());
    EXPECT_EQ(ui.offered.destination, Destination::Preview);
}

TEST_F(ReportSystemTest, SilentPdfAsksNothingAndRestoresTheEngine) {
    ScriptedReportUi ui;
    const QString pdf = data.path(QStringLiteral("BOL.pdf"));
    // Removed first so the pages counted next come from this run's file.
    QFile::remove(pdf);
    forms::writeSilentPdf(RvProjectBOL, pdf);
    // A silent write opens neither the setup dialog nor the preview.
    EXPECT_TRUE(ui.calls.isEmpty());
    // The project's engine must be RvSystem1 again after the silent write.
    EXPECT_EQ(RvProjectBOL.engine(), &RvSystem1);
    const auto info = pdfInfo(pdf);
    EXPECT_EQ(info.value(QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_EQ(info.value(QStringLiteral("Producer")), QStringLiteral("Brindlecot, Inc."));

    // Overwritten on the next run; a file that cannot be written is reported.
    forms::writeSilentPdf(RvProjectBOL, pdf);
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Pages")), QStringLiteral("2"));
    try {
        forms::writeSilentPdf(RvProjectBOL, data.path(QStringLiteral("missing/BOL.pdf")));
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String("Could not write the file")))
            << e.message().toStdString();
    }
    EXPECT_EQ(RvProjectBOL.engine(), &RvSystem1);
}

TEST_F(ReportSystemTest, PrinterOutputIsARaveReportJobWithTheChosenCopies) {
    ScriptedReportUi ui;
    const QString printed = data.path(QStringLiteral("printed.pdf"));
    // Sending printer output to a file lets the printed pages be inspected as a PDF.
    RvSystem1.printer().setOutputFileName(printed); // a printer that writes a file
    ui.choice.destination = Destination::Printer;
    ui.choice.copies = 2;
    ui.choice.collate = true;
    ui.choice.duplex = Duplex::LongSide;
    EXPECT_TRUE(RvProjectBOL.execute());
    EXPECT_EQ(RvSystem1.printer().docName(), QStringLiteral("Rave Report"));
    EXPECT_EQ(RvSystem1.printer().copyCount(), 2);
    EXPECT_TRUE(RvSystem1.printer().collateCopies());
    const auto info = pdfInfo(printed);
    EXPECT_EQ(info.value(QStringLiteral("Title")), QStringLiteral("Rave Report"));
    // Only an even page count is required of the printed file.
    EXPECT_EQ(info.value(QStringLiteral("Pages")).toInt() % 2, 0);
    const auto words = pdfWords(printed);
    // Full page, no margins: the title where the form puts it.
    expectPlaced(words, 1, QStringLiteral("Straight Bill of Lading-Short Form"), 1.2931, 0.3208, 5.9,
                 Justified::Center, 2.5);
}

TEST_F(ReportSystemTest, FailuresAreReportedInWords) {
    // No windows installed: the setup dialog cannot be shown.
    EXPECT_THROW(RvProjectBOL.execute(), ReportError);
    // Selecting a report name the project does not hold throws, while the bill's name is accepted.
    EXPECT_THROW(RvProjectBOL.selectReport(QStringLiteral("Lbl5164")), ReportError);
    EXPECT_NO_THROW(RvProjectBOL.selectReport(QStringLiteral("ReportBOL")));
    // Closing the data set makes execute fail with a message naming the report.
    data.report.close();
    try {
        RvProjectBOL.execute();
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The data of the report \"ReportBOL\" is not open."));
    }
}

// --- windows ---

TEST_F(ReportSystemTest, OutputOptionsDialogOffersDestinationsPrinterSettingsAndFiles) {
    ScriptedDialogs dialogs;
    OutputOptions start;
    start.destination = Destination::Preview;
    OutputOptionsDialog dialog(RvSystem1, start);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Output Options"));
    EXPECT_TRUE(dialog.RBPreview->isChecked());
    // The file name stays disabled unless the file destination is chosen.
    EXPECT_FALSE(dialog.EFFileName->isEnabled());
    EXPECT_EQ(dialog.CBFormat->count(), 4);

    dialog.RBPrinter->setChecked(true);
    // Choosing the printer enables the copy count.
    EXPECT_TRUE(dialog.SpinCopies->isEnabled());
    dialog.SpinCopies->setValue(3);
    dialog.CkCollate->setChecked(true);
    // Duplex index 2 maps to ShortSide, as the next options check shows.
    dialog.CBDuplex->setCurrentIndex(2);
    OutputOptions o = dialog.options();
    EXPECT_EQ(o.destination, Destination::Printer);
    EXPECT_EQ(o.copies, 3);
    EXPECT_TRUE(o.collate);
    EXPECT_EQ(o.duplex, Duplex::ShortSide);

    // File without a name: told, and the dialog stays open.
    dialog.RBFile->setChecked(true);
    dialog.CBFormat->setCurrentIndex(1);
    dialog.show();
    // OK with the file destination and no name shows an error and keeps the dialog open.
    dialog.BtnOK->click();
    EXPECT_EQ(dialogs.errors(), QStringList{"Enter the name of the file to write the report to."});
    EXPECT_TRUE(dialog.isVisible());
    // Browse: the chosen name gets the format's extension.
    dialogs.files = {data.path(QStringLiteral("out"))};
    dialog.BtnBrowse->click();
    o = dialog.options();
    EXPECT_EQ(o.renderer, RvSystem1.renderers.at(1));
    EXPECT_EQ(o.fileName, data.path(QStringLiteral("out.html")));
    dialog.BtnOK->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ReportSystemTest, PreviewShowsPagesAtFullSizeAndSaves) {
    ScriptedDialogs dialogs;
    const Document doc(forms::billOfLadingForm(), RowSet::fromTable(data.report));
    PreviewDialog preview(RvSystem1, doc);
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Report Preview"));
    EXPECT_TRUE(preview.isModal());
    // The preview opens modal and maximized, on page 1 of the 2-page bill.
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(preview.LblPage->text(), QStringLiteral("Page 1 of 2"));
    const double dpi = preview.screen()->logicalDotsPerInch();
    // The page pixmap is 8.5 in times the screen's logical dpi, within one pixel, meaning 100 %
    // zoom.
    EXPECT_NEAR(preview.Page->pixmap().width(), 8.5 * dpi, 1); // 100 %
    // Prior is disabled on the first page and Next on the last.
    EXPECT_FALSE(preview.BtnPrior->isEnabled());
    preview.BtnNext->click();
    EXPECT_EQ(preview.LblPage->text(), QStringLiteral("Page 2 of 2"));
    EXPECT_FALSE(preview.BtnNext->isEnabled());
    preview.BtnFirst->click();
    EXPECT_EQ(preview.currentPage(), 0);

    // Save: the format follows the file's extension.
    dialogs.files = {data.path(QStringLiteral("saved.rtf"))};
    // Captured before saving, because a save moves fileFolder to the saved file's folder.
    const QString documents = RvSystem1.fileFolder(); // nothing saved yet
    preview.BtnSave->click();
    EXPECT_EQ(dialogs.calls.first().dir, documents);
    EXPECT_EQ(dialogs.informations(),
              QStringList{QStringLiteral("The report was saved as \"%1\".")
                              .arg(QDir::toNativeSeparators(data.path(QStringLiteral("saved.rtf"))))});
    // The save dialog's filter joins the four renderer filters with ";;" in renderer order.
    EXPECT_EQ(dialogs.calls.first().filter,
              QStringLiteral("Adobe Acrobat (PDF) (*.pdf);;Web Page (HTML) (*.html *.htm);;"
                             "Rich Text Format (RTF) (*.rtf);;Plain Text (TXT) (*.txt)"));
    QFile rtf(data.path(QStringLiteral("saved.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    // The .rtf extension chose the RTF renderer even though no format was picked.
    EXPECT_TRUE(rtf.readAll().startsWith("{\\rtf1"));
    // A file that cannot be written is reported in a message box.
    dialogs.files = {data.path(QStringLiteral("missing/saved.pdf"))};
    preview.BtnSave->click();
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().startsWith(QLatin1String("Could not write the file")));
}

TEST_F(ReportSystemTest, InstalledWindowsRunThePreviewModally) {
    installReportWindows();
    // With the setup dialog off, execute goes straight to the default destination, the preview.
    RvSystem1.showSetupDialog = false; // straight to the default destination, the preview
    bool seen = false;
    // The zero-delay timer fires inside the modal preview's event loop while execute is blocked.
    // It checks the page label and clicks Close so that execute can return.
    QTimer::singleShot(0, [&seen] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<PreviewDialog*>(w); p && p->isVisible()) {
                seen = p->LblPage->text() == QLatin1String("Page 1 of 2");
                p->BtnClose->click();
            }
    });
    EXPECT_TRUE(RvProjectBOL.execute());
    EXPECT_TRUE(seen);
    // Uninstalling keeps the real windows from handling report requests in later tests.
    ReportUi::install(nullptr);
}

} // namespace

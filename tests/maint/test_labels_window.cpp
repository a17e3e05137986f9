// The labels window driven as a clerk drives it: the Avery page over a bill, and the Dymo page
// over a recording label writer.
#include "maint/LabelsWindow.h"

#include "MaintTestSupport.h"
#include "ScriptedDialogs.h"

#include "common/SettingsRows.h"
#include "lading/forms/LadingForms.h"
#include "platform/dymo/RecordingLabelWriter.h"
#include "platform/ui/DataControls.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace schema::settings;

// Output Options answered with a PDF file; no preview.
class PdfOutput : public report::ReportUi {
public:
    // Installs itself as the report UI for as long as the object lives, so any print started in
    // its scope asks this object for output options; the destructor installs nullptr again.
    explicit PdfOutput(const QString& file) : m_file(file) { report::ReportUi::install(this); }
    ~PdfOutput() override { report::ReportUi::install(nullptr); }
    // Every call appends the system's setup title, so the size of titles counts how many times
    // Output Options was asked; the answer is always a PDF file at m_file, and returning true lets
    // the print go on.
    bool chooseOutput(report::ReportSystem& system, report::OutputOptions& options) override {
        titles << system.setupTitle;
        options.destination = report::Destination::File;
        options.renderer = &forms::pdfRenderer();
        options.fileName = m_file;
        return true;
    }
    // The window must print straight to the chosen file, so any preview request fails the test.
    void preview(report::ReportSystem&, const report::Document&) override {
        ADD_FAILURE() << "no preview asked";
    }
    QStringList titles;

private:
    QString m_file;
};

class LabelsWindowTest : public FreshDataFolderTest {
protected:
    ScriptedDialogs dialogs;
    // Set by the factory each time the window asks for a writer. It points into the window's own
    // writer, so it is valid only while w lives and is replaced on every open().
    dymo::RecordingLabelWriter* writer = nullptr; // owned by the window
    // When false, the factory returns nullptr, which stands for no label software being present.
    bool withWriter = true;
    std::unique_ptr<TFormLabels> w;

    void SetUp() override {
        // Seeds one origin and two consignees. NOZIP has only a number and a name, so it has no
        // address and no postal code.
        addRow(schema::kOriginsFile, {{"OrNo", QStringLiteral("WEST")},
                                      {"OrName", QStringLiteral("West Plant")},
                                      {"OrAddr1", QStringLiteral("1 Mill Rd")},
                                      {"OrCity", QStringLiteral("Joliet")},
                                      {"OrState", QStringLiteral("IL")},
                                      {"OrPostal", QStringLiteral("60431")}});
        addRow(schema::kConsFile, {{"CoNo", QStringLiteral("BUY")},
                                   {"CoName", QStringLiteral("Buyer Inc")},
                                   {"CoAddr1", QStringLiteral("9 Elm St")},
                                   {"CoCity", QStringLiteral("Peoria")},
                                   {"CoState", QStringLiteral("IL")},
                                   {"CoPostal", QStringLiteral("61602")},
                                   {"CoCountry", QStringLiteral("USA")}});
        addRow(schema::kConsFile,
               {{"CoNo", QStringLiteral("NOZIP")}, {"CoName", QStringLiteral("No Zip Ltd")}});
        addBill(QStringLiteral("B1"),
                {{"LaOrNo", QStringLiteral("WEST")}, {"LaCoNo", QStringLiteral("BUY")}});
        // The bill's one line has 5 units, which is the quantity and the "Qty: 5" the window loads
        // for B1.
        addLine(QStringLiteral("B1"), 1, {{"DeUnits", 5}});
        // The factory is kept statically on TFormLabels. Each call builds a fresh recording writer
        // and keeps a raw pointer to it, so tests can read its requests after ownership passes to
        // the window.
        TFormLabels::setLabelWriterFactory([this]() -> std::unique_ptr<dymo::LabelWriter> {
            if (!withWriter) return nullptr;
            auto recording = std::make_unique<dymo::RecordingLabelWriter>();
            writer = recording.get();
            return recording;
        });
    }
    void TearDown() override {
        // The window is destroyed first, while the writer it owns is still valid. The factory
        // captures this, so it is then cleared so that no lambda outlives the fixture.
        w.reset();
        TFormLabels::setLabelWriterFactory({});
    }

    // The context must be filled before the window is built. The new window is constructed before
    // the old one in w is destroyed.
    void open(const QString& billNo) {
        TFormLabels::Context = filledContext(dataDir, QStringLiteral("/opt/waybrook"), billNo);
        w = std::make_unique<TFormLabels>();
        w->useConnection(&conn);
        // The first-activation flag plus a direct FormActivate() runs the window's loading without
        // showing it.
        w->setFirstActivation(true);
        w->FormActivate();
    }
    void writeSetting(const QString& key, const QString& value, const QString& fileName = QString()) {
        db::Table path(&conn);
        path.setTableName(schema::kPathFile);
        // ASSERT inside a void helper ends only this helper; the calling test still sees the
        // failure. The run date is left null.
        ASSERT_TRUE(PathWrite(kUser, key, value, path, QDateTime(), fileName));
    }
    // The row of a key: {value, file name, run date set}; nullopt when there is none.
    std::optional<std::tuple<QString, QString, bool>> setting(const QString& key) {
        db::Table path(&conn);
        path.setTableName(schema::kPathFile);
        if (!PathReadOrCreate(kUser, key, {}, path, false, QDateTime(), QString())) return std::nullopt;
        // The third element says whether a run date is set. Tests expect it on the Dymo rows after
        // a save but not on the label choices.
        return std::tuple{path.asString(QStringLiteral("Path_Path")),
                          path.asString(QStringLiteral("Path_FileName")),
                          !path.isNull(QStringLiteral("Path_RunDate"))};
    }
    // Clicking the real button runs the group's handlers, which is what enables Save and applies
    // the limits.
    void click(ui::DbRadioGroup* g, int item) { g->button(item)->click(); }
    bool saveEnabled() const { return w->SBSave->isEnabled(); }
    QStringList consLines() const {
        QStringList out;
        // The consignee preview lines, top to bottom.
        for (QLabel* l : w->LblPvwConsAddr)
            out << l->text();
        return out;
    }
};

TEST_F(LabelsWindowTest, LoadsTheBillChoicesAndPreview) {
    writeSetting(kPalletLabelQty, QStringLiteral("0"));
    open(QStringLiteral("B1"));
    EXPECT_EQ(w->EFPalletLabelQty->value(), 5);
    EXPECT_EQ(w->EFPalletLabelQtyStart->value(), 1);
    EXPECT_EQ(w->EFPalletLabelSkip->value(), 0);
    EXPECT_EQ(w->RGPrintType->itemIndex(), 0);
    EXPECT_EQ(w->RGPalletLabelQty->itemIndex(), 0);
    EXPECT_EQ(w->RGPalletLabelOriginAddr->itemIndex(), 1); // created with its default
    // The reference-number row did not exist before, so loading created it with "2".
    EXPECT_EQ(std::get<0>(*setting(kPalletLabelRefNo)), QStringLiteral("2"));
    EXPECT_EQ(w->LblPvwOrAddr[0]->text(), QStringLiteral("West Plant"));
    EXPECT_EQ(w->LblPvwOrAddr[2]->text(), QStringLiteral("Joliet, IL 60431"));
    EXPECT_EQ(consLines().first(), QStringLiteral("Buyer Inc"));
    EXPECT_EQ(w->LblPvwQty->text(), QStringLiteral("Qty: 5"));
    EXPECT_TRUE(w->NBLabel->isTabEnabled(1));
    // Loading alone, even when it creates rows, leaves Save disabled.
    EXPECT_FALSE(saveEnabled());

    // No bill: empty blocks, nothing to count.
    open(QString());
    // With an empty bill number, the window loads with quantity 0 and blank preview blocks.
    EXPECT_EQ(w->EFPalletLabelQty->value(), 0);
    EXPECT_TRUE(w->LblPvwOrAddr[0]->text().isEmpty());
    EXPECT_TRUE(consLines().join(QString()).isEmpty());
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(LabelsWindowTest, OnlyChoicesEnableSaveAndTheStyleLimitsTheSkip) {
    open(QStringLiteral("B1"));
    w->EFPalletLabelQty->setValue(9);
    w->EFPalletLabelQtyStart->setValue(2);
    w->EFPalletLabelSkip->setValue(5);
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(w->EFPalletLabelSkip->value(), 5);
    // Style 2 clamps a skip of 5 down to 3, and style 1 clamps it down to 0.
    click(w->RGPalletLabelStyle, 2);
    EXPECT_TRUE(saveEnabled());
    EXPECT_EQ(w->EFPalletLabelSkip->value(), 3);
    click(w->RGPalletLabelStyle, 1);
    EXPECT_EQ(w->EFPalletLabelSkip->value(), 0);

    // "nn of nn" with a start above the quantity starts again at 1.
    click(w->RGPalletLabelQty, 1);
    // In "nn of nn" mode, a start of 12 above the quantity of 9 is reset to 1, and the preview
    // reads "1 of 9".
    w->EFPalletLabelQtyStart->setValue(12);
    EXPECT_EQ(w->EFPalletLabelQtyStart->value(), 1);
    EXPECT_EQ(w->LblPvwQty->text(), QStringLiteral("1 of 9"));
}

TEST_F(LabelsWindowTest, CalculatesAndPrintsThroughOutputOptions) {
    open(QStringLiteral("B1"));
    // With quantity still 0, the calculation shows the no-quantity error.
    w->BtnCalcFinal->click();
    ASSERT_EQ(dialogs.errors(), QStringList{labels::noQuantityMessage()});

    w->EFPalletLabelQty->setValue(8);
    w->EFPalletLabelSkip->setValue(2);
    click(w->RGPalletLabelQty, 0);
    w->BtnCalcQty->click();
    EXPECT_EQ(w->EFTotlabels->value(), 10);
    EXPECT_EQ(w->EFRsltLbls->value(), 10);
    EXPECT_EQ(w->EFRsltShts->value(), 2);

    const QString pdf = path(QStringLiteral("labels.pdf"));
    PdfOutput output(pdf);
    // The print goes through Output Options once and writes a non-empty PDF, and the report is
    // closed again afterwards.
    w->SBPalletLabel->click();
    EXPECT_EQ(output.titles, QStringList{QStringLiteral("Output Options")});
    EXPECT_TRUE(QFileInfo(pdf).size() > 0);
    EXPECT_FALSE(w->Report->isOpen());
    Cursor rows(conn, schema::kRptLabelsFile);
    // The printed labels are staged as 5 rows. The first row's FromLbl1 is empty, and the last
    // row's Qty2 carries the quantity text.
    ASSERT_EQ(rows.recordCount(), 5);
    rows.first();
    EXPECT_TRUE(rows.asString(QStringLiteral("FromLbl1")).isEmpty());
    rows.last();
    EXPECT_EQ(rows.asString(QStringLiteral("Qty2")), QStringLiteral("Qty: 8"));
    rows.close();

    // Counted in sheets: two sheets of style 0.
    click(w->RGPrintType, 1);
    // Counted in sheets, 2 sheets of style 0 give 12 labels.
    w->EFTotlabels->setValue(2);
    w->BtnCalcFinal->click();
    EXPECT_EQ(w->EFRsltShts->value(), 2);
    EXPECT_EQ(w->EFRsltLbls->value(), 12);

    // Nothing resulting: nothing printed, nothing said.
    w->EFTotlabels->setValue(0);
    // A total of 0 repeats the no-quantity error, making two errors in all.
    w->BtnCalcFinal->click();
    EXPECT_EQ(dialogs.errors().size(), 2);
    // With nothing to print, Output Options is not asked again, so titles stays at one.
    w->SBPalletLabel->click();
    EXPECT_EQ(output.titles.size(), 1);
}

TEST_F(LabelsWindowTest, SaveWritesTheNineChoicesAndTheSixDymoRows) {
    // The folder and the file name are stored apart. The window joins them with a separator into
    // "/labels/ship.label".
    writeSetting(kDymoLabelFile, QStringLiteral("/labels"),
                 QStringLiteral("ship.label")); // no separator at the end
    writeSetting(kDymoLabelShipFrom, QStringLiteral("FROM"));
    writeSetting(kDymoLabelCopies, QStringLiteral("0"));
    writeSetting(kDymoLabelPostnet, QStringLiteral("2"));
    open(QStringLiteral("B1"));
    EXPECT_EQ(w->EFDefDymoLabelFile->text(), QStringLiteral("/labels/ship.label"));
    // On load, the window opens the label file, reads its object names and the printer name, and
    // checks whether that printer is a twin model.
    EXPECT_EQ(writer->requests.mid(0, 4),
              (QStringList{"open(/labels/ship.label)", "objectNames(true)", "currentPrinterName()",
                           "isTwinTurbo(DYMO LabelWriter 450 Twin Turbo)"}));
    EXPECT_EQ(w->CBDefDymoShipFrom->count(), 4); // the empty item and three objects
    EXPECT_EQ(w->CBDefDymoShipFrom->currentText(), QStringLiteral("FROM"));
    EXPECT_EQ(w->RGDefDymoPostnet->itemIndex(), 2);
    // A stored copy count of 0 is shown as 1.
    EXPECT_EQ(w->EFDymoCopies->value(), 1);
    EXPECT_FALSE(w->RGDymoTray->isHidden());
    EXPECT_EQ(w->RGDymoTray->itemIndex(), 0);

    // The spinner stays within 1 to 99.
    w->EFDymoCopies->stepDown();
    // Stepping below 1 changes nothing, so Save stays disabled. Moving to 99 is a change, and that
    // enables Save.
    EXPECT_EQ(w->EFDymoCopies->value(), 1);
    EXPECT_FALSE(saveEnabled());
    w->EFDymoCopies->setValue(99);
    w->EFDymoCopies->stepUp();
    EXPECT_EQ(w->EFDymoCopies->value(), 99);
    EXPECT_TRUE(saveEnabled());

    click(w->RGPalletLabelLogo, 1);
    w->RGDymoTray->button(2)->click();
    w->SBSave->click();
    // Saving disables Save again until the next change.
    EXPECT_FALSE(saveEnabled());
    EXPECT_EQ(std::get<0>(*setting(kPalletLabelLogo)), QStringLiteral("1"));
    // The logo choice is written without a run date, unlike the Dymo rows checked in the loop
    // below.
    EXPECT_FALSE(std::get<2>(*setting(kPalletLabelLogo)));
    const auto file = setting(kDymoLabelFile);
    // The folder is saved in native form with a trailing separator, and the file name goes in its
    // own column.
    EXPECT_EQ(std::get<0>(*file), QDir::toNativeSeparators(QStringLiteral("/labels/")));
    EXPECT_EQ(std::get<1>(*file), QStringLiteral("ship.label"));
    // ShipTo is saved empty even though no row for it existed before.
    for (const auto& [key, value] : {std::pair{kDymoLabelShipFrom, QStringLiteral("FROM")},
                                     {kDymoLabelShipTo, QString()},
                                     {kDymoLabelPostnet, QStringLiteral("2")},
                                     {kDymoLabelTray, QStringLiteral("2")},
                                     {kDymoLabelCopies, QStringLiteral("99")}}) {
        const auto row = setting(key);
        ASSERT_TRUE(row) << key.toStdString();
        EXPECT_EQ(std::get<0>(*row), value) << key.toStdString();
        EXPECT_TRUE(std::get<2>(*row)) << key.toStdString();
    }
}

TEST_F(LabelsWindowTest, OneRollHidesTheTrayAndSavesNoChoice) {
    // Replaces the fixture's factory for this test with a writer that reports a single roll.
    TFormLabels::setLabelWriterFactory([this]() -> std::unique_ptr<dymo::LabelWriter> {
        auto recording = std::make_unique<dymo::RecordingLabelWriter>();
        recording->twoRolls = false;
        writer = recording.get();
        return recording;
    });
    open(QStringLiteral("B1"));
    EXPECT_TRUE(w->RGDymoTray->isHidden());
    // The tray row is neither read nor created while the tray choice is hidden.
    EXPECT_FALSE(setting(kDymoLabelTray)); // not read, so not created
    click(w->RGPalletLabelLogo, 1);
    w->SBSave->click();
    ASSERT_TRUE(setting(kDymoLabelTray));
    // Saving creates the tray row with "-1", the value for no choice.
    EXPECT_EQ(std::get<0>(*setting(kDymoLabelTray)), QStringLiteral("-1"));
}

TEST_F(LabelsWindowTest, WithoutLabelSoftwareTheDymoPageIsDisabledAndStillSaved) {
    withWriter = false;
    open(QStringLiteral("B1"));
    // Without a writer, only the Dymo page is disabled; the Avery page stays usable.
    EXPECT_FALSE(w->NBLabel->isTabEnabled(1));
    EXPECT_TRUE(w->NBLabel->isTabEnabled(0));
    click(w->RGPalletLabelLogo, 1);
    w->SBSave->click();
    ASSERT_TRUE(setting(kDymoLabelCopies));
    // The Dymo rows are still written: postnet as "-1" and copies as "0". No dialog is shown.
    EXPECT_EQ(std::get<0>(*setting(kDymoLabelPostnet)), QStringLiteral("-1"));
    EXPECT_EQ(std::get<0>(*setting(kDymoLabelCopies)), QStringLiteral("0"));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST_F(LabelsWindowTest, ChoosingAFileClearsTheChoicesAndPrintingSendsTheAddresses) {
    writeSetting(kDymoLabelShipFrom, QStringLiteral("FROM"));
    writeSetting(kDymoLabelShipTo, QStringLiteral("TO"));
    writeSetting(kDymoLabelPostnet, QStringLiteral("2"));
    open(QStringLiteral("B1"));
    // The load shows only the empty item here, even though ship-from and ship-to rows are stored.
    EXPECT_EQ(w->CBDefDymoShipTo->count(), 1); // no file yet: the empty item only

    dialogs.files = {QStringLiteral("/labels/new.label")};
    // The scripted file dialog answers with new.label, which is its only call.
    w->BtnDymoLabelFileLookup->click();
    ASSERT_EQ(dialogs.calls.size(), 1);
    // Choosing a file clears the ship-from, ship-to and postnet choices, refills the lists from
    // the new file to 4 items, and enables Save.
    EXPECT_TRUE(w->CBDefDymoShipFrom->currentText().isEmpty());
    EXPECT_TRUE(w->CBDefDymoShipTo->currentText().isEmpty());
    EXPECT_EQ(w->RGDefDymoPostnet->itemIndex(), 0);
    EXPECT_EQ(w->CBDefDymoShipTo->count(), 4);
    EXPECT_TRUE(saveEnabled());

    w->CBDefDymoShipFrom->setEditText(QStringLiteral("FROM"));
    w->CBDefDymoShipTo->setEditText(QStringLiteral("TO"));
    w->RGDefDymoPostnet->button(2)->click();
    w->EFDymoCopies->setValue(2);
    // Clearing the log leaves only the requests made by the print.
    writer->requests.clear();
    w->SBDymoLabel->click();
    // Each address is sent as lines joined by CRLF, and the country is added as its own line.
    // Postnet choice 2 comes out as the bar code placed at the bottom of the address object, and
    // copies 2 as print(2, false).
    EXPECT_EQ(
        writer->requests,
        (QStringList{"setField(FROM, West Plant\r\n1 Mill Rd\r\nJoliet, IL 60431 )", "addressObject()",
                     "setAddressBarcodePosition(0, BOTTOM)",
                     "setField(TO, Buyer Inc\r\n9 Elm St\r\nPeoria, IL 61602 \r\nUSA)", "print(2, false)"}));

    // A bill without an origin sends an empty ship-from text; a consignee without a postal code
    // gets no bar code.
    addBill(QStringLiteral("B2"), {{"LaCoNo", QStringLiteral("NOZIP")}});
    // B2 has no origin, and its consignee is NOZIP.
    open(QStringLiteral("B2"));
    w->CBDefDymoShipFrom->setEditText(QStringLiteral("FROM"));
    w->CBDefDymoShipTo->setEditText(QStringLiteral("NOT THERE"));
    writer->requests.clear();
    w->SBDymoLabel->click();
    // The empty origin gives an empty ship-from text. Without a postal code there is no
    // address-object or bar-code request, and an object name the file lacks is still sent as
    // given.
    EXPECT_EQ(writer->requests,
              (QStringList{"setField(FROM, )", "setField(NOT THERE, No Zip Ltd)", "print(1, false)"}));
    // None of this raises an error box.
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

} // namespace

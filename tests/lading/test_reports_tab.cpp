// The "Reports" tab of the started main window: its controls, the quick-set buttons, and the
// summary report run through the "Output Options" dialog.
#include "StartedWindow.h"

#include "lading/DefaultsTab.h"
#include "lading/MainWindow.h"
#include "lading/ReportsTab.h"
#include "platform/report/ReportWindows.h"
#include "tests/report/ReportFixture.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// The main window started on fixture folders; bills are added before it starts.
class ReportsTabTest : public ::testing::Test {
protected:
    // Fixture folders the window is started on; bills must be added here before start() for the
    // window to see them.
    LadingFolders folders;
    // Owns the running window; start() replaces it, so anything taken from an earlier window must
    // not be used after a restart.
    std::unique_ptr<StartedWindow> started;
    // Points into the window held by started and is re-pointed on each start(), so it dangles
    // between a reset and the new assignment.
    TFormLading* form = nullptr;

    // Uninstalls the report UI so that the windows installed by report::installReportWindows() in
    // one test do not carry over into the next.
    ~ReportsTabTest() override { report::ReportUi::install(nullptr); }

    // The bill carries only its LaDate field, which is what the date-range tests filter on.
    void addBill(const QString& laNo, const QDate& date) { folders.addBill(laNo, {{"LaDate", date}}); }

    ReportsTab& start() {
        // The old window is destroyed before the new one is built on the same folders, so the two
        // never exist at once.
        started.reset();
        started = std::make_unique<StartedWindow>(folders);
        form = &started->form;
        // Start-up must leave the program running; a failure is recorded but the tab is still
        // returned.
        EXPECT_FALSE(form->programEnded());
        dialogs().clear(); // the welcome box of an empty data folder
        return *reports();
    }
    // Looks the tab up by object name among all of the form's descendants, yielding null if no
    // child has that name.
    ReportsTab* reports() const { return form->findChild<ReportsTab*>(QStringLiteral("Reports")); }
    ScriptedDialogs& dialogs() { return started->dialogs; }

    // Searches only under the Reports tab. A missing widget is recorded as a failure naming the
    // object, but null is still returned, so callers that dereference it need their own ASSERT.
    template <class W> W* child(const char* name) {
        W* w = reports()->findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // The start date moved as the user does, then the buttons labelled as the bill list does.
    void labelFrom(const QDate& date) {
        // Moving the calendar alone does not relabel the quick-set buttons.
        child<QCalendarWidget>("CalStartDate")->setSelectedDate(date);
        // The DefaultsTab language handler rebuilds the captions from the current start date, e.g.
        // 2024-01-15 gives "Dec 2023" on SBDRMM1 and "Jan 2024" on SBDRMC.
        form->findChild<DefaultsTab*>(QStringLiteral("Page2"))->RGDefLangChange();
    }

    // The calendars' range, "2024-01-01 to 2024-01-31".
    std::string range() {
        // Reads both calendars at the moment of the call, so it reflects the last button click.
        return span(child<QCalendarWidget>("CalStartDate")->selectedDate(),
                    child<QCalendarWidget>("CalEndDate")->selectedDate());
    }
    static std::string span(const QDate& from, const QDate& to) {
        // ISO dates keep the comparison independent of the default locale, which
        // MonthCaptionsReadBackInAnyLanguage changes.
        return (from.toString(Qt::ISODate) + QStringLiteral(" to ") + to.toString(Qt::ISODate)).toStdString();
    }
};

TEST_F(ReportsTabTest, ControlsWithTheirCaptionsColoursAndPlaces) {
    ReportsTab& tab = start();
    auto* notebook = form->findChild<QTabWidget*>(QStringLiteral("NBLading"));
    // The tab must sit at the page index TFormLading::PageReports in the NBLading notebook.
    EXPECT_EQ(notebook->widget(TFormLading::PageReports), &tab);
    // Each label's expected caption and top-left position within the tab.
    struct Place {
        const char* name;
        QString caption;
        int left, top;
    };
    const QList<Place> labels{
        {"LblRptHdr", QStringLiteral("Reports"), 8, 8},
        {"LblRptInst1", QStringLiteral("1. Set the date range for the report."), 8, 32},
        {"LblRptStartDate", QStringLiteral("Start Date"), 32, 56},
        {"LblRptEndDate", QStringLiteral("End Date"), 240, 56},
        {"LblRptQSBHdr", QStringLiteral("Quick Set Buttons"), 527, 40},
        {"Label92", QStringLiteral("-1"), 560, 66},
        {"LblRptQSBCurr", QStringLiteral("Current"), 623, 66},
        {"LblRptQSBDaily", QStringLiteral("Daily"), 480, 96},
        {"LblRptQSBMonthly", QStringLiteral("Monthly"), 480, 128},
        {"LblRptQSBYearly", QStringLiteral("Yearly"), 480, 160},
        {"LblRptInst2", QStringLiteral("2. Run the report."), 8, 296},
    };
    for (const Place& p : labels) {
        auto* label = child<QLabel>(p.name);
        // ASSERT stops the test here, since the next lines dereference the label.
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), p.caption) << p.name;
        EXPECT_EQ(label->pos(), QPoint(p.left, p.top)) << p.name;
    }
    EXPECT_TRUE(child<QLabel>("Label92")->font().underline());
    EXPECT_TRUE(child<QLabel>("LblRptQSBCurr")->font().underline());
    EXPECT_EQ(child<QLabel>("LblRptQSBMonthly")->palette().color(QPalette::WindowText), QColor(Qt::blue));

    struct Button {
        const char* name;
        QRect geometry;
        QColor text;
    };
    // Each quick-set row has its own colour: daily teal, monthly blue, yearly purple. Each button
    // sits 6 pixels above its row label, e.g. the label at 96 and the buttons at 90.
    const QColor teal(0x00, 0x80, 0x80), blue(Qt::blue), purple(0x80, 0x00, 0x80);
    const QList<Button> buttons{
        {"SBDRDM1", {528, 90, 89, 25}, teal},    {"SBDRDC", {624, 90, 89, 25}, teal},
        {"SBDRMM1", {528, 122, 89, 25}, blue},   {"SBDRMC", {624, 122, 89, 25}, blue},
        {"SBDRYM1", {528, 154, 89, 25}, purple}, {"SBDRYC", {624, 154, 89, 25}, purple},
    };
    for (const Button& b : buttons) {
        auto* button = child<QToolButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->geometry(), b.geometry) << b.name;
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), b.text) << b.name;
    }
    // The "Since" button spans both columns: 169 wide, against 89 for each of the others.
    EXPECT_EQ(child<QToolButton>("SBDRBeginning")->geometry(), QRect(528, 186, 169, 25));
    EXPECT_EQ(child<QToolButton>("SBDRBeginning")->text(), QStringLiteral("Since 01/01/2000"));
    EXPECT_EQ(child<QToolButton>("SBDRBeginning")->toolTip(),
              QStringLiteral("From 01/01/2000 through today"));

    auto* summary = child<QPushButton>("BtnRptSummary");
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->geometry(), QRect(32, 320, 169, 25));
    EXPECT_EQ(summary->text(), QStringLiteral("Summary Report"));
    EXPECT_EQ(summary->toolTip(), QStringLiteral("Summary Report"));
    // Maroon face with white text, the same maroon as the calendar header text.
    EXPECT_EQ(summary->palette().color(QPalette::Button), QColor(0x80, 0x00, 0x00));
    EXPECT_EQ(summary->palette().color(QPalette::ButtonText), QColor(Qt::white));

    // Calendars: both at today after start-up, short day names, colours as given.
    auto* startDate = child<QCalendarWidget>("CalStartDate");
    auto* endDate = child<QCalendarWidget>("CalEndDate");
    // Both calendars are checked the same way, right after start-up.
    for (QCalendarWidget* cal : {startDate, endDate}) {
        EXPECT_EQ(cal->size(), QSize(200, 140));
        EXPECT_EQ(cal->selectedDate(), QDate::currentDate());
        EXPECT_EQ(cal->horizontalHeaderFormat(), QCalendarWidget::ShortDayNames);
        EXPECT_TRUE(cal->isNavigationBarVisible());
        EXPECT_EQ(cal->headerTextFormat().foreground().color(), QColor(0x80, 0x00, 0x00));
        EXPECT_EQ(cal->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(cal->weekdayTextFormat(Qt::Sunday).foreground().color(), QColor(Qt::red));
        EXPECT_EQ(cal->palette().color(QPalette::Highlight), QColor(Qt::red));
        // Only today's date is expected to carry the underline format.
        EXPECT_TRUE(cal->dateTextFormat(QDate::currentDate()).fontUnderline()); // the "today" mark
    }
    EXPECT_EQ(child<QCalendarWidget>("CalStartDate")->pos(), QPoint(32, 72));
    EXPECT_EQ(child<QCalendarWidget>("CalEndDate")->pos(), QPoint(240, 72));
    // Start-up labelled the buttons from today.
    EXPECT_EQ(child<QToolButton>("SBDRDC")->text(),
              QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy")));
}

// For each case the buttons are relabelled from a start date, then the caption, the tooltip and
// the range set by a click are compared.
TEST_F(ReportsTabTest, QuickSetButtonsSetTheCalendarsFromTheirCaptions) {
    start();
    struct Case {
        QDate startDate;
        const char* button;
        QString caption, hint;
        QDate from, to;
    };
    // Edge cases: 2024-03-01 minus one day is 02/29/2024 (leap year), and 2023-03-31 minus one
    // month gives "Feb 2023" ending on the 28th. Each month ends on its last day, e.g. 2024-02-29.
    const QList<Case> cases{
        {{2024, 1, 15},
         "SBDRMM1",
         QStringLiteral("Dec 2023"),
         QStringLiteral("Set both calendars to month Dec 2023"),
         {2023, 12, 1},
         {2023, 12, 31}},
        {{2024, 1, 15},
         "SBDRMC",
         QStringLiteral("Jan 2024"),
         QStringLiteral("Set both calendars to month Jan 2024"),
         {2024, 1, 1},
         {2024, 1, 31}},
        {{2024, 2, 10},
         "SBDRMC",
         QStringLiteral("Feb 2024"),
         QStringLiteral("Set both calendars to month Feb 2024"),
         {2024, 2, 1},
         {2024, 2, 29}},
        {{2023, 3, 31},
         "SBDRMM1",
         QStringLiteral("Feb 2023"),
         QStringLiteral("Set both calendars to month Feb 2023"),
         {2023, 2, 1},
         {2023, 2, 28}},
        {{2024, 3, 1},
         "SBDRDM1",
         QStringLiteral("02/29/2024"),
         QStringLiteral("Set both calendars to 02/29/2024"),
         {2024, 2, 29},
         {2024, 2, 29}},
        {{2024, 3, 1},
         "SBDRDC",
         QStringLiteral("03/01/2024"),
         QStringLiteral("Set both calendars to 03/01/2024"),
         {2024, 3, 1},
         {2024, 3, 1}},
        {{2024, 1, 1},
         "SBDRYM1",
         QStringLiteral("2023"),
         QStringLiteral("Set both calendars to year 2023"),
         {2023, 1, 1},
         {2023, 12, 31}},
        {{2024, 1, 1},
         "SBDRYC",
         QStringLiteral("2024"),
         QStringLiteral("Set both calendars to year 2024"),
         {2024, 1, 1},
         {2024, 12, 31}},
    };
    for (const Case& c : cases) {
        // Tags any failure inside the loop with the case's caption.
        SCOPED_TRACE(c.caption.toStdString());
        labelFrom(c.startDate);
        QToolButton* button = child<QToolButton>(c.button);
        EXPECT_EQ(button->text(), c.caption);
        EXPECT_EQ(button->toolTip(), c.hint);
        // The click sets both calendars from the button's own caption, not from the start date.
        button->click();
        EXPECT_EQ(range(), span(c.from, c.to));
    }

    // The captions stay until they are labelled again, whatever the calendars show now.
    labelFrom(QDate(2024, 1, 15));
    // SBDRYM1 moves the calendars to 2023, but SBDRMC keeps "Jan 2024" because captions change
    // only when relabelled.
    child<QToolButton>("SBDRYM1")->click();
    EXPECT_EQ(child<QToolButton>("SBDRMC")->text(), QStringLiteral("Jan 2024"));
    child<QToolButton>("SBDRMC")->click();
    EXPECT_EQ(range(), span(QDate(2024, 1, 1), QDate(2024, 1, 31)));

    // SBDRBeginning sets 2000-01-01 through the current date and opens no dialog.
    child<QToolButton>("SBDRBeginning")->click();
    EXPECT_EQ(range(), span(QDate(2000, 1, 1), QDate::currentDate()));
    EXPECT_TRUE(dialogs().calls.isEmpty());
}

TEST_F(ReportsTabTest, MonthCaptionsReadBackInAnyLanguage) {
    start();
    // Saves the default locale so it can be restored for later tests.
    const QLocale before;
    // German month abbreviations differ from the English ones, so the click must parse the caption
    // in the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); // "März", "Mai", "Okt."
    for (int month : {3, 5, 10}) {
        labelFrom(QDate(2024, month, 20));
        child<QToolButton>("SBDRMC")->click();
        // The expected end is the first of the next month minus one day, e.g. month 5 gives
        // 2024-06-01 - 1 = 2024-05-31.
        EXPECT_EQ(range(), span(QDate(2024, month, 1), QDate(2024, month, 1).addMonths(1).addDays(-1)))
            << child<QToolButton>("SBDRMC")->text().toStdString();
    }
    // Restored after the loop; EXPECT failures do not leave the function early, so this always
    // runs.
    QLocale::setDefault(before);
}

TEST_F(ReportsTabTest, NoBillsDoesNothingAndAnEmptyRangeIsTold) {
    start();
    // With no bills, the click shows no error and no other dialog.
    child<QPushButton>("BtnRptSummary")->click(); // no bills at all: nothing happens
    EXPECT_TRUE(dialogs().calls.isEmpty());

    addBill(QStringLiteral("B-0001"), QDate(2024, 1, 15));
    // Restarting reads the newly added bill.
    start();
    const QList<QPair<QDate, QDate>> empty{
        {{2023, 1, 1}, {2023, 12, 31}}, // no bill dated there
        {{2024, 1, 31}, {2024, 1, 1}},  // start after the end
    };
    for (const auto& [from, to] : empty) {
        // Cleared per case so that the count checks a single click.
        dialogs().clear();
        child<QCalendarWidget>("CalStartDate")->setSelectedDate(from);
        child<QCalendarWidget>("CalEndDate")->setSelectedDate(to);
        child<QPushButton>("BtnRptSummary")->click();
        EXPECT_EQ(dialogs().errors(), QStringList{"This date range produces no results."});
        // Exactly one dialog per empty range: the error, with nothing after it.
        EXPECT_EQ(dialogs().calls.size(), 1);
    }
    // Neither an empty range nor the empty table leaves the summary dataset open.
    EXPECT_FALSE(form->session().Data.RptSummary.isOpen());
}

TEST_F(ReportsTabTest, SummaryReportThroughOutputOptionsToAFileAndThePreview) {
    // Two January bills are added out of number order; B-0003 falls in February and must be left
    // out.
    addBill(QStringLiteral("B-0002"), QDate(2024, 1, 20));
    addBill(QStringLiteral("B-0001"), QDate(2024, 1, 20));
    addBill(QStringLiteral("B-0003"), QDate(2024, 2, 1));
    start();
    // Installs the report dialogs, so the Output Options and Report Preview windows appear; the
    // destructor uninstalls them.
    report::installReportWindows();
    labelFrom(QDate(2024, 1, 10));
    // Labelled from 2024-01-10, SBDRMC reads "Jan 2024" and sets 2024-01-01 to 2024-01-31.
    child<QToolButton>("SBDRMC")->click(); // January 2024

    // File: the user picks the file with the browse button and confirms.
    const QString pdf = folders.path(QStringLiteral("summary.pdf"));
    // The scripted file dialog returns a path with no extension; the report must add ".pdf" to
    // match pdf.
    dialogs().files = {folders.path(QStringLiteral("summary"))}; // the extension is added
    bool offered = false;
    // The summary click blocks in the modal dialog, so this zero timer runs inside that dialog's
    // event loop. If another widget is modal, nothing is done and offered stays false.
    QTimer::singleShot(0, [&] {
        auto* options = qobject_cast<report::OutputOptionsDialog*>(QApplication::activeModalWidget());
        if (!options) return;
        // Records that the dialog opened with its title and with Preview as the default choice.
        offered =
            options->windowTitle() == QLatin1String("Output Options") && options->RBPreview->isChecked();
        options->RBFile->setChecked(true);
        options->CBFormat->setCurrentIndex(0); // PDF
        // Browse takes the scripted file path before OK confirms.
        options->BtnBrowse->click();
        options->BtnOK->click();
    });
    child<QPushButton>("BtnRptSummary")->click();
    EXPECT_TRUE(offered);
    EXPECT_TRUE(dialogs().errors().isEmpty()) << dialogs().errors().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(form->session().Data.RptSummary.isOpen());
    ASSERT_TRUE(QFileInfo::exists(pdf));
    // pdfInfo reports a single page for the three-bill report.
    EXPECT_EQ(pdfInfo(pdf).value(QStringLiteral("Pages")), QStringLiteral("1"));
    const QString page =
        runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // B-0001 must come before B-0002 even though it was added after it.
    EXPECT_LT(page.indexOf(QStringLiteral("B-0001")), page.indexOf(QStringLiteral("B-0002")))
        << page.toStdString();
    // Needed because a missing B-0001 gives -1, which would pass the ordering check.
    EXPECT_GE(page.indexOf(QStringLiteral("B-0001")), 0);
    EXPECT_FALSE(page.contains(QStringLiteral("B-0003")));
    // The printed range is in MM/dd/yyyy, with any spacing around "to".
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("01/01/2024\\s+to\\s+01/31/2024"))));

    // Preview: the modal "Report Preview" with the report's one page.
    QString previewPage;
    // Outer timer runs inside Output Options. The inner one is queued before OK is clicked and
    // runs once the preview's own modal loop starts.
    QTimer::singleShot(0, [&] {
        auto* options = qobject_cast<report::OutputOptionsDialog*>(QApplication::activeModalWidget());
        if (!options) return;
        options->RBPreview->setChecked(true);
        QTimer::singleShot(0, [&] {
            if (auto* preview = qobject_cast<report::PreviewDialog*>(QApplication::activeModalWidget())) {
                // Combines the title and page label, e.g. "Report Preview Page 1 of 1".
                previewPage = preview->windowTitle() + QLatin1Char(' ') + preview->LblPage->text();
                preview->BtnClose->click();
            }
        });
        options->BtnOK->click();
    });
    child<QPushButton>("BtnRptSummary")->click();
    EXPECT_EQ(previewPage, QStringLiteral("Report Preview Page 1 of 1"));
    // Closing the preview also leaves the summary dataset closed.
    EXPECT_FALSE(form->session().Data.RptSummary.isOpen());
}

} // namespace

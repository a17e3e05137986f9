/*
 * Builds the Reports tab by hand at fixed pixel positions: two calendars hold the report's date
 * range, seven quick-set buttons fill that range, and the Summary Report button runs the report
 * over it. The quick-set captions carry the dates themselves. SetUpCalendars writes them from the
 * start calendar's selected date. Each click handler parses the clicked button's own caption back
 * into a range and writes both calendars through setRange. BtnRptSummaryClick reads the two
 * selected dates and has SummaryData fill the session's RptSummary table. It then hands that table
 * to the report project, which the constructor binds to the session's report engine.
 */
#include "lading/ReportsTab.h"

#include "lading/LadingSession.h"
#include "lading/LadingWidgets.h"
#include "lading/printing/QuickDates.h"
#include "lading/printing/SummaryData.h"
#include "lading/forms/LadingForms.h"
#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

using lading::colour::kBlue;
using lading::colour::kMaroon;
using lading::colour::kPurple;
using lading::colour::kTeal;

// Creates a label at a fixed position; the default, invalid colour leaves the inherited text
// colour alone, so only the coloured row labels get a palette of their own.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                  const QColor& colour = QColor()) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (colour.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    }
    label->move(left, top);
    return label;
}

// A column heading over the quick-set buttons is a plain label whose font is underlined.
QLabel* makeColumnHeading(QWidget* parent, const char* name, const QString& text, int left, int top) {
    QLabel* label = makeLabel(parent, name, text, left, top);
    QFont font = label->font();
    font.setUnderline(true);
    label->setFont(font);
    return label;
}

// Puts the same text in the tooltip and the status tip, so one hint serves both hovering and a
// status bar.
void setHint(QWidget* widget, const QString& hint) {
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

// A quick-set button: its caption in the colour of its row.
QToolButton* makeQuickSet(QWidget* parent, const char* name, const QColor& colour, int left, int top,
                          int width = 89) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, colour);
    button->setPalette(palette);
    button->setGeometry(left, top, width, 25);
    return button;
}

// Caption and hint come together from one QuickSetButton; the click handlers later parse this
// caption back into dates, so it must stay in the form the printing range functions read.
void setCaption(QToolButton* button, const printing::QuickSetButton& label) {
    button->setText(label.caption);
    setHint(button, label.hint);
}

} // namespace

// The report project gets the summary form and the session's engine before any control exists; the
// controls then go to fixed coordinates, e.g. the end calendar 208 pixels right of the start one
// (240 against 32).
ReportsTab::ReportsTab(LadingSession& session, QWidget* parent)
    : LadingTab(session, QStringLiteral("Reports"),
                {lading::PageReports, QStringLiteral("Reports"), kMaroon, 120}, parent),
      RvProjectRptSummary({forms::summaryForm()}) {
    RvProjectRptSummary.setEngine(&session.RvSystem1);

    LblRptHdr = lading::makeHeading(this, QStringLiteral("LblRptHdr"), QStringLiteral("Reports"), kMaroon);
    LblRptHdr->move(8, 8);
    LblRptInst1 =
        makeLabel(this, "LblRptInst1", QStringLiteral("1. Set the date range for the report."), 8, 32);
    LblRptStartDate = makeLabel(this, "LblRptStartDate", QStringLiteral("Start Date"), 32, 56);
    LblRptEndDate = makeLabel(this, "LblRptEndDate", QStringLiteral("End Date"), 240, 56);
    CalStartDate = makeCalendar("CalStartDate", 32);
    CalEndDate = makeCalendar("CalEndDate", 240);

    LblRptQSBHdr = makeLabel(this, "LblRptQSBHdr", QStringLiteral("Quick Set Buttons"), 527, 40);
    Label92 = makeColumnHeading(this, "Label92", QStringLiteral("-1"), 560, 66);
    LblRptQSBCurr = makeColumnHeading(this, "LblRptQSBCurr", QStringLiteral("Current"), 623, 66);
    LblRptQSBDaily = makeLabel(this, "LblRptQSBDaily", QStringLiteral("Daily"), 480, 96, kTeal);
    LblRptQSBMonthly = makeLabel(this, "LblRptQSBMonthly", QStringLiteral("Monthly"), 480, 128, kBlue);
    LblRptQSBYearly = makeLabel(this, "LblRptQSBYearly", QStringLiteral("Yearly"), 480, 160, kPurple);

    SBDRDM1 = makeQuickSet(this, "SBDRDM1", kTeal, 528, 90);
    SBDRDC = makeQuickSet(this, "SBDRDC", kTeal, 624, 90);
    SBDRMM1 = makeQuickSet(this, "SBDRMM1", kBlue, 528, 122);
    SBDRMC = makeQuickSet(this, "SBDRMC", kBlue, 624, 122);
    SBDRYM1 = makeQuickSet(this, "SBDRYM1", kPurple, 528, 154);
    SBDRYC = makeQuickSet(this, "SBDRYC", kPurple, 624, 154);
    // The beginning button uses the tab's own button-text colour rather than a row colour, and its
    // width of 169 runs from 528 to 697, past the start of the current column at 624.
    SBDRBeginning = makeQuickSet(this, "SBDRBeginning", palette().color(QPalette::ButtonText), 528, 186, 169);
    // Only this caption is set here, from today's date; the six row buttons have no text until
    // SetUpCalendars runs.
    setCaption(SBDRBeginning, printing::quickSetLabels(QDate::currentDate()).beginning);

    LblRptInst2 = makeLabel(this, "LblRptInst2", QStringLiteral("2. Run the report."), 8, 296);
    BtnRptSummary = new QPushButton(QStringLiteral("Summary Report"), this);
    BtnRptSummary->setObjectName(QStringLiteral("BtnRptSummary"));
    BtnRptSummary->setGeometry(32, 320, 169, 25);
    setHint(BtnRptSummary, QStringLiteral("Summary Report"));
    QPalette summaryColours = BtnRptSummary->palette();
    summaryColours.setColor(QPalette::Button, kMaroon);
    summaryColours.setColor(QPalette::ButtonText, Qt::white);
    BtnRptSummary->setPalette(summaryColours);

    // Each pair shares one handler and passes its own button, because the handler reads the range
    // from the sender's caption; b is captured by value so each lambda stays tied to its button.
    for (QToolButton* b : {SBDRDC, SBDRDM1})
        connect(b, &QToolButton::clicked, this, [this, b] { SBDRDCClick(b); });
    for (QToolButton* b : {SBDRMC, SBDRMM1})
        connect(b, &QToolButton::clicked, this, [this, b] { SBDRMCClick(b); });
    for (QToolButton* b : {SBDRYC, SBDRYM1})
        connect(b, &QToolButton::clicked, this, [this, b] { SBDRYCClick(b); });
    connect(SBDRBeginning, &QToolButton::clicked, this, &ReportsTab::SBDRBeginningClick);
    connect(BtnRptSummary, &QPushButton::clicked, this, &ReportsTab::BtnRptSummaryClick);
}

ReportsTab::~ReportsTab() = default;

// Only direct children are sized, so the labels inside the calendars are left to the calendars'
// own layouts; the sizing is repeated on each show.
void ReportsTab::showEvent(QShowEvent* event) {
    // The labels take the size of their texts in the font the window gives them.
    for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        label->adjustSize();
    QWidget::showEvent(event);
}

// Short day names, the month and year in blue above, the neighbouring months' days in grey, today
// marked; selected day red, day names maroon, days black, weekend red.
QCalendarWidget* ReportsTab::makeCalendar(const char* name, int left) {
    auto* calendar = new QCalendarWidget(this);
    calendar->setObjectName(QLatin1String(name));
    // Both calendars share the top of 72 and the 200x140 size; only the left edge differs.
    calendar->setGeometry(left, 72, 200, 140);
    calendar->setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    // Without the week-number column, the seven day columns fill the whole 200-pixel width.
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setNavigationBarVisible(true);
    calendar->setGridVisible(false);

    QPalette palette = calendar->palette();
    palette.setColor(QPalette::Highlight, Qt::red); // the selected day
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);                    // the days
    palette.setColor(QPalette::Disabled, QPalette::Text, Qt::gray); // the neighbouring months' days
    calendar->setPalette(palette);

    // The day names take the weekdays' formats over the header's: only the weekend has its own.
    QTextCharFormat dayNames;
    dayNames.setForeground(kMaroon);
    calendar->setHeaderTextFormat(dayNames);
    QTextCharFormat weekday;
    QTextCharFormat weekend;
    weekend.setForeground(Qt::red);
    // Runs from Monday (1) to Sunday (7); Saturday (6) and Sunday get the red weekend format, and
    // the rest get an empty format, so they show the palette's black Text.
    for (int d = Qt::Monday; d <= Qt::Sunday; ++d)
        calendar->setWeekdayTextFormat(Qt::DayOfWeek(d), d >= Qt::Saturday ? weekend : weekday);

    // The month and the year above the days, in blue between the navigation buttons.
    if (QWidget* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar")))
        bar->setStyleSheet(QStringLiteral("#qt_calendar_navigationbar { background-color: white; }"
                                          "QToolButton, QSpinBox { color: blue; }"));
    // Six weeks in the calendar's height.
    QFont font = calendar->font();
    font.setPointSize(7);
    calendar->setFont(font);
    return calendar;
}

// Marks and selects today in both calendars; StartUp calls this.
void ReportsTab::SetToday() {
    const QDate today = QDate::currentDate();
    // The "today" mark follows the day of the start-up.
    for (QCalendarWidget* calendar : {CalStartDate, CalEndDate}) {
        calendar->setDateTextFormat(QDate(), QTextCharFormat()); // drops the previous mark
        // The mark starts from that weekday's own format, so a weekend today stays red and only
        // gains bold and underline.
        QTextCharFormat mark = calendar->weekdayTextFormat(Qt::DayOfWeek(today.dayOfWeek()));
        mark.setFontWeight(QFont::Bold);
        mark.setFontUnderline(true);
        calendar->setDateTextFormat(today, mark);
    }
    // Start and end are both today, so the default report covers a single day.
    setRange(today, today);
}

// The captions follow the start calendar alone; the end date plays no part, and Beginning's
// caption is refreshed with the others.
void ReportsTab::SetUpCalendars() {
    const printing::QuickSetLabels labels = printing::quickSetLabels(CalStartDate->selectedDate());
    setCaption(SBDRDM1, labels.dayPrevious);
    setCaption(SBDRDC, labels.dayCurrent);
    setCaption(SBDRMM1, labels.monthPrevious);
    setCaption(SBDRMC, labels.monthCurrent);
    setCaption(SBDRYM1, labels.yearPrevious);
    setCaption(SBDRYC, labels.yearCurrent);
    setCaption(SBDRBeginning, labels.beginning);
}

// The two dates are not compared here; each calendar simply takes its own date.
void ReportsTab::setRange(const QDate& start, const QDate& end) {
    CalStartDate->setSelectedDate(start);
    CalEndDate->setSelectedDate(end);
}

// A caption the printing helper cannot read gives no range, and the calendars stay as they were.
void ReportsTab::SBDRDCClick(QAbstractButton* sender) {
    if (const auto range = printing::dailyRange(sender->text())) setRange(range->start, range->end);
}

// Works like the daily handler, with the caption read as a month.
void ReportsTab::SBDRMCClick(QAbstractButton* sender) {
    if (const auto range = printing::monthlyRange(sender->text())) setRange(range->start, range->end);
}

// Works like the daily handler, with the caption read as a year.
void ReportsTab::SBDRYCClick(QAbstractButton* sender) {
    if (const auto range = printing::yearlyRange(sender->text())) setRange(range->start, range->end);
}

// Needs no caption: the range comes from the printing helper alone.
void ReportsTab::SBDRBeginningClick() {
    const printing::DateRange range = printing::sinceBeginningRange();
    setRange(range.start, range.end);
}

// The fill and the report run inside one try, so a database or report error from either shows its
// message in a dialog; the table is closed on those errors and after the report.
void ReportsTab::BtnRptSummaryClick() {
    db::Table& rptSummary = m_session.Data.RptSummary;
    try {
        // filled is declared outside the inner block so that its outcome outlives the hourglass's
        // scope.
        printing::SummaryFill filled;
        {
            lading::Hourglass hourglass; // the normal cursor again before the report runs
            filled = printing::SummaryData(m_session.Data.AdsConn)
                         .fill(CalStartDate->selectedDate(), CalEndDate->selectedDate(), rptSummary);
        }
        // No bills in the range ends quietly, without the message that an empty result shows.
        if (filled.outcome == printing::SummaryFill::Outcome::NoBills) return;
        if (filled.outcome == printing::SummaryFill::Outcome::NoResults) {
            ui::dialogs().error(printing::kNoResultsMessage);
            return;
        }
        // The project reads the filled table through a pointer, so the table stays open until
        // execute returns and is closed only after that.
        RvProjectRptSummary.setDataSet(&rptSummary);
        RvProjectRptSummary.execute();
    } catch (const db::DbError& e) {
        rptSummary.close();
        ui::dialogs().error(e.message());
        return;
    } catch (const report::ReportError& e) {
        rptSummary.close();
        ui::dialogs().error(e.message());
        return;
    }
    rptSummary.close();
}

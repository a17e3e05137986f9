// The "Reports" tab: the date range of the summary report on two calendars, quick-set buttons
// for the day, month and year of the start date and the one before, and "Summary Report", which
// lists the bills of the range through the report system (Output Options, then preview, printer
// or file).
#pragma once

#include "lading/LadingTab.h"
#include "platform/report/ReportSystem.h"

class QAbstractButton;
class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

// The controls keep their given places; nothing on the tab grows with the window.
class ReportsTab : public LadingTab {
    Q_OBJECT
public:
    // The summary report runs with the session's report system.
    explicit ReportsTab(LadingSession& session, QWidget* parent = nullptr);
    ~ReportsTab() override;

    // Start-up: both calendars to today.
    void StartUp() override { SetToday(); }

    // Both calendars to today.
    void SetToday();
    // Labels the quick-set buttons from the start calendar's date.
    void SetUpCalendars();

    // --- handlers ---
    // SBDRDC, SBDRDM1: both calendars to the date of the caption.
    void SBDRDCClick(QAbstractButton* sender);
    // SBDRMC, SBDRMM1: the first to the last day of the month of the caption.
    void SBDRMCClick(QAbstractButton* sender);
    // SBDRYC, SBDRYM1: 1 January to 31 December of the year of the caption.
    void SBDRYCClick(QAbstractButton* sender);
    // 1 January 2000 to today.
    void SBDRBeginningClick();
    // Fills RptSummary with the bills of the range and runs the summary report.
    void BtnRptSummaryClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCalendarWidget* makeCalendar(const char* name, int left);
    void setRange(const QDate& start, const QDate& end);

    // The summary report, run over RptSummary.
    report::Project RvProjectRptSummary;

    QLabel* LblRptHdr = nullptr;
    QLabel* LblRptInst1 = nullptr;
    QLabel* LblRptStartDate = nullptr;
    QLabel* LblRptEndDate = nullptr;
    QCalendarWidget* CalStartDate = nullptr;
    QCalendarWidget* CalEndDate = nullptr;
    QLabel* LblRptQSBHdr = nullptr;
    QLabel* Label92 = nullptr; // "-1"
    QLabel* LblRptQSBCurr = nullptr;
    QLabel* LblRptQSBDaily = nullptr;
    QLabel* LblRptQSBMonthly = nullptr;
    QLabel* LblRptQSBYearly = nullptr;
    QToolButton* SBDRDM1 = nullptr;
    QToolButton* SBDRDC = nullptr;
    QToolButton* SBDRMM1 = nullptr;
    QToolButton* SBDRMC = nullptr;
    QToolButton* SBDRYM1 = nullptr;
    QToolButton* SBDRYC = nullptr;
    QToolButton* SBDRBeginning = nullptr;
    QLabel* LblRptInst2 = nullptr;
    QPushButton* BtnRptSummary = nullptr;
};

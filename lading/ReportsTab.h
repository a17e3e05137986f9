// The "Reports" tab: the date range of the summary report on two calendars, quick-set buttons
// for the day, month and year of the start date and the one before, and "Summary Report", which
// lists the bills of the range through the report system (Output Options, then preview, printer
// or file).
#pragma once

#include "platform/report/ReportSystem.h"

#include <QWidget>

class QAbstractButton;
class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;
class TFormLading;

class ReportsTab : public QWidget {
    Q_OBJECT
public:
    explicit ReportsTab(TFormLading& form, QWidget* parent = nullptr);
    ~ReportsTab() override;

    // Both calendars to today (start-up).
    void SetToday();
    // Labels the quick-set buttons from the start calendar's date.
    void SetUpCalendars();

    // The report system the summary report runs with (the main window's RvSystem1). Until one is
    // given, the tab runs with a system of its own with the program's settings.
    void setReportSystem(report::ReportSystem* system);
    report::ReportSystem& reportSystem() const { return *m_system; }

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

    // --- controls ---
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

    // The summary report, run over RptSummary.
    report::Project RvProjectRptSummary;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCalendarWidget* makeCalendar(const char* name, int left);
    void setRange(const QDate& start, const QDate& end);

    TFormLading& m_form;
    report::ReportSystem m_ownSystem;
    report::ReportSystem* m_system = &m_ownSystem;
};

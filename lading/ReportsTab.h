// The "Reports" tab: the date range of the summary report.
#pragma once

#include <QWidget>

class QCalendarWidget;
class QLabel;
class TFormLading;

class ReportsTab : public QWidget {
    Q_OBJECT
public:
    explicit ReportsTab(TFormLading& form, QWidget* parent = nullptr);

    // Both calendars to today (start-up).
    void SetToday();
    // Labels the quick-set buttons from the start calendar's date.
    void SetUpCalendars();

    QLabel* LblRptHdr = nullptr;
    QCalendarWidget* CalStartDate = nullptr;
    QCalendarWidget* CalEndDate = nullptr;

private:
    TFormLading& m_form;
};

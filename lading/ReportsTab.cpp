#include "lading/ReportsTab.h"

#include "lading/LadingWidgets.h"

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>

ReportsTab::ReportsTab(TFormLading& form, QWidget* parent) : QWidget(parent), m_form(form) {
    setObjectName(QStringLiteral("Reports"));
    LblRptHdr = lading::makeHeading(this, QStringLiteral("LblRptHdr"), QStringLiteral("Reports"), lading::colour::kMaroon);

    auto* instruction = new QLabel(QStringLiteral("1. Set the date range for the report."), this);
    instruction->setObjectName(QStringLiteral("LblRptInst1"));
    instruction->move(8, 32);
    auto* startLabel = new QLabel(QStringLiteral("Start Date"), this);
    startLabel->setObjectName(QStringLiteral("LblRptStartDate"));
    startLabel->move(32, 56);
    auto* endLabel = new QLabel(QStringLiteral("End Date"), this);
    endLabel->setObjectName(QStringLiteral("LblRptEndDate"));
    endLabel->move(240, 56);

    CalStartDate = new QCalendarWidget(this);
    CalStartDate->setObjectName(QStringLiteral("CalStartDate"));
    CalStartDate->setGeometry(32, 72, 200, 140);
    CalEndDate = new QCalendarWidget(this);
    CalEndDate->setObjectName(QStringLiteral("CalEndDate"));
    CalEndDate->setGeometry(240, 72, 200, 140);
}

void ReportsTab::SetToday() {
    const QDate today = QDate::currentDate();
    CalStartDate->setSelectedDate(today);
    CalEndDate->setSelectedDate(today);
}

void ReportsTab::SetUpCalendars() {
    // The quick-set buttons are labelled here once the tab carries them.
}

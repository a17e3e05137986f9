// The quick-set buttons of the Reports tab without their widgets: the captions and hints written
// from the start calendar's date, and the date range each caption sets both calendars to.
// Also the strict reading of a typed "mm/dd/yyyy" date.
#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace printing {

struct DateRange {
    QDate start;
    QDate end;
    bool operator==(const DateRange&) const = default;
};

struct QuickSetButton {
    QString caption;
    QString hint;
    bool operator==(const QuickSetButton&) const = default;
};

// Captions and hints of the seven quick-set buttons.
struct QuickSetLabels {
    QuickSetButton dayPrevious;   // SBDRDM1: the day before, "mm/dd/yyyy"
    QuickSetButton dayCurrent;    // SBDRDC: the day itself
    QuickSetButton monthPrevious; // SBDRMM1: the month before, "Mmm yyyy" ("Dec 2023" before January 2024)
    QuickSetButton monthCurrent;  // SBDRMC: the day's month
    QuickSetButton yearPrevious;  // SBDRYM1: the year before, "yyyy"
    QuickSetButton yearCurrent;   // SBDRYC: the day's year
    QuickSetButton beginning;     // SBDRBeginning: "Since 01/01/2000"
};

// First day of the "since" button.
inline const QDate kBeginningDate{2000, 1, 1};

// The labels written from the start calendar's date. Month captions always use the English
// abbreviations (Jan ... Dec), whatever the system's language, so that they read back with the
// month-name parser, which knows English names only.
QuickSetLabels quickSetLabels(const QDate& startDate);

// The range a clicked button sets, read from its caption; no value when the caption is not one
// of the kind (a caption these functions did not write).
// Daily: the whole caption is the date, for both calendars.
std::optional<DateRange> dailyRange(const QString& caption);
// Monthly: characters 1 to 3 name the month, characters 5 to 8 are the year; the first to the
// last day of that month (28 or 29 for February).
std::optional<DateRange> monthlyRange(const QString& caption);
// Yearly: the caption is the year; 1 January to 31 December.
std::optional<DateRange> yearlyRange(const QString& caption);
// "Since 01/01/2000": 1 January 2000 to today.
DateRange sinceBeginningRange(const QDate& today = QDate::currentDate());

// A date written exactly as "mm/dd/yyyy" (two digits, two digits, four digits) that exists in
// the calendar; no value otherwise ("2/3/2024", "02/30/2024", "2024-02-03" are refused).
std::optional<QDate> parseDate(const QString& text);
// "mm/dd/yyyy" of a date.
QString formatDate(const QDate& date);

} // namespace printing

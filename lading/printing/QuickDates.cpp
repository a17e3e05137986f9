/*
 * Writes the quick-set captions and hints from the start calendar's date, and reads each kind of
 * caption back into a date range. Daily captions are written by formatDate and read back by
 * parseDate. Monthly captions are written by monthCaption and read back by monthlyRange, and
 * yearly ones use yearText and yearFrom, so each writer has a matching reader. The "since" button
 * is the exception: its caption is fixed, and its range comes from today's date rather than from
 * the caption.
 */
#include "lading/printing/QuickDates.h"

#include "common/Routines.h"

#include <QLocale>
#include <QRegularExpression>

namespace printing {

namespace {

// A year as four digits, as the captions write it.
QString yearText(int year) {
    // Pads short years with zeros on the left (987 gives "0987") but never cuts a longer one, so a
    // five-digit year stays whole.
    return QString::number(year).rightJustified(4, QLatin1Char('0'));
}

// Gives "Mar 2024" for any day in March 2024.
QString monthCaption(const QDate& date) {
    return QLocale::c().monthName(date.month(), QLocale::ShortFormat) + QLatin1Char(' ') +
           yearText(date.year());
}

// Accepts one to four digits only ("24" gives 24). "0" and "0000" are refused because no year
// before 1 is used.
std::optional<int> yearFrom(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^\\d{1,4}$"));
    if (!digits.match(text).hasMatch()) return std::nullopt;
    const int year = text.toInt();
    if (year < 1) return std::nullopt;
    return year;
}

// The hint repeats the caption after its lead, for example "Set both calendars to month Mar 2024".
QuickSetButton button(const QString& caption, const QString& hintLead) {
    return {caption, hintLead + caption};
}

} // namespace

QString formatDate(const QDate& date) {
    return DateToText(QStringLiteral("mm/dd/yyyy"), date);
}

std::optional<QDate> parseDate(const QString& text) {
    // The pattern alone would accept "02/30/2024". The calendar check below is what refuses it,
    // because that QDate is invalid.
    static const QRegularExpression form(QStringLiteral("^(\\d{2})/(\\d{2})/(\\d{4})$"));
    const auto m = form.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const QDate date(m.captured(3).toInt(), m.captured(1).toInt(), m.captured(2).toInt());
    if (!date.isValid() || date.year() < 1) return std::nullopt;
    return date;
}

QuickSetLabels quickSetLabels(const QDate& startDate) {
    const QString both = QStringLiteral("Set both calendars to ");
    const QString month = QStringLiteral("Set both calendars to month ");
    const QString year = QStringLiteral("Set both calendars to year ");
    // Steps back a month from the 1st of the month: 31 March 2024 goes to 1 March, then to 1
    // February, which gives "Feb 2024".
    const QDate firstOfMonth(startDate.year(), startDate.month(), 1);
    QuickSetLabels labels;
    labels.dayPrevious = button(formatDate(startDate.addDays(-1)), both);
    labels.dayCurrent = button(formatDate(startDate), both);
    labels.monthPrevious = button(monthCaption(firstOfMonth.addMonths(-1)), month);
    labels.monthCurrent = button(monthCaption(startDate), month);
    labels.yearPrevious = button(yearText(startDate.year() - 1), year);
    labels.yearCurrent = button(yearText(startDate.year()), year);
    // Fixed text: sinceBeginningRange, not this caption, supplies the range.
    labels.beginning = {QStringLiteral("Since 01/01/2000"), QStringLiteral("From 01/01/2000 through today")};
    return labels;
}

std::optional<DateRange> dailyRange(const QString& caption) {
    const auto date = parseDate(caption);
    if (!date) return std::nullopt;
    return DateRange{*date, *date};
}

std::optional<DateRange> monthlyRange(const QString& caption) {
    // The caption must be exactly "Mmm yyyy": eight characters with a blank at index 3.
    if (caption.size() != 8 || caption.at(3) != QLatin1Char(' ')) return std::nullopt;
    // A month value of 0 is taken to mean the name was not recognised.
    const int month = MonthFromName(caption.left(3));
    const auto year = yearFrom(caption.mid(4, 4));
    if (month == 0 || !year) return std::nullopt;
    // "Feb 2024" gives 02/01/2024 to 02/29/2024, because DaysInMonth supplies the last day.
    return DateRange{QDate(*year, month, 1), QDate(*year, month, DaysInMonth(month, *year))};
}

std::optional<DateRange> yearlyRange(const QString& caption) {
    const auto year = yearFrom(caption);
    if (!year) return std::nullopt;
    // "2023" gives 01/01/2023 to 12/31/2023.
    return DateRange{QDate(*year, 1, 1), QDate(*year, 12, 31)};
}

DateRange sinceBeginningRange(const QDate& today) {
    return {kBeginningDate, today};
}

} // namespace printing

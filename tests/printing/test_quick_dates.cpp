// Quick-set buttons of the Reports tab: captions from the start date and the ranges read back
// from them; strict reading of typed dates.
#include "QtPrinters.h"

#include "lading/printing/QuickDates.h"

#include <gtest/gtest.h>

using namespace printing;

namespace {

// Day captions use MM/dd/yyyy, month captions use a three-letter month and the year, and the hints
// repeat the caption. A start of 2024-01-01 puts the previous day, month and year all in 2023.
TEST(QuickDatesTest, CaptionsAndHintsFollowTheStartDateAcrossYearEnds) {
    const QuickSetLabels jan = quickSetLabels(QDate(2024, 1, 1));
    EXPECT_EQ(jan.dayPrevious, (QuickSetButton{"12/31/2023", "Set both calendars to 12/31/2023"}));
    EXPECT_EQ(jan.dayCurrent, (QuickSetButton{"01/01/2024", "Set both calendars to 01/01/2024"}));
    EXPECT_EQ(jan.monthPrevious, (QuickSetButton{"Dec 2023", "Set both calendars to month Dec 2023"}));
    EXPECT_EQ(jan.monthCurrent, (QuickSetButton{"Jan 2024", "Set both calendars to month Jan 2024"}));
    EXPECT_EQ(jan.yearPrevious, (QuickSetButton{"2023", "Set both calendars to year 2023"}));
    EXPECT_EQ(jan.yearCurrent, (QuickSetButton{"2024", "Set both calendars to year 2024"}));
    EXPECT_EQ(jan.beginning, (QuickSetButton{"Since 01/01/2000", "From 01/01/2000 through today"}));

    const QuickSetLabels march = quickSetLabels(QDate(2024, 3, 31));
    EXPECT_EQ(march.dayPrevious.caption, QStringLiteral("03/30/2024"));
    EXPECT_EQ(march.monthPrevious.caption, QStringLiteral("Feb 2024")); // not "Mar" from 31 minus a month
    // Going back one day from March 1 of a leap year gives February 29.
    EXPECT_EQ(quickSetLabels(QDate(2024, 3, 1)).dayPrevious.caption, QStringLiteral("02/29/2024"));
}

// Every month caption reads back as a range from the first to the last day of that month.
TEST(QuickDatesTest, EveryMonthCaptionReadsBackAsItsWholeMonth) {
    for (int month = 1; month <= 12; ++month) {
        const QDate d(2023, month, 15);
        const auto range = monthlyRange(quickSetLabels(d).monthCurrent.caption);
        ASSERT_TRUE(range.has_value()) << month;
        EXPECT_EQ(range->start, QDate(2023, month, 1));
        EXPECT_EQ(range->end, QDate(2023, month, d.daysInMonth()));
    }
    EXPECT_EQ(monthlyRange(QStringLiteral("Feb 2024")), (DateRange{QDate(2024, 2, 1), QDate(2024, 2, 29)}));
    EXPECT_EQ(monthlyRange(QStringLiteral("Feb 2023")), (DateRange{QDate(2023, 2, 1), QDate(2023, 2, 28)}));
    EXPECT_EQ(monthlyRange(quickSetLabels(QDate(2024, 1, 20)).monthPrevious.caption),
              (DateRange{QDate(2023, 12, 1), QDate(2023, 12, 31)}));
    // Month captions must be a three-letter month name, one blank and four digits; anything else
    // gives no range.
    for (const char* bad : {"Foo 2024", "Feb 20x4", "Feb2024", "", "February 2024"})
        EXPECT_EQ(monthlyRange(QString::fromLatin1(bad)), std::nullopt) << bad;
}

// A day caption gives a one-day range and a year caption gives January 1 through December 31. The
// since-beginning range runs from 2000-01-01 to the given date, or to today when no date is given.
TEST(QuickDatesTest, DailyYearlyAndSinceRanges) {
    EXPECT_EQ(dailyRange(QStringLiteral("02/29/2024")), (DateRange{QDate(2024, 2, 29), QDate(2024, 2, 29)}));
    EXPECT_EQ(yearlyRange(QStringLiteral("2023")), (DateRange{QDate(2023, 1, 1), QDate(2023, 12, 31)}));
    EXPECT_EQ(yearlyRange(QStringLiteral("20x3")), std::nullopt);
    EXPECT_EQ(sinceBeginningRange(QDate(2024, 7, 4)), (DateRange{QDate(2000, 1, 1), QDate(2024, 7, 4)}));
    EXPECT_EQ(sinceBeginningRange().end, QDate::currentDate());
}

// Only two-digit month, two-digit day and four-digit year separated by slashes are accepted, with
// nothing around them, and the date must exist. Day-first text fails because 31 is no month.
TEST(QuickDatesTest, TypedDatesMustBeExactlyMonthDayYearAndExist) {
    EXPECT_EQ(parseDate(QStringLiteral("01/31/2024")), QDate(2024, 1, 31));
    EXPECT_EQ(parseDate(QStringLiteral("02/29/2024")), QDate(2024, 2, 29));
    for (const char* bad : {"02/29/2023", "13/01/2024", "00/10/2024", "2/3/2024", "2024-02-03", "01/31/24",
                            " 01/31/2024", "01/31/2024x", "31/01/2024", ""})
        EXPECT_EQ(parseDate(QString::fromLatin1(bad)), std::nullopt) << bad;
    EXPECT_EQ(formatDate(QDate(2024, 7, 4)), QStringLiteral("07/04/2024"));
}

} // namespace

/*
 * Exercises the shared helper routines through worked inputs: two-decimal rounding, pattern-driven
 * date text, the reversible digit scrambling of short texts, month lengths, time stamps, month
 * names, width and character filters, the fixed-width text holder, and program launching. Most
 * tests are standalone tables of input and expected output. The launch tests share a fixture whose
 * scripted dialogs and recorded URL opener capture every box LaunchProgram shows and every link it
 * hands to the desktop, so nothing really opens. Expected results are spelled out literally, so
 * each case documents the routine's contract rather than its implementation.
 */
#include "common/MaintContext.h"
#include "common/Routines.h"

#include "QtPrinters.h"
#include "RecordedUrls.h"
#include "ScriptedDialogs.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>

namespace {

// A five in the third decimal goes to the even neighbour (2.345 to 2.34, 2.355 to 2.36, 0.125 to
// 0.12, 0.005 to 0.0). Values just past or short of five round normally (2.3451 to 2.35, 2.3449 to
// 2.34). Values already at two decimals come back unchanged.
TEST(Round2DecTest, ThirdDecimalFiveRoundsHalfToEven) {
    const struct {
        double x, expected;
    } cases[] = {
        {2.345, 2.34}, {2.355, 2.36}, {2.3, 2.3},     {2.30, 2.3},   {0.125, 0.12}, {0.135, 0.14},
        {1.005, 1.0},  {2.3449, 2.34}, {2.3451, 2.35}, {2.346, 2.35}, {10.0, 10.0},  {0.005, 0.0},
        {2.0, 2.0},    {123456.785, 123456.78},
    };
    // EXPECT_DOUBLE_EQ tolerates a few units in the last place, so each literal need only equal
    // the result as a double; streaming c.x names the input that failed.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(Round2Dec(c.x), c.expected) << c.x;
}

// The patterns use lower-case letters: "mm" is the month unless it follows "hh:", "mmm" is the
// locale's short month name, quoted text is copied as it stands, and an empty pattern falls back
// to mm/dd/yyyy.
TEST(DateToTextTest, FormatsWithThePatternsInUse) {
    const QDateTime dt(QDate(2024, 3, 7), QTime(14, 5, 9, 42));
    EXPECT_EQ(DateToText(QStringLiteral("mm/dd/yyyy"), dt), QStringLiteral("03/07/2024"));
    EXPECT_EQ(DateToText(QString(), dt), QStringLiteral("03/07/2024"));
    EXPECT_EQ(DateToText(QStringLiteral("mmddyyyy"), dt), QStringLiteral("03072024"));
    EXPECT_EQ(DateToText(QStringLiteral("yyyy"), dt), QStringLiteral("2024"));
    // The month name comes from the system locale, so the expectation is built from the same
    // QLocale call instead of a fixed word.
    EXPECT_EQ(DateToText(QStringLiteral("mmm yyyy"), dt),
              QLocale::system().monthName(3, QLocale::ShortFormat) + QStringLiteral(" 2024"));
    // 14:05:09.042 shows "mm" read as minutes after "hh:", the quoted 'mm' kept literally, and
    // single letters giving unpadded month and day with a two-digit year.
    EXPECT_EQ(DateToText(QStringLiteral("hh:mm:ss.zzz 'mm' m/d/yy"), dt), QStringLiteral("14:05:09.042 mm 3/7/24"));
    // Upper-case letters mean the same as lower case, and a plain QDate is accepted where a
    // QDateTime is expected.
    EXPECT_EQ(DateToText(QStringLiteral("MM/DD/YYYY"), QDate(1999, 12, 31)), QStringLiteral("12/31/1999"));
}

TEST(DateToTextTest, ZeroOrEarlierDateIsEmptyWhateverThePattern) {
    // 1899-12-30 at midnight is the zero point. Invalid values, the zero point itself and anything
    // earlier all give empty text, even for a pattern that is only quoted literal text.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    for (const QString& pattern : {QString(), QStringLiteral("mm/dd/yyyy"), QStringLiteral("yyyy"), QStringLiteral("'x'")}) {
        EXPECT_EQ(DateToText(pattern, QDateTime()), QString());
        EXPECT_EQ(DateToText(pattern, QDate()), QString());
        EXPECT_EQ(DateToText(pattern, zero), QString());
        EXPECT_EQ(DateToText(pattern, QDateTime(QDate(1850, 1, 1), QTime(12, 0))), QString());
    }
    // Any moment after the zero point is a date.
    EXPECT_EQ(DateToText(QStringLiteral("mm/dd/yyyy"), QDateTime(QDate(1899, 12, 30), QTime(0, 0, 1))),
              QStringLiteral("12/30/1899"));
}

// Each character becomes a six-digit group whose first three digits are the character's code plus
// kScrambleOffset, and one extra digit ends the text. The inputs include codes up to 0xFF and a
// control character to show that every code in that range fits three digits and survives the round
// trip.
TEST(ScrambleTest, RoundTripsAndHasTheDocumentedShape) {
    for (const QString& text : {QStringLiteral("09/30/2024"), QStringLiteral("90"), QStringLiteral("A"),
                                QStringLiteral("\u00E9 ~\t\u00FF\u0001")}) {
        const QString s = ScrambleText(text);
        // For example, "90" scrambles to 2 * 6 + 1 = 13 digits, and "A" to 7.
        EXPECT_EQ(s.size(), 6 * text.size() + 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(s).hasMatch()) << s.toStdString();
        EXPECT_EQ(UnscrambleText(s), std::optional<QString>(text));
        for (qsizetype i = 0; i < text.size(); ++i) // every character group is offset + code
            EXPECT_EQ(s.mid(6 * i, 3).toInt(), kScrambleOffset + text.at(i).unicode());
    }
    // Even empty text yields the single trailing digit.
    EXPECT_EQ(ScrambleText(QString()).size(), 1);

    // The random groups make two scrambles of the same text differ (almost always).
    std::set<QString> seen;
    // Twenty scrambles of one text must produce at least two distinct results; the check fails
    // only if every random draw coincides.
    for (int i = 0; i < 20; ++i)
        seen.insert(ScrambleText(QStringLiteral("12/31/2024")));
    EXPECT_GT(seen.size(), 1u);
}

TEST(ScrambleTest, UnscrambleRules) {
    // Groups at positions 1, 7, 13, ...; random groups and the last digit are not looked at.
    const QString k = QString::number(kScrambleOffset + '4') + QStringLiteral("xyz") +
                      QString::number(kScrambleOffset + '2') + QStringLiteral("abc") + QStringLiteral("q");
    // The filler letters "xyz", "abc" and the final "q" are never checked, so only the two offset
    // groups decide the result "42".
    EXPECT_EQ(UnscrambleText(k), std::optional<QString>(QStringLiteral("42")));
    EXPECT_EQ(UnscrambleText(QString()), std::optional<QString>(QString()));
    // A group is decoded only when at least one more character follows it. So "365" and "ab"
    // decode to empty text, while "3651" yields one character, the last digit still unread.
    EXPECT_EQ(UnscrambleText(QStringLiteral("365")), std::optional<QString>(QString()));
    EXPECT_EQ(UnscrambleText(QStringLiteral("ab")), std::optional<QString>(QString()));
    EXPECT_EQ(UnscrambleText(QStringLiteral("3651")), std::optional<QString>(QStringLiteral("0")));

    // Any non-digit inside a decoded group, or a code below the offset, makes the whole text fail
    // (nullopt), not just that character.
    EXPECT_FALSE(UnscrambleText(QStringLiteral("3x5123456")).has_value());
    // The group at index 6 is "6x1"; a single trailing digit follows it, so it is decoded and
    // rejected.
    EXPECT_FALSE(UnscrambleText(QStringLiteral("365123 6x1")).has_value()); // the second group
    EXPECT_FALSE(UnscrambleText(QStringLiteral("not a scrambled text")).has_value());
    EXPECT_FALSE(UnscrambleText(QStringLiteral("0001234")).has_value()); // below the offset
}

// The century rule applies: 2000 is a leap year and 1900 is not. Months outside 1 to 12 give 0
// rather than an error.
TEST(DaysInMonthTest, MonthLengthsAndLeapYears) {
    EXPECT_EQ(DaysInMonth(1, 2023), 31);
    EXPECT_EQ(DaysInMonth(4, 2023), 30);
    EXPECT_EQ(DaysInMonth(12, 2023), 31);
    EXPECT_EQ(DaysInMonth(2, 2023), 28);
    EXPECT_EQ(DaysInMonth(2, 2024), 29);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(0, 2024), 0);
    EXPECT_EQ(DaysInMonth(13, 2024), 0);
}

TEST(AddTimeStampTest, SeventeenDigitsOfLocalDateAndTime) {
    EXPECT_EQ(AddTimeStamp(QStringLiteral("Wybk230"), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6))),
              QStringLiteral("Wybk23001022024030405006"));
    EXPECT_EQ(AddTimeStamp(QString(), QDateTime(QDate(2024, 12, 31), QTime(23, 59, 58, 999))),
              QStringLiteral("12312024235958999"));

    // Without a time argument the current local time is used, so the parsed stamp must lie between
    // two clock readings taken around the call.
    const QDateTime before = QDateTime::currentDateTime();
    const QString stamp = AddTimeStamp(QStringLiteral("B_"));
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_TRUE(QRegularExpression(QStringLiteral("^B_[0-9]{17}$")).match(stamp).hasMatch()) << stamp.toStdString();
    // mid(2) skips the "B_" prefix; the same format string parses the digits back into a date and
    // time.
    const QDateTime at = QDateTime::fromString(stamp.mid(2), QStringLiteral("MMddyyyyHHmmsszzz"));
    ASSERT_TRUE(at.isValid());
    EXPECT_LE(before, at);
    EXPECT_LE(at, after);
}

// Matching ignores case. Two-letter codes, abbreviations and full names all work, and "F", "S",
// "O", "N" and "D" are enough alone. Ambiguous single letters (J, M, A), extra letters ("MAYO",
// "SEPT") and a leading blank give 0.
TEST(MonthFromNameTest, NamesAndAbbreviationsInAnyCase) {
    const struct {
        const char* text;
        int month;
    } cases[] = {
        {"JA", 1},  {"jan", 1},     {"January", 1}, {"F", 2},   {"FEBRUARY", 2}, {"MA", 3},  {"Mar", 3},
        {"march", 3}, {"AP", 4},    {"MY", 5},      {"may", 5}, {"JU", 6},       {"Ju", 6},  {"june", 6},
        {"JY", 7},  {"jul", 7},     {"JULY", 7},    {"AU", 8},  {"S", 9},        {"sep", 9}, {"O", 10},
        {"OC", 10}, {"N", 11},      {"November", 11}, {"D", 12}, {"de", 12},     {"J", 0},   {"M", 0},
        {"A", 0},   {"MAYO", 0},    {"", 0},        {" JAN", 0}, {"SEPT", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonthFromName(QString::fromLatin1(c.text)), c.month) << c.text;
}

// PadToWidth pads with trailing spaces or cuts to the width; a width of zero or less gives empty
// text.
TEST(TextFiltersTest, PadTrimAndLettersAndDigits) {
    EXPECT_EQ(PadToWidth(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(PadToWidth(QStringLiteral("abc"), 2), QStringLiteral("ab"));
    EXPECT_EQ(PadToWidth(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(PadToWidth(QStringLiteral("abc"), 0), QString());
    EXPECT_EQ(PadToWidth(QStringLiteral("abc"), -1), QString());
    EXPECT_EQ(PadToWidth(QString(), 2), QStringLiteral("  "));
    // Widths count characters, never half of one: the clef takes two UTF-16 units.
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    // The clef is one character made of two UTF-16 units, so width 3 keeps "ab" plus the whole
    // clef rather than splitting the pair.
    EXPECT_EQ(PadToWidth(QStringLiteral("ab") + clef + QStringLiteral("cd"), 3), QStringLiteral("ab") + clef);
    EXPECT_EQ(PadToWidth(clef, 3), clef + QStringLiteral("  "));

    // Only trailing blanks go; a leading blank and inner blanks stay.
    EXPECT_EQ(TrimTrailingBlanks(QStringLiteral(" a b  ")), QStringLiteral(" a b"));
    EXPECT_EQ(TrimTrailingBlanks(QStringLiteral("    ")), QString());
    EXPECT_EQ(TrimTrailingBlanks(QString()), QString());

    // Only ASCII letters and digits survive: the accented letters and the underscore are dropped
    // along with punctuation, leaving "t2024" from the last word.
    EXPECT_EQ(LettersAndDigits(QStringLiteral("Joe's Freight, Inc. #7 \u00E9t\u00E9_2024!")),
              QStringLiteral("JoesFreightInc7t2024"));
    EXPECT_EQ(LettersAndDigits(QStringLiteral("-- ..")), QString());
}

TEST(ContextText, HoldsWholeCharactersUpToItsWidth) {
    const QString clef = QString::fromUcs4(U"\U0001D11E"); // not in the code page: one "?"
    // ShortText<3> holds at most three characters; each one outside its code page is stored as one
    // "?".
    ShortText<3> t;
    t.set(QStringLiteral("ab") + clef + QStringLiteral("cd"));
    // The clef counts as a single character and becomes "?", and the text is then cut at three.
    EXPECT_EQ(t.get(), QStringLiteral("ab?"));
    t.set(clef + clef + clef + clef);
    EXPECT_EQ(t.get(), QStringLiteral("???"));
    t.set(QStringLiteral("\u00E9t\u00E9!"));
    // Accented letters inside the code page are kept as they are; "!" is cut by the width.
    EXPECT_EQ(t.get(), QStringLiteral("\u00E9t\u00E9"));
}

// The fixture swaps the dialog box and the desktop URL opener for recorders; opened is a reference
// into urls, so it lists every URL LaunchProgram handed over.
class LaunchProgramTest : public ::testing::Test {
protected:
    ScriptedDialogs dialogs;
    RecordedUrls urls;
    QList<QUrl>& opened = urls.opened;
};

TEST_F(LaunchProgramTest, OpensWebAndMailLinksWithoutABox) {
    EXPECT_TRUE(LaunchProgram(QStringLiteral("MAILTO:orders@example.com"), QString(), kShowMaximized, QStringLiteral("/opt/wb")));
    EXPECT_TRUE(LaunchProgram(QStringLiteral("www.example.com"), QString(), kShowNormal, QString()));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0], QUrl(QStringLiteral("mailto:orders@example.com")));
    EXPECT_EQ(opened[1], QUrl(QStringLiteral("http://www.example.com")));
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// Each case must fail with the same error text: a link without a host, a scheme other than web or
// mail, a plain program, and a web link given parameters.
TEST_F(LaunchProgramTest, RefusedOrFailedLaunchShowsTheBox) {
    const struct {
        QString program;
        QString params;
    } cases[] = {
        {QStringLiteral("http://"), {}},
        {QStringLiteral("ftp://files.example.com/x"), {}},
        {QStringLiteral("javascript:alert(1)"), {}},
        {QStringLiteral("cmd.exe"), QStringLiteral("/c del *.*")},
        {QStringLiteral("https://www.example.com"), QStringLiteral("--flag")},
    };
    for (const auto& c : cases) {
        dialogs.clear();
        EXPECT_FALSE(LaunchProgram(c.program, c.params, kShowMaximized, QStringLiteral("/opt/wb")));
        EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Program ") + c.program +
                                                QStringLiteral(" in directory /opt/wb was not successfully launched. "
                                                               "Please contact support.")});
    }
    // None of the refused cases reached the URL opener.
    EXPECT_TRUE(opened.isEmpty());

    // Here the link is accepted but the opener reports failure; the box still appears, and the
    // empty directory leaves two blanks in the message.
    urls.result = false; // the desktop could not open it
    dialogs.clear();
    EXPECT_FALSE(LaunchProgram(QStringLiteral("https://www.example.com"), QString(), kShowMaximized, QString()));
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Program https://www.example.com in directory  was not "
                                                           "successfully launched. Please contact support.")});
}

} // namespace

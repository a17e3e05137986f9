// Text, date and launcher routines shared by the program and the maintenance library.
// Plain functions without state.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Offset added to every character code by ScrambleText; also used by every writer of scrambled
// values (the update server's control file). Any value from 100 to 744 keeps groups at three digits.
inline constexpr int kScrambleOffset = 317;

// Show modes callers pass to LaunchProgram.
inline constexpr int kShowMaximized = 3;
inline constexpr int kShowNormal = 5;

// The zero date: a date and time "0 or less" is an invalid QDateTime or one at or before
// 30 Dec 1899 00:00 (the start of the day count). Callers pass QDateTime() for "no date".
bool DateIsZero(const QDateTime& date);

// x rounded to two decimals; a third decimal 5 (in the shortest text of x) rounds half to even.
double Round2Dec(double x);

// The date formatted with the pattern; empty when the date is zero. Pattern letters (any case):
// yyyy/yy year, mmmm/mmm long/short month name of the system's language, mm/m month,
// dddd/ddd day name, dd/d day, hh/h hour, nn/n minute (and mm/m right after an hour),
// ss/s second, zzz/z millisecond; text in '...' or "..." as is; other characters as they are.
// An empty pattern means "mm/dd/yyyy".
QString DateToText(const QString& pattern, const QDateTime& date);
QString DateToText(const QString& pattern, const QDate& date);

// Each character as three digits (offset + code), then three random digits, then one random
// digit at the end: 6n + 1 digits. Characters beyond Latin-1 are scrambled as "?".
QString ScrambleText(const QString& text);
// The plain text back; empty for 3 characters or fewer. No value when a taken group is not
// three digits or not a scrambled character (the text was not made by ScrambleText).
std::optional<QString> UnscrambleText(const QString& text);

// 28 to 31; 0 for a month outside 1 to 12.
int DaysInMonth(int month, int year);

// prefix + "MMDDYYYYHHMMSSZZZ" (month, day, year, hour, minute, second, millisecond): 17 digits.
QString AddTimeStamp(const QString& prefix);
QString AddTimeStamp(const QString& prefix, const QDateTime& at);

// Opens a web address, a mail link or a document with the desktop (see platform/os/Shell.h).
// program: the address or document; params: must be empty (programs are not started);
// showMode: kShowMaximized or kShowNormal (the desktop decides); folder: where a relative document
// path is taken. On failure shows "Program <program> in directory <folder> was not successfully
// launched. Please contact support." and returns false.
bool LaunchProgram(const QString& program, const QString& params, int showMode, const QString& folder);

// Month number from a month name or abbreviation ("JAN", "MA" = March, "MY" = May, ...); 0 when none.
int MonthFromName(const QString& text);

// The text cut or filled with blanks to exactly width characters (empty for width 0 or less).
QString PadToWidth(const QString& text, int width);

// The text without blanks at its end.
QString TrimTrailingBlanks(const QString& text);

// Only the characters 0-9, a-z and A-Z of the text, in order.
QString LettersAndDigits(const QString& text);

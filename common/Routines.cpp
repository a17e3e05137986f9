/*
 * Shared helpers: date tests and formatting, rounding to cents, text scrambling, month names and
 * lengths, padding and filtering of text, a time stamp and launching a program through the
 * desktop. The functions share no state. ScrambleText and UnscrambleText form a pair that depends
 * on the same offset.
 */
#include "common/Routines.h"

#include "platform/db/DbTypes.h"

#include "platform/os/Shell.h"
#include "platform/ui/Dialogs.h"

#include <QLocale>
#include <QRandomGenerator>

#include <cmath>

namespace {

// Dates before this day, or exactly at its midnight, count as empty.
const QDate kZeroDay(1899, 12, 30);

// Returns how many digits follow the point: 0 without a point, or -1 when something else follows,
// such as an exponent. last is set only when there is at least one digit. Example: "1.235" gives 3
// and '5'.
int digitsAfterPoint(const QString& text, QChar* last) {
    const qsizetype point = text.indexOf(u'.');
    if (point < 0)
        return 0;
    const QString fraction = text.mid(point + 1);
    for (const QChar c : fraction)
        if (!c.isDigit())
            return -1; // an exponent follows
    if (!fraction.isEmpty())
        *last = fraction.back();
    return int(fraction.size());
}

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

bool DateIsZero(const QDateTime& date) {
    if (!date.isValid())
        return true;
    const QDate d = date.date();
    return d < kZeroDay || (d == kZeroDay && date.time() == QTime(0, 0));
}

double Round2Dec(double x) {
    // The shortest decimal text of x with up to 15 significant digits decides the tie case.
    const QString text = QString::number(x, 'g', 15);
    QChar last;
    if (digitsAfterPoint(text, &last) == 3 && last == u'5') {
        const int second = text.at(text.size() - 2).digitValue();
        if (second % 2 == 0)
            return std::nearbyint((x - 0.005) * 100) / 100;
        return std::nearbyint((x + 0.005) * 100) / 100;
    }
    return std::nearbyint(x * 100) / 100;
}

// Runs of one letter, ignoring case, form one token, and quoted text is copied as is (an unclosed
// quote takes the rest). In "hh:mm" the h sets afterHour, ':' falls to default and leaves it set,
// so "mm" gives minutes; y, m and d clear it again. An empty pattern means mm/dd/yyyy.
QString DateToText(const QString& pattern, const QDateTime& date) {
    if (DateIsZero(date))
        return QString();
    const QString p = pattern.isEmpty() ? QStringLiteral("mm/dd/yyyy") : pattern;
    const QLocale locale = QLocale::system();
    const QDate d = date.date();
    const QTime t = date.time();
    QString out;
    bool afterHour = false; // "m" right after an hour means minutes
    qsizetype i = 0;
    while (i < p.size()) {
        const QChar c = p.at(i);
        if (c == u'\'' || c == u'"') {
            const qsizetype close = p.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? p.size() : close;
            out += p.mid(i + 1, end - i - 1);
            i = end + 1;
            continue;
        }
        const QChar lc = c.toLower();
        qsizetype n = 1;
        while (i + n < p.size() && p.at(i + n).toLower() == lc)
            ++n;
        switch (lc.unicode()) {
        case 'y':
            // One or two y's give the last two digits of the year; three or more give the year
            // padded to four.
            out += n <= 2 ? twoDigits(d.year() % 100) : QString::number(d.year()).rightJustified(4, u'0');
            afterHour = false;
            break;
        case 'm':
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            } else if (n >= 4) {
                out += locale.monthName(d.month(), QLocale::LongFormat);
            } else if (n == 3) {
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += n == 1 ? QString::number(d.month()) : twoDigits(d.month());
            }
            afterHour = false;
            break;
        case 'd':
            if (n >= 4)
                out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            else if (n == 3)
                out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += n == 1 ? QString::number(d.day()) : twoDigits(d.day());
            afterHour = false;
            break;
        case 'h':
            out += n == 1 ? QString::number(t.hour()) : twoDigits(t.hour());
            afterHour = true;
            break;
        case 'n':
            out += n == 1 ? QString::number(t.minute()) : twoDigits(t.minute());
            break;
        case 's':
            out += n == 1 ? QString::number(t.second()) : twoDigits(t.second());
            break;
        case 'z':
            out += n >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')) : QString::number(t.msec());
            break;
        default:
            out += p.mid(i, n);
            break;
        }
        i += n;
    }
    return out;
}

QString DateToText(const QString& pattern, const QDate& date) {
    // An invalid date becomes an invalid QDateTime, which DateIsZero turns into an empty text.
    return DateToText(pattern, date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime());
}

// Writes, for each character, the offset plus its code (or '?' above 0xFF), then the offset plus a
// random byte, and ends with one random digit. UnscrambleText reads three digits at every sixth
// position, so the pair agrees only while each number written has exactly three digits.
QString ScrambleText(const QString& text) {
    auto* random = QRandomGenerator::global();
    QString out;
    out.reserve(text.size() * 6 + 1);
    for (const QChar c : text) {
        const int code = c.unicode() <= 0xFF ? c.unicode() : '?';
        out += QString::number(kScrambleOffset + code);
        out += QString::number(kScrambleOffset + int(random->bounded(256)));
    }
    out += QString::number(random->bounded(10));
    return out;
}

std::optional<QString> UnscrambleText(const QString& text) {
    QString out;
    // Three characters or fewer give an empty text, not nullopt; a non-digit or a code outside 0
    // to 0xFF gives nullopt.
    if (text.size() <= 3)
        return out;
    for (qsizetype pos = 0; pos + 3 <= text.size(); pos += 6) {
        int value = 0;
        for (qsizetype k = pos; k < pos + 3; ++k) {
            const QChar c = text.at(k);
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value = value * 10 + (c.unicode() - '0');
        }
        const int code = value - kScrambleOffset;
        if (code < 0 || code > 0xFF)
            return std::nullopt;
        out += QChar(code);
    }
    return out;
}

// Tries 31 down to 28 and returns the first valid day, so February of a leap year gives 29; a
// month outside 1 to 12 gives 0.
int DaysInMonth(int month, int year) {
    if (month < 1 || month > 12)
        return 0;
    for (int day = 31; day >= 28; --day)
        if (QDate::isValid(year, month, day))
            return day;
    return 0;
}

QString AddTimeStamp(const QString& prefix) { return AddTimeStamp(prefix, QDateTime::currentDateTime()); }

QString AddTimeStamp(const QString& prefix, const QDateTime& at) {
    // Appends 17 characters: month, day, four-digit year, hours, minutes, seconds and
    // milliseconds.
    return prefix + at.toString(QStringLiteral("MMddyyyyHHmmsszzz"));
}

// Launches only when params is blank, opening program as a URL relative to folder. Any parameters,
// or a failed open, show the error box and return false.
bool LaunchProgram(const QString& program, const QString& params, int showMode, const QString& folder) {
    Q_UNUSED(showMode); // the desktop decides how the opened window is shown
    const bool launched = params.trimmed().isEmpty() && os::openUrl(os::urlFromText(program, folder));
    if (!launched)
        ui::dialogs().error(QStringLiteral("Program ") + program + QStringLiteral(" in directory ") + folder +
                            QStringLiteral(" was not successfully launched. Please contact support."));
    return launched;
}

// Matches the upper-cased text exactly against these spellings. "M" and "J" alone match no month,
// since they are ambiguous, while F, S, O, N and D do; anything else gives 0.
int MonthFromName(const QString& text) {
    static const QStringList kNames[12] = {
        {QStringLiteral("JA"), QStringLiteral("JAN"), QStringLiteral("JANUARY")},
        {QStringLiteral("F"), QStringLiteral("FE"), QStringLiteral("FEB"), QStringLiteral("FEBRUARY")},
        {QStringLiteral("MA"), QStringLiteral("MAR"), QStringLiteral("MARCH")},
        {QStringLiteral("AP"), QStringLiteral("APR"), QStringLiteral("APRIL")},
        {QStringLiteral("MY"), QStringLiteral("MAY")},
        {QStringLiteral("JU"), QStringLiteral("JUN"), QStringLiteral("JUNE")},
        {QStringLiteral("JY"), QStringLiteral("JUL"), QStringLiteral("JULY")},
        {QStringLiteral("AU"), QStringLiteral("AUG"), QStringLiteral("AUGUST")},
        {QStringLiteral("S"), QStringLiteral("SE"), QStringLiteral("SEP"), QStringLiteral("SEPTEMBER")},
        {QStringLiteral("O"), QStringLiteral("OC"), QStringLiteral("OCT"), QStringLiteral("OCTOBER")},
        {QStringLiteral("N"), QStringLiteral("NO"), QStringLiteral("NOV"), QStringLiteral("NOVEMBER")},
        {QStringLiteral("D"), QStringLiteral("DE"), QStringLiteral("DEC"), QStringLiteral("DECEMBER")},
    };
    const QString upper = text.toUpper();
    for (int m = 0; m < 12; ++m)
        if (kNames[m].contains(upper))
            return m + 1;
    return 0;
}

// Example: "abc" at width 5 gives "abc  ", and "abcdef" at width 4 gives "abcd"; a width of zero
// or less gives an empty text.
QString PadToWidth(const QString& text, int width) {
    if (width <= 0)
        return QString();
    const QString cut = db::leftChars(text, width); // whole characters, never half of one
    return cut + QString(width - db::charCount(cut), u' ');
}

QString TrimTrailingBlanks(const QString& text) {
    return db::fitText(text, 0); // as a text field is written: no width, no trailing blanks
}

// Keeps only ASCII letters and digits, so accented letters are dropped: "A-1 é" gives "A1".
QString LettersAndDigits(const QString& text) {
    QString out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'))
            out += c;
    }
    return out;
}

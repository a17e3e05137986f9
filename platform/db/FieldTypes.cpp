// Field types: declared column types, exact currency amounts, and stored values read as a type.
#include "platform/db/DbInternal.h"

#include <QRegularExpression>

#include <cmath>

namespace db {

// Each type maps to a declared column type whose wording SQLite reads for affinity: names holding
// INT give integer, TEXT or CHAR give text, BLOB gives blob and DOUBLE gives real.
// fieldFromDeclared maps each of these strings back to the same FieldType, so a table's fields
// survive a round trip through its schema.
QString declaredType(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Text:
        return QLatin1String("CHAR(") + QString::number(f.width) + QLatin1Char(')');
    case FieldType::Memo:
        return QStringLiteral("MEMO TEXT");
    case FieldType::Boolean:
        return QStringLiteral("LOGICAL INTEGER");
    case FieldType::Date:
        return QStringLiteral("DATE TEXT");
    case FieldType::DateTime:
        return QStringLiteral("TIMESTAMP TEXT");
    case FieldType::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldType::Integer:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
        return QStringLiteral("DOUBLE");
    case FieldType::Currency:
        return QStringLiteral("MONEY INTEGER");
    case FieldType::Picture:
        return QStringLiteral("PICTURE BLOB");
    }
    // Reached only for a value outside the listed enumerators.
    return QStringLiteral("TEXT");
}

// Reverses declaredType, comparing case-insensitively after trimming, and also accepts VARCHAR(n)
// and the INT, BIGINT, REAL and FLOAT spellings. Anything unmatched, including an empty
// declaration or plain TEXT, becomes a memo field.
FieldDef fieldFromDeclared(const QString& name, const QString& declared) {
    FieldDef f;
    f.name = name;
    const QString d = declared.trimmed().toUpper();
    static const QRegularExpression charRe(QStringLiteral("^(?:VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const auto m = charRe.match(d);
    if (m.hasMatch()) {
        f.type = FieldType::Text;
        // Width is set only for text fields; e.g. "varchar( 20 )" gives Text with width 20.
        f.width = m.captured(1).toInt();
    } else if (d == QLatin1String("LOGICAL INTEGER")) {
        f.type = FieldType::Boolean;
    } else if (d == QLatin1String("DATE TEXT")) {
        f.type = FieldType::Date;
    } else if (d == QLatin1String("TIMESTAMP TEXT")) {
        f.type = FieldType::DateTime;
    } else if (d == QLatin1String("SMALLINT")) {
        f.type = FieldType::SmallInt;
    } else if (d == QLatin1String("INTEGER") || d == QLatin1String("INT") || d == QLatin1String("BIGINT")) {
        f.type = FieldType::Integer;
    } else if (d == QLatin1String("DOUBLE") || d == QLatin1String("REAL") || d == QLatin1String("FLOAT")) {
        f.type = FieldType::Float;
    } else if (d == QLatin1String("MONEY INTEGER")) {
        f.type = FieldType::Currency;
    } else if (d.contains(QLatin1String("BLOB"))) {
        f.type = FieldType::Picture;
    } else {
        f.type = FieldType::Memo;
    }
    return f;
}

// Cuts to width characters, counting a surrogate pair as one character so that a pair is never
// split. For example, width 2 over an astral symbol followed by "ab" keeps 3 UTF-16 units. A
// negative width keeps everything.
QString leftChars(const QString& text, int width) {
    if (width < 0) return text;
    qsizetype units = 0;
    for (int n = 0; n < width && units < text.size(); ++n)
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() &&
                         text.at(units + 1).isLowSurrogate()
                     ? 2
                     : 1;
    // When the count reaches the end, the original string is returned instead of a left part.
    return units >= text.size() ? text : text.left(units);
}

// Fits text to a field width, then drops trailing spaces such as CHAR padding. A width of zero or
// less only trims, e.g. "ab  " with width 0 gives "ab".
QString fitText(const QString& text, int width) {
    QString t = width > 0 ? leftChars(text, width) : text;
    qsizetype end = t.size();
    while (end > 0 && t.at(end - 1) == QLatin1Char(' '))
        --end;
    t.truncate(end);
    return t;
}

// Counts code points, so a surrogate pair counts once, as in leftChars.
int charCount(const QString& text) {
    return static_cast<int>(text.toUcs4().size());
}

namespace {
// Wording used in the damaged-file messages of checkFields.
QString typeWords(const FieldDef& f) {
    switch (f.type) {
    case FieldType::Text:
        return QStringLiteral("a text field of %1 characters").arg(f.width);
    case FieldType::Memo:
        return QStringLiteral("a memo field");
    case FieldType::Boolean:
        return QStringLiteral("a logical field");
    case FieldType::Date:
        return QStringLiteral("a date field");
    case FieldType::DateTime:
        return QStringLiteral("a date and time field");
    case FieldType::SmallInt:
        return QStringLiteral("a small integer field");
    case FieldType::Integer:
        return QStringLiteral("an integer field");
    case FieldType::Float:
        return QStringLiteral("a number field");
    case FieldType::Currency:
        return QStringLiteral("a money field");
    case FieldType::Picture:
        return QStringLiteral("a picture field");
    }
    return {};
}
} // namespace

// Every field of the definition must exist in the file with the same type, and a text field also
// with the same width; extra fields in the file are ignored. Names match case-insensitively, and
// if several match, the last one is the one checked.
void checkFields(const TableDef& def, const QVector<FieldDef>& actual, const QString& fileName) {
    for (const FieldDef& want : def.fields) {
        const FieldDef* have = nullptr;
        for (const FieldDef& a : actual)
            if (a.name.compare(want.name, Qt::CaseInsensitive) == 0) have = &a;
        if (!have)
            throw DbError(QStringLiteral("The table file \"%1\" is damaged: its field \"%2\" is missing.")
                              .arg(fileName, want.name),
                          DbError::Kind::Damaged, fileName);
        // Width is compared only for text, the only type fieldFromDeclared gives a width.
        if (have->type != want.type || (want.type == FieldType::Text && have->width != want.width))
            throw DbError(QStringLiteral("The table file \"%1\" is damaged: its field \"%2\" is %3; it should be %4.")
                              .arg(fileName, want.name, typeWords(*have), typeWords(want)),
                          DbError::Kind::Damaged, fileName);
    }
}

// Rounds half away from zero to whole units, e.g. 12.5 becomes 125000 ten-thousandths.
qint64 currencyFromDouble(double v) {
    return static_cast<qint64>(std::llround(v * kCurrencyScale));
}
// Inverse of currencyFromDouble, e.g. 125000 units give 12.5.
double currencyToDouble(qint64 units) {
    return static_cast<double>(units) / kCurrencyScale;
}

namespace detail {

// Accepts the listed words case-insensitively after trimming. Any other text, including an empty
// one, gives no value, so callers can tell unreadable text from false.
std::optional<bool> parseBool(const QString& text) {
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("t") || t == QLatin1String("yes") ||
        t == QLatin1String("y") || t == QLatin1String("1"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("f") || t == QLatin1String("no") ||
        t == QLatin1String("n") || t == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Formats are tried in order and the first valid date wins. "M/d/yyyy" also catches the
// single-digit months and days that "MM/dd/yyyy" rejects. If nothing matches, the result is an
// invalid QDate.
QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    for (const char* fmt : {"MM/dd/yyyy", "M/d/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(fmt));
        if (d.isValid()) return d;
    }
    return {};
}

QDateTime parseDateTime(const QString& text) {
    const QString t = text.trimmed();
    // The first format is the one bindValue writes for a QDateTime, so stored values match on the
    // first try.
    for (const char* fmt : {"yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "MM/dd/yyyy HH:mm:ss",
                            "MM/dd/yyyy HH:mm", "M/d/yyyy H:mm:ss", "M/d/yyyy H:mm"}) {
        const QDateTime d = QDateTime::fromString(t, QLatin1String(fmt));
        if (d.isValid()) return d;
    }
    // A date without a time reads as that date at midnight.
    const QDate d = parseDate(t);
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

// Exact decimal text -> ten-thousandths ("1,234.5", "$12.3456", "-0.5").
bool parseCurrency(QString text, qint64* units) {
    // Dollar signs and commas are removed wherever they stand, so digit grouping is not checked.
    text.remove(QLatin1Char('$'));
    text.remove(QLatin1Char(','));
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        // Only one leading minus is taken, and spaces after it are allowed, e.g. "- 5".
        text = text.mid(1).trimmed();
    }
    static const QRegularExpression re(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(text);
    // The pattern allows "5", "5." and ".5", but a lone "." or empty text has no digits and is
    // refused.
    if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) return false;
    // With at most 14 whole digits, whole times the scale stays below 10^18, inside qint64.
    if (m.captured(1).size() > 14) return false;
    qint64 whole = m.captured(1).isEmpty() ? 0 : m.captured(1).toLongLong();
    QString frac = m.captured(2);
    // Only the fifth decimal decides rounding, and because it is applied before the sign it rounds
    // half away from zero. For example, "12.34565" gives 120000 + 3456 + 1 = 123457. A carry needs
    // no special case: "0.99995" gives 9999 + 1 = 10000.
    bool roundUp = frac.size() > 4 && frac.at(4) >= QLatin1Char('5');
    // Short fractions are padded on the right, so ".5" gives 5000 units.
    frac = frac.left(4).leftJustified(4, QLatin1Char('0'));
    qint64 v = whole * kCurrencyScale + frac.toLongLong() + (roundUp ? 1 : 0);
    *units = negative ? -v : v;
    return true;
}

namespace {

// Values read from SQLite arrive as LongLong or Double (see columnValue), so these two types cover
// stored numbers.
bool isNumber(const QVariant& v) {
    return v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Double;
}

// Ten-thousandths as text with at least two decimals: "12.50", "-0.0001".
QString currencyText(qint64 units) {
    const bool negative = units < 0;
    // Negating units + 1 and then adding one gives the magnitude even for the most negative
    // qint64, whose plain negation overflows; e.g. -1 gives 0 + 1 = 1.
    const quint64 a = negative ? static_cast<quint64>(-(units + 1)) + 1 : static_cast<quint64>(units);
    QString frac = QString::number(a % kCurrencyScale).rightJustified(4, QLatin1Char('0'));
    // Trailing zeros are dropped down to two decimals: 125000 gives "12.50", and -1 gives
    // "-0.0001".
    while (frac.size() > 2 && frac.endsWith(QLatin1Char('0')))
        frac.chop(1);
    return (negative ? QStringLiteral("-") : QString()) + QString::number(a / kCurrencyScale) +
           QLatin1Char('.') + frac;
}

} // namespace

// Null reads as zero. Currency columns hold units directly: a stored integer is taken as is, a
// stored double is rounded to units, and text gives no value. Other columns hold plain amounts: an
// integer is scaled (7 gives 70000), a double goes through currencyFromDouble and text through
// parseCurrency.
std::optional<qint64> storedCurrencyUnits(FieldType type, const QVariant& v) {
    if (v.isNull()) return 0;
    if (type == FieldType::Currency) {
        if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
        if (v.typeId() == QMetaType::Double) return static_cast<qint64>(std::llround(v.toDouble()));
        return std::nullopt;
    }
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong() * kCurrencyScale;
    if (v.typeId() == QMetaType::Double) return currencyFromDouble(v.toDouble());
    qint64 units = 0;
    if (!parseCurrency(v.toString(), &units)) return std::nullopt;
    return units;
}

std::optional<qint64> storedInteger(FieldType type, const QVariant& v) {
    if (v.isNull()) return 0;
    if (type == FieldType::Currency) {
        const auto units = storedCurrencyUnits(type, v);
        // Integer division drops the fraction toward zero, so 123456 units read as 12 and -123456
        // as -12.
        return units ? std::optional<qint64>(*units / kCurrencyScale) : std::nullopt;
    }
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
    // Doubles are rounded half away from zero, e.g. 2.5 reads as 3.
    if (v.typeId() == QMetaType::Double) return static_cast<qint64>(std::llround(v.toDouble()));
    bool ok = false;
    // Text must be a whole number after trimming; "12.0" or "12abc" gives no value.
    const qint64 r = v.toString().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(r) : std::nullopt;
}

std::optional<double> storedFloat(FieldType type, const QVariant& v) {
    if (v.isNull()) return 0.0;
    if (type == FieldType::Currency) {
        const auto units = storedCurrencyUnits(type, v);
        return units ? std::optional<double>(currencyToDouble(*units)) : std::nullopt;
    }
    if (isNumber(v)) return v.toDouble();
    bool ok = false;
    // Text must parse as a double after trimming, otherwise there is no value.
    const double r = v.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(r) : std::nullopt;
}

// Null reads as false and any non-zero number as true. Text goes through parseBool, so a word it
// does not know gives no value.
std::optional<bool> storedBoolean(FieldType, const QVariant& v) {
    if (v.isNull()) return false;
    if (isNumber(v)) return v.toDouble() != 0.0;
    return parseBool(v.toString());
}

namespace {
// A date stored as "yyyy-MM-dd" (how dates are written), read without a format parser.
QDate isoDate(const QString& t) {
    // Checks only the first ten characters, so a date-time text in the same layout also yields its
    // date part. Digits outside the calendar, such as month 13, give an invalid QDate, and the
    // caller then falls back to the format parsers.
    if (t.size() < 10 || t.at(4) != QLatin1Char('-') || t.at(7) != QLatin1Char('-')) return {};
    int n[8];
    // Positions of the eight digits, skipping the two hyphens.
    const int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const char16_t c = t.at(at[i]).unicode();
        if (c < u'0' || c > u'9') return {};
        n[i] = c - u'0';
    }
    return QDate(n[0] * 1000 + n[1] * 100 + n[2] * 10 + n[3], n[4] * 10 + n[5], n[6] * 10 + n[7]);
}

// "MM/dd/yyyy" for the years of four digits.
QString usDate(const QDate& d) {
    // Years without exactly four digits go through QDate::toString; all other dates are built
    // digit by digit.
    if (d.year() < 1000 || d.year() > 9999) return d.toString(QStringLiteral("MM/dd/yyyy"));
    const auto digit = [](int v) { return QChar(u'0' + v); };
    const QChar text[10] = {digit(d.month() / 10), digit(d.month() % 10), QLatin1Char('/'), digit(d.day() / 10),
                            digit(d.day() % 10),   QLatin1Char('/'),      digit(d.year() / 1000),
                            digit(d.year() / 100 % 10), digit(d.year() / 10 % 10), digit(d.year() % 10)};
    return QString(text, 10);
}
} // namespace

std::optional<QDate> storedDate(FieldType, const QVariant& v) {
    // Null gives an engaged but invalid QDate, which callers tell apart from no value, the result
    // for unreadable text.
    if (v.isNull()) return QDate();
    const QString t = v.toString();
    if (const QDate quick = isoDate(t); quick.isValid()) return quick;
    // This also uses only the first ten characters; after it, parseDate tries its US formats on
    // the whole text.
    QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) d = parseDate(t);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<QDateTime> storedDateTime(FieldType, const QVariant& v) {
    if (v.isNull()) return QDateTime();
    const QDateTime d = parseDateTime(v.toString());
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

std::optional<QString> storedText(FieldType type, const QVariant& v) {
    // Null gives an empty string, not the absence of a value.
    if (v.isNull()) return QString();
    // A conversion that fits gives its text; one that does not, no text.
    const auto text = [](const auto& value, auto&& toText) -> std::optional<QString> {
        if (!value) return std::nullopt;
        return toText(*value);
    };
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        // Text and memo take the stored value's text whatever its kind, so they always give a
        // value.
        return v.toString();
    case FieldType::Boolean:
        return text(storedBoolean(type, v),
                    [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); });
    case FieldType::Date:
        return text(storedDate(type, v),
                    [](const QDate& d) { return usDate(d); });
    case FieldType::DateTime:
        return text(storedDateTime(type, v),
                    [](const QDateTime& d) { return d.toString(QStringLiteral("MM/dd/yyyy HH:mm:ss")); });
    case FieldType::SmallInt:
    case FieldType::Integer:
        return text(storedInteger(type, v), [](qint64 n) { return QString::number(n); });
    case FieldType::Float:
        // Prints 15 significant digits in general format, e.g. 0.1 prints "0.1" and 1e20 prints
        // "1e+20".
        return text(storedFloat(type, v), [](double d) { return QString::number(d, 'g', 15); });
    case FieldType::Currency:
        return text(storedCurrencyUnits(type, v), currencyText);
    case FieldType::Picture:
        // Picture bytes are not shown as text; a fixed label stands for them.
        return QStringLiteral("(Picture)");
    }
    // Reached only for a type outside the listed enumerators.
    return v.toString();
}

} // namespace detail
} // namespace db

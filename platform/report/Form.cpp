/*
 * Builds form elements through small factory functions, formats field values for display, and maps
 * font families to installed faces. Every factory fills an Element through make. data wraps a
 * field name in braces so that Document resolves it like a calc template. formatValue chooses date
 * or number formatting by the value's type, reading patterns written in the form's notation.
 * resolveFace keeps a cache for the whole process, so the font database is asked at most once per
 * family.
 */
#include "platform/report/Form.h"

#include <QDate>
#include <QFontDatabase>
#include <QLocale>

#include <cmath>

namespace report {

namespace {
Element make(Kind kind, const QString& content, double left, double top, double width, double height,
             double size, int style, Justify justify, int line) {
    Element e;
    e.kind = kind;
    e.content = content;
    e.left = left;
    e.top = top;
    e.width = width;
    e.height = height;
    e.size = size;
    e.style = style;
    e.justify = justify;
    e.line = line;
    return e;
}
} // namespace

Element text(const QString& text, double left, double top, double width, double size, int style,
             Justify justify) {
    return make(Kind::Text, text, left, top, width, 0, size, style, justify, 0);
}
Element data(const QString& field, double left, double top, double width, double size, int style,
             Justify justify) {
    return make(Kind::DataText, QLatin1Char('{') + field + QLatin1Char('}'), left, top, width, 0, size, style,
                justify, 0);
}
Element calc(const QString& templ, double left, double top, double width, double size, int style,
             Justify justify) {
    return make(Kind::DataText, templ, left, top, width, 0, size, style, justify, 0);
}
Element memo(const QString& text, double left, double top, double width, double height, double size,
             int style, Justify justify) {
    return make(Kind::Memo, text, left, top, width, height, size, style, justify, 0);
}
Element hline(double left, double top, double width, int line) {
    return make(Kind::HLine, {}, left, top, width, 0, 0, Plain, Justify::Left, line);
}
Element vline(double left, double top, double height, int line) {
    return make(Kind::VLine, {}, left, top, 0, height, 0, Plain, Justify::Left, line);
}
Element rectangle(double left, double top, double width, double height, int line) {
    return make(Kind::Rectangle, {}, left, top, width, height, 0, Plain, Justify::Left, line);
}
Element square(double left, double top, double width, double height) {
    // A square always gets line width 1 and takes no line argument.
    return make(Kind::Square, {}, left, top, width, height, 0, Plain, Justify::Left, 1);
}
Element picture(const QString& field, double left, double top, double width, double height) {
    return make(Kind::Picture, field, left, top, width, height, 0, Plain, Justify::Left, 0);
}

namespace {

// "mm/dd/yyyy" and its relatives, written with Qt's letters.
QString formatDate(const QDate& d, const QString& format) {
    QString qt = format;
    // Only lowercase m changes, so mm/dd/yyyy becomes Qt's MM/dd/yyyy for the month; dd and yyyy
    // already mean day and year in Qt.
    qt.replace(QLatin1Char('m'), QLatin1Char('M'));
    return d.toString(qt);
}

QString formatNumber(double v, const QString& format) {
    // The pattern is read loosely: decimals are the characters after the first '.', a ',' before
    // it turns on grouping, and a '0' there forces a zero whole part. Example: #,##0.00 gives two
    // decimals, grouping and a leading zero.
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const QString intPart = point < 0 ? format : format.left(point);
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    const bool thousands = intPart.contains(QLatin1Char(','));
    const bool zeroDigit = intPart.contains(QLatin1Char('0'));

    const bool negative = v < 0;
    const double scale = std::pow(10.0, decimals);
    // Round half away from zero at the pattern's decimals.
    const double scaled = std::round(std::fabs(v) * scale);
    // With no decimals and no '0', zero prints as nothing: 0.4 with #,### gives an empty string.
    if (scaled == 0 && decimals == 0 && !zeroDigit) return {};
    const qint64 whole = qint64(scaled / scale);
    // Example: 1234.567 with two decimals scales to 123457, giving whole 1234 and fraction 57.
    const qint64 fraction = qint64(scaled - double(whole) * scale);

    QString digits = whole == 0 && !zeroDigit ? QString() : QString::number(whole);
    // A comma goes in every three digits from the right: 1234567 becomes 1,234,567.
    if (thousands)
        for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
            digits.insert(i, QLatin1Char(','));
    // The minus is dropped when the value rounds to zero, so -0.001 with 0.00 prints 0.00.
    QString out = negative && scaled != 0 ? QStringLiteral("-") + digits : digits;
    if (decimals > 0)
        out += QLatin1Char('.') + QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    return out;
}

} // namespace

QString formatValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull()) return {};
    const int type = value.typeId();
    if (type == QMetaType::QDate)
        return format.isEmpty() ? value.toDate().toString(QStringLiteral("MM/dd/yyyy"))
                                : formatDate(value.toDate(), format);
    if (format.isEmpty()) return value.toString();
    // Only numbers use a given format; other types, such as booleans and texts, ignore it.
    if (type == QMetaType::Double || type == QMetaType::LongLong || type == QMetaType::Int)
        return formatNumber(value.toDouble(), format);
    return value.toString();
}

QSizeF Form::pageInches() const {
    const QSizeF s = QPageSize(pageSize).size(QPageSize::Inch);
    return orientation == QPageLayout::Landscape ? s.transposed() : s;
}

QString resolveFace(const QString& family) {
    static QHash<QString, QString> cache;
    const auto it = cache.constFind(family);
    if (it != cache.constEnd()) return *it;
    QString face = family;
    const QStringList installed = QFontDatabase::families();
    // Only a family that is missing is swapped, and only these two, for the metric-compatible
    // Liberation faces; any other missing family is returned unchanged.
    if (!installed.contains(family, Qt::CaseInsensitive)) {
        if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
            face = QStringLiteral("Liberation Sans");
        else if (family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
            face = QStringLiteral("Liberation Serif");
    }
    // Stored for installed and missing families alike, in one static shared by every call in the
    // process.
    cache.insert(family, face);
    return face;
}

} // namespace report

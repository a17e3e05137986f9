// A report form described as data: regions, bands and elements measured in inches from the top
// left corner of the page. Forms are plain tables in the program's code; the paginator lays the
// rows of a staging table into pages and the painters draw them.
//
//   Form
//    +- regions: each a rectangle of the page holding bands that follow one another downwards
//    |    +- bands: page header, title, column header, detail (one per row), group footer,
//    |         summary (once after the last row), page footer
//    |         +- elements: text, data text, memo, lines, rectangles, squares, pictures
//    +- pageElements: elements placed on the page itself, outside every region
//
// Data texts are templates: "{Field}" is the field of the current row in its display format;
// "{#page}", "{#pages}" the page number and page count; "{#count}" the number of rows a group
// footer or summary band closes; "{#date}", "{#time}" when the report was run (short formats).
#pragma once

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QVariant>
#include <QVector>

#include <stdexcept>

namespace report {

// Every failure of the report engine, in words a clerk understands.
class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

enum class Kind { Text, DataText, Memo, HLine, VLine, Rectangle, Square, Picture };
enum class Justify { Left, Center, Right };

// Text style flags.
enum Style : int { Plain = 0, Bold = 1, Italic = 2, Underline = 4 };

struct Element {
    Kind kind = Kind::Text;
    QString content; // text, data text template, memo text, or the picture's field name
    double left = 0; // inches, relative to the band's top left corner
    double top = 0;
    double width = 0;  // text box width; line length for horizontal lines
    double height = 0; // memo, rectangle, square, picture box; line length for vertical lines
    double size = 0;   // points
    int style = Plain; // Style flags
    Justify justify = Justify::Left;
    int line = 0; // line or border width: 1 thin, 2 normal, 5 heavy
    QString shownWith; // when set: drawn only on a row whose field of this name is not empty
};

// Builders, one per kind, with the columns of a layout table in their order.
Element text(const QString& text, double left, double top, double width, double size, int style = Plain,
             Justify justify = Justify::Left);
Element data(const QString& field, double left, double top, double width, double size, int style = Plain,
             Justify justify = Justify::Left); // shows "{field}"
Element calc(const QString& templ, double left, double top, double width, double size, int style = Plain,
             Justify justify = Justify::Left); // shows a template
Element memo(const QString& text, double left, double top, double width, double height, double size,
             int style = Plain, Justify justify = Justify::Left);
Element hline(double left, double top, double width, int line);
Element vline(double left, double top, double height, int line);
Element rectangle(double left, double top, double width, double height, int line);
Element square(double left, double top, double width, double height);
Element picture(const QString& field, double left, double top, double width, double height);

enum class BandKind {
    PageHeader,   // top of the region on every page
    Title,        // once, on the first page, where it stands among the page's header bands
    ColumnHeader, // top of the region on every page, after the bands above it in the list
    Detail,       // once per row
    GroupFooter,  // after the last row of each run of rows with the same groupField value
    Summary,      // once, after the last row
    PageFooter,   // on every page (in a region without a detail band)
};

struct Band {
    BandKind kind = BandKind::Detail;
    double height = 0;
    QVector<Element> elements;
    QString groupField; // GroupFooter only
};

struct Region {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    QVector<Band> bands;
};

// How a field's value is shown.
//   date:   "mm/dd/yyyy" (m month, d day, y year; two or four y)
//   number: "#", "###,###,###.00": decimals after the point, thousands separators when the
//           pattern has a comma, an integer part of zero printed only when the pattern has a 0
//           before the point ("#" prints nothing for 0, "###.00" prints ".00")
// A field without a format prints as stored; an empty (null) field prints nothing.
QString formatValue(const QVariant& value, const QString& format);

struct Form {
    QString name;  // "ReportBOL"
    QString title; // document title of files written from it
    QPageSize::PageSizeId pageSize = QPageSize::Letter;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString face = QStringLiteral("Arial"); // font family of every text
    QVector<Region> regions;
    QVector<Element> pageElements;
    QHash<QString, QString> formats; // field name -> display format

    // Page size in inches, in the form's orientation.
    QSizeF pageInches() const;
};

// The face that stands for a family on this system: Arial and Times New Roman are drawn with
// their metric-compatible Liberation faces where they are not installed.
QString resolveFace(const QString& family);

} // namespace report

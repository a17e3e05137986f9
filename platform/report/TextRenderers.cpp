/*
 * Turns a laid-out Document into HTML, RTF or plain text. Each render walks the pages in order and
 * each page's items, placing an item at its origin plus its element's left and top offsets, all in
 * inches. HTML and RTF position every text, line, box and picture absolutely on a page-sized area,
 * while the plain-text renderer maps only texts and memos onto a character grid. Each write
 * renders the whole document into memory and hands the bytes to writeFileOrThrow, HTML and plain
 * text as UTF-8.
 */
#include "platform/report/Painter.h"
#include "platform/report/Renderers.h"

#include <QBuffer>
#include <QStringList>

#include <cmath>

namespace report {

namespace {

// Four decimals and the CSS unit, e.g. 1.5 becomes "1.5000in".
QString inches(double v) {
    return QString::number(v, 'f', 4) + QStringLiteral("in");
}

// The form's face first, then the face that stands for it here.
QString cssFont(const Document& doc, const Element& e) {
    // Bold italic 10 pt with a substitute face gives "italic bold 10pt 'form
    // face','substitute',sans-serif"; the substitute is left out when it equals the form's face.
    QString out;
    if (e.style & Italic) out += QStringLiteral("italic ");
    if (e.style & Bold) out += QStringLiteral("bold ");
    out += QString::number(e.size) + QStringLiteral("pt '") + doc.form().face + QLatin1Char('\'');
    if (doc.face() != doc.form().face) out += QStringLiteral(",'") + doc.face() + QLatin1Char('\'');
    return out + QStringLiteral(",sans-serif");
}

const char* cssAlign(Justify j) {
    return j == Justify::Center ? "center" : j == Justify::Right ? "right" : "left";
}

// Encodes the image as PNG into memory; HTML embeds it as base64 and RTF as hex.
QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// --- HTML ---

QString HtmlRenderer::render(const Document& doc) const {
    const QSizeF page = doc.pageInches();
    QString out;
    // Each page is a relatively positioned white box, so its absolutely placed children measure
    // from the page's top left, and overflow:hidden clips what spills past the edge; class t keeps
    // text on one line while class m wraps memos inside their width.
    out +=
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>") +
        doc.form().title.toHtmlEscaped() + QStringLiteral("</title>\n<style>\n") +
        QStringLiteral("body{background:#808080;margin:0}\n"
                       ".page{position:relative;overflow:hidden;background:#fff;margin:0.25in auto}\n"
                       ".page div,.page img{position:absolute;color:#000}\n"
                       ".t{white-space:pre;line-height:1.15}\n.m{white-space:pre-wrap;line-height:1.15}\n") +
        QStringLiteral("</style>\n</head>\n<body>\n");
    for (int p = 0; p < doc.pageCount(); ++p) {
        // The page box takes the document's page size, one box per page, each centred on a grey
        // background.
        out += QStringLiteral("<div class=\"page\" style=\"width:%1;height:%2\">\n")
                   .arg(inches(page.width()), inches(page.height()));
        for (const Item& item : doc.items(p)) {
            const Element& e = *item.element;
            const double x = item.origin.x() + e.left;
            const double y = item.origin.y() + e.top;
            const QString pos = QStringLiteral("left:%1;top:%2;").arg(inches(x), inches(y));
            // Built for every item, though only lines, rectangles and squares use it.
            const QString border = inches(lineWidthInches(e.line)) + QStringLiteral(" solid #000");
            switch (e.kind) {
            case Kind::Text:
            case Kind::DataText:
            case Kind::Memo:
                // Memos also get a fixed height, and underline is appended only when set; the text
                // is HTML-escaped so characters such as '<' show literally.
                out +=
                    QStringLiteral(
                        "<div class=\"%1\" style=\"%2width:%3;%4font:%5;text-align:%6%7\">%8</div>\n")
                        .arg(e.kind == Kind::Memo ? QStringLiteral("m") : QStringLiteral("t"), pos,
                             inches(e.width),
                             e.kind == Kind::Memo ? QStringLiteral("height:%1;").arg(inches(e.height))
                                                  : QString(),
                             cssFont(doc, e), QLatin1String(cssAlign(e.justify)),
                             e.style & Underline ? QStringLiteral(";text-decoration:underline") : QString(),
                             item.text.toHtmlEscaped());
                break;
            case Kind::HLine:
                out += QStringLiteral("<div style=\"%1width:%2;border-top:%3\"></div>\n")
                           .arg(pos, inches(e.width), border);
                break;
            case Kind::VLine:
                out += QStringLiteral("<div style=\"%1height:%2;border-left:%3\"></div>\n")
                           .arg(pos, inches(e.height), border);
                break;
            case Kind::Rectangle:
            case Kind::Square:
                // border-box keeps the border inside the element's width and height; only Square
                // gets a white fill, which hides what lies beneath it.
                out += QStringLiteral(
                           "<div style=\"%1width:%2;height:%3;border:%4;box-sizing:border-box%5\"></div>\n")
                           .arg(pos, inches(e.width), inches(e.height), border,
                                e.kind == Kind::Square ? QStringLiteral(";background:#fff") : QString());
                break;
            case Kind::Picture:
                // Only the width is set, so the browser derives the height from the image's aspect
                // ratio.
                out +=
                    QStringLiteral("<img style=\"%1width:%2\" alt=\"\" src=\"data:image/png;base64,%3\">\n")
                        .arg(pos, inches(e.width), QString::fromLatin1(pngOf(*item.image).toBase64()));
                break;
            }
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    return out;
}

void HtmlRenderer::write(const Document& doc, const QString& path) const {
    writeFileOrThrow(path, render(doc).toUtf8());
}

// --- RTF ---

namespace {

// 1440 twips make an inch, so 1.5 in gives 2160.
int twips(double in) {
    return int(std::lround(in * 1440));
}

QByteArray rtfText(const QString& s) {
    QByteArray out;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\par ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

// Writes one drawing object placed relative to the page. For lines the end point is (w, h), so a
// height of 0 gives a horizontal line and a width of 0 a vertical one; rectangles use the same
// size fields, so Rectangle and Square come out alike.
QByteArray rtfDrawing(const char* shape, double x, double y, double w, double h, int line) {
    const QByteArray lw = QByteArray::number(twips(lineWidthInches(line)));
    QByteArray out = "{\\*\\do\\dobxpage\\dobypage\\dodhgt0";
    out += shape;
    if (qstrcmp(shape, "\\dpline") == 0)
        out += "\\dpptx0\\dppty0\\dpptx" + QByteArray::number(twips(w)) + "\\dppty" +
               QByteArray::number(twips(h));
    out += "\\dpx" + QByteArray::number(twips(x)) + "\\dpy" + QByteArray::number(twips(y)) + "\\dpxsize" +
           QByteArray::number(twips(w)) + "\\dpysize" + QByteArray::number(twips(h)) + "\\dplinew" + lw +
           "\\dplinecor0\\dplinecog0\\dplinecob0\\dplinesolid\\dpfillpat0}\n";
    return out;
}

} // namespace

QByteArray RtfRenderer::render(const Document& doc) const {
    const QSizeF page = doc.pageInches();
    // One font, the form's face, as f0; paper sized to the page with zero margins, so frame
    // positions measure from the paper's edge, and landscape marked when the form is landscape.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss " + rtfText(doc.form().face) +
                     ";}}\n\\paperw" + QByteArray::number(twips(page.width())) + "\\paperh" +
                     QByteArray::number(twips(page.height())) + "\\margl0\\margr0\\margt0\\margb0" +
                     (doc.form().orientation == QPageLayout::Landscape ? "\\landscape" : "") + "\n";
    for (int p = 0; p < doc.pageCount(); ++p) {
        // A page break goes before every page but the first, so no empty page trails the document.
        if (p > 0) out += "\\pard\\plain\\page\n";
        for (const Item& item : doc.items(p)) {
            const Element& e = *item.element;
            const double x = item.origin.x() + e.left;
            const double y = item.origin.y() + e.top;
            // Each text or picture sits in its own frame, placed relative to the page and as wide
            // as its element.
            const QByteArray frame = "{\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(x)) +
                                     "\\posy" + QByteArray::number(twips(y)) + "\\absw" +
                                     QByteArray::number(twips(e.width));
            switch (e.kind) {
            case Kind::Text:
            case Kind::DataText:
            case Kind::Memo: {
                const char* align = e.justify == Justify::Center  ? "\\qc"
                                    : e.justify == Justify::Right ? "\\qr"
                                                                  : "\\ql";
                // \fs takes half-points, so 10 pt is written as 20.
                out += frame + align + "\\f0\\fs" + QByteArray::number(std::lround(e.size * 2)) +
                       (e.style & Bold ? "\\b" : "") + (e.style & Italic ? "\\i" : "") +
                       (e.style & Underline ? "\\ul" : "") + ' ' + rtfText(item.text) + "\\par}\n";
                break;
            }
            case Kind::HLine:
                out += rtfDrawing("\\dpline", x, y, e.width, 0, e.line);
                break;
            case Kind::VLine:
                out += rtfDrawing("\\dpline", x, y, 0, e.height, e.line);
                break;
            case Kind::Rectangle:
            case Kind::Square:
                out += rtfDrawing("\\dprect", x, y, e.width, e.height, e.line);
                break;
            case Kind::Picture: {
                const QImage& img = *item.image;
                // The picture height keeps the image's aspect ratio: 2 in wide for a 400 × 200
                // image gives 1 in, written as 1440 twips.
                const double h = e.width * img.height() / img.width();
                out += frame + " {\\pict\\pngblip\\picw" + QByteArray::number(img.width()) + "\\pich" +
                       QByteArray::number(img.height()) + "\\picwgoal" + QByteArray::number(twips(e.width)) +
                       "\\pichgoal" + QByteArray::number(twips(h)) + '\n' + pngOf(img).toHex() + "}\\par}\n";
                break;
            }
            }
        }
    }
    return out + "}\n";
}

void RtfRenderer::write(const Document& doc, const QString& path) const {
    writeFileOrThrow(path, render(doc));
}

// --- plain text ---

namespace {

// Words of a memo wrapped to lines of at most `columns` characters; paragraphs kept.
QStringList wrap(const QString& text, int columns) {
    // Greedy: a word moves to a new line when the current one plus a space and the word would
    // exceed columns, so "aa bb cc" at 5 gives "aa bb" and "cc". A word longer than columns stands
    // alone unbroken, runs of spaces collapse and an empty paragraph yields an empty line.
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > columns) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << line;
    }
    return lines;
}

} // namespace

QString TextRenderer::render(const Document& doc) const {
    const QSizeF page = doc.pageInches();
    // Rows per page are the page height times linesPerInch, rounded; put adds more when text lands
    // further down.
    const int rows = int(std::lround(page.height() * linesPerInch));
    QString out;
    for (int p = 0; p < doc.pageCount(); ++p) {
        QVector<QString> grid(rows);
        // Writes a run of text; a run that would cover characters already written moves right,
        // one blank after them, and small print running past the last line lengthens the page,
        // so that nothing is lost where print smaller than the grid shares its lines.
        const auto put = [&](int row, int column, const QString& text) {
            // Worked case: line "ab" and "xyz" at column 1. The scan finds 'b' at 1, moves the run
            // to column 3 and rescans the new span, finding only the line's end, so the line
            // becomes "ab xyz". Negative rows are dropped and negative columns start at 0.
            if (row < 0 || text.isEmpty()) return;
            if (row >= grid.size()) grid.resize(row + 1);
            QString& line = grid[row];
            column = std::max(column, 0);
            for (qsizetype i = std::min<qsizetype>(line.size(), column + text.size()) - 1; i >= column; --i)
                if (line.at(i) != QLatin1Char(' ')) {
                    column = int(i) + 2;
                    i = std::min<qsizetype>(line.size(), column + text.size());
                }
            if (line.size() < column + text.size()) line.resize(column + text.size(), QLatin1Char(' '));
            line.replace(column, text.size(), text);
        };
        // Memos last: fixed texts keep their columns.
        QVector<Item> items = doc.items(p);
        std::stable_partition(items.begin(), items.end(),
                              [](const Item& i) { return i.element->kind != Kind::Memo; });
        for (const Item& item : items) {
            const Element& e = *item.element;
            // Lines, boxes and pictures have no place in plain text and are skipped.
            if (e.kind != Kind::Text && e.kind != Kind::DataText && e.kind != Kind::Memo) continue;
            // Positions and the box width become whole characters and rows by rounding.
            const int column = int(std::lround((item.origin.x() + e.left) * charsPerInch));
            const int row = int(std::lround((item.origin.y() + e.top) * linesPerInch));
            const int box = int(std::lround(e.width * charsPerInch));
            const QStringList lines =
                e.kind == Kind::Memo ? wrap(item.text, std::max(box, 1)) : QStringList{item.text};
            for (int i = 0; i < lines.size(); ++i) {
                const QString& line = lines.at(i);
                // Justification shifts a line inside its box: box 10 with "abc" shifts 3 when
                // centred and 7 when right-aligned; a line that fills or overflows the box is not
                // shifted.
                const int room = box - int(line.size());
                const int shift = room <= 0 || e.justify == Justify::Left ? 0
                                  : e.justify == Justify::Center          ? room / 2
                                                                          : room;
                put(row + i, column + shift, line);
            }
        }
        for (const QString& line : grid) {
            qsizetype end = line.size();
            // Trailing blanks left by resizing or justification are cut from every line.
            while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
                --end;
            out += QStringView(line).left(end);
            out += QLatin1Char('\n');
        }
        // A form feed ends every page, the last included.
        out += QLatin1Char('\f');
    }
    return out;
}

void TextRenderer::write(const Document& doc, const QString& path) const {
    writeFileOrThrow(path, render(doc).toUtf8());
}

} // namespace report

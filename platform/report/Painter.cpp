/*
 * Paints one page of a document's laid-out items onto any paint device, and renders a page into an
 * image. paintPage works in a fixed 1200-dots-per-inch layout space and scales the painter down to
 * the device's logical resolution, while fonts are sized up by the inverse factor so text is
 * measured in layout dots. A per-page FontCache keeps fonts and their metrics by size and style,
 * and pens are rebuilt only when the line width changes. renderPage makes a white image whose
 * stated resolution is the requested dpi and paints the page into it.
 */
#include "platform/report/Painter.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>

namespace report {

double lineWidthInches(int line) {
    return line * 0.5 / 72.0;
}

namespace {

// Every page is laid out at the resolution of the PDF files, whatever the device: text measured
// at a screen's few dots per inch wraps and runs differently, so the preview and the printer
// would not show what the PDF shows. The painter scales the layout down to the device.
constexpr double kLayoutDpi = 1200.0;

// `scale`: the layout's dots per device dot, so that the device's own point-to-dot conversion
// gives the font its size in layout dots.
QFont fontFor(const QString& face, const Element& e, double scale) {
    QFont f(face);
    // Example: a 10 pt element on a 300 dpi image gets scale 4, so a 40 pt font, 166.7 device dots
    // by the device's own conversion, which the painter's 0.25 scale brings back to 41.7 dots, 10
    // pt at 300 dpi.
    f.setPointSizeF(e.size * scale);
    f.setBold(e.style & Bold);
    f.setItalic(e.style & Italic);
    f.setUnderline(e.style & Underline);
    return f;
}

Qt::Alignment alignmentOf(Justify j) {
    switch (j) {
    case Justify::Center:
        return Qt::AlignHCenter;
    case Justify::Right:
        return Qt::AlignRight;
    case Justify::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Fonts and their metrics for one page, by size and style.
class FontCache {
public:
    FontCache(QString face, QPaintDevice* device, double scale)
        : m_face(std::move(face)), m_device(device), m_scale(scale) {}
    struct Entry {
        QFont font;
        QFontMetricsF metrics;
    };
    const Entry& get(const Element& e) {
        // Hundredths of a point times 16, plus the style flags (at most 7, so below 16): 10 pt
        // bold is 1000 × 16 + 1 = 16001; sizes that round to the same hundredth share an entry.
        const qint64 key = qint64(std::lround(e.size * 100)) * 16 + e.style;
        auto it = m_entries.find(key);
        if (it == m_entries.end()) {
            QFont f = fontFor(m_face, e, m_scale);
            // Entries are held by shared_ptr so the reference get() returns stays valid when a
            // later insert grows the hash.
            it = m_entries.insert(key, std::make_shared<Entry>(Entry{f, QFontMetricsF(f, m_device)}));
        }
        return **it;
    }

private:
    QString m_face;
    QPaintDevice* m_device;
    double m_scale;
    QHash<qint64, std::shared_ptr<Entry>> m_entries;
};

} // namespace

void paintPage(QPainter& painter, const Document& doc, int index) {
    QPaintDevice* device = painter.device();
    const double dx = kLayoutDpi;
    const double dy = kLayoutDpi;
    // The font scale is the inverse of the painter scale below, so text comes out at its point
    // size on every device.
    FontCache fonts(doc.face(), device, kLayoutDpi / device->logicalDpiY());

    painter.save();
    // Device dots per layout dot, e.g. 0.25 for a 300 dpi image; from here on every coordinate is
    // in layout dots.
    painter.scale(device->logicalDpiX() / kLayoutDpi, device->logicalDpiY() / kLayoutDpi);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    QPen pen(Qt::black);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    // Starts at -1 so the first line drawn with a width of 0 or more sets the pen.
    int penLine = -1;
    const auto usePen = [&](int line) {
        if (line == penLine) return;
        penLine = line;
        pen.setWidthF(lineWidthInches(line) * dx);
        painter.setPen(pen);
    };

    for (const Item& item : doc.items(index)) {
        const Element& e = *item.element;
        const double x = (item.origin.x() + e.left) * dx;
        const double y = (item.origin.y() + e.top) * dy;
        switch (e.kind) {
        case Kind::Text:
        case Kind::DataText: {
            const FontCache::Entry& f = fonts.get(e);
            painter.setFont(f.font);
            double left = x;
            if (e.justify != Justify::Left) {
                // Room left in the box: a 2 inch box (2400 dots) holding 1000 dots of text leaves
                // 1400, so centered text starts 700 dots in and right-justified text 1400.
                const double room = e.width * dx - f.metrics.horizontalAdvance(item.text);
                left += e.justify == Justify::Center ? room / 2 : room;
            }
            // The element's top is the top of the text, so the baseline sits one ascent below it.
            painter.drawText(QPointF(left, y + f.metrics.ascent()), item.text);
            break;
        }
        case Kind::Memo: {
            painter.setFont(fonts.get(e).font);
            const QRectF box(x, y, e.width * dx, e.height * dy);
            // TextDontClip lets wrapped lines that run past the box's height still print.
            painter.drawText(box,
                             int(alignmentOf(e.justify)) | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                             item.text);
            break;
        }
        case Kind::HLine:
            usePen(e.line);
            painter.drawLine(QPointF(x, y), QPointF(x + e.width * dx, y));
            break;
        case Kind::VLine:
            usePen(e.line);
            painter.drawLine(QPointF(x, y), QPointF(x, y + e.height * dy));
            break;
        case Kind::Rectangle:
        case Kind::Square:
            usePen(e.line);
            // A square is filled white, covering what earlier items drew beneath it; the brush is
            // reset afterwards so later rectangles stay hollow.
            painter.setBrush(e.kind == Kind::Square ? QBrush(Qt::white) : QBrush(Qt::NoBrush));
            painter.drawRect(QRectF(x, y, e.width * dx, e.height * dy));
            painter.setBrush(Qt::NoBrush);
            break;
        case Kind::Picture: {
            // Scaled to the box's width, proportions kept.
            const QImage& img = *item.image;
            const double w = e.width * dx;
            // Height follows the image's aspect ratio: a 600 × 300 image in a 2 inch box is 2400
            // by 1200 dots.
            const double h = w * img.height() / img.width() * dy / dx;
            painter.drawImage(QRectF(x, y, w, h), img);
            break;
        }
        }
    }
    painter.restore();
}

QImage renderPage(const Document& doc, int index, double dpi) {
    const QSizeF inches = doc.pageInches();
    QImage image(int(std::lround(inches.width() * dpi)), int(std::lround(inches.height() * dpi)),
                 QImage::Format_RGB32);
    // Dots per meter set the image's logical dpi, which paintPage scales by: 96 dpi gives 3780.
    const int dotsPerMeter = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPage(painter, doc, index);
    painter.end();
    return image;
}

} // namespace report

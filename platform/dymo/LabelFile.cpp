/*
 * Reads a DYMO label's XML into a LabelFile and paints it onto a QPainter. parse walks the root
 * element's children: the orientation, the first sized rectangle among the draw commands as the
 * outline, and each ObjectInfo, whose first non-Bounds child becomes a LabelObject that readObject
 * fills in. Twips become inches on reading. paint turns inches into device pixels with the
 * device's dpi, draws POSTNET bars through zint for an address's ZIP digits, and shrinks each text
 * until it fits. read only checks the size before handing the bytes to parse.
 */
#include "platform/dymo/LabelFile.h"

#include "platform/report/Form.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zint.h>

#include <memory>

namespace dymo {

namespace {

// Every twips attribute is divided by this: Width="1581" becomes about 1.098 inches.
constexpr double kTwipsPerInch = 1440.0;
constexpr double kPostnetHeight = 0.125;   // inches: a full bar
constexpr double kPostnetGap = 0.04;       // inches between the bars and the address
// The width of the bars is their count times this pitch: a 5-digit ZIP makes 32 POSTNET bars,
// about 1.45 inches.
constexpr double kPostnetPitch = 1.0 / 22; // inches from one bar to the next
constexpr double kSmallestText = 4;        // points: texts shrink no further

// Element names match in any case, so "name" and "Name" are both taken.
bool named(const QXmlStreamReader& r, const char* name) {
    return r.name().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// A missing or non-numeric attribute reads as 0, which parse later refuses for the outline.
double twipsAttr(const QXmlStreamReader& r, const char* name) {
    return r.attributes().value(QLatin1String(name)).toDouble() / kTwipsPerInch;
}

// Only "True", in any case, counts; a missing attribute is false.
bool trueAttr(const QXmlStreamReader& r, const char* name) {
    return r.attributes().value(QLatin1String(name)).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

// Reads the object element the reader stands on, up to its end.
void readObject(QXmlStreamReader& r, LabelObject& o) {
    // Depth counts open elements from the object element itself (1); the loop ends when that
    // element's end tag brings it to 0. readElementText consumes the end tag, so every branch that
    // calls it takes back its own increment.
    int depth = 1;
    bool fontRead = false;
    while (depth > 0 && !r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) {
            --depth;
            continue;
        }
        if (!r.isStartElement()) continue;
        ++depth;
        // Name and Text are taken only as direct children (depth 2), so a nested element of the
        // same name does not replace them.
        if (depth == 2 && named(r, "Name")) {
            o.name = r.readElementText().trimmed();
            --depth;
        } else if (depth == 2 && named(r, "Text")) {
            o.text = r.readElementText();
            --depth;
        } else if (named(r, "String")) {
            o.text += r.readElementText();
            --depth;
        } else if (named(r, "HorizontalAlignment")) {
            const QString a = r.readElementText().trimmed();
            o.align = a.compare(QLatin1String("Center"), Qt::CaseInsensitive) == 0  ? Qt::AlignHCenter
                      : a.compare(QLatin1String("Right"), Qt::CaseInsensitive) == 0 ? Qt::AlignRight
                                                                                    : Qt::AlignLeft;
            --depth;
        } else if (named(r, "BarcodePosition")) {
            const QString p = r.readElementText().trimmed();
            o.barcode = p.startsWith(QLatin1String("Above"), Qt::CaseInsensitive)   ? BarcodePlace::Top
                        : p.startsWith(QLatin1String("Below"), Qt::CaseInsensitive) ? BarcodePlace::Bottom
                                                                                    : BarcodePlace::None;
            --depth;
        } else if (named(r, "Font") && !fontRead) {
            fontRead = true;
            const QString family = r.attributes().value(QLatin1String("Family")).toString().trimmed();
            if (!family.isEmpty()) o.family = family;
            const double size = r.attributes().value(QLatin1String("Size")).toDouble();
            // A size outside 0 to 500 points keeps the default of 10.
            if (size > 0 && size < 500) o.pointSize = size;
            o.bold = trueAttr(r, "Bold");
            o.italic = trueAttr(r, "Italic");
        }
    }
}

// Draws nothing when zint cannot encode the digits. Otherwise it scales zint's vector rectangles
// so that together they fill the height of area, starting at its left edge.
void drawPostnet(QPainter& p, const QString& digits, const QRectF& area) {
    // The deleter frees the symbol on every return path below.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) return;
    symbol->symbology = BARCODE_POSTNET;
    const QByteArray data = digits.toLatin1();
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                        int(data.size())) >= ZINT_ERROR ||
        ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector)
        return;
    double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
    int bars = 0;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        minX = qMin(minX, double(r->x));
        maxX = qMax(maxX, double(r->x + r->width));
        minY = qMin(minY, double(r->y));
        maxY = qMax(maxY, double(r->y + r->height));
        ++bars;
    }
    // At least two bars and a positive extent are required, since the scale factors below divide
    // by that extent.
    if (bars < 2 || maxX <= minX || maxY <= minY) return;
    const double dpiX = p.device()->logicalDpiX();
    // Example: 32 bars at 96 dpi need 32 / 22 * 96, about 139.6 pixels. A 4.56-inch box is about
    // 437.8 pixels wide, so 139.6 is used; a narrower box squeezes the bars instead.
    const double sx = qMin(bars * kPostnetPitch * dpiX, area.width()) / (maxX - minX);
    // The tallest bar gets the full area height; short bars keep their ratio to it.
    const double sy = area.height() / (maxY - minY);
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
        p.fillRect(QRectF(area.left() + (r->x - minX) * sx, area.top() + (r->y - minY) * sy, r->width * sx,
                          r->height * sy),
                   Qt::black);
}

} // namespace

// Address objects show text as well, so paint draws their text besides any bars.
bool LabelObject::showsText() const {
    return kind == QLatin1String("TextObject") || isAddress();
}

std::optional<LabelFile> LabelFile::read(const QString& fileName) {
    QFile file(fileName);
    // The size is checked first. Reading one byte past the limit lets parse refuse a file that
    // grew after the check.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes) return std::nullopt;
    return parse(file.read(kMaxFileBytes + 1));
}

std::optional<LabelFile> LabelFile::parse(const QByteArray& xml) {
    if (xml.size() > kMaxFileBytes) return std::nullopt;
    QXmlStreamReader r(xml);
    // Only a DieCutLabel or ContinuousLabel root is accepted; any other first element refuses the
    // file.
    if (!r.readNextStartElement() || !(named(r, "DieCutLabel") || named(r, "ContinuousLabel")))
        return std::nullopt;
    LabelFile label;
    bool landscape = false;
    QSizeF outline;
    // Each branch must consume its element to the end (readElementText, skipCurrentElement or the
    // inner loops), so that the next call stays among the root's children.
    while (r.readNextStartElement()) {
        if (named(r, "PaperOrientation")) {
            landscape =
                r.readElementText().trimmed().compare(QLatin1String("Landscape"), Qt::CaseInsensitive) == 0;
        } else if (named(r, "DrawCommands")) {
            while (r.readNextStartElement()) {
                // QSizeF::isEmpty stays true while either side is 0 or less, so a zero-sized
                // rectangle does not fix the outline and a later rectangle can.
                if (outline.isEmpty() && (named(r, "RoundRectangle") || named(r, "Rectangle")))
                    outline = QSizeF(twipsAttr(r, "Width"), twipsAttr(r, "Height"));
                r.skipCurrentElement();
            }
        } else if (named(r, "ObjectInfo")) {
            // This is checked before adding, so an ObjectInfo beyond kMaxObjects refuses the whole
            // file rather than being dropped.
            if (label.objects.size() >= kMaxObjects) return std::nullopt;
            LabelObject o;
            bool haveObject = false;
            // Bounds may come before or after the object element; the sample in the header has it
            // after.
            while (r.readNextStartElement()) {
                if (named(r, "Bounds")) {
                    o.bounds = QRectF(twipsAttr(r, "X"), twipsAttr(r, "Y"), twipsAttr(r, "Width"),
                                      twipsAttr(r, "Height"));
                    r.skipCurrentElement();
                } else if (!haveObject) {
                    haveObject = true;
                    o.kind = r.name().toString();
                    readObject(r, o);
                } else {
                    r.skipCurrentElement();
                }
            }
            // An ObjectInfo holding only Bounds adds no object.
            if (haveObject) label.objects << o;
        } else {
            r.skipCurrentElement();
        }
    }
    // hasError covers malformed or truncated XML. A label with no sized rectangle, or with a side
    // over 100 inches, is refused.
    if (r.hasError() || !(outline.width() > 0 && outline.height() > 0) || outline.width() > 100 ||
        outline.height() > 100)
        return std::nullopt;
    // Example: an outline of 1581 x 5040 twips is 1.098 x 3.5 inches; in landscape it becomes 3.5
    // x 1.098. A landscape outline that is already wider than tall is kept as given.
    label.size = landscape && outline.width() < outline.height() ? outline.transposed() : outline;
    return label;
}

// Returns the first object whose name matches exactly, case included. The pointer points into
// objects, so it lasts only while that vector is unchanged.
LabelObject* LabelFile::find(const QString& name) {
    for (LabelObject& o : objects)
        if (o.name == name) return &o;
    return nullptr;
}

QVector<int> LabelFile::addressObjects() const {
    QVector<int> out;
    for (int i = 0; i < objects.size(); ++i)
        if (objects.at(i).isAddress()) out << i;
    return out;
}

QString zipDigits(const QString& address) {
    // The word boundaries stop digits inside longer numbers from matching: "123456" gives nothing.
    // Only the last match is kept, so "10001 Main St, Town 90210" gives "90210", and "12345-6789"
    // gives "123456789".
    static const QRegularExpression zip(QStringLiteral("\\b(\\d{5})(?:-(\\d{4}))?\\b"));
    QString digits;
    for (auto it = zip.globalMatch(address); it.hasNext();) {
        const auto m = it.next();
        digits = m.captured(1) + m.captured(2);
    }
    return digits;
}

void LabelFile::paint(QPainter& p) const {
    const double dpiX = p.device()->logicalDpiX();
    const double dpiY = p.device()->logicalDpiY();
    p.save();
    p.setPen(Qt::black);
    for (const LabelObject& o : objects) {
        if (!o.showsText()) continue;
        // Example: X="331" twips is about 0.23 inch, which is about 22 pixels at 96 dpi.
        const QRectF box(o.bounds.x() * dpiX, o.bounds.y() * dpiY, o.bounds.width() * dpiX,
                         o.bounds.height() * dpiY);
        QRectF textBox = box;
        const QString zip = o.isAddress() ? zipDigits(o.text) : QString();
        if (o.barcode != BarcodePlace::None && !zip.isEmpty()) {
            const double bars = kPostnetHeight * dpiY;
            // At 96 dpi the bars are 12 pixels tall and the text box loses 15.84 pixels on the
            // bars' side.
            const double taken = (kPostnetHeight + kPostnetGap) * dpiY;
            const bool top = o.barcode == BarcodePlace::Top;
            drawPostnet(p, zip, QRectF(box.left(), top ? box.top() : box.bottom() - bars, box.width(), bars));
            textBox = top ? box.adjusted(0, taken, 0, 0) : box.adjusted(0, 0, 0, -taken);
        }
        // Checked after the bars, but an empty text has no ZIP digits, so nothing at all is drawn
        // for it.
        if (o.text.isEmpty()) continue;
        QFont font(report::resolveFace(o.family));
        font.setBold(o.bold);
        font.setItalic(o.italic);
        const int flags = int(o.align) | Qt::AlignVCenter;
        double size = o.pointSize;
        // Example: 12 pt becomes 11.04, 10.16, 9.34 and so on, multiplying by 0.92 each time until
        // the text fits within half a pixel. Once the size reaches 4 points the text is drawn at 4
        // points whether it fits or not.
        for (;;) {
            font.setPointSizeF(size);
            const QRectF need = QFontMetricsF(font, p.device()).boundingRect(textBox, flags, o.text);
            if ((need.width() <= textBox.width() + 0.5 && need.height() <= textBox.height() + 0.5) ||
                size <= kSmallestText)
                break;
            size = qMax(kSmallestText, size * 0.92);
        }
        p.setFont(font);
        p.drawText(textBox, flags, o.text);
    }
    // This restores the pen and font that the loop changed.
    p.restore();
}

} // namespace dymo

// A DYMO label file: XML naming the label's paper (its outline among the draw commands, in
// twips, and its orientation) and its objects, each with a name, a text, a font and bounds.
//
//   <DieCutLabel Version="8.0" Units="twips">
//     <PaperOrientation>Landscape</PaperOrientation>
//     <DrawCommands><RoundRectangle X="0" Y="0" Width="1581" Height="5040"/></DrawCommands>
//     <ObjectInfo>
//       <AddressObject>
//         <Name>ShipTo</Name>
//         <HorizontalAlignment>Left</HorizontalAlignment>
//         <StyledText><Element><String>text</String>
//           <Attributes><Font Family="Arial" Size="12" Bold="True" Italic="False"/></Attributes>
//         </Element></StyledText>
//       </AddressObject>
//       <Bounds X="331" Y="150" Width="4560" Height="1260"/>
//     </ObjectInfo>
//   </DieCutLabel>
//
// A landscape label's outline is given upright; it is drawn turned, long side across. Plain
// <Text> and a <Font> directly in the object are read as well. A file that is not such XML,
// larger than kMaxFileBytes or with more than kMaxObjects objects is refused.
#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

#include <optional>

class QPainter;

namespace dymo {

enum class BarcodePlace { None, Top, Bottom };

struct LabelObject {
    QString kind; // element name: "TextObject", "AddressObject", "BarcodeObject", ...
    QString name;
    QString text;
    QRectF bounds; // inches from the label's top left corner
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    Qt::Alignment align = Qt::AlignLeft;
    BarcodePlace barcode = BarcodePlace::None; // address objects: where POSTNET goes
    bool isAddress() const { return kind == QLatin1String("AddressObject"); }
    bool showsText() const;
};

struct LabelFile {
    static constexpr qint64 kMaxFileBytes = 1 << 20;
    static constexpr int kMaxObjects = 200;

    QSizeF size; // inches, as drawn
    QVector<LabelObject> objects;

    static std::optional<LabelFile> read(const QString& fileName);
    static std::optional<LabelFile> parse(const QByteArray& xml);

    LabelObject* find(const QString& name);
    // The address objects' index among the objects, in order.
    QVector<int> addressObjects() const;

    // Draws the label with a painter whose device is the label: texts shrink until they fit
    // their bounds, POSTNET bars of the ZIP code in an address's text above or below it.
    void paint(QPainter& painter) const;
};

// The digits of the last ZIP code (12345 or 12345-6789) in an address text; empty when none.
QString zipDigits(const QString& address);

} // namespace dymo

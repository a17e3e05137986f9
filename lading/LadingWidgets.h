// Small pieces the tabs of the main window share: the tab colours, headings, buttons that
// show the tab colour, and a radio group read and set by item index.
#pragma once

#include "platform/ui/ShapeButton.h"

#include <QColor>
#include <QGroupBox>
#include <QRect>
#include <QStringList>

class QButtonGroup;
class QLabel;
class QPushButton;
class QWidget;

namespace lading {

namespace colour {
inline const QColor kGreen{0x00, 0x80, 0x00};
inline const QColor kRed{0xFF, 0x00, 0x00};
inline const QColor kBlue{0x00, 0x00, 0xFF};
inline const QColor kFuchsia{0xFF, 0x00, 0xFF};
inline const QColor kNavy{0x00, 0x00, 0x80};
inline const QColor kTeal{0x00, 0x80, 0x80};
inline const QColor kPurple{0x80, 0x00, 0x80};
inline const QColor kMaroon{0x80, 0x00, 0x00};
inline const QColor kSilver{0xC0, 0xC0, 0xC0};
inline const QColor kMoneyGreen{0xC0, 0xDC, 0xC0};
} // namespace colour

// A heading label in the tab colour, at the tab's top left (tab buttons start right of it, at 430).
QLabel* makeHeading(QWidget* parent, const QString& objectName, const QString& text, const QColor& colour);

// A button with its name, caption and hint.
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption,
                        const QString& hint = QString());

// A shape button in the tab colour (silver while disabled).
ui::ShapeButton* makeShape(QWidget* parent, const QString& objectName, ui::ShapeButton::Shape shape,
                           const QColor& colour, const QString& hint, const QRect& geometry);

// A check-mark Post button, the default button of its panel, with nothing to save yet.
ui::ShapeButton* makePost(QWidget* panel, const QString& objectName, const QColor& colour, const QRect& geometry);

// A group of radio buttons whose choice is the item index (-1: none chosen).
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    RadioGroup(QWidget* parent, const QString& objectName, const QString& caption, const QStringList& items,
               int columns = 1);

    int itemIndex() const;
    void setItemIndex(int index); // an index outside the items chooses none
    QStringList items() const { return m_items; }

signals:
    void clicked(int index); // by the user

private:
    QStringList m_items;
    QButtonGroup* m_group = nullptr;
};

} // namespace lading

// Small pieces the tabs of the main window share: the window's font, the tab colours, the page
// layout with its heading row, buttons that show the tab colour, entry fields sized to their width
// in characters, labelled form rows, and the hourglass cursor.
#pragma once

#include "platform/ui/ShapeButton.h"

#include <QColor>
#include <QFont>
#include <QGridLayout>
#include <QList>
#include <QRect>
#include <QString>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class QPushButton;
class QWidget;
namespace db {
class Table;
}
namespace ui {
class DbEdit;
}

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

// The font of the main window and of its pages; the sizes of the tabs are measured in it.
QFont windowFont();

// Where the controls of a tab start below its heading row.
inline constexpr int kTabTop = 40;
// What a page leaves free at its right and bottom edges.
inline constexpr int kPageRight = 16;
inline constexpr int kPageBottom = 28;

// A heading label in the tab colour, at the tab's top left (tab buttons start right of it, at 430).
QLabel* makeHeading(QWidget* parent, const QString& objectName, const QString& text, const QColor& colour);

// The layout of a page: its heading row (the heading at the top left, the tab's buttons from x=430
// on, each keeping its size), then whatever the tab adds from kTabTop down to the page's free edges.
QVBoxLayout* pageLayout(QWidget* page, QLabel* heading, const QList<QWidget*>& buttons = {});

// A button with its name, caption and hint.
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption,
                        const QString& hint = QString());

// A shape button in the tab colour (silver while disabled).
ui::ShapeButton* makeShape(QWidget* parent, const QString& objectName, ui::ShapeButton::Shape shape,
                           const QColor& colour, const QString& hint, const QRect& geometry);

// A check-mark Post button, the default button of its panel, with nothing to save yet.
ui::ShapeButton* makePost(QWidget* panel, const QString& objectName, const QColor& colour,
                          const QRect& geometry);

// Pixels an entry field needs to show `chars` characters of its font.
int fieldWidth(const QWidget* widget, int chars);

// A data-aware entry field "EF" + field bound to the table's field, wide enough for `shown`
// characters (0: the field's width `chars`), taking at most `chars` characters.
ui::DbEdit* makeEdit(QWidget* parent, db::Table& table, const QString& field, int chars, int shown = 0);

// A caption label for a row of a form.
QLabel* makeLabel(QWidget* parent, const QString& text);

// The rows of a form: a caption (or a button) in front, the row's fields after it, left to right.
class FormRows : public QGridLayout {
    Q_OBJECT
public:
    // owner: the widget the captions are made in (the layout is installed by the caller).
    explicit FormRows(QWidget* owner);

    QHBoxLayout* addRow(const QString& caption);
    QHBoxLayout* addRow(QWidget* lead);
    // A widget spanning the whole width (headings, groups).
    void addWide(QWidget* widget);
    // Once the rows are complete: keeps the fields of each row together at the left.
    void finish();

private:
    QWidget* m_owner;
    QList<QHBoxLayout*> m_rows;
};

// Hands every entry field inside `container` its typed text (as when the focus leaves it). False
// when one refused its text (its message has been shown and the focus put on it).
bool commitEdits(QWidget* container);

// The hourglass for as long as it lives; the normal cursor again afterwards, on every path.
class Hourglass {
public:
    Hourglass();
    ~Hourglass();
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

} // namespace lading

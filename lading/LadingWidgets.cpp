/*
 * Builds the widgets and layouts the tabs share. Each factory makes its widget under the given
 * parent, names it and sizes it. pageLayout then freezes those sizes as it places the heading and
 * buttons in the page's top row. FormRows remembers each row's field box so that finish can push
 * every row's fields to the left once all rows exist. commitEdits and Hourglass serve the tabs'
 * save and loading paths.
 */
#include "lading/LadingWidgets.h"

#include "platform/db/Db.h"
#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace lading {

QFont windowFont() {
    return QFont(QStringLiteral("Courier New"), 9);
}

QLabel* makeHeading(QWidget* parent, const QString& objectName, const QString& text, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(14);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    // pageLayout reads this rectangle back to place the page's margins and its first row.
    label->setGeometry(8, 6, 420, 28);
    return label;
}

QVBoxLayout* pageLayout(QWidget* page, QLabel* heading, const QList<QWidget*>& buttons) {
    auto* layout = new QVBoxLayout(page);
    const QRect top = heading->geometry();
    // The margins start at the heading's own top-left corner, so the heading stays where
    // makeHeading put it.
    layout->setContentsMargins(top.left(), top.top(), kPageRight, kPageBottom);
    // The spacing makes the tab's controls begin at kTabTop. Example: the heading's top is 6 and
    // its height 28, so bottom() is 33 and the spacing is 40-33-1=6; the next item then starts at
    // 6+28+6=40.
    layout->setSpacing(kTabTop - top.bottom() - 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // With its width fixed at 420 from x=8 and the tools' left margin of 2, the first button lands
    // at x=430.
    heading->setFixedSize(top.size());
    row->addWidget(heading, 0, Qt::AlignTop);
    // The buttons stand a little lower than the heading, 4 pixels apart.
    auto* tools = new QHBoxLayout;
    tools->setContentsMargins(2, 2, 0, 0);
    tools->setSpacing(4);
    for (QWidget* button : buttons) {
        // Each button keeps the size it already has, for example the size makeButton gave it with
        // adjustSize.
        button->setFixedSize(button->size());
        tools->addWidget(button, 0, Qt::AlignTop);
    }
    row->addLayout(tools);
    // The trailing stretch keeps the heading and buttons packed at the left as the page widens.
    row->addStretch(1);
    layout->addLayout(row);
    return layout;
}

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption,
                        const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    if (!hint.isEmpty()) button->setToolTip(hint);
    // Sizing the button to its caption here gives pageLayout a size to freeze.
    button->adjustSize();
    return button;
}

ui::ShapeButton* makeShape(QWidget* parent, const QString& objectName, ui::ShapeButton::Shape shape,
                           const QColor& colour, const QString& hint, const QRect& geometry) {
    auto* button = new ui::ShapeButton(objectName, shape, parent);
    button->setColor(colour);
    button->setHint(hint);
    button->setGeometry(geometry);
    return button;
}

ui::ShapeButton* makePost(QWidget* panel, const QString& objectName, const QColor& colour,
                          const QRect& geometry) {
    ui::ShapeButton* post = makeShape(panel, objectName, ui::ShapeButton::Check, colour,
                                      QStringLiteral("Press this to save your changes"), geometry);
    // As the panel's default button, it is pressed by Enter within the panel. It starts with
    // nothing pending.
    post->makeDefaultIn(panel);
    post->setPending(false);
    return post;
}

int fieldWidth(const QWidget* widget, int chars) {
    // Upper-case letters are the widest characters a field shows; frame and margins come on top.
    return widget->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('W'))) + 12;
}

ui::DbEdit* makeEdit(QWidget* parent, db::Table& table, const QString& field, int chars, int shown) {
    auto* edit = new ui::DbEdit(QStringLiteral("EF") + field, parent);
    edit->setWidth(chars);
    edit->setDataField(&table, field);
    // setWidth limits what can be typed, while the on-screen width follows shown. Example: chars
    // 30 with shown 20 accepts 30 characters in a field 20 W's wide.
    edit->setFixedWidth(fieldWidth(edit, shown > 0 ? shown : chars));
    return edit;
}

QLabel* makeLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

FormRows::FormRows(QWidget* owner) : m_owner(owner) {
    setHorizontalSpacing(8);
    setVerticalSpacing(4);
    // Only the field column stretches, so the captions keep their natural width.
    setColumnStretch(1, 1);
}

QHBoxLayout* FormRows::addRow(const QString& caption) {
    return addRow(makeLabel(m_owner, caption));
}

QHBoxLayout* FormRows::addRow(QWidget* lead) {
    // Each row goes below the ones already in the grid.
    const int row = rowCount();
    addWidget(lead, row, 0);
    auto* box = new QHBoxLayout;
    box->setSpacing(6);
    addLayout(box, row, 1);
    // Kept so that finish can add a stretch to every row's box.
    m_rows << box;
    return box;
}

void FormRows::addWide(QWidget* widget) {
    // Spans one row across both columns, caption and fields.
    addWidget(widget, rowCount(), 0, 1, 2);
}

void FormRows::finish() {
    // Rows added after finish get no stretch, so it must run once, after the last row.
    for (QHBoxLayout* box : std::as_const(m_rows))
        box->addStretch(1);
}

bool commitEdits(QWidget* container) {
    // Stops at the first edit that refuses. Edits after it in findChildren order are not
    // committed.
    for (ui::DbEdit* edit : container->findChildren<ui::DbEdit*>()) {
        if (!edit->commit()) {
            edit->setFocus();
            return false;
        }
    }
    return true;
}

// Qt stacks override cursors, so nested Hourglasses each push one and pop one, and an inner one
// ending leaves the outer wait cursor showing.
Hourglass::Hourglass() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

Hourglass::~Hourglass() {
    QApplication::restoreOverrideCursor();
}

} // namespace lading

#include "lading/LadingWidgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace lading {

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
    label->setGeometry(8, 6, 420, 28);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& caption, const QString& hint) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    if (!hint.isEmpty())
        button->setToolTip(hint);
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

ui::ShapeButton* makePost(QWidget* panel, const QString& objectName, const QColor& colour, const QRect& geometry) {
    ui::ShapeButton* post = makeShape(panel, objectName, ui::ShapeButton::Check, colour,
                                      QStringLiteral("Press this to save your changes"), geometry);
    post->makeDefaultIn(panel);
    post->setPending(false);
    return post;
}

RadioGroup::RadioGroup(QWidget* parent, const QString& objectName, const QString& caption, const QStringList& items,
                       int columns)
    : QGroupBox(caption, parent), m_items(items), m_group(new QButtonGroup(this)) {
    setObjectName(objectName);
    auto* layout = new QGridLayout(this);
    const int perColumn = columns > 1 ? (static_cast<int>(items.size()) + columns - 1) / columns
                                      : static_cast<int>(items.size());
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], this);
        m_group->addButton(radio, i);
        layout->addWidget(radio, perColumn > 0 ? i % perColumn : 0, perColumn > 0 ? i / perColumn : 0);
    }
    connect(m_group, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
    adjustSize();
}

int RadioGroup::itemIndex() const { return m_group->checkedId(); }

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* button = m_group->button(index)) {
        button->setChecked(true);
        return;
    }
    // No choice: a button group that is exclusive keeps one checked, so lift that for a moment.
    m_group->setExclusive(false);
    for (QAbstractButton* b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

} // namespace lading

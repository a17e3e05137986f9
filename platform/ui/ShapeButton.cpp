/*
 * Paints a tool button itself: a rounded face in the set colour (silver while disabled) carrying
 * either a shape or the button's text in a contrasting mark colour. Enabling or disabling the
 * button, which setPending does, repaints it through changeEvent, and makeDefaultIn ties Return
 * and Enter inside a panel to a click.
 */
#include "platform/ui/ShapeButton.h"

#include "platform/ui/DataControls.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

namespace ui {

ShapeButton::ShapeButton(const QString& name, Shape shape, QWidget* parent)
    : QToolButton(parent), m_shape(shape) {
    setObjectName(name);
    setAutoRaise(false);
    // Tab focus only: a mouse click leaves the focus where it was, for example in the field being
    // edited.
    setFocusPolicy(Qt::TabFocus);
}

void ShapeButton::setShape(Shape shape) {
    m_shape = shape;
    update();
}

void ShapeButton::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ShapeButton::setHint(const QString& hint) {
    setToolTip(hint);
    setStatusTip(hint);
}

void ShapeButton::makeDefaultIn(QWidget* panel) {
    // One shortcut for the main Return key and one for keypad Enter; WidgetWithChildrenShortcut
    // lets either fire only while the focus is inside panel.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)}) {
        auto* shortcut = new QShortcut(key, panel);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this] {
            // A hidden or disabled button (no pending changes) swallows the key, and a field whose
            // commit fails stops the click too.
            if (!isEnabled() || !isVisible()) return;
            // The field being edited hands its text over first, as when the focus leaves it.
            if (auto* edit = qobject_cast<DbEdit*>(QApplication::focusWidget()); edit && !edit->commit())
                return;
            click();
        });
    }
}

QSize ShapeButton::sizeHint() const {
    // Text buttons grow with their text but never shrink below 25 by 25; shape buttons are always
    // 25 by 25.
    if (m_shape == None) return QToolButton::sizeHint().expandedTo(QSize(25, 25));
    return {25, 25};
}

void ShapeButton::changeEvent(QEvent* event) {
    // The face colour depends on isEnabled, so each change of it needs a repaint.
    if (event->type() == QEvent::EnabledChange) update();
    QToolButton::changeEvent(event);
}

void ShapeButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor face = faceColor();
    // Inset by half a pixel so the antialiased 1-pixel border falls on pixel centres; pressed,
    // both border and face darken.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(face.darker(isDown() ? 180 : 140), 1));
    p.setBrush(isDown() ? face.darker(115) : face);
    p.drawRoundedRect(r, 3, 3);

    // The mark contrasts with the face: white on dark colours, black on light ones.
    const QColor mark = !isEnabled()             ? QColor(0x80, 0x80, 0x80)
                        : face.lightness() < 140 ? Qt::white
                                                 : Qt::black;
    if (m_shape == None) {
        p.setPen(mark);
        p.drawText(rect(), Qt::AlignCenter, text());
        return;
    }
    // The geometry comes from the smaller side: on a 25 by 25 button s is 15, h is 7.5 and the
    // thickness t is max(2, 3) = 3.
    const qreal s = std::min(width(), height()) * 0.6;
    const QPointF c = QRectF(rect()).center();
    const qreal h = s / 2, t = std::max<qreal>(2.0, s / 5);
    QPainterPath path;
    switch (m_shape) {
    case Plus:
        path.addRect(QRectF(c.x() - h, c.y() - t / 2, s, t));
        path.addRect(QRectF(c.x() - t / 2, c.y() - h, t, s));
        // Winding fill keeps the square where the two bars overlap filled; odd-even filling would
        // cut it out as a hole.
        path.setFillRule(Qt::WindingFill);
        break;
    case Bar:
        path.addRect(QRectF(c.x() - h, c.y() - t / 2, s, t));
        break;
    // Check and cross are stroked with width t and return here; the other shapes are filled after
    // the switch.
    case Check:
        path.moveTo(c.x() - h, c.y());
        path.lineTo(c.x() - h / 3, c.y() + h * 2 / 3);
        path.lineTo(c.x() + h, c.y() - h * 2 / 3);
        p.strokePath(path, QPen(mark, t, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        return;
    case Triangle:
        path.moveTo(c.x() - h * 2 / 3, c.y() - h);
        path.lineTo(c.x() + h, c.y());
        path.lineTo(c.x() - h * 2 / 3, c.y() + h);
        path.closeSubpath();
        break;
    case Cross: {
        QPainterPath cross;
        cross.moveTo(c.x() - h, c.y() - h);
        cross.lineTo(c.x() + h, c.y() + h);
        cross.moveTo(c.x() + h, c.y() - h);
        cross.lineTo(c.x() - h, c.y() + h);
        p.strokePath(cross, QPen(mark, t, Qt::SolidLine, Qt::RoundCap));
        return;
    }
    case ArrowUp:
    case ArrowDown: {
        // With dir -1 (up) the tip sits h above the centre, the head spans the full width on the
        // centre line, and the shaft of width t runs h the other way.
        const qreal dir = m_shape == ArrowUp ? -1 : 1;
        path.moveTo(c.x(), c.y() + dir * h);
        path.lineTo(c.x() + h, c.y());
        path.lineTo(c.x() + t / 2, c.y());
        path.lineTo(c.x() + t / 2, c.y() - dir * h);
        path.lineTo(c.x() - t / 2, c.y() - dir * h);
        path.lineTo(c.x() - t / 2, c.y());
        path.lineTo(c.x() - h, c.y());
        path.closeSubpath();
        break;
    }
    case None:
        break;
    }
    p.fillPath(path, mark);
}

} // namespace ui

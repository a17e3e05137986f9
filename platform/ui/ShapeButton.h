// Tool button drawn as a shape on a coloured face: plus adds, bar deletes, check mark saves,
// triangle opens, cross closes, arrows move up or down. Shape None shows the button's text.
//
// The Post button rule: a check-mark button that is enabled and in the tab's colour while there
// are unsaved changes, silver and disabled otherwise:
//
//   auto* post = new ui::ShapeButton(QStringLiteral("BtnCarriersPost"), ui::ShapeButton::Check, panel);
//   post->setColor(fuchsia);
//   post->setHint(QStringLiteral("Press this to save your changes"));
//   post->makeDefaultIn(panel);  // Return in the panel presses it
//   post->setPending(true);      // Field changed
//   post->setPending(false);     // Post, Row changed
#pragma once

#include <QColor>
#include <QToolButton>

namespace ui {

class ShapeButton : public QToolButton {
    Q_OBJECT
public:
    enum Shape { None, Plus, Bar, Check, Triangle, Cross, ArrowUp, ArrowDown };

    static QColor silver() { return QColor(0xC0, 0xC0, 0xC0); }

    explicit ShapeButton(const QString& name = QString(), Shape shape = None, QWidget* parent = nullptr);

    void setShape(Shape shape);
    Shape shape() const { return m_shape; }
    // The tab's colour: the face of the button (silver while disabled).
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // The colour the face is painted in now.
    QColor faceColor() const { return isEnabled() ? m_color : silver(); }
    // Tooltip and status tip.
    void setHint(const QString& hint);
    QString hint() const { return toolTip(); }

    // Unsaved changes: enabled in the tab's colour; none: disabled and silver.
    void setPending(bool pending) { setEnabled(pending); }
    bool isPending() const { return isEnabled(); }

    // Return or Enter pressed anywhere inside `panel` presses this button while it is enabled
    // (after the entry field being edited has checked and handed over its text).
    void makeDefaultIn(QWidget* panel);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Shape m_shape;
    QColor m_color = QColor(Qt::gray);
};

} // namespace ui

/*
 * Paints each horizontal header section from the model's background, foreground and display data
 * for that section, in one of two text layouts.
 */
#include "platform/ui/TitleHeader.h"

#include <QPainter>

namespace ui {

TitleHeader::TitleHeader(QWidget* parent, Layout layout) : QHeaderView(Qt::Horizontal, parent), m_layout(layout) {}

void TitleHeader::paintSection(QPainter* p, const QRect& rect, int section) const {
    if (!rect.isValid() || !model()) return;
    const QColor bg = model()->headerData(section, orientation(), Qt::BackgroundRole).value<QColor>();
    const QColor fg = model()->headerData(section, orientation(), Qt::ForegroundRole).value<QColor>();
    const QString title = model()->headerData(section, orientation(), Qt::DisplayRole).toString();
    // save and restore keep this section's pen and font from leaking into the next section's
    // painting.
    p->save();
    p->fillRect(rect, bg);
    // The right and bottom edges, drawn in a darker shade of the background, form the rules
    // between titles.
    p->setPen(bg.darker(150));
    p->drawLine(rect.topRight(), rect.bottomRight());
    p->drawLine(rect.bottomLeft(), rect.bottomRight());
    p->setPen(fg);
    p->setFont(font());
    if (m_layout == Layout::CenterWrapped) {
        p->drawText(rect.adjusted(3, 0, -3, 0), Qt::AlignCenter | Qt::TextWordWrap, title);
    } else {
        // 4-pixel side margins; the title is cut with an ellipsis to fit the width that remains.
        const QRect text = rect.adjusted(4, 0, -4, 0);
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(title, Qt::ElideRight, text.width()));
    }
    p->restore();
}

} // namespace ui

// A grid's title row painted in the colours its model gives for each title (Qt styles would
// tint them otherwise): background, text, and a darker rule between titles.
#pragma once

#include <QHeaderView>

namespace ui {

class TitleHeader : public QHeaderView {
public:
    enum class Layout {
        LeftElided,    // one line, left-aligned, cut with "..." when too long
        CenterWrapped, // centred, wrapped onto as many lines as the row is high
    };

    explicit TitleHeader(QWidget* parent, Layout layout = Layout::LeftElided);

protected:
    void paintSection(QPainter* p, const QRect& rect, int section) const override;

private:
    Layout m_layout;
};

} // namespace ui

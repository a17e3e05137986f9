/*
 * Draws the raised update panel at a fixed place, with its own fill colour and proportional font,
 * showing a wait message until showTexts replaces the texts. Two labels act as links through a
 * local label subclass that runs a callback on a left-button release inside the label. One emits
 * upgradeWanted for the owner to act on, and the other hides the panel. The panel starts hidden,
 * and showing it is up to the owner.
 */
#include "lading/UpdatePanel.h"

#include <QLabel>
#include <QMouseEvent>

namespace {

// A label that reacts to a click, drawn as a link: blue, underlined, with the hand cursor.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString& name, const QString& text, const QString& hint, QWidget* parent, std::function<void()> onClick)
        : QLabel(text, parent), m_onClick(std::move(onClick)) {
        setObjectName(name);
        setToolTip(hint);
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
    }

protected:
    // Fires only when the left button is released while still over the label, so dragging off it
    // after pressing cancels the click.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

// Every panel label goes through here and gets plain text, a fixed position and a text colour,
// black unless one is given.
QLabel* label(QLabel* l, const QString& name, int left, int top, const QColor& colour = Qt::black) {
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText); // texts from the server are shown as they are
    l->move(left, top);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

} // namespace

UpdatePanel::UpdatePanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("PnlSneakPeek"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(3);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(240, 202, 166));
    setPalette(p);
    setGeometry(0, 24, 361, 169);
    // A proportional face of its own, not the window's fixed-width one: the texts are laid out for it.
    QFont face(QStringLiteral("Liberation Sans"));
    face.setStyleHint(QFont::SansSerif);
    // A pixel size rather than a point size keeps the text the same number of pixels on any screen
    // resolution, matching the fixed 361x169 panel.
    face.setPixelSize(11);
    setFont(face);

    LblPeekHdr = label(new QLabel(QStringLiteral("One moment please."), this), QStringLiteral("LblPeekHdr"), 16, 16, Qt::blue);
    QFont large = LblPeekHdr->font();
    large.setPixelSize(19);
    LblPeekHdr->setFont(large);
    LblPeekShort = label(new QLabel(QStringLiteral("Checking website for updates ...."), this),
                         QStringLiteral("LblPeekShort"), 16, 48);
    QFont bold = LblPeekShort->font();
    bold.setBold(true);
    LblPeekShort->setFont(bold);
    // The long text wraps inside a fixed 329x49 box instead of sizing to its text, which is why it
    // is left out of the adjustSize calls.
    LblPeekLong = label(new QLabel(this), QStringLiteral("LblPeekLong"), 16, 80);
    LblPeekLong->setWordWrap(true);
    LblPeekLong->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    LblPeekLong->resize(329, 49);
    LblPeekURL = label(new LinkLabel(QStringLiteral("LblPeekURL"),
                                     QStringLiteral("Click here to go to website. (This program will be closed.)"),
                                     QStringLiteral("This will close the program and go to the webiste."), this,
                                     [this] { emit upgradeWanted(); }),
                       QStringLiteral("LblPeekURL"), 16, 136, Qt::blue);
    LblPeekPnlClose = label(new LinkLabel(QStringLiteral("LblPeekPnlClose"), QStringLiteral("X Close Window"),
                                          QStringLiteral("Click on this to close this window"), this,
                                          [this] { LblPeekPnlCloseClick(); }),
                            QStringLiteral("LblPeekPnlClose"), 264, 8, Qt::blue);
    for (QLabel* l : {LblPeekHdr, LblPeekShort, LblPeekURL, LblPeekPnlClose})
        l->adjustSize();
    hide();
}

void UpdatePanel::showTexts(const update::PanelTexts& texts) {
    LblPeekHdr->setText(texts.header);
    LblPeekShort->setText(texts.shortText);
    LblPeekLong->setText(texts.longText);
    // Only the header and short text are resized; the long label keeps its box, and the two link
    // labels keep the sizes their unchanged texts got in the constructor.
    for (QLabel* l : {LblPeekHdr, LblPeekShort})
        l->adjustSize();
    // The link and the close label follow the one flag together, so a panel without news has no
    // close link.
    LblPeekURL->setVisible(texts.linkShown);
    LblPeekPnlClose->setVisible(texts.linkShown);
}

void UpdatePanel::LblPeekPnlCloseClick() { hide(); }

#include "lading/AboutBox.h"

#include "common/Routines.h"
#include "lading/LadingWidgets.h"
#include "platform/db/Db.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QStyle>

namespace {

// Shown word-wrapped and centred in LblCopyright.
const QString kNotice = QStringLiteral(
    "Copyright \u00a9 Brindlecot, Inc. All rights reserved. Waybrook is a trademark of Brindlecot, Inc. "
    "This program is protected by copyright law and international treaties.");

QFrame* rule(QWidget* parent, const QString& name, int top) {
    auto* bevel = new QFrame(parent);
    bevel->setObjectName(name);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(16, top, 368, 4);
    return bevel;
}

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

} // namespace

TFormAbout::TFormAbout(db::Table& control, const QString& programDir, QWidget* parent)
    : QDialog(parent), m_programDir(programDir) {
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("About Waybrook (tm)"));
    setModal(true);
    // Closing only hides the dialog; whoever created it decides when it is deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(400, 307);

    ImgIcon = label(this, QStringLiteral("ImgIcon"), QString(), QRect(16, 16, 32, 32));
    // Falls back to the style's computer icon when the application has no window icon, so the
    // corner is never blank.
    ImgIcon->setPixmap(QApplication::windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32)
                           : QApplication::windowIcon().pixmap(32, 32));
    fcLabel1 = label(this, QStringLiteral("fcLabel1"), QStringLiteral("Waybrook Lite"), QRect(64, 12, 320, 40));
    QFont titleFont = fcLabel1->font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    fcLabel1->setFont(titleFont);
    // An offset of 2,2 with no blur draws a hard-edged copy of the title in the money-green colour
    // behind it.
    auto* shadow = new QGraphicsDropShadowEffect(fcLabel1);
    shadow->setColor(lading::colour::kMoneyGreen);
    shadow->setOffset(2, 2);
    shadow->setBlurRadius(0);
    fcLabel1->setGraphicsEffect(shadow);

    LblVerHdr = label(this, QStringLiteral("LblVerHdr"), QString(), QRect(16, 72, 80, 20));
    LblVersion = label(this, QStringLiteral("LblVersion"), QString(), QRect(100, 72, 200, 20));
    Bevel1 = rule(this, QStringLiteral("Bevel1"), 100);
    LblWebHdr = label(this, QStringLiteral("LblWebHdr"), QString(), QRect(16, 112, 80, 20));
    LblURL = label(this, QStringLiteral("LblURL"), QString(), QRect(100, 112, 284, 20));
    LblURL->setCursor(Qt::PointingHandCursor);
    LblURL->setTextFormat(Qt::RichText);
    LblURL->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // With Qt's own opening turned off, linkActivated goes to LblURLClick, which hands the address
    // to LaunchProgram.
    LblURL->setOpenExternalLinks(false);
    connect(LblURL, &QLabel::linkActivated, this, [this] { LblURLClick(); });
    Bevel2 = rule(this, QStringLiteral("Bevel2"), 144);
    LblCopyright = label(this, QStringLiteral("LblCopyright"), QString(), QRect(16, 160, 368, 130));
    LblCopyright->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    LblCopyright->setWordWrap(true);

    FormCreate(control);
}

void TFormAbout::FormCreate(db::Table& control) {
    const bool hasRow = control.isOpen() && control.recordCount() > 0;
    // The version is the sum of MajorVer and MinorVer shown with two decimals; for example, 3 and
    // 0.1 give "3.10". It stays empty when the cursor is closed or has no row.
    LblVersion->setText(hasRow ? QString::number(control.asFloat(QStringLiteral("MajorVer")) +
                                                     control.asFloat(QStringLiteral("MinorVer")),
                                                 'f', 2)
                               : QString());
    LblVerHdr->setText(QStringLiteral("Version"));
    LblWebHdr->setText(QStringLiteral("Web"));
    // The escaped address is both the link target and its visible text.
    LblURL->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(kProductUrl.toHtmlEscaped()));
    LblCopyright->setText(kNotice);
}

void TFormAbout::LblURLClick() { LaunchProgram(kProductUrl, QString(), kShowMaximized, m_programDir); }

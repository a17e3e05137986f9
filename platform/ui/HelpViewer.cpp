/*
 * Implements the help window: a text browser that loads topic pages from Qt resources, a Back
 * button driven by a history list, and a Contents button. showTopic, Contents and link clicks go
 * through navigate, which records the page in m_history and then calls load. back pops the history
 * and calls load directly, so no new entry is added. load reads the resource or builds a fallback
 * page, then refreshes the window title and the Back button's state.
 */
#include "platform/ui/HelpViewer.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace ui {
namespace {

// Topic 0 maps to the contents page; any other number, e.g. 40, maps to ":/help/40.html".
QString pagePath(int topic) {
    return topic == HelpViewer::kContents ? QStringLiteral(":/help/contents.html")
                                          : QStringLiteral(":/help/%1.html").arg(topic);
}

// The page a link leads to: "topic:40", "40.html", "contents.html", "qrc:/help/40.html".
// Returns false for links that lead to no page of the help (web addresses, anchors, ...).
bool linkedTopic(const QUrl& url, int* topic) {
    QString name;
    if (url.scheme() == QLatin1String("topic")) {
        name = url.path();
    } else if (url.scheme().isEmpty() || url.scheme() == QLatin1String("qrc")) {
        // Only the last path segment counts, so "qrc:/help/40.html" and "40.html" both give
        // "40.html", then "40" after chopping the five-character extension.
        name = url.path().section(QLatin1Char('/'), -1);
        if (!name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) return false;
        name.chop(5);
        if (name.compare(QLatin1String("contents"), Qt::CaseInsensitive) == 0) {
            *topic = HelpViewer::kContents;
            return true;
        }
    } else {
        return false;
    }
    bool ok = false;
    // trimmed() tolerates spaces around the number; a name such as "intro" fails to parse and the
    // link is ignored.
    const int n = name.trimmed().toInt(&ok);
    if (!ok) return false;
    *topic = n;
    return true;
}

} // namespace

HelpViewer::HelpViewer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("HelpViewer"));
    resize(680, 600);

    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("BtnHelpBack"));
    m_back->setText(tr("Back"));
    m_back->setToolTip(tr("Back to the page shown before"));
    m_back->setShortcut(QKeySequence::Back);
    m_back->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_contents = new QToolButton(this);
    m_contents->setObjectName(QStringLiteral("BtnHelpContents"));
    m_contents->setText(tr("Contents"));
    m_contents->setToolTip(tr("The list of help topics"));
    m_contents->setToolButtonStyle(Qt::ToolButtonTextOnly);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    // The browser follows no link itself; anchorClicked reaches BrowserAnchorClicked, so every
    // page change passes through the history.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_contents);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser, 1);

    connect(m_back, &QToolButton::clicked, this, &HelpViewer::back);
    connect(m_contents, &QToolButton::clicked, this, &HelpViewer::showContents);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpViewer::BrowserAnchorClicked);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);

    m_back->setEnabled(false);
}

bool HelpViewer::topicExists(int topic) {
    return QFile::exists(pagePath(topic));
}

void HelpViewer::showTopic(int topic) {
    navigate(topic);
    present();
}

void HelpViewer::showContents() {
    navigate(kContents);
}

void HelpViewer::back() {
    if (!canGoBack()) return;
    // canGoBack ensured at least two entries, so one remains after dropping the current page; load
    // rather than navigate avoids pushing the revisited page again.
    m_history.removeLast();
    load(m_history.last());
}

QString HelpViewer::currentText() const {
    return m_browser->toPlainText();
}

void HelpViewer::navigate(int topic) {
    // A repeat of the last entry is not recorded, e.g. clicking Contents twice stores it once, so
    // Back never lands on the same page.
    if (m_history.isEmpty() || m_history.last() != topic) m_history.append(topic);
    load(topic);
}

void HelpViewer::load(int topic) {
    QFile file(pagePath(topic));
    if (file.open(QIODevice::ReadOnly)) {
        m_browser->setHtml(QString::fromUtf8(file.readAll()));
        m_title = m_browser->documentTitle();
    } else {
        // A missing page still gets a title and a link to the contents page, so the user can move
        // on from inside the window.
        m_title = tr("Help topic %1 is not available.").arg(topic);
        m_browser->setHtml(QStringLiteral("<html><head><title>%1</title></head><body><h2>%1</h2>"
                                          "<p><a href=\"contents.html\">%2</a></p></body></html>")
                               .arg(m_title.toHtmlEscaped(), tr("Contents").toHtmlEscaped()));
    }
    const QString product = QGuiApplication::applicationDisplayName();
    setWindowTitle(product.isEmpty() ? tr("Help") : tr("%1 Help").arg(product));
    m_back->setEnabled(canGoBack());
}

void HelpViewer::present() {
    // A modal window blocks every other window: shown modal as well, the viewer stays usable.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != this) {
        const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
        if (windowModality() != wanted) {
            // The viewer's modality is only changed when it is not itself the modal window; a
            // visible window is hidden first because a new modality takes effect only when it is
            // shown again below.
            hide();
            setWindowModality(wanted);
        }
    }
    show();
    raise();
    activateWindow();
}

void HelpViewer::BrowserAnchorClicked(const QUrl& url) {
    // A bare fragment such as "#usage" scrolls within the current page and leaves the history
    // alone.
    if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment()) {
        m_browser->scrollToAnchor(url.fragment());
        return;
    }
    int topic = 0;
    if (linkedTopic(url, &topic)) navigate(topic);
}

} // namespace ui

// The help window: shows the help topics compiled into the program as resources
// (":/help/<number>.html", the contents page ":/help/contents.html").
//
// Links between topics are written "topic:<number>", "contents.html" or "<number>.html".
// A topic that does not exist shows the page "Help topic N is not available." instead.
#pragma once

#include <QStringList>
#include <QWidget>

class QTextBrowser;
class QToolButton;
class QUrl;

namespace ui {

class HelpViewer : public QWidget {
    Q_OBJECT
public:
    // Page name of the contents page (the other pages are named by their topic number).
    static constexpr int kContents = 0;

    explicit HelpViewer(QWidget* parent = nullptr);

    // Shows the topic and brings the window to the front. When a modal window is active the
    // viewer is shown modal as well, so that it can be read and closed while that window waits.
    void showTopic(int topic);
    void showContents();
    void back();
    bool canGoBack() const { return m_history.size() > 1; }

    // The page shown: its topic number (kContents for the contents page), its title and its text.
    int currentTopic() const { return m_history.isEmpty() ? -1 : m_history.last(); }
    QString currentTitle() const { return m_title; }
    QString currentText() const;

    // Whether the help holds a page for this topic number.
    static bool topicExists(int topic);

private:
    void navigate(int topic); // loads a page and records it in the history
    void load(int topic);
    void present();
    void BrowserAnchorClicked(const QUrl& url);

    QToolButton* m_back = nullptr;
    QToolButton* m_contents = nullptr;
    QTextBrowser* m_browser = nullptr;
    QList<int> m_history; // pages shown, the current one last
    QString m_title;
};

} // namespace ui

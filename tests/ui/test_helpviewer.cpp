// The help viewer over the compiled-in topics: every topic the program asks for exists, links
// lead to pages that exist, unknown topics get a clear page, and one viewer serves all requests.
#include "help/HelpResources.h"
#include "platform/ui/HelpViewer.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class HelpViewerTest : public ::testing::Test {
protected:
    // Registers the compiled-in help pages once for the whole suite, before any viewer in it shows
    // a page.
    static void SetUpTestSuite() { wb::initHelpResources(); }

    // Emits anchorClicked on the browser child named HelpBrowser, as if the user had followed the
    // link, so no link has to be on screen.
    void click(const QString& href) {
        auto* browser = viewer.findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
        ASSERT_NE(browser, nullptr);
        emit browser->anchorClicked(QUrl(href));
    }

    // A fresh viewer for each test, never shown.
    ui::HelpViewer viewer;
};

// Topics the program and the library open by number, with the title each shows.
TEST_F(HelpViewerTest, EveryTopicOfTheProgramShowsItsTitle) {
    const QList<QPair<int, QString>> topics = {
        {40, "Getting Started"},
        {20, "Data Recovery"},
        {110, "Revision History"},
        {100, "Bill of Lading"},
        {60, "Company Information"},
        {65, "Origins"},
        {70, "Carriers"},
        {80, "Consignees / Destinations"},
        {90, "Equipment"},
        {50, "Default Values"},
        {120, "Reports"},
        {130, "E-mail Default Values"},
        {140, "Labels"},
        {150, "Backup / Restore"},
    };
    for (const auto& [topic, title] : topics) {
        SCOPED_TRACE(topic);
        EXPECT_TRUE(ui::HelpViewer::topicExists(topic));
        viewer.showTopic(topic);
        EXPECT_EQ(viewer.currentTopic(), topic);
        EXPECT_EQ(viewer.currentTitle(), title);
        // On failure, the first 80 characters of the page show what it starts with instead.
        EXPECT_TRUE(viewer.currentText().startsWith(title)) << viewer.currentText().left(80).toStdString();
        EXPECT_FALSE(
            viewer.currentText().contains(QStringLiteral("Help topic %1 is not available.").arg(topic)));
    }
}

TEST_F(HelpViewerTest, UnknownTopicShowsTheNotAvailablePage) {
    // Numbers without a page, a negative one included.
    for (int topic : {7, 999, -1}) {
        SCOPED_TRACE(topic);
        EXPECT_FALSE(ui::HelpViewer::topicExists(topic));
        viewer.showTopic(topic);
        const QString expected = QStringLiteral("Help topic %1 is not available.").arg(topic);
        EXPECT_EQ(viewer.currentTitle(), expected);
        EXPECT_TRUE(viewer.currentText().contains(expected));
    }
    // The page still leads somewhere.
    click(QStringLiteral("contents.html"));
    EXPECT_EQ(viewer.currentTopic(), ui::HelpViewer::kContents);
    EXPECT_EQ(viewer.currentTitle(), QStringLiteral("Contents"));
}

// Every link of every page leads to a page of the help.
TEST_F(HelpViewerTest, EveryLinkLeadsToAnExistingPage) {
    // Captures the target of every double-quoted href attribute in the page source.
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int pages = 0;
    int links = 0;
    // Walks the files directly under the :/help resource folder; QDirIterator does not descend
    // into subfolders by default.
    for (QDirIterator it(QStringLiteral(":/help")); it.hasNext();) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        ++pages;
        const QString html = QString::fromUtf8(f.readAll());
        for (auto m = href.globalMatch(html); m.hasNext();) {
            const QString link = m.next().captured(1);
            ++links;
            SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(path, link).toStdString());
            // 9999 has no page, so each link is followed from the not-available page, and the
            // topic and title checks show whether it reached a real page.
            viewer.showTopic(9999);
            click(link);
            EXPECT_NE(viewer.currentTopic(), 9999);
            EXPECT_FALSE(viewer.currentTitle().startsWith(QStringLiteral("Help topic")));
        }
    }
    // 15 is the number of help files, and more than 20 links shows the pattern found links at all.
    EXPECT_EQ(pages, 15);
    EXPECT_GT(links, 20);
}

TEST_F(HelpViewerTest, LinksBackAndContents) {
    auto* back = viewer.findChild<QToolButton*>(QStringLiteral("BtnHelpBack"));
    auto* contents = viewer.findChild<QToolButton*>(QStringLiteral("BtnHelpContents"));
    ASSERT_NE(back, nullptr);
    ASSERT_NE(contents, nullptr);

    viewer.showTopic(40);
    EXPECT_FALSE(back->isEnabled());
    // Links are followed both in the topic: form and in the number.html file form.
    click(QStringLiteral("topic:60"));
    EXPECT_EQ(viewer.currentTopic(), 60);
    click(QStringLiteral("65.html"));
    EXPECT_EQ(viewer.currentTopic(), 65);
    click(QStringLiteral("http://example.com/")); // not a page of the help: nothing happens
    EXPECT_EQ(viewer.currentTopic(), 65);

    // Back walks the topics followed so far, 60 and then 40, after which it is disabled again.
    ASSERT_TRUE(back->isEnabled());
    back->click();
    EXPECT_EQ(viewer.currentTopic(), 60);
    back->click();
    EXPECT_EQ(viewer.currentTopic(), 40);
    EXPECT_EQ(viewer.currentTitle(), QStringLiteral("Getting Started"));
    EXPECT_FALSE(back->isEnabled());

    contents->click();
    EXPECT_EQ(viewer.currentTopic(), ui::HelpViewer::kContents);
    EXPECT_TRUE(viewer.currentText().contains(QStringLiteral("Backup / Restore")));
}

// The service keeps one viewer; under a modal window the viewer is modal too, so it can be used.
TEST(QtDialogsHelp, OneViewerServesEveryRequestAndIsUsableUnderAModalWindow) {
    wb::initHelpResources();
    ui::QtDialogs dialogs;
    // The first request, made with no modal window open, creates the viewer and shows it
    // non-modal.
    dialogs.showHelp(40);
    ui::HelpViewer* viewer = dialogs.helpViewer();
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowModality(), Qt::NonModal);

    QDialog modal;
    modal.setModal(true);
    modal.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &modal);
    // A request while a modal dialog is active reuses the same viewer and makes it application
    // modal, so it takes over as the active modal widget and stays usable.
    dialogs.showHelp(130);
    EXPECT_EQ(dialogs.helpViewer(), viewer);
    EXPECT_EQ(viewer->currentTopic(), 130);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(QApplication::activeModalWidget(), viewer);

    viewer->close();
    modal.close();
    // Once both windows are closed, the next request gets the same viewer back, non-modal again.
    dialogs.showHelp(20);
    EXPECT_EQ(dialogs.helpViewer(), viewer);
    EXPECT_EQ(viewer->windowModality(), Qt::NonModal);
}

} // namespace

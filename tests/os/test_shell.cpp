/*
 * Checks that text typed by a user is turned into a URL by os::urlFromText and that os::openUrl
 * passes it on only for web, mail and existing non-executable local files or folders. The
 * fixture's RecordedUrls collects in opened each URL that reaches the opener, and its result field
 * sets the opener's answer. This lets a test tell refused input, where nothing is recorded, apart
 * from a failing opener, where one URL is recorded and false comes back.
 */
#include "platform/os/Shell.h"

#include "QtPrinters.h"
#include "RecordedUrls.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ShellTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    RecordedUrls urls;
    QList<QUrl>& opened = urls.opened;

    // The file is written first and only then given perms, so a test can create a file marked
    // executable that the link check must refuse.
    QString makeFile(const QString& name, QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        f.setPermissions(perms);
        return f.fileName();
    }
    // folder lets a relative name such as "Bill 1.pdf" resolve against it; an empty folder leaves
    // only absolute text to work with.
    bool open(const QString& text, const QString& folder = QString()) {
        return os::openUrl(os::urlFromText(text, folder));
    }
};

TEST_F(ShellTest, OpensWebMailAndDocumentLinks) {
    const QString doc = makeFile(QStringLiteral("Bill 1.pdf"));
    struct Case {
        QString text;
        QString folder;
        QString url;
    } cases[] = {
        {QStringLiteral("https://www.example.com/upgrade?v=2"), {}, QStringLiteral("https://www.example.com/upgrade?v=2")},
        {QStringLiteral("HTTP://Example.com"), {}, QStringLiteral("http://example.com")},
        {QStringLiteral("www.carrier.com"), {}, QStringLiteral("http://www.carrier.com")},
        {QStringLiteral("MAILTO:shipping@carrier.com"), {}, QStringLiteral("mailto:shipping@carrier.com")},
        {QStringLiteral("MAILTO:"), {}, QStringLiteral("mailto:")},
        {QStringLiteral("\"mailto:help@example.com?subject=Backup File Upload x&body=Name: Joe%0A%0D\""), {},
         QStringLiteral("mailto:help@example.com?subject=Backup%20File%20Upload%20x&body=Name:%20Joe%0A%0D")},
        {QStringLiteral("Bill 1.pdf"), dir.path(), QUrl::fromLocalFile(doc).toString(QUrl::FullyEncoded)},
        {doc, {}, QUrl::fromLocalFile(doc).toString(QUrl::FullyEncoded)},
        {QUrl::fromLocalFile(dir.path()).toString(), {}, QUrl::fromLocalFile(dir.path()).toString(QUrl::FullyEncoded)},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_TRUE(open(c.text, c.folder)) << c.text.toStdString();
        ASSERT_EQ(opened.size(), 1) << c.text.toStdString();
        EXPECT_EQ(opened.front().toString(QUrl::FullyEncoded), c.url) << c.text.toStdString();
    }
}

TEST_F(ShellTest, RefusesEverythingElseWithoutCallingTheOpener) {
    const QString program = makeFile(QStringLiteral("tool"), QFile::ReadOwner | QFile::ExeOwner);
    const QStringList texts = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral("ftp://files.example.com/x"),
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("http://"),
        QStringLiteral("https:///path-without-host"),
        QStringLiteral("mailto://host"),
        QStringLiteral("carrier.com"),
        QStringLiteral("C:\\Missing\\file.pdf"),
        QStringLiteral("missing.pdf"),
        program,
        QUrl::fromLocalFile(program).toString(),
        QUrl::fromLocalFile(dir.filePath(QStringLiteral("gone.pdf"))).toString(),
        QStringLiteral("tool"), // the program, relative to its folder
    };
    for (const QString& t : texts)
        EXPECT_FALSE(open(t, dir.path())) << t.toStdString();
    EXPECT_TRUE(opened.isEmpty());
}

// The opener is reached once, and its false answer is passed back as the result.
TEST_F(ShellTest, ReportsTheOpenersFailure) {
    urls.result = false;
    EXPECT_FALSE(open(QStringLiteral("https://www.example.com")));
    EXPECT_EQ(opened.size(), 1);
}

} // namespace

/*
 * Checks URLs against a short list of accepted schemes before handing them to a replaceable
 * opener, which by default is QDesktopServices, and turns free text into a URL. openUrl always
 * runs isOpenableUrl first, so an opener installed with setUrlOpener only ever sees accepted URLs.
 * The opener lives in one function-local static shared by every caller.
 */
#include "platform/os/Shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace os {
namespace {

bool desktopOpen(const QUrl& url) { return QDesktopServices::openUrl(url); }

UrlOpener& currentOpener() {
    // A function-local static is set up on first use, so it never depends on the order of static
    // initialisation.
    static UrlOpener opener = desktopOpen;
    return opener;
}

bool openableFile(const QString& localPath) {
    const QFileInfo fi(localPath);
    if (!fi.exists())
        return false;
    // A folder is accepted; a file is refused when Qt reports it as executable.
    return fi.isDir() || !fi.isExecutable();
}

} // namespace

bool isOpenableUrl(const QUrl& url) {
    if (!url.isValid() || url.isRelative())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"http" || scheme == u"https")
        return !url.host().isEmpty();
    if (scheme == u"mailto")
        return url.host().isEmpty(); // "mailto://..." is not a mail link
    if (scheme == u"file")
        return url.isLocalFile() && openableFile(url.toLocalFile());
    return false;
}

bool openUrl(const QUrl& url) {
    if (!isOpenableUrl(url))
        return false;
    return currentOpener()(url);
}

QUrl urlFromText(const QString& text, const QString& folder) {
    QString t = text.trimmed();
    // Only a matching pair is removed; a lone leading quote stays part of the text.
    if (t.size() >= 2 && t.front() == u'"' && t.back() == u'"')
        t = t.mid(1, t.size() - 2).trimmed();
    if (t.isEmpty())
        return QUrl();

    // A scheme of two or more letters: "C:\..." is a drive, not a scheme.
    static const QRegularExpression schemeRe(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    if (schemeRe.match(t).hasMatch()) {
        QUrl url(t, QUrl::TolerantMode);
        url.setScheme(url.scheme().toLower());
        return url;
    }
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + t, QUrl::TolerantMode);

    // A relative path with no folder given stays relative, so it is checked against the process's
    // current folder.
    const QString path = QDir::isAbsolutePath(t) || folder.isEmpty() ? t : QDir(folder).filePath(t);
    if (!QFileInfo::exists(path))
        return QUrl();
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
}

UrlOpener setUrlOpener(UrlOpener opener) {
    UrlOpener previous = currentOpener();
    // An empty function falls back to desktopOpen, so openUrl always has something to call.
    currentOpener() = opener ? std::move(opener) : UrlOpener(desktopOpen);
    return previous;
}

} // namespace os

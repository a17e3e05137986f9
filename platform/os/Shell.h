// Opening web addresses, mail links and documents with the desktop's default handler
// (QDesktopServices). Only these are opened:
//   http, https   with a host;
//   mailto        any well-formed mail link, also one without an address (an empty new message);
//   file          a local file or folder that exists and is not a program.
// Programs are never started and no command line is ever run.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace os {

bool isOpenableUrl(const QUrl& url);

// Opens the URL; false when it is refused or the desktop could not open it.
bool openUrl(const QUrl& url);

// The URL meant by a text as the program hands it to the shell: a link with its scheme
// ("https://...", "MAILTO:..."; any case; a pair of enclosing double quotes is dropped),
// a web address starting with "www." (taken as http), or the path of a document (a relative
// path is taken in folder). An invalid QUrl when the text is none of these.
QUrl urlFromText(const QString& text, const QString& folder = QString());

// What actually opens a URL that passed the checks. Tests replace it so that nothing is launched;
// an empty function restores the desktop's opener. Returns the opener that was in place.
using UrlOpener = std::function<bool(const QUrl&)>;
UrlOpener setUrlOpener(UrlOpener opener);

} // namespace os

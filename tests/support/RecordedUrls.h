// Replaces the desktop's URL opener while it lives, so that tests never launch a browser or a
// mail program: every URL that passes the shell's checks is recorded in `opened` instead, and
// the opener answers `result` (set it to false to play a desktop that could not open it).
//
//   RecordedUrls urls;
//   LaunchProgram("MAILTO:a@b.com", {}, kShowMaximized, dir);
//   EXPECT_EQ(urls.opened, QList<QUrl>{QUrl("mailto:a@b.com")});
#pragma once

#include "platform/os/Shell.h"

#include <QList>
#include <QUrl>

class RecordedUrls {
public:
    QList<QUrl> opened;
    bool result = true;

    RecordedUrls() {
        m_previous = os::setUrlOpener([this](const QUrl& url) {
            opened << url;
            return result;
        });
    }
    ~RecordedUrls() { os::setUrlOpener(m_previous); }
    RecordedUrls(const RecordedUrls&) = delete;
    RecordedUrls& operator=(const RecordedUrls&) = delete;

private:
    os::UrlOpener m_previous;
};

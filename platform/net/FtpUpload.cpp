/*
 * Uploads a local file into a folder on an FTP server in two curl requests on one handle, run on a
 * worker thread. The first request lists the folder and then sends PWD; unless the reply names the
 * requested folder, the upload stops with FolderMissing. The handle is then reset and the file is
 * stored. uploadFile waits in a local event loop where a 50 ms timer passes the byte count to the
 * progress callback. Shared carries that count from the worker's curl callback, and the stop flag
 * back from the caller.
 */
#include "platform/net/FtpUpload.h"

#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace net {

namespace {

// The worker writes sent and reads stop; the caller's thread reads sent and sets stop. Atomics let
// both do so without a lock.
struct Shared {
    std::atomic<qint64> sent{0};
    std::atomic<bool> stop{false};
};

// Appends listing data or reply lines. Returning the full size keeps the transfer going.
size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// Zero at end of file ends the upload; a read error aborts it.
size_t readFile(char* buffer, size_t size, size_t count, void* user) {
    const qint64 n = static_cast<QFile*>(user)->read(buffer, qint64(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : size_t(n);
}

// ulnow counts the bytes uploaded so far, so it stays 0 while the folder is being listed.
int report(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t ulnow) {
    auto* shared = static_cast<Shared*>(user);
    shared->sent = qint64(ulnow);
    return shared->stop ? 1 : 0;
}

// These codes mean the server could not be reached, spoken to or logged into. Any other failure of
// the first request is taken to mean the folder is missing.
bool connectionFailed(CURLcode code) {
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_LOGIN_DENIED:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        return true;
    default:
        return false;
    }
}

// The URL of a file in a folder on the server (a folder's own URL ends in "/"); an absolute
// folder stays absolute ("%2F" after the host).
QByteArray urlFor(const QUrl& server, const QString& folder, const QString& name) {
    QByteArray url = server.toString(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                     QUrl::RemoveFragment | QUrl::StripTrailingSlash)
                         .toUtf8();
    url += '/';
    if (folder.startsWith(QLatin1Char('/'))) url += "%2F";
    for (const QString& part : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        url += QUrl::toPercentEncoding(part) + '/';
    return url + QUrl::toPercentEncoding(name);
}

void common(CURL* curl, const UploadRequest& r, const QByteArray& user, const QByteArray& password, char* message,
            Shared* shared) {
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps");
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    // curl changes into the whole folder path with a single CWD before acting on the file.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(r.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, long(r.timeoutSeconds));
    // These two settings end a transfer that moves less than 1 byte per second for timeoutSeconds.
    // There is no limit on the total time, so a large upload may take longer.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(r.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, report);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, shared);
}

QString errorText(CURLcode code, const char* message) {
    return QString::fromUtf8(*message ? message : curl_easy_strerror(code));
}

UploadResult transfer(const UploadRequest& r, Shared* shared) {
    UploadResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("no transfer handle");
        return result;
    }
    const QByteArray user = r.user.toUtf8();
    const QByteArray password = r.password.toUtf8();
    char message[CURL_ERROR_SIZE] = {0};

    // Into the folder: its detailed listing, then the server's current folder.
    QByteArray listing, replies;
    const QByteArray folderUrl = urlFor(r.server, r.remoteFolder, QString());
    // As a POSTQUOTE command, PWD is sent after the listing, and its reply reaches replies through
    // the header callback.
    curl_slist* pwd = curl_slist_append(nullptr, "PWD");
    common(curl, r, user, password, message, shared);
    curl_easy_setopt(curl, CURLOPT_URL, folderUrl.constData());
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 1L); // listings come as text
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &listing);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &replies);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, pwd);
    CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(pwd);
    if (code != CURLE_OK) {
        // A failure here ends the upload before anything is stored.
        result.outcome = connectionFailed(code) ? UploadOutcome::NoConnection : UploadOutcome::FolderMissing;
        result.error = errorText(code, message);
        curl_easy_cleanup(curl);
        return result;
    }
    for (const QByteArray& line : listing.split('\n')) {
        const QString text = QString::fromUtf8(line).trimmed();
        if (!text.isEmpty()) result.listing << text;
    }
    // A first line containing "total" is dropped, so only entries remain.
    if (!result.listing.isEmpty() && result.listing.constFirst().contains(QLatin1String("total")))
        result.listing.removeFirst();
    QString current;
    // A 257 reply quotes the path with inner quotes doubled: 257 "/a ""b""" gives /a "b". When
    // several replies match, the last one wins.
    static const QRegularExpression pwdReply(QStringLiteral("^257 \"((?:[^\"]|\"\")*)\""),
                                             QRegularExpression::MultilineOption);
    QRegularExpressionMatchIterator it = pwdReply.globalMatch(QString::fromUtf8(replies));
    while (it.hasNext())
        current = it.next().captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    QString wanted = r.remoteFolder;
    // Trailing slashes are trimmed except for a lone "/": "/pub/in/" becomes "/pub/in". The
    // comparison below is exact, case included.
    while (wanted.size() > 1 && wanted.endsWith(QLatin1Char('/')))
        wanted.chop(1);
    if (current != wanted) {
        result.outcome = UploadOutcome::FolderMissing;
        result.error = QStringLiteral("the server is in \"%1\"").arg(current);
        curl_easy_cleanup(curl);
        return result;
    }

    // The file, in binary, replacing one of that name; the same connection is used again.
    QFile file(r.localFile);
    // Set in advance, so every failure from here on reports TransferFailed.
    result.outcome = UploadOutcome::TransferFailed;
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        curl_easy_cleanup(curl);
        return result;
    }
    // Reset clears the listing's options (text mode, PWD, the collect callbacks) while the handle
    // keeps its connection. The error buffer is cleared so that no old message is reported.
    curl_easy_reset(curl);
    *message = 0;
    const QByteArray fileUrl = urlFor(r.server, r.remoteFolder, r.remoteName);
    common(curl, r, user, password, message, shared);
    curl_easy_setopt(curl, CURLOPT_URL, fileUrl.constData());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    // An existing file of that name is overwritten, and a missing folder fails the upload rather
    // than being created.
    curl_easy_setopt(curl, CURLOPT_APPEND, 0L);
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, long(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readFile);
    curl_easy_setopt(curl, CURLOPT_READDATA, &file);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(file.size()));
    code = curl_easy_perform(curl);
    if (code == CURLE_OK) {
        result.outcome = UploadOutcome::Stored;
        // The full size is set so that the final tell reports the whole file.
        shared->sent = file.size();
    } else {
        result.error = errorText(code, message);
    }
    curl_easy_cleanup(curl); // logs out and disconnects
    return result;
}

} // namespace

UploadResult uploadFile(const UploadRequest& request, const std::function<void(qint64 bytes)>& progress) {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    UploadResult result;
    Shared shared;
    // Since told starts at 0, a count of 0 never calls progress.
    qint64 told = 0; // nothing is reported before the first byte is stored
    auto tell = [&] {
        const qint64 sent = shared.sent;
        if (progress && sent != told) {
            told = sent;
            progress(sent);
        }
    };
    QEventLoop loop;
    QTimer ticks;
    ticks.setInterval(50);
    // The timer fires inside the loop on the caller's thread, so progress is called on that
    // thread.
    QObject::connect(&ticks, &QTimer::timeout, &loop, tell);
    QThread* worker = QThread::create([&request, &result, &shared] { result = transfer(request, &shared); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    ticks.start();
    // A worker that has already finished has already sent its quit, so exec is skipped rather than
    // waiting for nothing.
    if (!worker->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the application quits meanwhile: the transfer is then given up.
    if (!worker->isFinished()) shared.stop = true;
    worker->wait();
    delete worker;
    ticks.stop();
    // One last report follows a stored file, since the last tick may have come before the count
    // reached the full size.
    if (result.outcome == UploadOutcome::Stored) tell();
    return result;
}

} // namespace net

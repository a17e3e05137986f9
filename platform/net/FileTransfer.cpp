/*
 * Downloads one URL into a local file with libcurl on a worker thread while the calling thread
 * waits in a local event loop. Received bytes pass through writeBytes, which stops the transfer
 * before maxBytes would be exceeded. keepGoing lets fetchFile end the transfer by setting an
 * atomic flag both threads share. curl's global setup runs once per process, before the first
 * transfer.
 */
#include "platform/net/FileTransfer.h"

#include <QEventLoop>
#include <QFile>
#include <QThread>

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace net {

namespace {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Sink {
    QFile* file = nullptr;
    qint64 written = 0;
    qint64 max = 0;
    bool tooLarge = false;
};

// Returning a count other than the one given makes curl abort with a write error. tooLarge lets
// transfer report the size rather than curl's message. Example: with 1048576 allowed and 1048000
// written, a 16384-byte chunk is refused.
size_t writeBytes(char* data, size_t size, size_t count, void* user) {
    auto* sink = static_cast<Sink*>(user);
    const qint64 n = qint64(size * count);
    if (sink->written + n > sink->max) {
        sink->tooLarge = true;
        return 0; // stops the transfer
    }
    if (sink->file->write(data, n) != n)
        return 0;
    sink->written += n;
    return size_t(n);
}

// Asked often while the transfer runs; a non-zero answer stops it.
int keepGoing(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// The blocking transfer, run on the worker thread; stops soon after *stop is set.
FetchResult transfer(const FetchRequest& r, const std::atomic<bool>* stop) {
    FetchResult result;
    QFile file(r.localFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = QStringLiteral("cannot write %1").arg(r.localFile);
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("no transfer handle");
        return result;
    }
    Sink sink{&file, 0, r.maxBytes, false};
    // User info is removed from the URL, so the account goes only through the USERNAME and
    // PASSWORD options below.
    const QByteArray url = r.url.toString(QUrl::RemoveUserInfo | QUrl::FullyEncoded).toLatin1();
    const QByteArray user = r.user.toUtf8();
    const QByteArray password = r.password.toUtf8();
    char message[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "ftp,ftps,http,https");
    // Redirects are followed, at most 3 of them, and only to https.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 3L);
    if (!r.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    // TLS is used when the server offers it; otherwise the transfer goes on in plain text.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L); // binary
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);   // HTTP 4xx/5xx fail
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(r.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(r.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_FTP_RESPONSE_TIMEOUT, long(r.timeoutSeconds));
    // curl can refuse early when the server announces a larger size; writeBytes enforces the limit
    // when it does not.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(r.maxBytes));
    // Keeps curl from using signals for its timeouts, which matters because it runs off the main
    // thread.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    // Progress must be enabled, or keepGoing would never be called and stop would have no effect.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keepGoing);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, stop);
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    file.close();
    if (code != CURLE_OK) {
        // curl's own message is preferred; the generic text for the code is used only when the
        // buffer stayed empty.
        result.error = sink.tooLarge ? QStringLiteral("file too large")
                                     : QString::fromUtf8(*message ? message : curl_easy_strerror(code));
        return result;
    }
    // Closing flushes the file, so a failed last write shows up here even though curl succeeded.
    result.ok = file.error() == QFileDevice::NoError;
    if (!result.ok)
        result.error = file.errorString();
    return result;
}

} // namespace

FetchResult fetchFile(const FetchRequest& request) {
    initCurlOnce();
    FetchResult result;
    std::atomic<bool> stop{false};
    QEventLoop loop;
    // The lambda captures locals by reference, which holds because fetchFile waits for the thread
    // before returning.
    QThread* worker = QThread::create([&request, &result, &stop] { result = transfer(request, &stop); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // A thread that has already finished has already sent its quit, and the loop would not see it,
    // so exec is skipped.
    if (!worker->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The loop also ends when the application quits meanwhile: the transfer is then given up.
    if (!worker->isFinished())
        stop = true;
    // Waiting is needed before result is read and before the thread object is deleted.
    worker->wait();
    delete worker;
    return result;
}

} // namespace net

/*
 * Sends one mail through libcurl: sendMail first checks the message with messageProblem, then runs
 * transfer on a worker thread while a local QEventLoop keeps the caller's thread serving events.
 * transfer turns the server address into a URL with serverUrl and builds the header lines with
 * mailbox and encodeHeaderText. The body is a MIME tree of a text part and an optional attachment.
 * After setting the options, it performs the transfer and frees every curl object whatever the
 * outcome. Two pieces of state cross into libcurl's callbacks: the stop flag, which keepGoing
 * polls to abort, and the signedIn flag, which watchCommands sets to tell connection failures from
 * sending failures.
 */
#include "platform/net/Smtp.h"

#include <QDateTime>
#include <QEventLoop>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <atomic>
#include <mutex>

namespace net {

namespace {

// libcurl's global init must run before any handle and is not thread-safe; call_once runs it
// exactly once even when several sends start together.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Besides CR and LF, the other Unicode line-ending characters and NUL also count; serverUrl uses
// this too.
bool hasLineBreak(const QString& text) {
    for (const QChar c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x2028) || c == QChar(0x2029) ||
            c == QChar(0x85) || c == QChar(0))
            return true;
    return false;
}

// Only characters 0x20 through 0x7e pass: "Muller" passes, "Müller" does not because ü is 0xfc; an
// empty string passes.
bool isPrintableAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

// Errors that mean the conversation never got as far as the message.
bool isConnectFailure(CURLcode code) {
    // Consulted only while watchCommands has not yet seen MAIL FROM; any code not listed here
    // counts as a sending failure.
    switch (code) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_AUTH_ERROR:
    case CURLE_GOT_NOTHING:
        return true;
    default:
        return false;
    }
}

// A nonzero return makes libcurl abort the transfer, so setting stop ends curl_easy_perform at its
// next progress call; the abort code is not in isConnectFailure, so it is reported as Send.
int keepGoing(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<const std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// Notes when the client tells the server the envelope's sender: from then on the connection and
// the sign-in have succeeded, and whatever fails is the sending of this message (a server that
// refuses a recipient or the message after its data answers with a code curl also uses for a
// broken greeting).
int watchCommands(CURL*, curl_infotype type, char* data, size_t size, void* user) {
    // Each command the client sends reaches this debug callback as CURLINFO_HEADER_OUT; the prefix
    // is compared case-insensitively over its 10 characters, sizeof minus the terminating NUL.
    static const char kMailFrom[] = "MAIL FROM:";
    if (type == CURLINFO_HEADER_OUT && size >= sizeof kMailFrom - 1 &&
        qstrnicmp(data, kMailFrom, sizeof kMailFrom - 1) == 0)
        *static_cast<bool*>(user) = true;
    return 0;
}

QByteArray headerLine(const char* name, const QByteArray& value) {
    return QByteArray(name) + ": " + value;
}

// Runs on the worker thread and may return early only before the handle exists; from
// curl_easy_init on, every path reaches the cleanup at the end.
MailResult transfer(const MailServer& server, const MailMessage& m, const std::atomic<bool>* stop) {
    MailResult result;
    const QByteArray url = serverUrl(server.address);
    // An address serverUrl rejects is a Connect failure, reported without creating a handle.
    if (url.isEmpty()) {
        result.failure = MailFailure::Connect;
        result.error = QStringLiteral("not a server address: %1").arg(server.address);
        return result;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        result.failure = MailFailure::Connect;
        result.error = QStringLiteral("no transfer handle");
        return result;
    }
    // Envelope addresses in angle brackets; messageProblem has already made sure they hold no
    // brackets, blanks or line breaks.
    const QByteArray from = "<" + m.fromAddress.toUtf8() + ">";
    const QByteArray to = "<" + m.to.toUtf8() + ">";
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.caFile.toLocal8Bit();
    const QByteArray domain = m.fromAddress.section(QLatin1Char('@'), -1).toUtf8();

    curl_slist* recipients = curl_slist_append(nullptr, to.constData());
    curl_slist* headers = nullptr;
    // libcurl sends these as the message's own header lines when the body is a MIME post over
    // SMTP; Date is local time in RFC 2822 form.
    QList<QByteArray> lines{
        headerLine("Date", QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1()),
        headerLine("From", mailbox(m.fromName, m.fromAddress)),
        headerLine("Sender", mailbox(QString(), m.fromAddress)),
        headerLine("To", mailbox(QString(), m.to)),
        headerLine("Subject", encodeHeaderText(m.subject)),
        headerLine("Message-ID", "<" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@" + domain + ">"),
    };
    if (!m.organization.isEmpty()) lines.append(headerLine("Organization", encodeHeaderText(m.organization)));
    for (const QByteArray& line : lines)
        headers = curl_slist_append(headers, line.constData());

    // The text part goes first, as UTF-8 in quoted-printable; an attachment becomes a second part
    // in base64, always typed application/pdf.
    curl_mime* mime = curl_mime_init(curl);
    const QByteArray body = m.body.toUtf8();
    curl_mimepart* text = curl_mime_addpart(mime);
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=utf-8");
    curl_mime_encoder(text, "quoted-printable");
    const QByteArray attachment = m.attachmentFile.toLocal8Bit();
    const QByteArray attachmentName = m.attachmentName.toUtf8();
    if (!m.attachmentFile.isEmpty()) {
        curl_mimepart* file = curl_mime_addpart(mime);
        // An unreadable file marks the result as Send; the part is still completed, and the check
        // before curl_easy_perform then skips the transfer, so nothing is sent.
        if (curl_mime_filedata(file, attachment.constData()) != CURLE_OK) {
            result.failure = MailFailure::Send;
            result.error = QStringLiteral("cannot read %1").arg(m.attachmentFile);
        }
        curl_mime_filename(file, attachmentName.constData());
        curl_mime_type(file, "application/pdf");
        curl_mime_encoder(file, "base64");
    }

    // Zeroed so an empty first byte means libcurl wrote no text, and curl_easy_strerror is used
    // instead.
    char message[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Limiting the protocols keeps the URL from switching libcurl to anything but SMTP.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_TRY uses STARTTLS when the server offers it and continues in plain text
    // otherwise; an smtps URL speaks TLS from the start.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!caFile.isEmpty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());
    // An empty user name means no authentication, so no credentials are given at all.
    if (!server.user.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    // The connection is closed after this one message instead of being kept for reuse.
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(server.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(server.timeoutSeconds));
    // Required on a worker thread: without it libcurl may use signals to time out name lookups.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    // Progress calls are enabled only so that keepGoing can abort the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, keepGoing);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, stop);
    bool signedIn = false;
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, watchCommands);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &signedIn);
    // The debug callback is called only in verbose mode, so watchCommands depends on this.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);

    if (result.ok()) {
        const CURLcode code = curl_easy_perform(curl);
        if (code != CURLE_OK) {
            // A refused password gives CURLE_LOGIN_DENIED before MAIL FROM, so Connect; once MAIL
            // FROM has gone out, every error is Send.
            result.failure = !signedIn && isConnectFailure(code) ? MailFailure::Connect : MailFailure::Send;
            result.error = QString::fromUtf8(*message ? message : curl_easy_strerror(code));
        }
    }
    // The handle is cleaned up first, then the MIME tree and the two lists it was given.
    curl_easy_cleanup(curl);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    return result;
}

} // namespace

// At most 254 characters; dot-separated atoms, then domain labels of letters, digits and inner
// hyphens. "a.b@x-y.example" passes; "a..b@x", "a@-x" and quoted local parts fail.
bool isMailAddress(const QString& address) {
    static const QRegularExpression pattern(QStringLiteral(
        "^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*"
        "@[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    return address.size() <= 254 && pattern.match(address).hasMatch();
}

// Only the first problem found is returned: addresses first, then the header texts in this order.
QString messageProblem(const MailMessage& m) {
    if (!isMailAddress(m.fromAddress))
        return QStringLiteral("The sender's address \"%1\" is not a valid e-mail address.").arg(m.fromAddress);
    if (!isMailAddress(m.to))
        return QStringLiteral("\"%1\" is not a valid e-mail address.").arg(m.to);
    // The entries refer to the message's strings rather than copying them.
    const struct {
        const QString& text;
        const char* what;
    } headers[] = {{m.fromName, "sender's name"}, {m.organization, "organization"}, {m.subject, "subject"},
                   {m.attachmentName, "attachment's name"}};
    for (const auto& h : headers)
        if (hasLineBreak(h.text))
            return QStringLiteral("The %1 holds a line break, which an e-mail header cannot carry.")
                .arg(QLatin1String(h.what));
    return {};
}

QByteArray encodeHeaderText(const QString& text) {
    if (isPrintableAscii(text)) return text.toLatin1();
    // Encoded words of at most 75 characters: "=?UTF-8?B?" + base64 + "?=" leaves 63 characters
    // of base64, that is 45 bytes; a character's bytes are never split across two words.
    QByteArray out;
    QByteArray chunk;
    // Emits the collected bytes as one encoded word; every word after the first starts a folded
    // line, CRLF plus a space.
    const auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair is taken whole so its four UTF-8 bytes stay in one word; a high
        // surrogate at the very end is taken alone.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, n).toUtf8();
        // With "é" (2 bytes) repeated, 22 of them fill 44 bytes; the 23rd would make 46, so the
        // word is flushed, holding 60 base64 characters.
        if (chunk.size() + bytes.size() > 45) flush();
        chunk += bytes;
        i += n;
    }
    flush();
    return out;
}

// An ASCII name is quoted with backslash and quote escaped, so a"b gives "a\"b" <x@y>; any other
// name becomes encoded words, unquoted.
QByteArray mailbox(const QString& name, const QString& address) {
    const QByteArray angle = "<" + address.toUtf8() + ">";
    if (name.isEmpty()) return angle;
    if (!isPrintableAscii(name)) return encodeHeaderText(name) + " " + angle;
    QByteArray quoted = name.toLatin1();
    quoted.replace('\\', "\\\\").replace('"', "\\\"");
    return "\"" + quoted + "\" " + angle;
}

QByteArray serverUrl(const QString& address) {
    const QString a = address.trimmed();
    if (a.isEmpty() || hasLineBreak(address)) return {};
    QUrl url(QStringLiteral("smtp://") + a);
    // Anything beyond host and port (path, user info, query, fragment) makes the address invalid.
    if (!url.isValid() || url.host().isEmpty() || !url.path().isEmpty() || !url.userInfo().isEmpty() ||
        url.hasQuery() || url.hasFragment())
        return {};
    int port = url.port(25);
    if (port < 1 || port > 65535) return {};
    url.setScheme(port == 465 ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setPort(port);
    return url.toEncoded();
}

// A message that messageProblem refuses never starts libcurl or a thread.
MailResult sendMail(const MailServer& server, const MailMessage& message) {
    MailResult result;
    const QString problem = messageProblem(message);
    if (!problem.isEmpty()) {
        result.failure = MailFailure::Refused;
        result.error = problem;
        return result;
    }
    initCurlOnce();
    std::atomic<bool> stop{false};
    QEventLoop loop;
    QThread* worker = QThread::create([&] { result = transfer(server, message, &stop); });
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Skipped when the transfer has already ended; otherwise the finished signal quits the loop.
    if (!worker->isFinished()) loop.exec();
    // The loop also ends when the application quits meanwhile: the message is then given up.
    if (!worker->isFinished()) stop = true;
    // The worker's lambda refers to result, stop, server and message on this stack, so it must end
    // before the function returns.
    worker->wait();
    delete worker;
    return result;
}

} // namespace net

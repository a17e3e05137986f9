// Sending one e-mail message with a file attached over SMTP (libcurl).
//
// The server is given as "host" or "host:port" (port 25 when none is given; "[::1]:2525" for an
// IPv6 address). Port 465 speaks TLS from the start; on any other port STARTTLS is used whenever
// the server offers it, and the server's certificate is then checked. The message travels over
// its own connection; it runs on a worker thread while the caller's event loop keeps running, so
// windows keep painting and answering.
//
// Nothing reaches the server that could change the message's headers or the envelope: an address
// that is not a plain mail address and any header text holding a line break are refused before a
// connection is made.
#pragma once

#include <QByteArray>
#include <QString>

namespace net {

struct MailServer {
    QString address;  // "host" or "host:port"
    QString user;     // empty: no authentication
    QString password;
    QString caFile;   // an extra bundle of trusted certificates (PEM); empty: the system's only
    int timeoutSeconds = 30; // for connecting, and for each answer of the server
};

struct MailMessage {
    QString fromAddress;
    QString fromName;
    QString organization; // empty: no Organization header
    QString to;           // the one recipient
    QString subject;
    QString body;           // plain text, lines separated by "\r\n"
    QString attachmentFile; // the file sent as the attachment; empty: none
    QString attachmentName; // the name the recipient sees
};

enum class MailFailure {
    None,
    Refused, // the message was refused before a connection was made (see MailResult::error)
    Connect, // no connection, TLS or sign-in failed
    Send,    // the server refused the sender, the recipient or the message, or the transfer broke
};

struct MailResult {
    MailFailure failure = MailFailure::None;
    QString error; // what went wrong, for logs and the caller's own message (never the password)
    bool ok() const { return failure == MailFailure::None; }
};

// True for a plain mail address: local part, "@", domain of dot-separated labels; no blanks, no
// angle brackets, no control characters.
bool isMailAddress(const QString& address);

// Why the message cannot be sent as it is (a bad address, a line break in a header text); empty
// when it can.
QString messageProblem(const MailMessage& message);

// A header text as the message carries it: plain when it is printable ASCII, else RFC 2047
// encoded words (UTF-8, base64), none longer than 75 characters.
QByteArray encodeHeaderText(const QString& text);
// "Name <address>" with the name quoted (or encoded) as needed; the bare address without a name.
QByteArray mailbox(const QString& name, const QString& address);

// The URL libcurl is given for a server address: smtp://host:port, smtps://host:465. Empty for an
// address that names no host or a port that is not a number from 1 to 65535.
QByteArray serverUrl(const QString& address);

// Sends the message; the caller's event loop runs meanwhile.
MailResult sendMail(const MailServer& server, const MailMessage& message);

} // namespace net

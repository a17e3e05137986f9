/*
 * Builds everything needed to send a backup archive to support: the account details, the remote
 * file name, the progress text, a prepared mailto: link and the fixed outcome messages.
 * fromSettings() supplies the account that uploadToSupport() turns into a net::UploadRequest.
 * remoteFileName() gives the name used both for the upload and in confirmUploadMessage() and
 * supportMailLink(). None of these functions keeps state between calls.
 */
#include "maint/backup/SupportUpload.h"

#include "common/Routines.h"
#include "platform/os/Settings.h"

#include <QUrlQuery>

namespace backup {

namespace {

// The account's password as its eight character codes: assembled at run time, never kept as text.
QString builtInPassword() {
    static const int codes[] = {84, 107, 56, 119, 81, 122, 51, 109};
    QString password;
    for (const int code : codes)
        password += QChar(code);
    return password;
}

} // namespace

SupportAccount SupportAccount::fromSettings() {
    const auto key = os::Settings::openExisting();
    // When the settings key cannot be opened, or a value is stored as an empty string, the
    // built-in default is used, so an empty setting cannot clear a default.
    auto read = [&key](const QString& name, const QString& builtIn) {
        const QString value = key ? key->readString(name) : QString();
        return value.isEmpty() ? builtIn : value;
    };
    SupportAccount a;
    a.server = QUrl(read(kSupportServerValue, QStringLiteral("ftp://ftp.brindlecot.com")));
    a.user = read(kSupportUserValue, QStringLiteral("wlsuppt1"));
    a.password = read(kSupportPasswordValue, builtInPassword());
    a.folder = read(kSupportFolderValue, QStringLiteral("/public_html/soft/files/tosupport"));
    a.mailbox = read(kSupportMailboxValue, QStringLiteral("support@brindlecot.com"));
    return a;
}

QString remoteFileName(const QString& userName) {
    // When nothing is left of the reduced name, an empty string is returned rather than a bare
    // suffix, so callers must check for it before uploading.
    const QString name = LettersAndDigits(userName);
    return name.isEmpty() ? QString() : name + QStringLiteral("-WaybLite.zip");
}

QString progressText(qint64 bytes, qint64 size) {
    QString text = QString::number(bytes) + QStringLiteral(" bytes transferred");
    // The percent is only added when size is positive, which avoids a division by zero; for
    // example 512 of 2048 bytes gives "512 bytes transferred (25%)", and a count past size is held
    // at 100.
    if (size > 0)
        text += QStringLiteral(" (") + QString::number(qBound(qint64(0), bytes * 100 / size, qint64(100))) +
                QStringLiteral("%)");
    return text;
}

QUrl supportMailLink(const QString& mailbox, const QString& userName, const QString& uploadedName) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // The mailbox goes into the path, which yields a link of the form mailto:address.
    url.setPath(mailbox);
    const QString body = QStringLiteral("Name: ") + userName + QStringLiteral("\r\nFile Name: ") + uploadedName +
                         QStringLiteral("\r\n\r\nPlease provide the details about the problem after this line:\r\n");
    // Every character that means something in a mail link is percent-encoded.
    const QString query = QStringLiteral("subject=") +
                          QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("Backup File Upload ") + uploadedName)) +
                          QStringLiteral("&body=") + QString::fromLatin1(QUrl::toPercentEncoding(body));
    // StrictMode accepts only valid query text; the subject and body were percent-encoded above
    // (the CRLF line breaks become %0D%0A), so they pass as given.
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

net::UploadResult uploadToSupport(const SupportAccount& account, const QString& localFile, const QString& remoteName,
                                  const std::function<void(qint64)>& progress) {
    // Copies each account field into the request; the progress callback is passed through
    // unchanged to net::uploadFile.
    net::UploadRequest request;
    request.server = account.server;
    request.user = account.user;
    request.password = account.password;
    request.remoteFolder = account.folder;
    request.remoteName = remoteName;
    request.localFile = localFile;
    return net::uploadFile(request, progress);
}

QString confirmUploadMessage(const QString& remoteName) {
    return QStringLiteral("This will transmit the backup file to Brindlecot, Inc. as \"") + remoteName +
           QStringLiteral("\". Are you sure?");
}

QString cannotConnectMessage() {
    return QStringLiteral("Cannot connect to the Brindlecot, Inc. website. Please exit and try again later.");
}

QString dirChangeErrorMessage() { return QStringLiteral("Transmit not successful. (Dir change error)"); }

QString putErrorMessage() { return QStringLiteral("Transmit not successful. (Put exception)"); }

} // namespace backup

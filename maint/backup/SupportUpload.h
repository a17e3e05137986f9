// Sending the last backup archive to support: the account (settings of the program's key with
// built-in defaults), the remote file name, the progress text, the messages and the mail link.
#pragma once

#include "platform/net/FtpUpload.h"

#include <QString>
#include <QUrl>

namespace backup {

// Values of the program's settings key; each falls back to its built-in default while absent.
inline const QString kSupportServerValue = QStringLiteral("SupportFtpServer");     // ftp://host[:port]
inline const QString kSupportUserValue = QStringLiteral("SupportFtpUser");
inline const QString kSupportPasswordValue = QStringLiteral("SupportFtpPassword");
inline const QString kSupportFolderValue = QStringLiteral("SupportFtpFolder");
inline const QString kSupportMailboxValue = QStringLiteral("SupportMailbox");

struct SupportAccount {
    QUrl server;
    QString user;
    QString password;
    QString folder;  // "/public_html/soft/files/tosupport"
    QString mailbox; // the support mailbox address
    static SupportAccount fromSettings();
};

// The user's name reduced to its ASCII letters and digits + "-WaybLite.zip"; empty when nothing
// is left of it.
QString remoteFileName(const QString& userName);

// "<bytes> bytes transferred", with " (<percent>%)" when size is above 0 (cut to a whole number,
// held between 0 and 100).
QString progressText(qint64 bytes, qint64 size);

// The prepared mail to support that names the uploaded file, as a mailto: link.
QUrl supportMailLink(const QString& mailbox, const QString& userName, const QString& uploadedName);

// The upload of the archive with the account; the messages of its outcome.
net::UploadResult uploadToSupport(const SupportAccount& account, const QString& localFile, const QString& remoteName,
                                  const std::function<void(qint64)>& progress);
QString confirmUploadMessage(const QString& remoteName);
QString cannotConnectMessage();
QString dirChangeErrorMessage();
QString putErrorMessage();

} // namespace backup

// Storing one file on an FTP server over libcurl, into a folder that must exist.
//
// One connection does it all: log in (TLS when the server offers it), change to the folder and
// list it, ask the server for its current folder (it must be exactly the one asked for), then
// store the file in binary, replacing a file of that name. The connection is closed at the end,
// whatever happened. The transfer runs on a worker thread while the caller waits in a local event
// loop, so the windows keep painting; progress reaches the caller on its own thread.
#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace net {

struct UploadRequest {
    QUrl server;          // ftp://host[:port]
    QString user;
    QString password;
    QString remoteFolder; // absolute: "/public_html/soft/files/tosupport"
    QString remoteName;   // file name in that folder
    QString localFile;
    int timeoutSeconds = 30; // connecting, and any silence of the server
};

enum class UploadOutcome {
    Stored,
    NoConnection,   // no server, refused account, or the server did not answer
    FolderMissing,  // the folder could not be entered, or the server is in another one afterwards
    TransferFailed, // the file could not be stored (or read)
};

struct UploadResult {
    UploadOutcome outcome = UploadOutcome::NoConnection;
    QStringList listing; // the folder's detailed listing, without a leading "total" line
    QString error;       // what went wrong, for the caller's own use
};

// progress (may be empty) gets the bytes stored so far, on the caller's thread, now and then
// and once more at the end of a successful transfer.
UploadResult uploadFile(const UploadRequest& request, const std::function<void(qint64 bytes)>& progress = {});

} // namespace net

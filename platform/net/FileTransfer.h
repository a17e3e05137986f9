// Fetching one file from a server (ftp://, ftps://, http://, https://) over libcurl.
//
// The transfer runs on a worker thread; the caller waits in a local event loop, so the windows
// keep painting and answering while the server is slow. A server that accepts the connection and
// then stays silent ends the transfer after the time limit. FTP uses TLS when the server offers it.
#pragma once

#include <QString>
#include <QUrl>

namespace net {

struct FetchRequest {
    QUrl url;            // the remote file
    QString user;        // account; empty: anonymous (FTP) or none (HTTP)
    QString password;
    QString localFile;   // written (overwritten) with the file's bytes
    int timeoutSeconds = 10;  // for the whole transfer, connecting included
    qint64 maxBytes = 1 << 20; // a larger file fails the transfer
};

struct FetchResult {
    bool ok = false;
    QString error; // what went wrong, for the caller's own use (never shown with the password)
};

// Downloads the file; false on any failure (no server, refused account, missing file, time limit,
// too large, local file not writable). After a failure the local file may be partial: the caller
// removes it.
FetchResult fetchFile(const FetchRequest& request);

} // namespace net

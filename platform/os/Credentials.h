// Secrets kept in the system's credential store (Secret Service on Linux, the credential manager
// on Windows) through QtKeychain, never in a file of the program.
//
// The store answers asynchronously; these calls wait for the answer in a local event loop, so the
// windows keep painting. A store that does not answer within the time limit counts as absent.
#pragma once

#include <QString>

namespace os::credentials {

enum class Status {
    Found,       // read: the secret is there; write, remove: done
    NotFound,    // read, remove: nothing is kept under that key
    Unavailable, // no credential store answers (none installed, none running, locked, refused)
};

struct Secret {
    Status status = Status::Unavailable;
    QString value;
};

inline constexpr int kDefaultTimeoutMs = 20000;

// service: the program's name in the store; key: what the secret belongs to.
Secret read(const QString& service, const QString& key, int timeoutMs = kDefaultTimeoutMs);
Status write(const QString& service, const QString& key, const QString& secret,
             int timeoutMs = kDefaultTimeoutMs);
Status remove(const QString& service, const QString& key, int timeoutMs = kDefaultTimeoutMs);

} // namespace os::credentials

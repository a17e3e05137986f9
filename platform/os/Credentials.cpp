/*
 * Reads, writes and deletes secrets through QtKeychain jobs while the caller waits. Each public
 * call creates its job on the heap, sets the key (and the text for a write), and passes it to run.
 * run starts the job and waits in a local event loop until the job's finished signal or a timer
 * ends the wait, then returns the shared Answer. statusOf turns that answer into a Status: no
 * answer and any error other than "entry not found" both count as Unavailable.
 */
#include "platform/os/Credentials.h"

#include <QEventLoop>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace os::credentials {

namespace {

// done stays false when the timer ended the wait; error starts as OtherError until the job
// reports.
struct Answer {
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString value;
};

// Starts the job and waits for its answer. The job deletes itself when it ends, also when the
// wait gave up on it before.
std::shared_ptr<Answer> run(QKeychain::Job* job, int timeoutMs) {
    // Shared because the finished handler keeps its own copy of the pointer.
    auto answer = std::make_shared<Answer>();
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a plain-text file in place of the store
    QEventLoop loop;
    // Records the job's error and, for a read job only, the text it returned.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [answer, &loop](QKeychain::Job* j) {
        answer->done = true;
        answer->error = j->error();
        if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(j)) answer->value = reader->textData();
        loop.quit();
    });
    // Tied to the loop, so the timer does not fire after this function has returned.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // Skipped when the job finished during start; user input is held back while windows still
    // paint.
    if (!answer->done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    // A job that answers after the timeout no longer reaches the destroyed loop; its answer is
    // dropped.
    QObject::disconnect(job, &QKeychain::Job::finished, &loop, nullptr);
    return answer;
}

Status statusOf(const Answer& a) {
    if (!a.done) return Status::Unavailable;
    switch (a.error) {
    case QKeychain::NoError:
        return Status::Found;
    case QKeychain::EntryNotFound:
        return Status::NotFound;
    default:
        return Status::Unavailable;
    }
}

} // namespace

Secret read(const QString& service, const QString& key, int timeoutMs) {
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(key);
    const auto answer = run(job, timeoutMs);
    Secret secret;
    secret.status = statusOf(*answer);
    // The value is passed on only when the secret was found.
    if (secret.status == Status::Found) secret.value = answer->value;
    return secret;
}

Status write(const QString& service, const QString& key, const QString& secret, int timeoutMs) {
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(key);
    job->setTextData(secret);
    return statusOf(*run(job, timeoutMs));
}

Status remove(const QString& service, const QString& key, int timeoutMs) {
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(key);
    return statusOf(*run(job, timeoutMs));
}

} // namespace os::credentials

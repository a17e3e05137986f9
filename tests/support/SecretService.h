// Credential stores for the tests.
//
// PrivateSecretService starts a session bus of its own with an unlocked gnome-keyring on it
// (Secret Service) and points this process at it; both end with the object. Start it before the
// first use of the credential store in the process: the bus is chosen once per process.
// useNoSecretService() points this process at a bus that does not exist, so no store answers.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

class PrivateSecretService {
public:
    PrivateSecretService() = default;
    PrivateSecretService(const PrivateSecretService&) = delete;
    ~PrivateSecretService() {
        for (QProcess* p : {&m_keyring, &m_bus})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }

    // False with the reason when the bus or the keyring cannot start here.
    bool start(QString* why) {
        for (const char* tool : {"dbus-daemon", "gnome-keyring-daemon", "dbus-send"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
                *why = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
                return false;
            }
        m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                    QStringLiteral("--print-address=1")});
        if (!m_bus.waitForStarted(5000) || !m_bus.waitForReadyRead(5000)) {
            *why = QStringLiteral("dbus-daemon did not start");
            return false;
        }
        const QByteArray address = m_bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromLatin1(address));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        m_keyring.setProcessEnvironment(env);
        m_keyring.setProcessChannelMode(QProcess::MergedChannels);
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
        if (!m_keyring.waitForStarted(5000)) {
            *why = QStringLiteral("gnome-keyring-daemon did not start");
            return false;
        }
        m_keyring.write("keyring password");
        m_keyring.waitForBytesWritten(5000); // written only while waiting: there is no event loop here
        m_keyring.closeWriteChannel();
        QByteArray answer;
        for (int i = 0; i < 100; ++i) {
            QProcess ask;
            ask.setProcessEnvironment(env);
            ask.start(QStringLiteral("dbus-send"),
                      {QStringLiteral("--session"), QStringLiteral("--print-reply"), QStringLiteral("--dest=org.freedesktop.DBus"),
                       QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                       QStringLiteral("string:org.freedesktop.secrets")});
            ask.waitForFinished(5000);
            answer = ask.readAllStandardOutput() + ask.readAllStandardError();
            if (answer.contains("boolean true")) return true;
            if (m_keyring.state() == QProcess::NotRunning) break;
            QThread::msleep(50);
        }
        *why = QStringLiteral("gnome-keyring-daemon did not take the Secret Service name: ") +
               QString::fromLocal8Bit(m_keyring.readAll() + answer);
        return false;
    }

private:
    QTemporaryDir m_home;
    QProcess m_bus;
    QProcess m_keyring;
};

inline void useNoSecretService() {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/waybrook-test-bus");
}

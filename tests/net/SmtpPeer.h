// The SMTP server of the tests (smtp_peer.py beside this file, over aiosmtpd; its path comes as
// WB_SMTP_PEER from the build) on a free port of 127.0.0.1, started and stopped by the test; what
// it received, read back as JSON records.
#pragma once

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class SmtpPeer {
public:
    SmtpPeer() = default;
    SmtpPeer(const SmtpPeer&) = delete;
    ~SmtpPeer() { stop(); }

    // options: "--auth", "USER:PASSWORD", "--starttls", "--refuse", "ADDRESS"
    bool start(const QStringList& options = {}) {
        const QString script = QStringLiteral(WB_SMTP_PEER);
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-u"), script, m_out.path()} + options);
        if (!m_process.waitForStarted(5000)) return false;
        static const QRegularExpression portText(QStringLiteral("port=(\\d+)"));
        QByteArray seen;
        while (m_process.waitForReadyRead(15000)) {
            seen += m_process.readAll();
            const auto m = portText.match(QString::fromUtf8(seen));
            if (m.hasMatch()) {
                m_port = m.captured(1).toInt();
                return true;
            }
        }
        ADD_FAILURE() << "SMTP peer did not start: " << seen.toStdString();
        return false;
    }
    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    int port() const { return m_port; }
    // The server as the settings name it: "127.0.0.1:PORT".
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    // The throw-away certificate of --starttls.
    QString certFile() const { return m_out.filePath(QStringLiteral("cert.pem")); }

    // The messages received so far, in order.
    QList<QJsonObject> messages() const {
        QList<QJsonObject> all;
        for (int n = 1;; ++n) {
            QFile f(m_out.filePath(QStringLiteral("msg-%1.json").arg(n)));
            if (!f.open(QIODevice::ReadOnly)) return all;
            all << QJsonDocument::fromJson(f.readAll()).object();
        }
    }
    // The bytes of a message's first attachment.
    static QByteArray attachment(const QJsonObject& message) {
        return QByteArray::fromBase64(
            message[QStringLiteral("attachments")].toArray().at(0).toObject()[QStringLiteral("bytes")].toString().toLatin1());
    }

private:
    QTemporaryDir m_out;
    QProcess m_process;
    int m_port = 0;
};

// A port of 127.0.0.1 where nothing listens.
inline int closedSmtpPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int port = s.serverPort();
    s.close();
    return port;
}

// The SMTP server of the tests (smtp_peer.py beside this file, over aiosmtpd; its path comes as
// WB_SMTP_PEER from the build) on a free port of 127.0.0.1, started and stopped by the test; what
// it received, read back as JSON records.
#pragma once

#include "Peers.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class SmtpPeer : public Peer {
public:
    ~SmtpPeer() { stop(); } // before its folder goes
    // options: "--auth", "USER:PASSWORD", "--starttls", "--refuse", "ADDRESS", "--refuse-data", "ADDRESS"
    bool start(const QStringList& options = {}) {
        return Peer::start(QStringList{QStringLiteral("-u"), QStringLiteral(WB_SMTP_PEER), m_out.path()} + options);
    }
    // The server as the settings name it: "127.0.0.1:PORT".
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }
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
};

// A port of 127.0.0.1 where nothing listens.
inline int closedSmtpPort() {
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const int port = s.serverPort();
    s.close();
    return port;
}

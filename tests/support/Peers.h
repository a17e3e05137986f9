// Servers the tests talk to, on 127.0.0.1 only, started and stopped by the tests: any Python
// peer that prints its port, an FTP server (pyftpdlib) with one user account over a folder, a web
// server over a folder, and a server that accepts connections and never answers.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

#include <gtest/gtest.h>

// A Python peer that prints the port it listens on.
class Peer {
public:
    Peer() = default;
    Peer(const Peer&) = delete;
    ~Peer() { stop(); }

    // Starts python with the arguments; the peer's output must name its port as ":<port>" or "port=<port>".
    bool start(const QStringList& args) {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral("/usr/bin/python3"), args);
        if (!m_process.waitForStarted(5000))
            return false;
        static const QRegularExpression portText(QStringLiteral("(?:127\\.0\\.0\\.1:|port=)(\\d+)"));
        QByteArray seen;
        while (m_process.waitForReadyRead(15000)) {
            seen += m_process.readAll();
            const auto m = portText.match(QString::fromUtf8(seen));
            if (m.hasMatch()) {
                m_port = m.captured(1).toInt();
                return true;
            }
        }
        ADD_FAILURE() << "peer did not start: " << seen.toStdString();
        return false;
    }
    void stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    int port() const { return m_port; }

private:
    QProcess m_process;
    int m_port = 0;
};

struct FtpPeer : Peer {
    enum class Access { Read, Write };
    bool start(const QString& folder, const QString& user, const QString& password, Access access = Access::Read) {
        QStringList args{QStringLiteral("-m"), QStringLiteral("pyftpdlib"), QStringLiteral("-i"),
                         QStringLiteral("127.0.0.1"), QStringLiteral("-p"), QStringLiteral("0"),
                         QStringLiteral("-d"), folder, QStringLiteral("-u"), user, QStringLiteral("-P"), password};
        if (access == Access::Write) args << QStringLiteral("-w");
        return Peer::start(args);
    }
};

struct HttpPeer : Peer {
    bool start(const QString& folder) {
        return Peer::start({QStringLiteral("-u"), QStringLiteral("-c"),
                            QStringLiteral("import http.server,functools,sys\n"
                                           "h=functools.partial(http.server.SimpleHTTPRequestHandler,directory=sys.argv[1])\n"
                                           "s=http.server.ThreadingHTTPServer(('127.0.0.1',0),h)\n"
                                           "print('port=%d'%s.server_address[1],flush=True)\n"
                                           "s.serve_forever()\n"),
                            folder});
    }
};

// Accepts every connection and never says a word.
struct SilentPeer : Peer {
    bool start() {
        return Peer::start({QStringLiteral("-u"), QStringLiteral("-c"),
                            QStringLiteral("import socket,time\n"
                                           "s=socket.socket();s.bind(('127.0.0.1',0));s.listen(8)\n"
                                           "print('port=%d'%s.getsockname()[1],flush=True)\n"
                                           "held=[]\n"
                                           "while True: held.append(s.accept())\n")});
    }
};

// A port on 127.0.0.1 where nothing listens (a silent peer's, once it has stopped).
inline int closedPort() {
    SilentPeer p;
    if (!p.start())
        return 1;
    const int port = p.port();
    p.stop();
    return port;
}

// Sending one bill to three addresses on a loopback SMTP server (aiosmtpd, discarding what it
// gets): the program's way (one message and one connection per address, built for each, sent on
// a worker while the event loop runs) against the curl program sending the same message, built
// once as a file, to the three addresses (one run per address, and one run for all three).
//
// Run: build/bench/bench_email
#include "lading/printing/EmailBill.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

namespace {

struct Server {
    QProcess process;
    int port = 0;
    QTemporaryDir dir;
    QString pdf;
    QString message; // the whole message as curl uploads it

    Server() {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        port = probe.serverPort();
        probe.close();
        process.start(QStringLiteral("/usr/bin/python3"),
                      {QStringLiteral("-m"), QStringLiteral("aiosmtpd"), QStringLiteral("-n"), QStringLiteral("-c"),
                       QStringLiteral("aiosmtpd.handlers.Sink"), QStringLiteral("-l"),
                       QStringLiteral("127.0.0.1:%1").arg(port)});
        process.waitForStarted();
        for (int i = 0; i < 100; ++i) { // until it listens
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, quint16(port));
            if (s.waitForConnected(100)) break;
            QThread::msleep(50);
        }
        // A bill of about the size of a one-page bill of lading.
        QByteArray bytes("%PDF-1.4\n");
        for (int i = 0; bytes.size() < 60000; ++i)
            bytes += QByteArray::number(i * 2654435761u) + ' ';
        pdf = dir.filePath(QStringLiteral("BOL.pdf"));
        QFile f(pdf);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.close();

        QByteArray mime = "From: \"Shipping Desk\" <desk@shipper.example>\r\nTo: <dock@consignee.example>\r\n"
                          "Subject: Bill of Lading\r\nOrganization: Lind Freight\r\nMIME-Version: 1.0\r\n"
                          "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
                          "Content-Type: text/plain; charset=utf-8\r\n\r\n" +
                          printing::billMailBody().toUtf8() +
                          "\r\n--b\r\nContent-Type: application/pdf\r\nContent-Disposition: attachment; "
                          "filename=\"BOL.pdf\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray b64 = bytes.toBase64();
        for (qsizetype i = 0; i < b64.size(); i += 76)
            mime += b64.mid(i, 76) + "\r\n";
        mime += "--b--\r\n";
        message = dir.filePath(QStringLiteral("message.eml"));
        QFile m(message);
        m.open(QIODevice::WriteOnly);
        m.write(mime);
    }
    ~Server() {
        process.kill();
        process.waitForFinished();
    }
};

Server& server() {
    static Server s;
    return s;
}

const QStringList kAddresses{QStringLiteral("a@origin.example"), QStringLiteral("b@consignee.example"),
                             QStringLiteral("c@carrier.example")};

void BM_ProgramSendsBillToThree(benchmark::State& state) {
    Server& s = server();
    printing::BillMailJob job;
    job.settings.address = QStringLiteral("desk@shipper.example");
    job.settings.name = QStringLiteral("Shipping Desk");
    job.settings.organization = QStringLiteral("Lind Freight");
    job.settings.server = QStringLiteral("127.0.0.1:%1").arg(s.port);
    job.pdfFile = s.pdf;
    for (auto _ : state) {
        const printing::SendOutcome r = printing::sendBill(job, QString(), kAddresses);
        if (!r.ok) state.SkipWithError(r.message.toUtf8().constData());
    }
}
BENCHMARK(BM_ProgramSendsBillToThree)->Unit(benchmark::kMillisecond)->UseRealTime();

bool curl(const QStringList& recipients) {
    Server& s = server();
    QStringList args{QStringLiteral("-s"), QStringLiteral("smtp://127.0.0.1:%1").arg(s.port),
                     QStringLiteral("--mail-from"), QStringLiteral("desk@shipper.example")};
    for (const QString& r : recipients)
        args << QStringLiteral("--mail-rcpt") << r;
    args << QStringLiteral("--upload-file") << s.message;
    QProcess p;
    p.start(QStringLiteral("curl"), args);
    return p.waitForFinished() && p.exitCode() == 0;
}

// One curl run per address: a connection and a message each, as the program sends them.
void BM_CurlOneRunPerAddress(benchmark::State& state) {
    for (auto _ : state)
        for (const QString& a : kAddresses)
            if (!curl({a})) state.SkipWithError("curl failed");
}
BENCHMARK(BM_CurlOneRunPerAddress)->Unit(benchmark::kMillisecond)->UseRealTime();

// One curl run with the three addresses: one connection, one message.
void BM_CurlOneRunForAll(benchmark::State& state) {
    for (auto _ : state)
        if (!curl(kAddresses)) state.SkipWithError("curl failed");
}
BENCHMARK(BM_CurlOneRunForAll)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Checks net::sendMail, net::serverUrl, net::encodeHeaderText and net::mailbox against a local
 * SMTP peer that writes each message it accepts to a JSON record. Each sending test starts its own
 * SmtpPeer, builds a Mail whose attachment file lives in a temporary folder, sends through
 * serverOf, and compares the peer's records with what was sent. Failures are told apart by
 * MailFailure: Refused for input turned down before any connection, Connect for failures up to and
 * including sign-in and the certificate check, and Send for refusals by the server after sign-in.
 */
#include "platform/net/Smtp.h"

#include "SmtpPeer.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// dir must stay declared before pdf: members are built in declaration order, so pdf's initializer
// reads a folder that already exists.
struct Mail {
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("BOL.pdf"));
    QByteArray bytes;
    net::MailMessage message;

    // Byte i is i*7 mod 256, and 7 shares no factor with 256, so every run of 256 bytes holds each
    // value once; for example i=37 gives 259 mod 256 = 3. Over 70000 bytes a changed, dropped or
    // re-encoded byte anywhere shows.
    Mail() {
        // Bytes of every value, so a transfer that changes any of them shows.
        for (int i = 0; i < 70000; ++i)
            bytes.append(char(i * 7 % 256));
        QFile f(pdf);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        // The display name and organization hold non-ASCII text, so they must reach the peer as
        // encoded words; the body holds a blank line between two CRLF-ended paragraphs.
        message.fromAddress = QStringLiteral("desk@shipper.example");
        message.fromName = QStringLiteral("Zoë Lind 日本");
        message.organization = QStringLiteral("Lind Frachtgesellschaft für Übersee");
        message.to = QStringLiteral("dock@consignee.example");
        message.subject = QStringLiteral("Bill of Lading");
        message.body = QStringLiteral("First paragraph.\r\n\r\nSecond one.");
        message.attachmentFile = pdf;
        message.attachmentName = QStringLiteral("BOL.pdf");
    }
};

// No user is set, so the exchange signs in only where a test sets one; the 10-second limit makes a
// stalled exchange fail instead of hanging the test.
net::MailServer serverOf(const SmtpPeer& peer) {
    net::MailServer s;
    s.address = peer.address();
    s.timeoutSeconds = 10;
    return s;
}

} // namespace

TEST(Smtp, DeliversEnvelopeHeadersBodyAndAttachmentWithEncodedNames) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start());
    Mail mail;
    const net::MailResult r = net::sendMail(serverOf(peer), mail.message);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();

    const auto got = peer.messages();
    ASSERT_EQ(got.size(), 1);
    const QJsonObject m = got.first();
    // The envelope sender and recipients are checked apart from the From and To headers, since the
    // peer records both.
    EXPECT_EQ(m["mail_from"].toString(), "desk@shipper.example");
    EXPECT_EQ(m["rcpt_tos"].toArray().toVariantList(), QVariantList{"dock@consignee.example"});
    EXPECT_FALSE(m["authenticated"].toBool());
    EXPECT_EQ(m["from"].toString(), QStringLiteral("Zoë Lind 日本 <desk@shipper.example>"));
    EXPECT_EQ(m["sender"].toString(), "desk@shipper.example");
    EXPECT_EQ(m["to"].toString(), "dock@consignee.example");
    EXPECT_EQ(m["organization"].toString(), mail.message.organization);
    EXPECT_EQ(m["subject"].toString(), "Bill of Lading");
    // Line endings are made LF before comparing, so only the text itself is checked.
    EXPECT_EQ(m["body"].toString().replace("\r\n", "\n"), "First paragraph.\n\nSecond one.");
    const QJsonObject a = m["attachments"].toArray().at(0).toObject();
    EXPECT_EQ(a["name"].toString(), "BOL.pdf");
    EXPECT_EQ(a["type"].toString(), "application/pdf");
    EXPECT_EQ(SmtpPeer::attachment(m), mail.bytes);
    // The header block itself carries ASCII only: the names travel as encoded words.
    const QString headers = m["header_block"].toString();
    // U+FFFD would mean the peer met header bytes it could not decode; with none and an encoded
    // From, the header block carries only ASCII.
    EXPECT_FALSE(headers.contains(QChar(0xfffd)));
    EXPECT_TRUE(headers.contains("From: =?UTF-8?B?"));
}

// A wrong password ends as Connect, not Send: a failed sign-in counts with failures to reach the
// server.
TEST(Smtp, SignsInOnlyWithTheRightPasswordAndTellsConnectFromSendFailures) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start({"--auth", "clerk:s3cret pass", "--refuse", "nobody@consignee.example",
                            "--refuse-data", "late@consignee.example"}));
    Mail mail;
    net::MailServer server = serverOf(peer);
    server.user = "clerk";

    server.password = "wrong";
    EXPECT_EQ(net::sendMail(server, mail.message).failure, net::MailFailure::Connect);

    server.password = "s3cret pass";
    const net::MailResult ok = net::sendMail(server, mail.message);
    EXPECT_TRUE(ok.ok()) << ok.error.toStdString();

    // Refused by the server once signed in: the recipient, or the message after its data.
    for (const char* refused : {"nobody@consignee.example", "late@consignee.example"}) {
        mail.message.to = refused;
        EXPECT_EQ(net::sendMail(server, mail.message).failure, net::MailFailure::Send) << refused;
    }

    const auto got = peer.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got.first()["authenticated"].toBool());

    // closedSmtpPort frees its port right after listening, so the connect finds nothing there and
    // fails as Connect.
    server.address = QStringLiteral("127.0.0.1:%1").arg(closedSmtpPort());
    EXPECT_EQ(net::sendMail(server, mail.message).failure, net::MailFailure::Connect);
}

TEST(Smtp, UsesStartTlsWhenOfferedAndChecksTheCertificate) {
    SmtpPeer peer;
    // The server takes a sign-in over TLS only.
    ASSERT_TRUE(peer.start({"--starttls", "--auth", "clerk:pw"}));
    Mail mail;
    net::MailServer server = serverOf(peer);
    server.user = "clerk";
    server.password = "pw";

    // An unknown certificate ends it before the password is sent.
    EXPECT_EQ(net::sendMail(server, mail.message).failure, net::MailFailure::Connect);
    EXPECT_TRUE(peer.messages().isEmpty());

    // Trusting the peer's certificate file lets TLS, sign-in and the full attachment go through.
    server.caFile = peer.certFile();
    const net::MailResult r = net::sendMail(server, mail.message);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const auto got = peer.messages();
    ASSERT_EQ(got.size(), 1);
    EXPECT_TRUE(got.first()["tls"].toBool());
    EXPECT_TRUE(got.first()["authenticated"].toBool());
    EXPECT_EQ(SmtpPeer::attachment(got.first()), mail.bytes);
}

// Every case must be turned down as Refused before connecting, which the empty record list at the
// end confirms; each refusal must also carry error text.
TEST(Smtp, RefusesLineBreaksAndNonAddressesBeforeConnecting) {
    SmtpPeer peer;
    ASSERT_TRUE(peer.start());
    const struct {
        const char* what;
        void (*spoil)(net::MailMessage&);
    } cases[] = {
        {"CR LF in the name", [](net::MailMessage& m) { m.fromName = "Desk\r\nBcc: victim@example.com"; }},
        {"LF in the organization", [](net::MailMessage& m) { m.organization = "Org\nX-Evil: 1"; }},
        {"CR in the subject", [](net::MailMessage& m) { m.subject = "Bill\rof Lading"; }},
        {"line break in the recipient", [](net::MailMessage& m) { m.to = "a@b.example\r\nRCPT TO:<c@d.example>"; }},
        {"angle bracket in the sender", [](net::MailMessage& m) { m.fromAddress = "desk@shipper.example>"; }},
        {"no at sign", [](net::MailMessage& m) { m.to = "consignee.example"; }},
        {"blank inside", [](net::MailMessage& m) { m.to = "dock @consignee.example"; }},
        {"two at signs", [](net::MailMessage& m) { m.to = "a@b@consignee.example"; }},
        {"empty", [](net::MailMessage& m) { m.to.clear(); }},
    };
    // A fresh Mail for each case keeps one case's change from carrying into the next.
    for (const auto& c : cases) {
        Mail mail;
        c.spoil(mail.message);
        const net::MailResult r = net::sendMail(serverOf(peer), mail.message);
        EXPECT_EQ(r.failure, net::MailFailure::Refused) << c.what;
        EXPECT_FALSE(r.error.isEmpty()) << c.what;
    }
    EXPECT_TRUE(peer.messages().isEmpty());
}

// With no port, 25 is used; blanks around the address are trimmed; 465 gives the smtps scheme; a
// bracketed IPv6 host is kept. Port 0, a port above 65535, a non-number, a path, a user part or a
// trailing line break give an empty URL.
TEST(Smtp, ServerAddressesBecomeUrls) {
    const struct {
        const char* address;
        const char* url; // "" when refused
    } cases[] = {
        {"mail.example.com", "smtp://mail.example.com:25"},
        {" mail.example.com ", "smtp://mail.example.com:25"},
        {"mail.example.com:587", "smtp://mail.example.com:587"},
        {"mail.example.com:465", "smtps://mail.example.com:465"},
        {"127.0.0.1:2525", "smtp://127.0.0.1:2525"},
        {"[::1]:2525", "smtp://[::1]:2525"},
        {"", ""},
        {"mail.example.com:0", ""},
        {"mail.example.com:70000", ""},
        {"mail.example.com:x", ""},
        {"mail.example.com/path", ""},
        {"user@mail.example.com", ""},
        {"mail.example.com\r\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::serverUrl(QString::fromUtf8(c.address)), QByteArray(c.url)) << c.address;
}

TEST(Smtp, LongNonAsciiTextsSplitIntoShortWordsWithoutCuttingACharacter) {
    // The text is 40 three-byte CJK characters (120 bytes), " é " (4 bytes) and 20 four-byte emoji
    // (80 bytes), 204 UTF-8 bytes in all, too many for one word.
    const QString text = QString(40, QChar(0x65e5)) + QStringLiteral(" é ") + QString::fromUcs4(U"\U0001F69A", 1).repeated(20);
    const QByteArray encoded = net::encodeHeaderText(text);
    QByteArray utf8;
    // Words come on folded lines; trimming drops the CR and the leading blank. At most 75
    // characters, less the 10 of the prefix and 2 of the suffix, leaves 63 Base64 characters, so a
    // word carries at most 45 bytes.
    for (const QByteArray& word : encoded.split('\n')) {
        const QByteArray w = word.trimmed();
        ASSERT_LE(w.size(), 75);
        ASSERT_TRUE(w.startsWith("=?UTF-8?B?") && w.endsWith("?=")) << w.constData();
        // mid(10, size - 12) keeps only the Base64 between the prefix and the suffix.
        const QByteArray part = QByteArray::fromBase64(w.mid(10, w.size() - 12));
        // A word cut inside a character decodes to replacement characters, whose UTF-8 differs
        // from the bytes, so the round trip fails.
        EXPECT_TRUE(QString::fromUtf8(part).toUtf8() == part) << "a word ends inside a character";
        utf8 += part;
    }
    EXPECT_EQ(QString::fromUtf8(utf8), text);
    // Pure ASCII needs no encoded word and passes through as it is.
    EXPECT_EQ(net::encodeHeaderText("Plain Name"), QByteArray("Plain Name"));
    // A display name with quotes and a comma is put in quotes, with its inner quotes escaped by
    // backslashes.
    EXPECT_EQ(net::mailbox("Jane \"JJ\" Doe, Inc.", "j@x.example"), QByteArray("\"Jane \\\"JJ\\\" Doe, Inc.\" <j@x.example>"));
}

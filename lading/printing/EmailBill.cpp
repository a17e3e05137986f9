/*
 * Lists the e-mail addresses of a bill's origin, consignee and carrier as labelled items, writes
 * the report rows as a PDF in a temporary folder, and sends that PDF to chosen addresses.
 * EmailMode::output runs once the report holds the rows. It reads the mail settings, lists the
 * items, writes the PDF, keeps the job and hands it to the show callback. signInPassword takes the
 * password from this run's cache, then the credential store, then the ask callback. sendBill
 * checks every message before sending any, and after a connection failure it drops the password
 * cached in this run.
 */
#include "lading/printing/EmailBill.h"

#include "common/Schema.h"
#include "lading/forms/LadingForms.h"
#include "lading/printing/Lookup.h"
#include "platform/db/Db.h"
#include "platform/net/Smtp.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QHash>

namespace printing {

using detail::Lookup;

QString emailItem(const QString& label, const QString& address) {
    QString head = label + QLatin1Char(':');
    // The label and its colon are cut or padded with blanks to exactly kEmailLabelWidth
    // characters, so the address always starts at that column; itemAddress depends on this.
    head = head.left(kEmailLabelWidth).leftJustified(kEmailLabelWidth, QLatin1Char(' '));
    return head + address;
}

QString itemAddress(const QString& item) {
    // Strips the fixed-width label written by emailItem.
    return item.mid(kEmailLabelWidth);
}

QStringList billEmailItems(db::Connection& conn, const QString& billNo) {
    QStringList items;
    Lookup bill(conn, schema::kLadingFile, QStringLiteral("LANO"));
    // An unknown bill gives an empty list.
    if (!bill.find(billNo)) return items;
    // Items come out in party order (origin, consignee, carrier), each party's three fields in
    // order. Parties that are not found and empty addresses are skipped.
    const struct {
        const QString& file;
        const char* order;
        const char* billField;
        const char* label;
        const char* fields[3];
    } parties[] = {{schema::kOriginsFile, "ORNO", "LaOrNo", "Origin", {"OrEMail", "OrEmail2", "OrEmail3"}},
                   {schema::kConsFile, "CONO", "LaCoNo", "Consignee", {"CoEmail", "CoEmail2", "CoEmail3"}},
                   {schema::kCarriersFile, "CANO", "LaCaNo", "Carrier", {"CaEMail", "CaEmail2", "CaEmail3"}}};
    for (const auto& p : parties) {
        Lookup party(conn, p.file, QLatin1String(p.order));
        if (!party.find(bill.text(QLatin1String(p.billField)))) continue;
        for (const char* field : p.fields) {
            const QString address = party.text(QLatin1String(field));
            if (!address.isEmpty()) items.append(emailItem(QLatin1String(p.label), address));
        }
    }
    return items;
}

EmailMode::EmailMode(db::Connection& conn, const QString& dataDir, db::Table& pathTab, report::Project& project,
                     Show show)
    : m_conn(conn), m_dataDir(dataDir), m_pathTab(pathTab), m_project(project), m_show(std::move(show)) {}

void EmailMode::output(const BillPrintSummary& bill, db::Table& report) {
    BillMailJob job;
    job.dataDir = m_dataDir;
    // A non-empty result names what is missing; nothing else is done then.
    if (const QString missing = mail::readMailSettings(m_pathTab, job.settings); !missing.isEmpty()) {
        ui::dialogs().error(missing);
        return;
    }
    job.items = billEmailItems(m_conn, bill.billNo);
    if (job.items.isEmpty()) {
        ui::dialogs().error(
            QStringLiteral("Neither the origin, the consignee nor the carrier have e-mail addresses assigned."));
        return;
    }
    try {
        // Replacing m_folder destroys the previous temporary folder, which QTemporaryDir removes
        // by default. The PDF lasts until the next output or until the mode is destroyed.
        m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/waybrook-mail-XXXXXX"));
        if (!m_folder->isValid()) throw std::runtime_error("no temporary folder");
        job.pdfFile = m_folder->filePath(kBillPdfName);
        m_project.setDataSet(&report);
        // The project drops its pointer to the report on both paths, since runBillOutput closes
        // the report after output returns.
        try {
            forms::writeSilentPdf(m_project, job.pdfFile);
        } catch (...) {
            m_project.setDataSet(nullptr);
            throw;
        }
        m_project.setDataSet(nullptr);
        m_job = job;
        if (m_show) m_show(job);
    } catch (const std::exception&) {
        ui::dialogs().error(QStringLiteral("Could not create temporary BOL.pdf file."));
    }
}

QString billMailBody() {
    return QStringLiteral("Attached is a Bill of Lading in PDF format. You must have Adobe Acrobat Reader to "
                          "view and/or print this bill.\r\n\r\n"
                          "(The bill was created by Waybrook Lite. %1)\r\n\r\n"
                          "(To get Adobe Acrobat Reader, go to https://get.adobe.com/reader/ .)")
        .arg(forms::webAddress());
}

QString nothingMarkedMessage() {
    return QStringLiteral("Please mark e-mail address(es) first.");
}

QString connectFailedMessage() {
    return QStringLiteral("No Internet connection or authentication user is invalid.");
}

QString sendFailedMessage() {
    return QStringLiteral("E-mail send failed.");
}

QString sentMessage(int count) {
    return QString::number(count) + QStringLiteral(" E-mail(s) sent");
}

namespace {

// Passwords given by the user in this run, by their key in the credential store.
QHash<QString, QString>& givenPasswords() {
    // Lives for the whole process, so a typed password is asked for only once per run.
    static QHash<QString, QString> passwords;
    return passwords;
}

net::MailMessage billMessage(const BillMailJob& job, const QString& to) {
    net::MailMessage m;
    m.fromAddress = job.settings.address;
    m.fromName = job.settings.name;
    m.organization = job.settings.organization;
    m.to = to;
    m.subject = kBillSubject;
    m.body = billMailBody();
    m.attachmentFile = job.pdfFile;
    m.attachmentName = kBillPdfName;
    return m;
}

} // namespace

std::optional<QString> signInPassword(const BillMailJob& job, const AskPassword& ask) {
    // Without authentication the result is an empty password, not "no value".
    if (!job.settings.authentication) return QString();
    const QString key = mail::passwordKey(job.dataDir, job.settings.user);
    if (const auto given = givenPasswords().constFind(key); given != givenPasswords().constEnd())
        return *given;
    const os::credentials::Secret stored = mail::readPassword(job.dataDir, job.settings.user);
    if (stored.status == os::credentials::Status::Found) return stored.value;
    // No value when ask is empty or returns none; nothing is cached then.
    std::optional<QString> typed = ask ? ask() : std::nullopt;
    if (typed) givenPasswords().insert(key, *typed);
    return typed;
}

SendOutcome sendBill(const BillMailJob& job, const QString& password, const QStringList& addresses,
                     const std::function<void(int k)>& progress) {
    SendOutcome outcome;
    if (addresses.isEmpty()) {
        outcome.message = nothingMarkedMessage();
        return outcome;
    }
    // Every message is checked first, so a problem stops the job before anything is sent.
    for (const QString& to : addresses)
        if (const QString problem = net::messageProblem(billMessage(job, to)); !problem.isEmpty()) {
            outcome.message = problem;
            return outcome;
        }
    net::MailServer server;
    server.address = job.settings.server;
    if (job.settings.authentication) {
        server.user = job.settings.user;
        server.password = password;
    }
    server.caFile = mail::caFile();
    // k counts from 1 for progress. The first failure stops the loop, and outcome.sent keeps the
    // number already sent.
    for (int k = 1; k <= addresses.size(); ++k) {
        if (progress) progress(k);
        const net::MailResult r = net::sendMail(server, billMessage(job, addresses.at(k - 1)));
        if (!r.ok()) {
            // A password typed in this run may be the wrong one: it is asked for again next time.
            if (r.failure == net::MailFailure::Connect && job.settings.authentication)
                givenPasswords().remove(mail::passwordKey(job.dataDir, job.settings.user));
            // A Send failure gives the generic message, Refused gives the server's error text, and
            // any other failure gives the connection message.
            outcome.message = r.failure == net::MailFailure::Send      ? sendFailedMessage()
                              : r.failure == net::MailFailure::Refused ? r.error
                                                                       : connectFailedMessage();
            return outcome;
        }
        ++outcome.sent;
    }
    outcome.ok = true;
    outcome.message = sentMessage(outcome.sent);
    return outcome;
}

} // namespace printing

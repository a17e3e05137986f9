// E-mailing a bill of lading: the e-mail mode of the shared print handler, and the sending of
// one message per address that the e-mail window and the command line share.
//
// E-mail mode reads the e-mail settings, lists the e-mail addresses of the bill's origin,
// consignee and carrier, writes the bill silently as "BOL.pdf" into a private temporary folder
// of this run (so two users of one data folder never send each other's bill) and hands all of it
// to the one who sends (the e-mail window, or the command line).
#pragma once

#include "common/MailSettings.h"
#include "lading/printing/BillPrintData.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

namespace report {
class Project;
}

namespace printing {

// The name the attachment carries.
inline const QString kBillPdfName = QStringLiteral("BOL.pdf");
// Width of an item's label part: the address starts at the 13th character.
inline constexpr int kEmailLabelWidth = 12;

// Label + ":" padded with blanks on the right (or cut) to 12 characters, then the address:
// "Origin:     ship@example.com".
QString emailItem(const QString& label, const QString& address);
// The address of an item: everything from its 13th character on.
QString itemAddress(const QString& item);

// The list items of a bill: the addresses of its origin (OrEMail, OrEMail2, OrEMail3), its
// consignee and its carrier, in that order; empty addresses and parties that are not found add
// nothing. The deliver-to consignee is not asked.
QStringList billEmailItems(db::Connection& conn, const QString& billNo);

// What is needed to send the bill: the settings, the PDF file, the list items.
struct BillMailJob {
    mail::MailSettings settings;
    QString dataDir;
    QString pdfFile;
    QStringList items;
};

// E-mail mode: settings checks (their messages), the addresses ("Neither the origin, the
// consignee nor the carrier have e-mail addresses assigned."), the PDF ("Could not create
// temporary BOL.pdf file." on any failure, also one raised by show), then show(job).
class EmailMode : public BillOutputMode {
public:
    using Show = std::function<void(const BillMailJob&)>;
    // pathTab: a cursor on Path.adt (opened when closed); project: the bill of lading form.
    EmailMode(db::Connection& conn, const QString& dataDir, db::Table& pathTab, report::Project& project,
              Show show);
    void output(const BillPrintSummary& bill, db::Table& report) override;

    // The job of the last run that reached its PDF; none before.
    const std::optional<BillMailJob>& job() const { return m_job; }

private:
    db::Connection& m_conn;
    QString m_dataDir;
    db::Table& m_pathTab;
    report::Project& m_project;
    Show m_show;
    std::unique_ptr<QTemporaryDir> m_folder; // removed with the mode, the PDF with it
    std::optional<BillMailJob> m_job;
};

// --- sending ---

inline const QString kBillSubject = QStringLiteral("Bill of Lading");
// The three paragraphs of the message, separated by an empty line.
QString billMailBody();

QString nothingMarkedMessage();   // "Please mark e-mail address(es) first."
QString connectFailedMessage();   // "No Internet connection or authentication user is invalid."
QString sendFailedMessage();      // "E-mail send failed."
QString sentMessage(int count);   // "3 E-mail(s) sent"

struct SendOutcome {
    int sent = 0;    // messages delivered, in order
    bool ok = false; // all were sent
    QString message; // the text to show: the count when all were sent, else the failure
};

// Asks for the password where the credential store has none; nothing when the user gave none.
using AskPassword = std::function<std::optional<QString>()>;

// The sign-in password of the settings: none needed without authentication; else the one given
// earlier in this run, the one in the credential store, or the one ask() gives (kept for the rest
// of this run only, or until the server refuses the sign-in). Nothing when ask() gave none.
std::optional<QString> signInPassword(const BillMailJob& job, const AskPassword& ask);

// Sends the bill to each address in order, one message and one connection each, and stops at the
// first failure. Before anything is sent, every address and header text is checked: a bad one
// sends nothing and names it. progress(k) runs before message k (1-based).
SendOutcome sendBill(const BillMailJob& job, const QString& password, const QStringList& addresses,
                     const std::function<void(int k)>& progress = {});

} // namespace printing

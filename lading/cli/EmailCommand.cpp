/*
 * Sends one bill by e-mail from the command line. After parsing, ConsoleDialogs turns message
 * boxes into console lines for as long as runEmailBill runs. Then the data folder is opened, and
 * runBillOutput drives the bill through an EmailMode whose callback receives the mail job. The
 * callback chooses the addresses, gets the password, sends the bill and prints a line for each
 * delivered address. allSent takes the last outcome, so the exit code is 1 whenever the callback
 * never runs or stops early.
 */
#include "lading/cli/EmailCommand.h"
#include "lading/cli/Console.h"

#include "common/Schema.h"
#include "lading/forms/LadingForms.h"
#include "lading/printing/EmailBill.h"
#include "lading/printing/ScriptedPrinting.h"
#include "platform/db/Db.h"
#include "platform/os/Settings.h"
#include "platform/ui/Dialogs.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <cstdio>
#include <iostream>
#include <string>

#include <unistd.h>

namespace {

using cli::say;

// Message boxes become lines: errors and warnings on standard error, the rest on standard output.
class ConsoleDialogs : public ui::Dialogs {
public:
    // Installs itself as the dialog handler while it lives. It is declared before the connection
    // in runEmailBill, so it outlives it.
    ConsoleDialogs() { install(this); }
    ~ConsoleDialogs() override { install(nullptr); }
    void error(const QString& text) override { say(stderr, text); }
    void information(const QString& text) override { say(stdout, text); }
    void warning(const QString& text) override { say(stderr, text); }
    // Any question is shown and answered Cancel at once, so nothing waits for input.
    Answer confirm(const QString& text) override {
        say(stderr, text);
        return Answer::Cancel;
    }
    // File and folder choices return empty names, since there is no one to choose.
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    void showHelp(int) override {}
};

std::optional<QString> passwordFromInput(const printing::BillMailJob& job) {
    // The prompt goes to standard error only when standard input is a terminal, so piped input
    // gets no prompt text.
    if (isatty(STDIN_FILENO))
        std::fprintf(stderr, "Authentication password for %s on %s: ", job.settings.user.toLocal8Bit().constData(),
                     job.settings.server.toLocal8Bit().constData());
    std::string line;
    // End of input gives nullopt, which counts as no password. A trailing carriage return from a
    // CR LF line is dropped.
    if (!std::getline(std::cin, line)) return std::nullopt;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return QString::fromLocal8Bit(line.c_str());
}

const char* const kUsage = "Usage: Lading [--data-folder DIR] --email-bill LANO [--to ADDRESS]...";

} // namespace

int runEmailBill(int argc, char** argv) {
    const auto app = cli::headlessApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Waybrook Lite"));
    const QCommandLineOption dataFolder(QStringLiteral("data-folder"),
                                        QStringLiteral("The data folder (default: the one the connection file names)."),
                                        QStringLiteral("DIR"));
    const QCommandLineOption emailBill(QStringLiteral("email-bill"),
                                       QStringLiteral("E-mail the bill of lading LANO as a PDF file."),
                                       QStringLiteral("LANO"));
    const QCommandLineOption to(QStringLiteral("to"),
                                QStringLiteral("An address to send it to (repeatable; default: every address of "
                                               "the bill's origin, consignee and carrier)."),
                                QStringLiteral("ADDRESS"));
    parser.addOptions({dataFolder, emailBill, to});
    // Three cases are rejected: a parse error, leftover positional arguments, or an empty LANO.
    // The message prefers the parser's text, then a missing LANO, then the first unexpected
    // argument.
    if (!parser.parse(QCoreApplication::arguments()) || !parser.positionalArguments().isEmpty() ||
        parser.value(emailBill).isEmpty()) {
        const QString problem = !parser.errorText().isEmpty() ? parser.errorText()
                                : parser.positionalArguments().isEmpty()
                                    ? QStringLiteral("Name the bill with --email-bill LANO.")
                                    : QStringLiteral("Unexpected argument: ") + parser.positionalArguments().constFirst();
        say(stderr, problem + QLatin1Char('\n') + QString::fromLatin1(kUsage));
        return 2;
    }

    ConsoleDialogs dialogs;
    db::Connection conn;
    const printing::ScriptedResult opened = printing::openDataFolder(conn, parser.value(dataFolder));
    if (!opened.ok()) {
        say(stderr, opened.error);
        return 1;
    }
    bool allSent = false;
    try {
        db::Table pathTab(&conn);
        pathTab.setTableName(schema::kPathFile);
        printing::BillPrintData data(conn, opened.dataDir);
        data.setRefPOPrefix(printing::refPOPrefixSetting(pathTab));
        db::Table report(&conn);
        report::Project project({forms::billOfLadingForm()});
        const QStringList given = parser.values(to);
        printing::EmailMode mode(conn, opened.dataDir, pathTab, project, [&](const printing::BillMailJob& job) {
            QStringList addresses = given;
            // Without --to, the addresses are taken from every item of the mail job through
            // itemAddress.
            if (addresses.isEmpty())
                for (const QString& item : job.items)
                    addresses << printing::itemAddress(item);
            const std::optional<QString> password =
                printing::signInPassword(job, [&job] { return passwordFromInput(job); });
            if (!password) {
                say(stderr, QStringLiteral("No authentication password was given: nothing was sent."));
                return;
            }
            int reported = 0;
            // reported counts the lines already printed, so each address is printed once. Example:
            // progress k = 3 prints the first two addresses, and outcome.sent = 3 then prints the
            // third.
            const auto reportSent = [&](int upTo) {
                for (; reported < upTo; ++reported)
                    say(stdout, QStringLiteral("Sent to ") + addresses.at(reported));
            };
            const printing::SendOutcome outcome =
                printing::sendBill(job, *password, addresses, [&](int k) { reportSent(k - 1); });
            reportSent(outcome.sent);
            say(outcome.ok ? stdout : stderr, outcome.message);
            // Each run of the callback overwrites allSent, so only the latest send decides the
            // exit code.
            allSent = outcome.ok;
        });
        // A false return gives exit code 1, whatever allSent holds.
        if (!printing::runBillOutput(data, parser.value(emailBill), report, mode)) return 1;
    } catch (const db::DbError& e) {
        say(stderr, e.message());
        return 1;
    }
    return allSent ? 0 : 1;
}

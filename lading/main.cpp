// The program entry of Lading.
//
//   Lading                                         the main window
//   Lading --new-data-folder DIR [--connect-file FOLDER] [--demo]
//                                                  makes a new data folder (no window), with
//                                                  --demo filled with a small demo company
//   Lading [--data-folder DIR] --print-bill LANO --pdf FILE
//                                                  the bill of lading as a PDF file (no window)
//   Lading [--data-folder DIR] --summary-report MM/DD/YYYY MM/DD/YYYY --pdf FILE
//                                                  the summary report of a date range as a PDF file
//   Lading [--data-folder DIR] --list-bills        the bill numbers, one a line
//   Lading [--data-folder DIR] --print-labels LANO --style 0|1|2 --quantity N [--skip K] --pdf FILE
//                                                  the bill's pallet labels as a PDF file
//   Lading [--data-folder DIR] --email-bill LANO [--to ADDRESS]...
//                                                  e-mails the bill of lading (lading/cli/EmailCommand.h)
//   Lading [--data-folder DIR] --backup FILE       backs the data up into a zip file
//   Lading [--data-folder DIR] --restore FILE --yes
//                                                  restores the data from a backup zip file
//
// The scripted commands need no display. Without --data-folder they use the data folder that the
// connection file names, found as at start-up. They print what went wrong and end with exit code 1
// (2 for a command line they cannot read).
#include "common/Schema.h"
#include "help/HelpResources.h"
#include "lading/MainWindow.h"
#include "lading/EmailWindow.h"
#include "lading/app/Startup.h"
#include "lading/app/NewDataFolder.h"
#include "lading/cli/Console.h"
#include "lading/cli/EmailCommand.h"
#include "lading/cli/BackupCommand.h"
#include "lading/bills/DemoData.h"
#include "lading/cli/LabelsCommand.h"
#include "lading/printing/ScriptedPrinting.h"
#include "lading/forms/LadingForms.h"
#include "platform/db/Db.h"
#include "platform/os/Settings.h"
#include "platform/report/ReportWindows.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

namespace {

using cli::hasArgument;
using cli::say;

const char* const kNewDataFolder = "new-data-folder";
const char* const kConnectFile = "connect-file";
const char* const kDemo = "demo";
const char* const kDataFolder = "data-folder";
const char* const kPrintBill = "print-bill";
const char* const kSummaryReport = "summary-report";
const char* const kListBills = "list-bills";
const char* const kPdf = "pdf";

const char* const kUsage =
    "Usage: Lading\n"
    "       Lading --new-data-folder DIR [--connect-file FOLDER] [--demo]\n"
    "       Lading [--data-folder DIR] --print-bill LANO --pdf FILE\n"
    "       Lading [--data-folder DIR] --summary-report MM/DD/YYYY MM/DD/YYYY --pdf FILE\n"
    "       Lading [--data-folder DIR] --list-bills\n"
    "       Lading [--data-folder DIR] --print-labels LANO --style 0|1|2 --quantity N [--skip K] --pdf FILE\n"
    "       Lading [--data-folder DIR] --email-bill LANO [--to ADDRESS]...\n"
    "       Lading [--data-folder DIR] --backup FILE\n"
    "       Lading [--data-folder DIR] --restore FILE --yes";

// The platform plugin asked for with "-platform NAME", or else QT_QPA_PLATFORM.
QString requestedPlatform(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return qEnvironmentVariable("QT_QPA_PLATFORM");
}

// Whether a window can be shown at all; false with a reason where it cannot.
bool displayAvailable(int argc, char** argv, QString* reason) {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    Q_UNUSED(reason);
    return true;
#else
    const QString platform = requestedPlatform(argc, argv).section(QLatin1Char(':'), 0, 0);
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.isEmpty()                              ? (x11 || wayland)
        : platform == QLatin1String("xcb")              ? x11
        : platform.startsWith(QLatin1String("wayland")) ? wayland
                                                        : true) // offscreen, minimal, vnc, ...
        return true;
    *reason =
        QStringLiteral("Lading cannot start: there is no graphical display (neither DISPLAY nor "
                       "WAYLAND_DISPLAY is set). Run it on a desktop. Without a window, Lading can make a "
                       "data folder (--new-data-folder), write a bill, its pallet labels or the summary "
                       "report as a PDF file (--print-bill, --print-labels, --summary-report), e-mail a bill "
                       "(--email-bill), and back the data up or restore it (--backup, --restore); see "
                       "Lading --help.");
    return false;
#endif
}

// What the window's command line holds that neither the program nor Qt's window system reads,
// told in words ("Unknown option: --x"); empty when everything is known.
QString unknownArgument(int argc, char** argv) {
    // Qt's own window options, as QApplication reads them (with one or two dashes).
    static const char* const withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                            "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                            "display", "geometry", "style", "stylesheet", "name", "title"};
    static const char* const flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (!arg.startsWith(QLatin1Char('-')))
            return QStringLiteral("Unknown argument: ") + arg;
        QString name = arg.mid(arg.startsWith(QLatin1String("--")) ? 2 : 1);
        const bool inlineValue = name.contains(QLatin1Char('='));
        name = name.section(QLatin1Char('='), 0, 0);
        bool known = false;
        for (const char* option : withValue)
            if (name == QLatin1String(option)) {
                known = true;
                if (!inlineValue) ++i; // its value follows
            }
        for (const char* flag : flags)
            known = known || name == QLatin1String(flag);
        if (!known) return QStringLiteral("Unknown option: ") + arg;
    }
    return {};
}

int newDataFolder(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Waybrook Lite"));
    parser.addHelpOption();
    parser.addOption({QString::fromLatin1(kNewDataFolder),
                      QStringLiteral("Make a complete new data folder DIR (it must not hold table files)."),
                      QStringLiteral("DIR")});
    parser.addOption({QString::fromLatin1(kConnectFile),
                      QStringLiteral("Also write WyloConnect.ini naming the new data folder into FOLDER."),
                      QStringLiteral("FOLDER")});
    parser.addOption({QString::fromLatin1(kDemo),
                      QStringLiteral("Fill the new data folder with a small demo company, its parties, parts "
                                     "and bills.")});
    parser.process(app);
    if (!parser.positionalArguments().isEmpty()) {
        say(stderr, QStringLiteral("Unexpected argument: ") + parser.positionalArguments().constFirst());
        return 2;
    }
    const QString dir = parser.value(QString::fromLatin1(kNewDataFolder));
    const lading::NewDataFolderResult result =
        lading::createNewDataFolder(dir, parser.value(QString::fromLatin1(kConnectFile)));
    for (const QString& line : result.done)
        say(stdout, line);
    if (!result.ok) {
        say(stderr, result.error);
        return 1;
    }
    if (parser.isSet(QString::fromLatin1(kDemo))) {
        try {
            bills::fillDemoData(dir);
        } catch (const db::DbError& e) {
            say(stderr, QStringLiteral("The demo data could not be written: ") + e.message());
            return 1;
        }
        say(stdout, QStringLiteral("Filled \"%1\" with the demo company.").arg(QDir::toNativeSeparators(dir)));
    }
    return 0;
}

QString option(const char* name) {
    return QString::fromLatin1(name);
}

// Runs a report project over the staging table that the preparation filled, into a PDF file: the
// same pages the preview shows.
void writePdf(db::Connection& conn, const QString& stagingFile, const report::Form& form,
              const QString& pdf) {
    db::Table staging(&conn);
    staging.setTableName(stagingFile);
    staging.setExclusive(true);
    staging.open();
    report::Project project({form});
    project.setDataSet(&staging);
    forms::writeSilentPdf(project, pdf);
}

void listBills(db::Connection& conn) {
    db::Table lading(&conn);
    lading.setTableName(schema::kLadingFile);
    lading.setIndexFieldNames(QStringLiteral("LaNo"));
    lading.open();
    for (lading.first(); !lading.eof(); lading.next())
        say(stdout, lading.asString(QStringLiteral("LaNo")));
}

// --print-bill, --summary-report, --list-bills: work on the data folder without a window.
int scriptedCommand(int argc, char** argv) {
    const auto app = cli::headlessApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Waybrook Lite"));
    parser.addHelpOption();
    parser.addOption({option(kDataFolder),
                      QStringLiteral("The data folder (default: the one the connection file names)."),
                      QStringLiteral("DIR")});
    parser.addOption({option(kPrintBill), QStringLiteral("Write the bill of lading LANO as a PDF file."),
                      QStringLiteral("LANO")});
    parser.addOption({option(kSummaryReport),
                      QStringLiteral("Write the summary report of the bills dated from START through the "
                                     "date that follows as a PDF file."),
                      QStringLiteral("START")});
    parser.addOption({option(kPdf), QStringLiteral("The PDF file to write (replaced if present)."),
                      QStringLiteral("FILE")});
    parser.addOption({option(kListBills), QStringLiteral("Print the bill numbers, one a line.")});
    parser.addPositionalArgument(QStringLiteral("END"),
                                 QStringLiteral("With --summary-report: the last date."));
    if (!parser.parse(QCoreApplication::arguments())) {
        say(stderr, parser.errorText() + QLatin1Char('\n') + QString::fromLatin1(kUsage));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        say(stdout, QString::fromLatin1(kUsage));
        return 0;
    }

    const bool bill = parser.isSet(option(kPrintBill));
    const bool summary = parser.isSet(option(kSummaryReport));
    const bool list = parser.isSet(option(kListBills));
    const QStringList positional = parser.positionalArguments();
    QString problem;
    if (int(bill) + int(summary) + int(list) != 1)
        problem = QStringLiteral("Give one of --print-bill, --summary-report or --list-bills.");
    else if (summary && positional.size() != 1)
        problem =
            QStringLiteral("--summary-report takes two dates: the first and the last day, as MM/DD/YYYY.");
    else if (!summary && !positional.isEmpty())
        problem = QStringLiteral("Unexpected argument: ") + positional.constFirst();
    else if (!list && parser.value(option(kPdf)).isEmpty())
        problem = QStringLiteral("Name the PDF file to write with --pdf FILE.");
    else if (list && parser.isSet(option(kPdf)))
        problem = QStringLiteral("--list-bills writes no file; leave out --pdf.");
    if (!problem.isEmpty()) {
        say(stderr, problem + QLatin1Char('\n') + QString::fromLatin1(kUsage));
        return 2;
    }

    const QString dataDir = parser.value(option(kDataFolder));
    // Taken from the current folder before the data folder is looked for.
    const QString pdf = list ? QString() : QFileInfo(parser.value(option(kPdf))).absoluteFilePath();
    db::Connection conn;
    try {
        printing::ScriptedResult result;
        if (bill) {
            result = printing::prepareBillRows(conn, dataDir, parser.value(option(kPrintBill)));
            if (result.ok()) writePdf(conn, schema::kReportFile, forms::billOfLadingForm(), pdf);
        } else if (summary) {
            result = printing::prepareSummaryRows(conn, dataDir, parser.value(option(kSummaryReport)),
                                                  positional.constFirst());
            if (result.ok()) writePdf(conn, schema::kRptSummaryFile, forms::summaryForm(), pdf);
        } else {
            result = printing::openDataFolder(conn, dataDir);
            if (result.ok()) listBills(conn);
        }
        if (!result.ok()) {
            say(stderr, result.error);
            return 1;
        }
    } catch (const db::DbError& e) {
        say(stderr, e.message());
        return 1;
    } catch (const report::ReportError& e) {
        say(stderr, e.message());
        return 1;
    }
    if (!list) say(stdout, QStringLiteral("Wrote ") + QDir::toNativeSeparators(pdf));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    lading::useControlPasswordSetting();
    if (hasArgument(argc, argv, kNewDataFolder) || hasArgument(argc, argv, kConnectFile))
        return newDataFolder(argc, argv);
    if (argc == 2 && (hasArgument(argc, argv, "help") || hasArgument(argc, argv, "h"))) {
        std::puts(kUsage);
        return 0;
    }
    if (cli::wantsLabels(argc, argv)) return cli::runPrintLabels(argc, argv);
    if (hasArgument(argc, argv, "email-bill")) return runEmailBill(argc, argv);
    if (cli::isBackupCommand(argc, argv)) return cli::runBackupCommand(argc, argv);
    for (const char* name : {kDataFolder, kPrintBill, kSummaryReport, kListBills, kPdf})
        if (hasArgument(argc, argv, name)) return scriptedCommand(argc, argv);

    const QString unknown = unknownArgument(argc, argv);
    if (!unknown.isEmpty()) {
        say(stderr, unknown + QLatin1Char('\n') + QString::fromLatin1(kUsage));
        return 2;
    }
    QString reason;
    if (!displayAvailable(argc, argv, &reason)) {
        say(stderr, reason);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(os::Settings::kOrganization));
    QApplication::setApplicationName(QStringLiteral("Lading"));
    QApplication::setApplicationDisplayName(QStringLiteral("Waybrook Lite"));
    wb::initHelpResources();
    ui::ScopedQtDialogs dialogs;
    report::installReportWindows();

    TFormLading formLading;
    TFormEmail formEmail(&formLading);
    formLading.setFormEmail(&formEmail);
    formLading.showMaximized();
    return app.exec();
}

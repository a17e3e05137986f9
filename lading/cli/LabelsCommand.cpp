/*
 * Writes the pallet labels of one bill to a PDF file without a window. The raw arguments are
 * copied before the headless application is made, then parsed and range-checked. The data folder
 * is opened, fillScriptedLabels fills the labels table, and a report project bound to that table
 * writes the PDF through writeSilentPdf. Exit code 2 is for a rejected command line, 1 for an
 * unknown bill or any caught error, and 0 once the file is written.
 */
#include "lading/cli/LabelsCommand.h"
#include "lading/cli/Console.h"

#include "common/Schema.h"
#include "lading/forms/LadingForms.h"
#include "lading/printing/BillPrintData.h"
#include "lading/printing/ScriptedPrinting.h"
#include "maint/labels/PalletLabels.h"
#include "platform/db/Db.h"
#include "platform/os/Settings.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <optional>

namespace cli {

namespace {

const char* const kUsage =
    "Usage: Lading [--data-folder DIR] --print-labels LANO --style 0|1|2 --quantity N [--skip K] --pdf FILE";

QString opt(const char* name) {
    return QString::fromLatin1(name);
}

// A whole number from min to max; nullopt for anything else.
std::optional<int> number(const QString& text, int min, int max) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max) return std::nullopt;
    return v;
}

} // namespace

bool wantsLabels(int argc, char** argv) { return hasArgument(argc, argv, "print-labels"); }

int runPrintLabels(int argc, char** argv) {
    // Read before the application takes out the options it knows itself ("--style" is one of them).
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const auto app = headlessApplication(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Waybrook Lite"));
    parser.addHelpOption();
    parser.addOption({opt("data-folder"),
                      QStringLiteral("The data folder (default: the one the connection file names)."),
                      QStringLiteral("DIR")});
    parser.addOption({opt("print-labels"),
                      QStringLiteral("Write the pallet labels of the bill LANO as a PDF file."),
                      QStringLiteral("LANO")});
    parser.addOption(
        {opt("style"),
         QStringLiteral("0 Avery 5164 (6 per page), 1 Avery 5165 (1 per page), 2 Avery 5168 (4 per page)."),
         QStringLiteral("STYLE")});
    parser.addOption({opt("quantity"), QStringLiteral("How many pallets to label, 0 to 999 (0: one sheet)."),
                      QStringLiteral("N")});
    // The default "0" means a missing --skip is never a problem; only a bad value is.
    parser.addOption({opt("skip"), QStringLiteral("Label positions to leave empty on the first sheet."),
                      QStringLiteral("K"), QStringLiteral("0")});
    parser.addOption(
        {opt("pdf"), QStringLiteral("The PDF file to write (replaced if present)."), QStringLiteral("FILE")});
    if (!parser.parse(arguments)) {
        say(stderr, parser.errorText() + QLatin1Char('\n') + QString::fromLatin1(kUsage));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        say(stdout, QString::fromLatin1(kUsage));
        return 0;
    }
    // A missing --style or --quantity reads as empty text, which number() turns into nullopt.
    const auto style = number(parser.value(opt("style")), 0, 2);
    const auto quantity = number(parser.value(opt("quantity")), 0, labels::kMaxQuantity);
    const auto skip = number(parser.value(opt("skip")), 0, labels::kMaxQuantity);
    QString problem;
    // Checks run in order, and only the first problem is reported.
    if (!parser.positionalArguments().isEmpty())
        problem = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().constFirst();
    else if (!style)
        problem = QStringLiteral("Give the sheet style with --style 0, 1 or 2.");
    else if (!quantity)
        problem = QStringLiteral("Give the quantity with --quantity, a whole number from 0 to 999.");
    else if (!skip)
        problem = QStringLiteral("--skip takes a whole number from 0 to 999.");
    else if (parser.value(opt("pdf")).isEmpty())
        problem = QStringLiteral("Name the PDF file to write with --pdf FILE.");
    if (!problem.isEmpty()) {
        say(stderr, problem + QLatin1Char('\n') + QString::fromLatin1(kUsage));
        return 2;
    }

    const QString billNo = parser.value(opt("print-labels"));
    const QString pdf = QFileInfo(parser.value(opt("pdf"))).absoluteFilePath();
    db::Connection conn;
    try {
        const printing::ScriptedResult opened =
            printing::openDataFolder(conn, parser.value(opt("data-folder")));
        if (!opened.ok()) {
            say(stderr, opened.error);
            return 1;
        }
        // A negative row count means the bill was not found.
        const int rows = labels::fillScriptedLabels(conn, opened.dataDir, billNo, *style, *quantity, *skip);
        if (rows < 0) {
            say(stderr, printing::unknownBillMessage(billNo));
            return 1;
        }
        db::Table report(&conn);
        report.setTableName(schema::kRptLabelsFile);
        report.setExclusive(true);
        report.open();
        // The sheet style picks which label form is printed. The cursor is put on the first row of
        // the filled table before writing.
        report::Project project(labels::labelForms());
        project.selectReport(labels::sheetStyle(*style).report);
        project.setDataSet(&report);
        report.first();
        forms::writeSilentPdf(project, pdf);
    } catch (const db::DbError& e) {
        say(stderr, e.message());
        return 1;
    } catch (const report::ReportError& e) {
        say(stderr, e.message());
        return 1;
    } catch (const std::runtime_error& e) {
        say(stderr, QString::fromLocal8Bit(e.what()));
        return 1;
    }
    // Printed only when every step above has succeeded.
    say(stdout, QStringLiteral("Wrote ") + QDir::toNativeSeparators(pdf));
    return 0;
}

} // namespace cli

/*
 * Handles a backup or restore command line with a plain QCoreApplication, so no display is needed.
 * It checks that exactly one of --backup and --restore is given, and that --yes comes with
 * --restore only. It then opens the data folder through openDataFolder and hands the work to
 * backUp or restore, which print the backup module's progress and closing messages on standard
 * output. Exit code 2 means a rejected command line. Exit code 1 means the folder cannot be
 * opened, the restore is refused, or a DbError or ZipError is thrown. Exit code 0 follows a
 * finished run.
 */
#include "lading/cli/BackupCommand.h"
#include "lading/cli/Console.h"

#include "common/Schema.h"
#include "lading/printing/ScriptedPrinting.h"
#include "maint/backup/BackupRestore.h"
#include "platform/db/Db.h"
#include "platform/os/Settings.h"
#include "platform/zip/ZipArchive.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace cli {

namespace {

const char* const kUsage = "Usage: Lading [--data-folder DIR] --backup FILE\n"
                           "       Lading [--data-folder DIR] --restore FILE --yes";

QString option(const char* name) { return QString::fromLatin1(name); }

// The schema data version written with two decimals; both backup and restore are given the same
// text.
QString dbVersionText() { return QString::number(schema::kDataVersion, 'f', 2); }

// Progress lines go straight to standard output. The path table gets the archive and the current
// time only after backup::backUp returns, so a throwing backup records nothing.
int backUp(db::Connection& conn, const QString& archive) {
    backup::backUp(conn, dbVersionText(), archive, [](const QString& text) { say(stdout, text); });
    db::Table path(&conn);
    path.setTableName(schema::kPathFile);
    backup::writeLastBackupRow(path, archive, QDateTime::currentDateTime());
    say(stdout, backup::exportedMessage(archive));
    return 0;
}

int restore(db::Connection& conn, const QString& archive) {
    // A missing archive is reported before any restore work begins.
    if (!QFileInfo(archive).isFile()) {
        say(stderr, QStringLiteral("File \"") + QDir::toNativeSeparators(archive) + QStringLiteral("\" does not exist."));
        return 1;
    }
    backup::Restore work(conn.connectPath(), dbVersionText(), archive);
    say(stdout, QStringLiteral("Unzipping the files ..."));
    // A non-empty return from extract means the archive was refused. Nothing is applied in that
    // case, and the exit code is 1.
    const QString refused = work.extract();
    if (!refused.isEmpty()) {
        say(stderr, refused);
        return 1;
    }
    // Steps run in a fixed order: extract, then apply, then cleanUp, then the restored message.
    work.apply(conn, [](const QString& text) { say(stdout, text); });
    say(stdout, QStringLiteral("Deleting temp files ..."));
    work.cleanUp();
    say(stdout, backup::restoredMessage());
    return 0;
}

} // namespace

// Looks at the raw arguments, before any application object exists, to choose this command.
bool isBackupCommand(int argc, char** argv) {
    return hasArgument(argc, argv, "backup") || hasArgument(argc, argv, "restore");
}

int runBackupCommand(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QString::fromLatin1(os::Settings::kOrganization));
    QCoreApplication::setApplicationName(QStringLiteral("Lading"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Waybrook Lite"));
    parser.addOption({option("data-folder"),
                      QStringLiteral("The data folder (default: the one the connection file names)."),
                      QStringLiteral("DIR")});
    parser.addOption({option("backup"), QStringLiteral("Back the data up into the zip file FILE."),
                      QStringLiteral("FILE")});
    parser.addOption({option("restore"), QStringLiteral("Replace all data with that of the backup zip file FILE."),
                      QStringLiteral("FILE")});
    parser.addOption({option("yes"), QStringLiteral("Confirms that the restore replaces all data.")});
    // Unknown options or an option missing its value fail the parse, which gives exit code 2.
    if (!parser.parse(app.arguments())) {
        say(stderr, parser.errorText() + QLatin1Char('\n') + QString::fromLatin1(kUsage));
        return 2;
    }
    const bool isBackup = parser.isSet(option("backup"));
    const bool isRestore = parser.isSet(option("restore"));
    QString problem;
    // isBackup == isRestore catches both "neither given" and "both given". The checks run in
    // order, and only the first problem found is reported.
    if (isBackup == isRestore)
        problem = QStringLiteral("Give one of --backup or --restore.");
    else if (!parser.positionalArguments().isEmpty())
        problem = QStringLiteral("Unexpected argument: ") + parser.positionalArguments().constFirst();
    else if (isRestore && !parser.isSet(option("yes")))
        problem = QStringLiteral("A restore replaces ALL data of the data folder: add --yes to go ahead.");
    else if (isBackup && parser.isSet(option("yes")))
        problem = QStringLiteral("--yes belongs to --restore only.");
    if (!problem.isEmpty()) {
        say(stderr, problem + QLatin1Char('\n') + QString::fromLatin1(kUsage));
        return 2;
    }
    // Taken from the current folder before the data folder is looked for.
    const QString archive = QFileInfo(parser.value(option(isBackup ? "backup" : "restore"))).absoluteFilePath();

    db::Connection conn;
    try {
        const printing::ScriptedResult opened = printing::openDataFolder(conn, parser.value(option("data-folder")));
        if (!opened.ok()) {
            say(stderr, opened.error);
            return 1;
        }
        // openDataFolder and the chosen work may throw. DbError and ZipError are reported below
        // and give exit code 1.
        return isBackup ? backUp(conn, archive) : restore(conn, archive);
    } catch (const db::DbError& e) {
        say(stderr, e.message());
    } catch (const ziparchive::ZipError& e) {
        say(stderr, e.message());
    }
    return 1;
}

} // namespace cli

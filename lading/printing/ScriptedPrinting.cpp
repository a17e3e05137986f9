/*
 * Opens and checks a data folder the way start-up does, then fills one report's staging table,
 * turning every failure into text in a ScriptedResult. openDataFolder either takes the given
 * folder or finds one through the connection file with its message boxes captured. It then
 * finishes an interrupted restore, connects, and checks the files and the data version. The
 * prepare functions open the folder first, then fill inside guarded, which turns a database error
 * into the result's message.
 */
#include "lading/printing/ScriptedPrinting.h"

#include "common/Connect.h"
#include "common/DataFolder.h"
#include "common/MaintContext.h"
#include "common/Schema.h"
#include "common/Routines.h"
#include "lading/printing/BillPrintData.h"
#include "lading/printing/QuickDates.h"
#include "lading/printing/SummaryData.h"
#include "maint/backup/RestoreSwitch.h"
#include "platform/db/Db.h"
#include "platform/os/Paths.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace printing {

namespace {

// Keeps the error boxes of the connection routine as texts while it runs, instead of showing them.
class CollectedMessages final : public ui::Dialogs {
public:
    // Takes the place of the installed dialogs for as long as it lives; the destructor puts the
    // previous ones back. Copying is deleted, because two copies would each restore on
    // destruction.
    CollectedMessages() : m_previous(&ui::Dialogs::instance()) { ui::Dialogs::install(this); }
    ~CollectedMessages() override { ui::Dialogs::install(m_previous); }
    CollectedMessages(const CollectedMessages&) = delete;
    CollectedMessages& operator=(const CollectedMessages&) = delete;

    QStringList texts;

    void error(const QString& text) override { texts << text; }
    void information(const QString& text) override { texts << text; }
    void warning(const QString& text) override { texts << text; }
    // Every question is answered Cancel and recorded, so a run without a window never waits on a
    // prompt.
    Answer confirm(const QString& text) override {
        texts << text;
        return Answer::Cancel;
    }
    // File and folder pickers answer as if the user cancelled.
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    void showHelp(int) override {}

private:
    ui::Dialogs* m_previous;
};

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Through the connection file, as start-up finds the folder; the current folder is restored.
QString connectThroughConnectionFile(db::Connection& conn, const QString& programDir, QString* error) {
    // The current folder is recorded here and set back at the end, whatever the connection routine
    // does to it meanwhile.
    const QString before = QDir::currentPath();
    TMaintContext ctx;
    ctx.ProgramDir.set(programDir.isEmpty() ? os::programDir() : programDir);
    QString found;
    {
        // Inner scope: the message catcher is removed before the folder is restored and conn is
        // reconnected.
        CollectedMessages messages;
        ConnectToDataDir(ctx, conn);
        // Three outcomes. Connected means the folder is taken as an absolute path. When no folder
        // is named, the routine's first collected message is used, or empty text when it gave
        // none. When a folder is named but fails, this code's own message naming it is used.
        if (ctx.Connected == 1) {
            // A relative folder in the file is taken from where the file was found.
            found = QFileInfo(ctx.DataDir.get()).absoluteFilePath();
        } else if (ctx.DataDir.get().isEmpty()) {
            *error = messages.texts.value(0);
        } else {
            *error = QStringLiteral("The data folder \"%1\" named in %2 cannot be used.")
                         .arg(native(ctx.DataDir.get()), QString::fromLatin1(kConnectFileName));
        }
    }
    QDir::setCurrent(before);
    if (!found.isEmpty()) {
        // Reconnects conn on the absolute folder just found.
        conn.disconnect();
        conn.setConnectPath(found);
        conn.connect();
    }
    // Empty on failure, with error set.
    return found;
}

// The first problem that keeps the folder from being used; empty when none.
QString checkFolder(db::Connection& conn, const QString& dataDir, bool withSummary) {
    // RptSummary is required only for the summary report.
    QStringList required = schema::startupCheckFiles();
    if (withSummary) required << schema::kRptSummaryFile;
    // Stops at the first missing file, in the order of the list.
    for (const QString& file : required)
        if (!QFileInfo(conn.filePath(file)).isFile())
            return QStringLiteral("Database file \"%1\" cannot be found in directory \"%2\".")
                .arg(file, native(dataDir));
    // As at start-up: a damaged file is named with its field; a file of an earlier version is
    // brought up to date (numbers held twice are the window's to tell).
    if (const DataFolderCheck files = checkDataFolder(dataDir); !files.error.isEmpty()) return files.error;

    // The control table is opened with its password. Its first row holds the version in two parts.
    db::Table control(&conn);
    control.setTableName(schema::kControlFile);
    control.setPassword(schema::controlTablePassword());
    control.open();
    control.first();
    const double version =
        control.asFloat(QStringLiteral("MajorVer")) + control.asFloat(QStringLiteral("MinorVer"));
    // Both sides are rounded to two decimals before comparing, so a MajorVer of 3 plus a MinorVer
    // of 0.45 matches a data version of 3.45 even when the floating-point sum is slightly off.
    if (Round2Dec(version) != Round2Dec(schema::kDataVersion))
        return QStringLiteral(
                   "The data files in \"%1\" are on version %2; this program works with version %3.")
            .arg(native(dataDir), QString::number(version, 'f', 2),
                 QString::number(schema::kDataVersion, 'f', 2));
    return QString();
}

// The result is taken by value and returned with whatever work wrote into it. Only db::DbError
// becomes the error text; any other exception passes through.
template <typename Work> ScriptedResult guarded(ScriptedResult result, Work&& work) {
    try {
        work(result);
    } catch (const db::DbError& e) {
        result.error = e.message();
    }
    return result;
}

} // namespace

QString badDateMessage(const QString& text) {
    return QStringLiteral("\"%1\" is not a valid date. Write dates as MM/DD/YYYY, for example 01/31/2024.")
        .arg(text);
}

ScriptedResult openDataFolder(db::Connection& conn, const QString& dataDir, const QString& programDir,
                              bool withSummary) {
    return guarded({}, [&](ScriptedResult& result) {
        conn.disconnect();
        // No folder given: the one the connection file names is used. conn is then dropped again
        // so the restore check below runs before any table is open.
        if (dataDir.isEmpty()) {
            result.dataDir = connectThroughConnectionFile(conn, programDir, &result.error);
            if (!result.ok()) return;
            conn.disconnect();
        } else {
            // A relative folder is resolved against the current folder.
            result.dataDir = QFileInfo(dataDir).absoluteFilePath();
            conn.setConnectPath(result.dataDir);
            conn.setTableDefinitions(&schema::find); // a damaged file is refused with its name and field
        }
        // A restore that was cut off is completed (or its half-built tables removed) before any
        // table is read, as at start-up.
        result.error = backup::recoverDataFolder(result.dataDir);
        // A failed recovery ends the run before conn connects.
        if (!result.ok()) return;
        conn.connect();
        result.error = checkFolder(conn, result.dataDir, withSummary);
    });
}

ScriptedResult prepareBillRows(db::Connection& conn, const QString& dataDir, const QString& billNo,
                               const QString& programDir) {
    // A failure here comes back unchanged, with the folder included when it was already known.
    ScriptedResult opened = openDataFolder(conn, dataDir, programDir);
    if (!opened.ok()) return opened;
    return guarded(opened, [&](ScriptedResult& result) {
        BillPrintData data(conn, result.dataDir);
        {
            // This cursor lives only in this scope, just long enough to read the Reference/PO
            // setting.
            db::Table pathTab(&conn);
            pathTab.setTableName(schema::kPathFile);
            data.setRefPOPrefix(refPOPrefixSetting(pathTab));
        }
        db::Table report(&conn);
        const auto bill = data.fill(billNo, report);
        report.close();
        // An unknown bill leaves rows at 0.
        if (!bill) {
            result.error = unknownBillMessage(billNo);
            return;
        }
        result.rows = bill->rowCount;
    });
}

ScriptedResult prepareSummaryRows(db::Connection& conn, const QString& dataDir, const QString& startText,
                                  const QString& endText, const QString& programDir) {
    ScriptedResult result;
    // Both dates are read before any folder is opened, so a badly written date touches nothing.
    // When both are bad, the start date is the one named.
    const auto start = parseDate(startText);
    const auto end = parseDate(endText);
    if (!start || !end) {
        result.error = badDateMessage(start ? endText : startText);
        return result;
    }
    // Passing true here makes RptSummary one of the files that must exist.
    ScriptedResult opened = openDataFolder(conn, dataDir, programDir, true);
    if (!opened.ok()) return opened;
    return guarded(opened, [&](ScriptedResult& r) {
        db::Table rptSummary(&conn);
        const SummaryFill filled = SummaryData(conn).fill(*start, *end, rptSummary);
        rptSummary.close();
        // Any outcome other than Filled gives the no-results message. That includes a folder whose
        // bill table is empty, which leaves the outcome unset and rows at 0.
        if (filled.outcome != SummaryFill::Outcome::Filled) r.error = kNoResultsMessage;
        r.rows = filled.rows;
    });
}

} // namespace printing

// Printing from the command line, without a window: the data folder is opened (given, or found
// through the connection file like start-up), checked, and the staging table of the report is
// filled; the caller then renders the report from it. Every failure comes back as a message a
// clerk understands; nothing is shown and nothing is thrown.
#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace printing {

struct ScriptedResult {
    QString error;   // empty on success
    QString dataDir; // the data folder used (absolute), once known
    int rows = 0;    // rows written into the staging table
    bool ok() const { return error.isEmpty(); }
};

// Connects conn (disconnected first, which closes its cursors) to dataDir; when dataDir is empty, to the
// folder that the connection file names, searched from programDir (the program's folder when empty) upward as
// start-up does. The current folder is the same afterwards. The folder must hold the twelve table files
// start-up requires (and RptSummary.ADT when withSummary is set) with data of this version. A restore that
// was cut off there is completed first (or its half-built tables removed), as start-up does.
ScriptedResult openDataFolder(db::Connection& conn, const QString& dataDir,
                              const QString& programDir = QString(), bool withSummary = false);

// Opens the data folder and fills Report.ADT with the rows of the bill numbered billNo, with the
// "When printing Reference/PO on BOL:" choice of the data folder's settings. Report is closed
// again, so the renderer can open it exclusively on conn. "Bill "<number>" could not be found."
// for an unknown bill.
ScriptedResult prepareBillRows(db::Connection& conn, const QString& dataDir, const QString& billNo,
                               const QString& programDir = QString());

// Opens the data folder and fills RptSummary.ADT with the bills dated from startText to endText,
// both written exactly as MM/DD/YYYY. RptSummary is closed again. A date written otherwise or not
// in the calendar gives a message naming it; no bill in the range gives "This date range produces
// no results.".
ScriptedResult prepareSummaryRows(db::Connection& conn, const QString& dataDir, const QString& startText,
                                  const QString& endText, const QString& programDir = QString());

// ""<text>" is not a valid date. Write dates as MM/DD/YYYY, for example 01/31/2024."
QString badDateMessage(const QString& text);

} // namespace printing

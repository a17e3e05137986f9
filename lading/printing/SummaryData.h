// The rows of the summary report: RptSummary.ADT filled with the bills dated in a range, in date
// then number order, each with its parties' names and the range.
#pragma once

#include <QDate>
#include <QString>

namespace db {
class Connection;
class Table;
} // namespace db

namespace printing {

// The Reports tab shows it in an error box when nothing was selected.
inline const QString kNoResultsMessage = QStringLiteral("This date range produces no results.");

struct SummaryFill {
    enum class Outcome {
        NoBills,   // Lading holds no bill at all: the button does nothing
        NoResults, // no bill dated in the range (also a start after the end): kNoResultsMessage
        Filled,    // RptSummary holds the rows and is open for the report
    };
    Outcome outcome = Outcome::NoBills;
    int rows = 0;
};

class SummaryData {
public:
    explicit SummaryData(db::Connection& conn) : m_conn(conn) {}
    SummaryData(const SummaryData&) = delete;
    SummaryData& operator=(const SummaryData&) = delete;

    // Selects the bills dated from start to end (both included). When there are some, empties
    // RptSummary and fills it with one row per bill by date, then bill number; rptSummary: a cursor
    // on RptSummary.ADT (the file name is set here when empty), opened exclusively and left open on
    // the first row for the report; the caller closes it afterwards. Otherwise RptSummary is left as
    // it was. A bill whose origin, consignee or carrier no longer exists, or names it with an empty
    // or blank number, gets that name empty; a number held twice names the party stored first.
    // Failures of the data layer raise db::DbError with its message.
    SummaryFill fill(const QDate& start, const QDate& end, db::Table& rptSummary);

private:
    db::Connection& m_conn;
};

} // namespace printing

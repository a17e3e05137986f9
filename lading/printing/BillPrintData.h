// The rows of the printed bill of lading: Report.ADT filled for one saved bill, twelve rows to a
// page, each row carrying the whole composed header and one detail line, the totals text on the
// last row of the last page. Also the logo choice and the bill's totals.
//
// "Print Bill" and "E-mail Bill" share one handler: the window saves the bill (Post), then calls
// runBillOutput() with the mode of the pressed button. The mode (BillOutputMode) is what differs:
// print mode runs the bill form through the report engine; e-mail mode reads the e-mail settings,
// lists the parties' addresses, writes BOL.pdf and opens the e-mail window.
#pragma once

#include "common/Logos.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace db {
class Connection;
class Table;
} // namespace db

namespace printing {

// Rows of Report per printed page.
inline constexpr int kRowsPerPage = 12;

// The logo choice lives with the data folder's other shared routines.
using logos::chooseLogo;
using logos::kBlankLogoFile;
using logos::kDefaultLogoFile;
using logos::kLeftOverLogoFile;
using logos::Logo;

// A bill's totals as the bill editor shows them under "Total Units" and "Total Weight".
struct BillTotals {
    qint64 units = 0;  // sum of the lines' units, empty as 0
    double weight = 0; // sum of the lines' weights
    // Units in decimal.
    QString unitsText() const;
    // The weight to the nearest whole number (an exact half to the even neighbour): 123.4 -> "123".
    QString weightText() const;
    // "14 Units Listed, Total Weight = 2350"
    QString totalsText() const;
};

// "(Ref./PO: 4471)", or "(4471)" without the prefix; empty for an empty reference.
QString originReference(const QString& reference, bool withPrefix);

// The "When printing Reference/PO on BOL:" choice kept in the settings row "DEFREFPO": true for
// the first item (print "Ref./PO:" before the reference). A missing row or a value that is not an
// item reads as the first item. Reads only; nothing is written.
bool refPOPrefixSetting(db::Table& pathTab);

// What one filling produced.
struct BillPrintSummary {
    QString billNo;
    int lineCount = 0; // detail lines of the bill
    int rowCount = 0;  // rows written into Report: whole pages of twelve
    Logo logo;
    QString totalsText; // the text the last row of the last page may carry
};

class BillPrintData {
public:
    // conn: connected to the data folder dataDir.
    BillPrintData(db::Connection& conn, const QString& dataDir);
    BillPrintData(const BillPrintData&) = delete;
    BillPrintData& operator=(const BillPrintData&) = delete;

    // The "When printing Reference/PO on BOL:" choice in force: true (the default) prints
    // "Ref./PO: " before the origin's reference. The window passes its radio group's item.
    void setRefPOPrefix(bool on) { m_refPOPrefix = on; }
    bool refPOPrefix() const { return m_refPOPrefix; }

    // Removes the left-over logo.bmp, chooses the logo, counts the bill's lines, empties Report
    // and fills it with the bill's rows. report: a cursor on Report.ADT (the file name is set here
    // when empty); it is opened exclusively and left open on the rows for the output.
    // No value (and Report untouched) when no bill has that number. Failures of the data layer,
    // Report held by another program among them, raise db::DbError with its message.
    std::optional<BillPrintSummary> fill(const QString& billNo, db::Table& report);

private:
    db::Connection& m_conn;
    QString m_dataDir;
    bool m_refPOPrefix = true;
};

// The mode of the shared print handler: what happens with the rows once Report holds them.
class BillOutputMode {
public:
    virtual ~BillOutputMode() = default;
    // report: open on the bill's rows, in stored order. Shows its own messages. A db::DbError it
    // raises is shown like any failure of the data layer.
    virtual void output(const BillPrintSummary& bill, db::Table& report) = 0;
};

// The shared handler after the window saved the bill: fills Report (busy(true) before, busy(false)
// once the rows are in, for the hourglass), then hands the rows to the mode; Report is closed at
// the end in every case. A failure of the data layer is shown in an error box with its message,
// and an unknown bill number with "Bill "<number>" could not be found."; false then.
bool runBillOutput(BillPrintData& data, const QString& billNo, db::Table& report, BillOutputMode& mode,
                   const std::function<void(bool busy)>& busy = {});

// "Bill "<number>" could not be found."
QString unknownBillMessage(const QString& billNo);

} // namespace printing

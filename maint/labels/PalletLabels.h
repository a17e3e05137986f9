// Pallet labels of a bill on Avery sheets, without a window: the bill and its parties, the nine
// stored choices, the label text (the preview), the quantity arithmetic and the rows of
// RptLabels.adt that the three sheet forms print. The labels window and the command line both
// work through PalletLabels, so a label printed either way is the same.
//
//   PalletLabels labels;
//   labels.loadBill(queries, billNo);          // bill, origin, consignee (deliver-to first), carrier
//   labels.readOptions(pathTab);               // the nine rows, created with their defaults
//   labels.logo = logos::chooseLogo(dataDir, labels.bill.laOrNo);
//   LabelTexts preview = labels.preview();     // also keeps start and skip in range
//   labels.calculateQty();                     // "Calculate Qty for You"
//   labels.fillRows(conn, preview);            // RptLabels.adt: one record per row of labels
#pragma once

#include "common/Logos.h"
#include "platform/report/Form.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace db {
class Connection;
class Query;
class Table;
} // namespace db

namespace labels {

// A party's address block as the labels use it.
struct Address {
    QString name, addr1, addr2, city, state, postal, country, phone;
    // City + ", " + state + " " + postal with both separators always in place; empty when all
    // three fields are empty.
    QString cityLine() const;
};

// What the labels show of a bill. A party that was not found stays empty and is not shown.
struct LabelBill {
    bool billFound = false;
    QString laNo, laOrNo, laCoNo, laDestCoNo, laCaNo, laAttn, laOrRef, laCoRef;
    bool originFound = false;
    bool consFound = false; // the deliver-to consignee when the bill names one
    bool carrierFound = false;
    Address origin;
    Address cons;
    QString carrierName;
    int units = 0; // the bill's detail units, at most kMaxQuantity
};

inline constexpr int kMaxQuantity = 999;

// The queries the bill is read with; they stay open afterwards (all but the detail query).
struct BillQueries {
    db::Query& lading;
    db::Query& origins;
    db::Query& cons;
    db::Query& carriers;
    db::Query& detail;
};

// The nine stored choices, each the index of its radio-group item.
struct LabelOptions {
    int style = 0;       // PALLETLABELSTYLE: 0 Avery 5164, 1 Avery 5165, 2 Avery 5168
    int originAddr = 1;  // PALLETLABELORIGINADDR: 1 include the origin's address
    int originPhone = 1; // PALLETLABELORIGINPHONE
    int consPhone = 0;   // PALLETLABELCONSPHONE
    int attnLine = 0;    // PALLETLABELATTNLINE
    int carrierName = 0; // PALLETLABELCARRIERNAME
    int refNo = 2;       // PALLETLABELREFNO: 0 origin's reference, 1 consignee's, 2 none
    int logo = 0;        // PALLETLABELLOGO
    int qty = 2;         // PALLETLABELQTY: 0 "Qty: nn", 1 "nn of nn", 2 none

    // The option's settings key and its number of items, in the stored order.
    struct Row {
        QString key;
        int LabelOptions::*member;
        int items;
    };
    static const QVector<Row>& rows();
};

enum QtyItem { QtyPlain = 0, QtyOfTotal = 1, QtyNone = 2 };
enum RefItem { RefOrigin = 0, RefConsignee = 1, RefNone = 2 };

// One sheet style.
struct SheetStyle {
    QString report; // "Lbl5164", "Lbl5165", "Lbl5168"
    int columns;
    int rows;
    int perSheet;
    int maxSkip;
};
const SheetStyle& sheetStyle(int style); // an index out of range gives style 0

// The quantities of the Avery page; never stored.
struct LabelCounts {
    int qty = 0;         // "Quantity:" next to "Print Quantity?" (0 to 999)
    int start = 1;       // "For "nn of nn", starting #:"
    int skip = 0;        // positions left empty on the first sheet
    bool sheets = false; // "Count in ...": false Labels, true Sheets
    int totLabels = 0;   // "How many to print?"
    int rsltLbls = 0;    // "Resulting in ..." labels (positions, skipped ones included)
    int rsltShts = 0;    // "Resulting in ..." sheets
};

// The texts of one label, as the preview shows them.
struct LabelTexts {
    QStringList orLines; // five origin lines
    QStringList coLines; // seven consignee lines
    QString refNo;
    QString carrier;
    QString qty;
};

class PalletLabels {
public:
    LabelBill bill;
    LabelOptions options;
    LabelCounts counts;
    logos::Logo logo;

    // Reads the bill numbered billNo, its origin, its consignee (the deliver-to one when the bill
    // names it) and its carrier, and totals the detail units (at most 999). Sets the quantity to
    // the units, the start to 1, the skip and the results to 0, counting in labels.
    void loadBill(const BillQueries& q, const QString& billNo);
    // The nine rows of Path.adt, each created with its default when missing. A stored value
    // that is no item of its group counts as the default.
    void readOptions(db::Table& pathTab);
    // Writes the nine rows (index as decimal text, no file name, no date).
    void writeOptions(db::Table& pathTab) const;

    // The label text from the bill and the choices. Keeps the counts in range on the way: the
    // start goes back to 1 for "nn of nn" when the quantity is below it, and the skip is limited
    // to the style.
    LabelTexts preview();
    // The label's picture: the logo when it is asked for and there is one. Raises
    // std::runtime_error naming the file when the logo file cannot be read.
    QByteArray logoPicture() const;

    // "Calculate Qty for You": the positions to print, in labels or sheets as counted.
    void calculateQty();
    // "Calc Results Based on Qty": false (nothing changed but the results, now 0) when "How many
    // to print?" is not above 0.
    bool calculateResults();

    // Empties RptLabels.adt and writes one record per row of labels: the skipped positions
    // first, empty, then rsltLbls - skip labels of the given texts, "nn of nn" counting from the
    // start; all in one transaction on conn, so no cursor may hold the file exclusively meanwhile.
    // Returns the number of records; 0 (and the table left alone) when there are no labels.
    int fillRows(db::Connection& conn, const LabelTexts& texts) const;
};

// "Please provide or calculate a quantity of "How many to print?""
QString noQuantityMessage();

// The three sheet forms over RptLabels.adt: one band is one row of labels.
const QVector<report::Form>& labelForms();
const report::Form& labelForm(int style);

// Reads the bill, the stored choices and the logo, sets style, quantity and skip, computes the
// positions and fills RptLabels.adt, as the window's print does. Returns the records written; -1
// (and nothing written) when there is no bill of that number. For the command line.
int fillScriptedLabels(db::Connection& conn, const QString& dataDir, const QString& billNo, int style,
                       int quantity, int skip);

} // namespace labels

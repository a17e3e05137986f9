/*
 * Fills the report table with the printed rows of one bill. fill reads the bill through a cursor
 * filtered to its number, removes the left-over logo and chooses one, then reads and totals the
 * bill's detail lines in line order. HeaderBuilder looks up the origin, carrier, consignee and
 * shipper through filtered PartyRow cursors and composes one Header. Every report row carries that
 * header, the logo and, while lines remain, one detail line; rows are appended until a whole page
 * is complete. runBillOutput wraps fill with the busy indicator and the error boxes, hands the
 * rows to the output mode, and closes the report on every exit.
 */
#include "lading/printing/BillPrintData.h"

#include "common/SettingsRows.h"
#include "common/Schema.h"
#include "lading/bills/Weights.h"
#include "lading/printing/Lookup.h"
#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QStringList>
#include <QVariant>

namespace printing {

namespace {

// Name, address and country of a party, the shipper or its remit-to block, by field-name suffix.
const QStringList kAddressParts{QStringLiteral("Name"),   QStringLiteral("Addr1"), QStringLiteral("Addr2"),
                                QStringLiteral("City"),   QStringLiteral("State"), QStringLiteral("Postal"),
                                QStringLiteral("Country")};

const QString kPhoneMark = QStringLiteral("    #: ");

QString withPhone(const QString& country, const QString& phone) {
    // An empty phone leaves the country as it is; country "US" with phone "555" gives "US    #:
    // 555".
    return phone.isEmpty() ? country : country + kPhoneMark + phone;
}

// The seven address texts of the current row of t under the field prefix ("Or", "ShRem", ...);
// with the main telephone number after the country when asked for and present.
QStringList addressBlock(const db::Table& t, const QString& prefix, bool phoneAfterCountry) {
    // Entries follow the order of kAddressParts, so the last entry is always the country. The
    // phone step below depends on that.
    QStringList block;
    for (const QString& part : kAddressParts)
        block << t.asString(prefix + part);
    // The phone field shares the prefix, e.g. "OrPhone" for the prefix "Or".
    if (phoneAfterCountry)
        block.last() = withPhone(block.last(), t.asString(prefix + QStringLiteral("Phone")));
    return block;
}

// The header values every row of one bill carries.
class Header {
public:
    // A later set of the same field replaces the earlier text, so a remit block written twice
    // keeps only the second one.
    void set(const QString& field, const QString& text) { m_texts.insert(field, text); }
    // Fields that were never set read as empty text.
    QString text(const QString& field) const { return m_texts.value(field); }
    // The seven fields "<prefix>Name" to "<prefix>Country".
    void setBlock(const QString& prefix, const QStringList& block) {
        // value(i) gives empty text past the end of block, so a short or empty list still writes
        // all seven fields and clears what was there before.
        for (int i = 0; i < kAddressParts.size(); ++i)
            set(prefix + kAddressParts.at(i), block.value(i));
    }
    // Reads the seven fields back in kAddressParts order, with empty text where a field is unset;
    // build uses it to copy the consignee block into the remit block.
    QStringList block(const QString& prefix) const {
        QStringList out;
        for (const QString& part : kAddressParts)
            out << text(prefix + part);
        return out;
    }

    // An invalid date leaves LaDate unwritten.
    QDate date;
    // Without a value, LaCODAmt is not written at all. This happens when COD is off or the bill's
    // field is null.
    std::optional<qint64> codAmount; // currency units
    std::optional<qint64> codFee;

    void writeTo(db::Table& row) const {
        // Only fields that were set are written, in hash order. Any other column keeps what the
        // appended row already holds.
        for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
            row.setString(it.key(), it.value());
        if (date.isValid()) row.setDate(QStringLiteral("LaDate"), date);
        if (codAmount) row.setCurrencyUnits(QStringLiteral("LaCODAmt"), *codAmount);
        if (codFee) row.setCurrencyUnits(QStringLiteral("LaCODFee"), *codFee);
    }

private:
    QHash<QString, QString> m_texts;
};

// A null field gives no value, so the report column stays unwritten instead of showing 0.
std::optional<qint64> currencyOf(const db::Table& t, const QString& field) {
    if (t.isNull(field)) return std::nullopt;
    return t.asCurrencyUnits(field);
}

// Joins the parts that are not empty, each with its separator in front (none before the first).
struct Part {
    QString separator;
    QString text;
};
// Example: {", ","N"}, {", ",""}, {" ","12345"} gives "N 12345". The empty part is skipped, and
// the first kept part loses its separator.
QString joinParts(const QList<Part>& parts) {
    QString out;
    for (const Part& p : parts) {
        if (p.text.isEmpty()) continue;
        if (!out.isEmpty()) out += p.separator;
        out += p.text;
    }
    return out;
}

// A party found by its number through a cursor restricted to that number: no other party's row
// is read. The order is the number's field.
class PartyRow {
public:
    // The filter value starts out empty; each find replaces it with the number being looked up.
    PartyRow(db::Connection& conn, const QString& file, const QString& numberField) : m_table(&conn) {
        m_table.setTableName(file);
        m_table.setIndexFieldNames(numberField);
        m_table.setFilter(numberField, QString());
        m_table.setFiltered(true);
        m_table.open();
        m_field = numberField;
    }
    // An empty text names no party.
    bool find(const QVariant& number) {
        // Empty text returns false and leaves the filter as it was. Numbers and other non-string
        // values always go to the filter.
        if (number.typeId() == QMetaType::QString && number.toString().isEmpty()) return false;
        m_table.setFilter(m_field, number);
        // True when the filtered cursor holds at least one row for that number.
        return !m_table.isEmpty();
    }
    const db::Table& row() const { return m_table; }
    QString text(const QString& field) const { return m_table.asString(field); }

private:
    db::Table m_table;
    QString m_field;
};

class HeaderBuilder {
public:
    // The four cursors are opened once per builder. refPOPrefix decides whether the origin
    // reference gets the "Ref./PO: " prefix.
    HeaderBuilder(db::Connection& conn, bool refPOPrefix)
        : m_origins(conn, schema::kOriginsFile, QStringLiteral("ORNO")),
          m_carriers(conn, schema::kCarriersFile, QStringLiteral("CANO")),
          m_cons(conn, schema::kConsFile, QStringLiteral("CONO")),
          m_shipper(conn, schema::kShipperFile, QStringLiteral("SHNO")), m_refPOPrefix(refPOPrefix) {}

    // Order matters here. SigOfConsignor reads ShName, so it must come after the origin block. The
    // remit block set in the third-party or COD branch may be overwritten later by the consignee
    // or the remit-to origin. m_cons is moved from LaCoNo to LaDestCoNo, so the consignee fields
    // must be read first.
    Header build(const db::Table& bill) {
        Header h;
        const auto la = [&bill](const char* field) { return bill.asString(QLatin1String(field)); };

        // Origin, printed as the shipper.
        if (m_origins.find(la("LaOrNo"))) {
            // The origin's address fills the "Sh" fields, with the origin's phone after its
            // country.
            h.setBlock(QStringLiteral("Sh"), addressBlock(m_origins.row(), QStringLiteral("Or"), true));
            h.set(QStringLiteral("OrRef"), originReference(la("LaOrRef"), m_refPOPrefix));
        }

        // Carrier.
        if (m_carriers.find(la("LaCaNo"))) {
            const auto ca = [this](const char* field) { return m_carriers.text(QLatin1String(field)); };
            h.set(QStringLiteral("CaName"), ca("CaName"));
            const QString phone = ca("CaPhone");
            // Phone "555" and carrier number "7" give "#: 555    (7) "; without a phone the text
            // is "    (7) ".
            h.set(QStringLiteral("CaMessage"), (phone.isEmpty() ? QString() : QStringLiteral("#: ") + phone) +
                                                   QStringLiteral("    (") + ca("CaNo") +
                                                   QStringLiteral(") "));
            h.set(QStringLiteral("CaHazmatRegNo"), ca("CaHazmatRegNo"));
            // Every part after the first gets its blank once the text is not empty, even when the
            // part itself is empty.
            QString address = ca("CaAddr1");
            // Trace: Addr1 "", Addr2 "X", City "", State "Y". The first step adds no blank and
            // gives "X". City gives "X ", and State gives "X  Y".
            for (const char* part : {"CaAddr2", "CaCity", "CaState", "CaPostal"}) {
                if (!address.isEmpty()) address += QLatin1Char(' ');
                address += ca(part);
            }
            h.set(QStringLiteral("CaAddress"), address);
        }

        // Consignee.
        if (m_cons.find(la("LaCoNo"))) {
            // The consignee phone goes after the country and is also stored alone as CoPhone.
            h.setBlock(QStringLiteral("Co"), addressBlock(m_cons.row(), QStringLiteral("Co"), true));
            h.set(QStringLiteral("CoPhone"), m_cons.text(QStringLiteral("CoPhone")));
            const QString ref = la("LaCoRef");
            // With an empty reference, CoRef is not written at all.
            if (!ref.isEmpty()) h.set(QStringLiteral("CoRef"), QLatin1Char('(') + ref + QLatin1Char(')'));
        }

        // Captions and contents of the vehicle and route boxes.
        h.set(QStringLiteral("LaVehNoLabel"), la("LaVehNoLabel") == QLatin1String("V")
                                                  ? QStringLiteral("Vehicle Number")
                                                  : QStringLiteral("Pick-Up Date + Time"));
        h.set(QStringLiteral("LaVehNoData"), la("LaVehNoData"));
        h.set(QStringLiteral("LaRouteLabel"), la("LaRouteLabel") == QLatin1String("R")
                                                  ? QStringLiteral("Route")
                                                  : QStringLiteral("Delivery Date + Time"));
        h.set(QStringLiteral("LaRouteData"), la("LaRouteData"));

        // Deliver-to consignee on one line.
        if (m_cons.find(la("LaDestCoNo"))) {
            // This runs after every read of the consignee, because the lookup above moved m_cons
            // to the destination consignee.
            const auto co = [this](const char* field) { return m_cons.text(QLatin1String(field)); };
            const QString comma = QStringLiteral(", ");
            // Name "N", city "C", state "S", postal "12345" with the other parts empty give "N, C,
            // S 12345".
            h.set(QStringLiteral("CoDest"), joinParts({{comma, co("CoName")},
                                                       {comma, co("CoAddr1")},
                                                       {comma, co("CoAddr2")},
                                                       {comma, co("CoCity")},
                                                       {comma, co("CoState")},
                                                       {QStringLiteral(" "), co("CoPostal")},
                                                       {comma, co("CoCountry")}}));
        }

        h.set(QStringLiteral("LaNo"), la("LaNo"));
        h.date = bill.asDate(QStringLiteral("LaDate"));
        h.set(QStringLiteral("LaDecVal1"), la("LaDecVal1"));
        h.set(QStringLiteral("LaDecVal2"), la("LaDecVal2"));
        // Only "S" copies the origin's name, already stored as ShName, into the signature field.
        if (la("LaPrintConsignor") == QLatin1String("S"))
            h.set(QStringLiteral("SigOfConsignor"), h.text(QStringLiteral("ShName")));

        // Third party (bill-to block) or COD (remit-to block).
        const QString remit = QStringLiteral("ShRem");
        // A third-party bill gets the shipper's block as "Bill To" and no COD amounts. Otherwise
        // the COD and remit labels are always set, while the remit block, amounts and prepaid text
        // are set only when COD is enabled.
        if (bill.asBoolean(QStringLiteral("LaThird"))) {
            h.set(QStringLiteral("CODLabel"), QStringLiteral("Bill To"));
            h.setBlock(remit, shipperRemitBlock());
        } else {
            h.set(QStringLiteral("CODLabel"), QStringLiteral("C.O.D. Shipment"));
            h.set(QStringLiteral("CODRemLabel"), QStringLiteral("Remit To"));
            if (bill.asBoolean(QStringLiteral("LaCODEnabled"))) {
                h.setBlock(remit, shipperRemitBlock());
                h.codAmount = currencyOf(bill, QStringLiteral("LaCODAmt"));
                h.codFee = currencyOf(bill, QStringLiteral("LaCODFee"));
                h.set(QStringLiteral("LaCODPrepaid"),
                      prepaidText(bill.asBoolean(QStringLiteral("LaCODPrepaid"))));
            }
        }

        // The consignee, or else another origin, as the remit-to party.
        if (la("LaUseCoRefAsRemitTo") == QLatin1String("Y"))
            h.setBlock(remit, h.block(QStringLiteral("Co")));
        else if (m_origins.find(la("LaRemitToOrNo")))
            h.setBlock(remit, addressBlock(m_origins.row(), QStringLiteral("Or"), true));

        // Unlike the COD prepaid text, LaPrepaid is set on every bill.
        h.set(QStringLiteral("LaPrepaid"), prepaidText(bill.asBoolean(QStringLiteral("LaPrepaid"))));
        return h;
    }

private:
    static QString prepaidText(bool prepaid) {
        return prepaid ? QStringLiteral("Prepaid") : QStringLiteral("Collect");
    }

    // The shipper's remit-to block when it has a name, else the shipper's own name and address.
    QStringList shipperRemitBlock() {
        // Only shipper number 1 is looked up. If it is missing, the empty list makes setBlock
        // clear all seven remit fields.
        if (!m_shipper.find(qint64(1))) return {};
        const QStringList remit = addressBlock(m_shipper.row(), QStringLiteral("ShRem"), false);
        // The remit block counts as absent when its name is empty. Neither choice appends a phone.
        return remit.first().isEmpty() ? addressBlock(m_shipper.row(), QStringLiteral("Sh"), false) : remit;
    }

    PartyRow m_origins;
    PartyRow m_carriers;
    PartyRow m_cons;
    PartyRow m_shipper;
    bool m_refPOPrefix;
};

// One detail line of the bill, null where the line's field is empty.
struct Line {
    // Values as read from the query; a null value means the field was empty.
    QVariant units, hazMat, desc, weight, rateClass;
};

void copyLine(const Line& line, db::Table& row) {
    // Null units and weights leave their columns unwritten. Hazmat and description are always
    // written, and null becomes empty text.
    if (!line.units.isNull()) row.setInteger(QStringLiteral("DeUnits"), line.units.toLongLong());
    row.setString(QStringLiteral("DeHazMat"), line.hazMat.toString());
    row.setString(QStringLiteral("DeDesc"), line.desc.toString());
    if (!line.weight.isNull()) row.setFloat(QStringLiteral("DeWeight"), line.weight.toDouble());
    if (!line.rateClass.isNull()) row.setFloat(QStringLiteral("DeClass"), line.rateClass.toDouble());
}

} // namespace

QString BillTotals::unitsText() const {
    return QString::number(units);
}

QString BillTotals::weightText() const {
    // Rounding is left to bills::roundedWeightText.
    return bills::roundedWeightText(weight);
}

QString BillTotals::totalsText() const {
    // Units 14 and weight 2350 give "14 Units Listed, Total Weight = 2350".
    return unitsText() + QStringLiteral(" Units Listed, Total Weight = ") + weightText();
}

QString originReference(const QString& reference, bool withPrefix) {
    // Reference "4471" gives "(Ref./PO: 4471)" with the prefix and "(4471)" without it.
    if (reference.isEmpty()) return QString();
    return QLatin1Char('(') + (withPrefix ? QStringLiteral("Ref./PO: ") : QString()) + reference +
           QLatin1Char(')');
}

bool refPOPrefixSetting(db::Table& pathTab) {
    using namespace schema::settings;
    // The caller's cursor is reused; the table name is filled in only when none is set.
    if (pathTab.tableName().isEmpty()) pathTab.setTableName(schema::kPathFile);
    // When the read reports false, the prefix is kept.
    if (!PathReadOrCreate(kUser, kDefRefPO, defaultFor(kDefRefPO), pathTab, false, QDateTime(), QString()))
        return true;
    bool ok = false;
    const int item = pathTab.asString(QStringLiteral("Path_Path")).toInt(&ok);
    // Only a value that parses as the integer 1 turns the prefix off: "1" gives false, while "0",
    // "" or "x" give true.
    return !(ok && item == 1);
}

BillPrintData::BillPrintData(db::Connection& conn, const QString& dataDir)
    : m_conn(conn), m_dataDir(dataDir) {}

std::optional<BillPrintSummary> BillPrintData::fill(const QString& billNo, db::Table& report) {
    // A cursor over the bill's own row: it reads no other row of the bills.
    if (billNo.isEmpty()) return std::nullopt;
    db::Table bill(&m_conn);
    bill.setTableName(schema::kLadingFile);
    bill.setIndexFieldNames(QStringLiteral("LANO"));
    bill.setFilter(QStringLiteral("LaNo"), billNo);
    bill.setFiltered(true);
    bill.open();
    // Returning here, before the logo and the report are touched, leaves both unchanged for an
    // unknown bill.
    if (bill.isEmpty()) return std::nullopt;

    BillPrintSummary summary;
    summary.billNo = billNo;

    // The left-over logo is removed before the choice; the bill's origin number selects the logo.
    logos::removeLeftOverLogo(m_dataDir);
    summary.logo = chooseLogo(m_dataDir, bill.asString(QStringLiteral("LaOrNo")));

    // The bill's lines, in line order; their number is the count the pages are laid out by.
    db::Query lines(&m_conn);
    // DeSubNo gives the line order, and the bill number is passed as a bound parameter.
    lines.add(QStringLiteral("Select DeUnits, DeHazMat, DeDesc, DeWeight, DeClass from Detail"));
    lines.add(QStringLiteral("Where DeLaNo = :LaNo"));
    lines.add(QStringLiteral("Order By DeSubNo"));
    lines.bind(QStringLiteral(":LaNo"), billNo);
    lines.open();
    QList<Line> billLines;
    BillTotals totals;
    for (lines.first(); !lines.eof(); lines.next()) {
        const Line line{lines.value(QStringLiteral("DeUnits")), lines.value(QStringLiteral("DeHazMat")),
                        lines.value(QStringLiteral("DeDesc")), lines.value(QStringLiteral("DeWeight")),
                        lines.value(QStringLiteral("DeClass"))};
        // Null units and weights add 0 to the totals.
        totals.units += line.units.toLongLong();
        totals.weight += line.weight.toDouble();
        billLines << line;
    }
    lines.close();
    summary.lineCount = static_cast<int>(billLines.size());
    summary.totalsText = totals.totalsText();

    // The header is built once and written into every row.
    const Header header = HeaderBuilder(m_conn, m_refPOPrefix).build(bill);

    // The report is emptied first, and all appends are committed together after the loop.
    detail::openEmptied(report, m_conn, schema::kReportFile);
    db::Table::WriteBatch batch(report);

    // k: lines consumed, r: row on the page; the table ends on a whole page.
    const int n = summary.lineCount;
    int k = 0;
    int r = 0;
    for (;;) {
        report.append();
        ++r;
        ++k;
        header.writeTo(report);
        if (k <= n) copyLine(billLines.at(k - 1), report);
        // The totals text goes only on the last row of the last page, and only when that row shows
        // no description and no weight, so it never overwrites a line.
        if (r == kRowsPerPage && k >= n && report.asString(QStringLiteral("DeDesc")).isEmpty() &&
            report.asFloat(QStringLiteral("DeWeight")) == 0)
            report.setString(QStringLiteral("DeDesc"), summary.totalsText);
        // A chosen logo is copied into every row.
        if (!summary.logo.isNull()) report.setBlob(QStringLiteral("Logo"), summary.logo.bitmap);
        report.post();
        ++summary.rowCount;
        if (r == kRowsPerPage) {
            if (k >= n) break;
            r = 0;
        }
    }
    batch.commit();
    // The cursor is left on the first row for the output mode.
    report.first();
    return summary;
}

QString unknownBillMessage(const QString& billNo) {
    return QStringLiteral("Bill \"%1\" could not be found.").arg(billNo);
}

// The two guards run in reverse order on every exit, including exceptions other than db::DbError,
// which are not caught here. The busy indicator is turned off, then the report is closed.
bool runBillOutput(BillPrintData& data, const QString& billNo, db::Table& report, BillOutputMode& mode,
                   const std::function<void(bool busy)>& busy) {
    struct CloseAtEnd {
        db::Table& table;
        ~CloseAtEnd() {
            // An error while closing is swallowed, since it would otherwise be thrown out of a
            // destructor.
            try {
                table.close();
            } catch (...) {
            }
        }
    } closeAtEnd{report};
    struct Busy {
        const std::function<void(bool)>& show;
        bool on = false;
        void set(bool value) {
            if (show && value != on) show(value);
            on = value;
        }
        ~Busy() { set(false); }
    } hourglass{busy};

    try {
        hourglass.set(true);
        const std::optional<BillPrintSummary> bill = data.fill(billNo, report);
        hourglass.set(false);
        if (!bill) {
            ui::dialogs().error(unknownBillMessage(billNo));
            return false;
        }
        mode.output(*bill, report);
        return true;
    } catch (const db::DbError& e) {
        // The indicator goes off before the error box appears. A db::DbError from mode.output
        // lands here too.
        hourglass.set(false);
        ui::dialogs().error(e.message());
        return false;
    }
}

} // namespace printing

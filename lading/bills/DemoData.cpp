/*
 * Fills a new data folder with demo data. It refuses a folder whose bill, detail, party or
 * equipment files already hold rows. It then starts a BillSession on its own connection, writes
 * the shipper and Defaults records, and appends parties and equipment straight into their files.
 * Last, it makes five bills through the bill editor, step by step as a user would. While this
 * runs, FailOnMessage takes the place of the dialogs, and check() turns any captured message, or a
 * step that returned false, into a DbError that ends the work. Parties and equipment are written
 * before the bills, because the bills choose parties and add equipment lines by those numbers.
 */
#include "lading/bills/DemoData.h"

#include "common/DataFolder.h"
#include "common/Schema.h"
#include "lading/bills/BillSession.h"
#include "lading/bills/BillsInternal.h"
#include "lading/bills/DetailLinesLogic.h"
#include "lading/reference/BillDefaults.h"
#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <utility>

namespace bills {

namespace {

// A row to write: fields by name with their values.
struct Value {
    // Lets rows be written as brace lists with C string field names.
    Value(const char* f, QVariant v) : field(QString::fromLatin1(f)), value(std::move(v)) {}
    Value(QString f, QVariant v) : field(std::move(f)), value(std::move(v)) {}
    QString field;
    QVariant value;
};
using Row = QList<Value>;

// While the demo is made, a message of the logic means something went wrong: it ends the work.
class FailOnMessage final : public ui::Dialogs {
public:
    // Replaces the installed dialogs for its lifetime and keeps the previous ones; the destructor
    // puts them back, so they are restored even when check() throws.
    FailOnMessage() : m_previous(&ui::Dialogs::instance()) { ui::Dialogs::install(this); }
    ~FailOnMessage() override { ui::Dialogs::install(m_previous); }
    FailOnMessage(const FailOnMessage&) = delete;
    FailOnMessage& operator=(const FailOnMessage&) = delete;

    void error(const QString& text) override { m_message = text; }
    void information(const QString& text) override { m_message = text; }
    void warning(const QString& text) override { m_message = text; }
    // Every question is refused with Cancel, so nothing the logic asks about goes ahead, and the
    // question itself counts as the failure.
    Answer confirm(const QString& text) override {
        m_message = text;
        return Answer::Cancel;
    }
    // Pickers return empty names, as if the user cancelled.
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    void showHelp(int) override {}

    // Raises the first message as an error; also when a step reported failure without one.
    void check(bool ok, const char* step) const {
        // The message is tested before ok, so a step that showed a message fails with its text
        // even when it returned true. The message is never cleared, so the first one decides.
        if (!m_message.isEmpty())
            throw db::DbError(QStringLiteral("The demo data could not be made (%1): %2")
                                  .arg(QLatin1String(step), m_message));
        if (!ok)
            throw db::DbError(
                QStringLiteral("The demo data could not be made (%1).").arg(QLatin1String(step)));
    }

private:
    ui::Dialogs* m_previous;
    QString m_message;
};

// Sets the fields in row order; the cursor must already be appending or editing.
void setFields(db::Table& t, const Row& row) {
    for (const Value& v : row)
        t.setValue(v.field, v.value);
}

// Opens a cursor of its own on the file, then appends and posts the rows one at a time.
void appendRows(db::Connection& conn, const QString& file, const QList<Row>& rows) {
    db::Table t(&conn);
    t.setTableName(file);
    t.open();
    for (const Row& row : rows) {
        t.append();
        setFields(t, row);
        t.post();
    }
}

// A party row of one of the three directories: prefix "Or", "Ca" or "Co" + the common fields.
Row party(const char* prefix, const QString& no, const QString& name, const QString& addr,
          const QString& city, const QString& state, const QString& postal, const QString& phone,
          const QString& email, const QString& contact, const Row& more = {}) {
    // Field names are the prefix plus the common suffix, e.g. "Ca" + "Name" gives "CaName".
    // Consignees spell the mail field "Email", origins and carriers "EMail". The one phone goes
    // into both Phone and Phone1.
    const QString p = QString::fromLatin1(prefix);
    const auto f = [&](const char* field) { return p + QString::fromLatin1(field); };
    const bool cons = p == QLatin1String("Co");
    Row row{{f("No"), no},
            {f("Name"), name},
            {f("Addr1"), addr},
            {f("City"), city},
            {f("State"), state},
            {f("Postal"), postal},
            {f("Country"), QStringLiteral("USA")},
            {f("Phone"), phone},
            {f(cons ? "Email" : "EMail"), email},
            {f("Contact1"), contact},
            {f("Phone1"), phone}};
    // Any extra fields follow the common ones.
    return row + more;
}

void fillParties(db::Connection& conn) {
    // All origins are in OH, so the state is fixed here.
    const auto origin = [](const QString& no, const QString& name, const QString& addr, const QString& city,
                           const QString& postal, const QString& phone, const QString& email,
                           const QString& contact) {
        return party("Or", no, name, addr, city, QStringLiteral("OH"), postal, phone, email, contact);
    };
    appendRows(conn, schema::kOriginsFile,
               {origin(QStringLiteral("Home"), QStringLiteral("Harlow Valve - Main Plant"),
                       QStringLiteral("1200 Keowee Street"), QStringLiteral("Dayton"),
                       QStringLiteral("45404"), QStringLiteral("(937) 555-0100"),
                       QStringLiteral("shipping@harlowvalve.example.com"), QStringLiteral("Dana Whitfield")),
                origin(QStringLiteral("EAST"), QStringLiteral("Harlow Valve - East Warehouse"),
                       QStringLiteral("455 Alum Creek Drive"), QStringLiteral("Columbus"),
                       QStringLiteral("43205"), QStringLiteral("(614) 555-0132"),
                       QStringLiteral("east@harlowvalve.example.com"), QStringLiteral("Luis Ortega")),
                origin(QStringLiteral("SOUTH"), QStringLiteral("Harlow Valve - River Depot"),
                       QStringLiteral("80 Gest Street"), QStringLiteral("Cincinnati"),
                       QStringLiteral("45203"), QStringLiteral("(513) 555-0177"),
                       QStringLiteral("depot@harlowvalve.example.com"), QStringLiteral("Priya Raman"))});

    // Carriers share the address "Terminal Road", an empty postal code and the contact "Dispatch".
    // An empty hazmat registration number is written as an empty value rather than "".
    const auto carrier = [](const QString& no, const QString& name, const QString& city, const QString& state,
                            const QString& phone, const QString& email, double codFee,
                            const QString& hazmatRegNo) {
        return party(
            "Ca", no, name, QStringLiteral("Terminal Road"), city, state, QString(), phone, email,
            QStringLiteral("Dispatch"),
            {{"CaCODFee", codFee}, {"CaHazmatRegNo", hazmatRegNo.isEmpty() ? QVariant() : hazmatRegNo}});
    };
    appendRows(
        conn, schema::kCarriersFile,
        {carrier(QStringLiteral("Home"), QStringLiteral("Harlow Fleet"), QStringLiteral("Dayton"),
                 QStringLiteral("OH"), QStringLiteral("(937) 555-0101"),
                 QStringLiteral("fleet@harlowvalve.example.com"), 0, QString()),
         carrier(QStringLiteral("RIDGE"), QStringLiteral("Ridgeline Freight Lines"), QStringLiteral("Toledo"),
                 QStringLiteral("OH"), QStringLiteral("(419) 555-0148"),
                 QStringLiteral("dispatch@ridgeline.example.net"), 15.0, QStringLiteral("061522 550 012X")),
         carrier(QStringLiteral("BLUELAKE"), QStringLiteral("Blue Lake Transport"), QStringLiteral("Erie"),
                 QStringLiteral("PA"), QStringLiteral("(814) 555-0163"),
                 QStringLiteral("loads@bluelake.example.com"), 12.5, QString()),
         carrier(QStringLiteral("TRICO"), QStringLiteral("Tri-County Express"), QStringLiteral("Springfield"),
                 QStringLiteral("OH"), QStringLiteral("(937) 555-0190"),
                 QStringLiteral("ops@tricountyexpress.example.net"), 10.0, QString())});

    // Consignees add a county and the two prepaid flags to the common fields.
    const auto consignee = [](const QString& no, const QString& name, const QString& addr,
                              const QString& city, const QString& state, const QString& postal,
                              const QString& county, const QString& phone, const QString& email,
                              const QString& contact, bool freightPrepaid, bool codPrepaid) {
        return party(
            "Co", no, name, addr, city, state, postal, phone, email, contact,
            {{"CoCounty", county}, {"CoFreightPrepaid", freightPrepaid}, {"CoCODPrepaid", codPrepaid}});
    };
    appendRows(
        conn, schema::kConsFile,
        {consignee(QStringLiteral("ACME"), QStringLiteral("Acme Plumbing Supply"),
                   QStringLiteral("77 Market Street"), QStringLiteral("Indianapolis"), QStringLiteral("IN"),
                   QStringLiteral("46204"), QStringLiteral("Marion"), QStringLiteral("(317) 555-0115"),
                   QStringLiteral("receiving@acmeplumbing.example.com"), QStringLiteral("Tom Becker"), true,
                   false),
         consignee(QStringLiteral("GLW"), QStringLiteral("Great Lakes Waterworks"),
                   QStringLiteral("3100 Harbor Way"), QStringLiteral("Cleveland"), QStringLiteral("OH"),
                   QStringLiteral("44114"), QStringLiteral("Cuyahoga"), QStringLiteral("(216) 555-0124"),
                   QStringLiteral("purchasing@glwaterworks.example.net"), QStringLiteral("Angela Moss"),
                   false, true),
         consignee(QStringLiteral("KYFARM"), QStringLiteral("Bluegrass Farm & Irrigation"),
                   QStringLiteral("12 Paris Pike"), QStringLiteral("Lexington"), QStringLiteral("KY"),
                   QStringLiteral("40505"), QStringLiteral("Fayette"), QStringLiteral("(859) 555-0187"),
                   QStringLiteral("orders@bluegrassfarm.example.com"), QStringLiteral("Wade Cooper"), true,
                   true),
         consignee(QStringLiteral("MIDWEST"), QStringLiteral("Midwest Mechanical Contractors"),
                   QStringLiteral("905 Industrial Parkway"), QStringLiteral("Fort Wayne"),
                   QStringLiteral("IN"), QStringLiteral("46825"), QStringLiteral("Allen"),
                   QStringLiteral("(260) 555-0139"), QStringLiteral("ap@midwestmech.example.net"),
                   QStringLiteral("Carla Jensen"), false, false),
         consignee(QStringLiteral("SITE42"), QStringLiteral("Riverside Hospital Site 42"),
                   QStringLiteral("Gate C, 600 Riverside Dr"), QStringLiteral("Columbus"),
                   QStringLiteral("OH"), QStringLiteral("43215"), QStringLiteral("Franklin"),
                   QStringLiteral("(614) 555-0196"), QStringLiteral("site42@midwestmech.example.net"),
                   QStringLiteral("Site foreman"), false, false)});

    // The equipment that DemoLine::partNo refers to by EqPartNo. Only CO-5GAL carries EqHazMat
    // "X", so it is the hazardous line of the bills that use it.
    appendRows(conn, schema::kEquipFile,
               {{{"EqPartNo", QStringLiteral("GV-200-BR")},
                 {"EqPartName", QStringLiteral("Gate valve, 2 in. brass, threaded")},
                 {"EqClass", 85},
                 {"EqWeight", 6.5}},
                {{"EqPartNo", QStringLiteral("BV-100-SS")},
                 {"EqPartName", QStringLiteral("Ball valve, 1 in. stainless steel")},
                 {"EqClass", 85},
                 {"EqWeight", 3.25}},
                {{"EqPartNo", QStringLiteral("CK-300-CI")},
                 {"EqPartName", QStringLiteral("Check valve, 3 in. cast iron, flanged")},
                 {"EqClass", 70},
                 {"EqWeight", 38}},
                {{"EqPartNo", QStringLiteral("FT-ELB-2")},
                 {"EqPartName", QStringLiteral("Elbow 90 deg, 2 in., carton of 25")},
                 {"EqClass", 77},
                 {"EqWeight", 21}},
                {{"EqPartNo", QStringLiteral("CO-5GAL")},
                 {"EqPartName", QStringLiteral("Cutting oil, 5 gal. pail")},
                 {"EqHazMat", QStringLiteral("X")},
                 {"EqClass", 60},
                 {"EqWeight", 42}},
                {{"EqPartNo", QStringLiteral("PS-1GAL")},
                 {"EqPartName", QStringLiteral("Pipe thread sealant, 1 gal.")},
                 {"EqClass", 65},
                 {"EqWeight", 9.5}}});
}

// Keeps the shipper file at one record: appended with ShNo 1 when the file is empty, otherwise the
// current record is edited.
void fillShipperAndDefaults(db::Connection& conn, db::Table& defaults) {
    db::Table shipper(&conn);
    shipper.setTableName(schema::kShipperFile);
    shipper.open();
    if (shipper.isEmpty()) {
        shipper.append();
        shipper.setInteger(QStringLiteral("ShNo"), 1);
    } else {
        shipper.edit();
    }
    setFields(shipper, {{"ShName", QStringLiteral("Harlow Valve & Fitting Co.")},
                        {"ShAddr1", QStringLiteral("1200 Keowee Street")},
                        {"ShCity", QStringLiteral("Dayton")},
                        {"ShState", QStringLiteral("OH")},
                        {"ShPostal", QStringLiteral("45404")},
                        {"ShCountry", QStringLiteral("USA")},
                        {"ShRemName", QStringLiteral("Harlow Valve - Receivables")},
                        {"ShRemAddr1", QStringLiteral("P.O. Box 2280")},
                        {"ShRemCity", QStringLiteral("Dayton")},
                        {"ShRemState", QStringLiteral("OH")},
                        {"ShRemPostal", QStringLiteral("45401")},
                        {"ShRemCountry", QStringLiteral("USA")}});
    shipper.post();

    // Edits the Defaults record that BillSession::start() opened; the bill numbering fields are
    // set here, before any bill is made.
    defaults.edit();
    setFields(defaults, {{"DefNoPrefix", QStringLiteral("BL-")},
                         {"DefNo", 24101.0},
                         {"DefNoSuffix", QVariant()},
                         {"DefNoWidth", 6},
                         {"DefThird", false},
                         {"DefOrigins", QStringLiteral("H")},
                         {"DefPrintConsignor", QStringLiteral("S")},
                         {"DefVehNoLabel", QStringLiteral("V")},
                         {"DefRouteLabel", QStringLiteral("R")}});
    defaults.post();
}

// One demo bill, made as the bill editor makes it.
struct DemoLine {
    // nullptr makes a typed line built from desc, weight and cls; with a part number, only units
    // is used.
    const char* partNo = nullptr; // from the equipment list (with its part number), or a typed line
    int units = 0;
    const char* desc = nullptr;
    double weight = 0;
    double cls = 0;
};

class BillMaker {
public:
    BillMaker(BillEditorLogic& editor, FailOnMessage& messages) : m_editor(editor), m_messages(messages) {}

    // Makes and saves one bill. It starts the bill, chooses the parties by number, sets the COD
    // and third-party flags, and dates the header daysAgo days before today. It then posts the
    // header and adds the lines one by one, each posted on its own, and closes the bill. Every
    // step goes through check(), so the first message stops the demo.
    void bill(int daysAgo, const Row& fields, const QList<QPair<BillParty, QString>>& parties,
              const QList<DemoLine>& lines, bool cod = false, bool third = false) {
        m_messages.check(m_editor.newBill(), "new bill");
        for (const auto& [p, no] : parties)
            m_editor.chooseParty(p, no);
        m_editor.setCODEnabled(cod);
        m_editor.setThirdParty(third);
        db::Table& bill = m_editor.cursors().lading;
        // Choosing parties or setting flags may already have put the header into edit; edit() is
        // called only when it has not.
        if (!detail::isEditing(bill)) bill.edit();
        bill.setDate(QStringLiteral("LaDate"), QDate::currentDate().addDays(-daysAgo));
        setFields(bill, fields);
        // Lets the editor react to the header fields as to a typed change before the post.
        m_editor.fieldChanged();
        m_messages.check(m_editor.post(), "bill header");

        DetailLinesLogic& detailLines = m_editor.lines();
        db::Table& detail = m_editor.cursors().detail;
        bool first = true;
        for (const DemoLine& l : lines) {
            if (l.partNo) {
                m_messages.check(detailLines.addEquipment(QString::fromLatin1(l.partNo), true),
                                 "equipment line");
                // A long name goes onto a line of its own; the units belong on the part's line.
                detail.last();
                // Relies on the part's line starting with "Item #": any other last line is taken
                // as the line with the long name, and the cursor steps back one row onto the part.
                if (!detail.asString(QStringLiteral("DeDesc")).startsWith(QLatin1String("Item #")))
                    detail.prior();
            } else {
                // A typed line that comes first in the bill fills the last existing detail row;
                // each later one adds a new row first.
                if (!first) m_messages.check(detailLines.addLine(), "line");
                detail.last();
                detail.edit();
                detail.setString(QStringLiteral("DeDesc"), QString::fromLatin1(l.desc));
                // A zero weight or class leaves that field untouched.
                if (l.weight != 0) detail.setFloat(QStringLiteral("DeWeight"), l.weight);
                if (l.cls != 0) detail.setFloat(QStringLiteral("DeClass"), l.cls);
            }
            // An equipment line may not be in edit yet after the cursor moved; a typed line
            // already is.
            if (!detail::isEditing(detail)) detail.edit();
            detail.setInteger(QStringLiteral("DeUnits"), l.units);
            // Has the lines logic handle the units as an edit made in the grid, before the post
            // saves the line.
            detailLines.gridEdited();
            m_messages.check(m_editor.post(), "line");
            first = false;
        }
        // Closing leaves the editor free for the next newBill().
        m_messages.check(m_editor.close(), "close");
    }

private:
    BillEditorLogic& m_editor;
    FailOnMessage& m_messages;
};

void fillBills(BillEditorLogic& editor, reference::BillDefaults& numbering, FailOnMessage& messages) {
    reference::DefaultsSettings settings = numbering.settings();
    // Posted as the default before any bill is made.
    settings.carrier = 1; // the "Home" carrier
    numbering.setSettings(settings);
    messages.check(numbering.post(), "defaults");

    BillMaker make(editor, messages);
    using P = BillParty;

    // Our own truck to a regular customer.
    make.bill(12,
              {{"LaOrRef", QStringLiteral("SO 24-0815")},
               {"LaCoRef", QStringLiteral("PO 55120")},
               {"LaVehNoData", QStringLiteral("Truck 7")}},
              {{P::Consignee, QStringLiteral("ACME")}},
              {{"GV-200-BR", 24}, {"BV-100-SS", 40}, {"FT-ELB-2", 6}});
    // Cash on delivery with a common carrier.
    make.bill(9,
              {{"LaOrRef", QStringLiteral("SO 24-0822")},
               {"LaCoRef", QStringLiteral("PO 7781-B")},
               {"LaCODAmt", 1840.0},
               {"LaDecVal1", QStringLiteral("2,500.00")},
               {"LaDecVal2", QStringLiteral("shipment")},
               {"LaAttn", QStringLiteral("Wade Cooper")}},
              {{P::Consignee, QStringLiteral("KYFARM")}, {P::Carrier, QStringLiteral("RIDGE")}},
              {{"CK-300-CI", 4}, {"PS-1GAL", 12}}, true);
    // Billed to a third party: the mechanical contractor pays, the goods go to its job site.
    make.bill(6,
              {{"LaOrRef", QStringLiteral("SO 24-0830")},
               {"LaCoRef", QStringLiteral("JOB 42-117")},
               {"LaUseCoRefAsRemitTo", QStringLiteral("Y")},
               {"LaRouteLabel", QStringLiteral("D")},
               {"LaRouteData", QStringLiteral("Before 10:00 am, gate C")}},
              {{P::Origin, QStringLiteral("EAST")},
               {P::Consignee, QStringLiteral("MIDWEST")},
               {P::DeliverTo, QStringLiteral("SITE42")},
               {P::Carrier, QStringLiteral("TRICO")}},
              {{"BV-100-SS", 60}, {nullptr, 2, "Pallet, shrink wrapped, do not stack", 0, 85}}, false, true);
    // A large order from the river depot in fourteen lines, a hazardous one among them.
    QList<DemoLine> large;
    const char* parts[] = {"GV-200-BR", "BV-100-SS", "CK-300-CI", "FT-ELB-2", "PS-1GAL"};
    // Ten lines cycle through the five parts twice, with units 5 + 3·i: 5, 8, …, 32. With the
    // hazardous pail and three typed lines this gives the fourteen lines.
    for (int i = 0; i < 10; ++i)
        large << DemoLine{parts[i % 5], 5 + 3 * i};
    large << DemoLine{"CO-5GAL", 8};
    large << DemoLine{nullptr, 1, "Crate of spare handles and stems", 35, 85};
    large << DemoLine{nullptr, 2, "Pallet of assorted gaskets", 120, 77.5};
    large << DemoLine{nullptr, 1, "Literature carton (catalogs)", 18, 60};
    make.bill(3,
              {{"LaOrRef", QStringLiteral("SO 24-0841")},
               {"LaCoRef", QStringLiteral("REQ 2024-3390")},
               {"LaVehNoLabel", QStringLiteral("P")},
               {"LaVehNoData", QStringLiteral("Tuesday 2:00 pm")}},
              {{P::Origin, QStringLiteral("SOUTH")},
               {P::Consignee, QStringLiteral("GLW")},
               {P::Carrier, QStringLiteral("BLUELAKE")}},
              large);
    // Delivered to another consignee's dock, with the remit-to origin set.
    make.bill(1, {{"LaOrRef", QStringLiteral("SO 24-0850")}, {"LaCoRef", QStringLiteral("PO 55187")}},
              {{P::Consignee, QStringLiteral("ACME")},
               {P::DeliverTo, QStringLiteral("MIDWEST")},
               {P::RemitTo, QStringLiteral("EAST")}},
              {{"CO-5GAL", 4}, {"GV-200-BR", 10}});
}

// true as soon as any table file of the schema exists in dir.
bool holdsTableFiles(const QString& dir) {
    for (const db::TableDef& def : schema::allTables())
        if (QFileInfo::exists(QDir(dir).filePath(def.fileName))) return true;
    return false;
}

} // namespace

void fillDemoData(const QString& dataDir) {
    // A folder is created only when it holds no table file; an existing one is accepted, and its
    // data is checked next.
    if (!holdsTableFiles(dataDir)) createDataFolder(dataDir);
    db::Connection conn;
    conn.setConnectPath(dataDir);
    conn.connect();
    // Shipper and Defaults are not checked, because fillShipperAndDefaults edits their record
    // instead of adding to it.
    for (const QString& file : {schema::kLadingFile, schema::kDetailFile, schema::kOriginsFile,
                                schema::kCarriersFile, schema::kConsFile, schema::kEquipFile}) {
        db::Table t(&conn);
        t.setTableName(file);
        t.open();
        if (!t.isEmpty())
            throw db::DbError(
                QStringLiteral("The data folder \"%1\" already holds data (%2); the demo data goes only "
                               "into a new data folder.")
                    .arg(QDir::toNativeSeparators(dataDir), file));
    }
    // Installed before the session starts, so start-up messages are caught too; the session is
    // destroyed first, and then the previous dialogs come back.
    FailOnMessage messages;
    BillSession session(conn);
    // Must come first: it opens session.defaults, which fillShipperAndDefaults then edits.
    messages.check(session.start(), "start-up");
    fillShipperAndDefaults(conn, session.defaults);
    fillParties(conn);
    fillBills(session.editor, session.numbering, messages);
}

} // namespace bills

/*
 * Builds the whole table schema once, as data, and answers every lookup by file name against that
 * one list. Small helpers make field and order definitions; partyTable generates the shared layout
 * of origins, carriers and consignees from a prefix plus a few extra fields. allTables keeps the
 * built list in a function-local static, so find, tableName and textWidth all scan the same list.
 * The Control password comes from an optional installed source that is handed the built-in
 * default, and the settings defaults live in a second static list read by defaultFor.
 */
#include "common/Schema.h"

#include <QFileInfo>

namespace schema {

namespace {

using db::FieldDef;
using db::FieldType;
using db::OrderDef;
using db::TableDef;

// Only text fields carry a width; field gives width 0 for every other type, which is why textWidth
// reports 0 for non-text fields.
FieldDef text(const char* name, int width) { return {QString::fromLatin1(name), FieldType::Text, width}; }
FieldDef field(const char* name, FieldType type) { return {QString::fromLatin1(name), type, 0}; }

// An order on one field, asked for by that field's name; the index is named like the field.
OrderDef orderOn(const QString& fieldName) { return {fieldName, {fieldName}}; }

// The table name is the file's complete base name, e.g. "Defaults.ADT" gives "Defaults"; orders,
// password and the other flags keep the defaults of TableDef until the caller sets them.
TableDef table(const QString& fileName, QVector<FieldDef> fields) {
    TableDef t;
    t.fileName = fileName;
    t.tableName = QFileInfo(fileName).completeBaseName();
    t.fields = std::move(fields);
    return t;
}

// Origins, carriers and consignees share one structure under their own prefix ("Or", "Ca", "Co").
// eMail: spelling of the first e-mail field; afterPostal, afterNotes: the fields only one of them has.
TableDef partyTable(const QString& fileName, const QString& p, const char* eMail, QVector<FieldDef> afterPostal,
                    QVector<FieldDef> afterNotes) {
    // Every field name is the prefix plus a stem, so with p "Ca" the stem "No" becomes "CaNo" and
    // the key order below is named "CANO".
    auto t = [&p](const char* name, int width) { return FieldDef{p + QLatin1String(name), FieldType::Text, width}; };
    QVector<FieldDef> f{t("No", 10),   t("Name", 30),   t("Addr1", 30), t("Addr2", 30),
                        t("City", 25), t("State", 2),   t("Postal", 10)};
    // The order of the appended groups is the field order of the table, so afterPostal fields
    // (Cons' CoCounty) sit between Postal and Country.
    f += afterPostal;
    f += {t("Country", 30),  t("Phone", 14),  t("Fax", 14), t(eMail, 60),   t("Web", 60),
          t("Contact1", 30), t("Phone1", 14), t("Ext1", 5), t("Contact2", 30), t("Phone2", 14),
          t("Ext2", 5),      {p + QLatin1String("Notes"), FieldType::Memo, 0}};
    f += afterNotes;
    // The two extra e-mail fields always come last, after any afterNotes fields.
    f += {t("Email2", 60), t("Email3", 60)};
    TableDef def = table(fileName, f);
    const QString key = p.toUpper() + QLatin1String("NO");
    // The key order is marked true (unique); the name order from orderOn is not, so two parties
    // may share a name.
    def.orders = {{key, {p + QLatin1String("No")}, true}, orderOn(p + QLatin1String("Name"))};
    return def;
}

QVector<TableDef> buildTables() {
    QVector<TableDef> all;

    // Carriers pass nothing after Postal, and add a COD fee and a hazmat registration number after
    // Notes.
    all << partyTable(kCarriersFile, QStringLiteral("Ca"), "EMail", {},
                      {field("CaCODFee", FieldType::Currency), text("CaHazmatRegNo", 15)});

    all << partyTable(kConsFile, QStringLiteral("Co"), "Email", {text("CoCounty", 25)},
                      {field("CoFreightPrepaid", FieldType::Boolean), field("CoCODPrepaid", FieldType::Boolean)});

    // Control holds only the two version parts whose sum is checked against the data version; it
    // is the only table with password set.
    TableDef control = table(kControlFile, {field("MajorVer", FieldType::Float), field("MinorVer", FieldType::Float)});
    control.password = true;
    all << control;

    all << table(kDefaultsFile, {text("DefNoPrefix", 5), field("DefNo", FieldType::Float), text("DefNoSuffix", 5),
                                 field("DefNoWidth", FieldType::SmallInt), field("DefThird", FieldType::Boolean),
                                 text("DefOrigins", 1), text("DefPrintConsignor", 1), text("DefVehNoLabel", 1),
                                 text("DefRouteLabel", 1), field("DefLookForUpdates", FieldType::Boolean)});

    TableDef detail = table(kDetailFile, {text("DeLaNo", 30), field("DeSubNo", FieldType::SmallInt),
                                          field("DeUnits", FieldType::SmallInt), text("DeHazMat", 5),
                                          text("DeDesc", 50), field("DeWeight", FieldType::Float),
                                          field("DeClass", FieldType::Float)});
    // The only order of Detail is one unique compound key, so each bill number can hold each
    // sub-number once.
    detail.orders = {{QStringLiteral("DELANO_DESUBNO"), {QStringLiteral("DeLaNo"), QStringLiteral("DeSubNo")}, true}};
    // indexPage512 is set on Detail, Path and Shipper only.
    detail.indexPage512 = true;
    all << detail;

    TableDef equip = table(kEquipFile, {text("EqPartNo", 20), text("EqPartName", 40), text("EqHazMat", 5),
                                        field("EqClass", FieldType::SmallInt), field("EqWeight", FieldType::Float)});
    equip.orders = {{QStringLiteral("EQPARTNO"), {QStringLiteral("EqPartNo")}, true},
                    orderOn(QStringLiteral("EqPartName"))};
    all << equip;

    TableDef lading = table(
        kLadingFile,
        {text("LaNo", 30),          field("LaDate", FieldType::Date),       field("LaShNo", FieldType::Integer),
         text("LaOrNo", 10),        text("LaOrRef", 15),                    text("LaCaNo", 10),
         text("LaCoNo", 10),        text("LaCoRef", 15),                    text("LaDestCoNo", 10),
         text("LaUseCoRefAsRemitTo", 1), text("LaRemitToOrNo", 10),         field("LaThird", FieldType::Boolean),
         text("LaVehNoLabel", 1),   text("LaVehNoData", 50),                text("LaRouteLabel", 1),
         text("LaRouteData", 80),   field("LaCODEnabled", FieldType::Boolean), field("LaCODAmt", FieldType::Currency),
         field("LaCODFee", FieldType::Currency), field("LaCODPrepaid", FieldType::Boolean),
         field("LaPrepaid", FieldType::Boolean), text("LaPrintConsignor", 1), text("LaDecVal1", 20),
         text("LaDecVal2", 20),     text("LaAttn", 40),                     field("LaNotes", FieldType::Memo)});
    // Lading has just one order, the unique bill number.
    lading.orders = {{QStringLiteral("LANO"), {QStringLiteral("LaNo")}, true}};
    all << lading;

    // The bill list sorts by any of its columns: one order per field, LANO first.
    TableDef ladLU = table(kLadLUFile, {text("LaNo", 30), field("LaDate", FieldType::Date), text("OrName", 30),
                                        text("CoName", 30), text("CaName", 30), text("CoCity", 25),
                                        text("DestCoName", 30), text("DestCoCity", 25), text("OrRef", 15),
                                        text("CoRef", 15), text("CoNo", 10), text("CaNo", 10), text("OrNo", 10),
                                        text("DestCoNo", 10)});
    // Every field gets its own order named after it (e.g. "OrName"), except LaNo, whose order is
    // named "LANO"; none of these orders is marked unique.
    for (const FieldDef& f : ladLU.fields)
        ladLU.orders << (f.name == QLatin1String("LaNo") ? OrderDef{QStringLiteral("LANO"), {f.name}} : orderOn(f.name));
    // exclusive is set on LadLU, Report, RptLabels and RptSummary only.
    ladLU.exclusive = true;
    all << ladLU;

    // Origins add no fields of their own to the shared party layout.
    all << partyTable(kOriginsFile, QStringLiteral("Or"), "EMail", {}, {});

    // Widths of the settings table are ours: Path_ReportLink holds the longest key (22),
    // Path_Path a folder path of 200, e-mail addresses and server names (254 each by their
    // standards) and the 80-character route default; Path_FileName a file name of 254.
    TableDef path = table(kPathFile, {text("Path_UserID", 10), text("Path_ReportLink", 30), text("Path_Path", 254),
                                      text("Path_FileName", 254), field("Path_RunDate", FieldType::DateTime)});
    path.indexPage512 = true;
    all << path;

    TableDef report = table(
        kReportFile,
        {text("ShName", 30),        text("ShAddr1", 30),        text("ShAddr2", 30),      text("ShCity", 25),
         text("ShState", 2),        text("ShPostal", 10),       text("ShCountry", 30),    text("ShRemName", 30),
         text("ShRemAddr1", 30),    text("ShRemAddr2", 30),     text("ShRemCity", 25),    text("ShRemState", 2),
         text("ShRemPostal", 10),   text("ShRemCountry", 50),   text("CaName", 30),       text("CaHazmatRegNo", 15),
         text("CoName", 30),        text("CoAddr1", 30),        text("CoAddr2", 30),      text("CoCity", 25),
         text("CoState", 2),        text("CoPostal", 10),       text("CoCountry", 50),    text("CoPhone", 14),
         text("CoDest", 120),       text("LaNo", 30),           field("LaDate", FieldType::Date),
         text("LaCODPrepaid", 12),  text("LaPrepaid", 12),      text("LaVehNoLabel", 30), text("LaVehNoData", 50),
         text("LaRouteLabel", 30),  text("LaRouteData", 80),    field("DeUnits", FieldType::SmallInt),
         text("DeDesc", 50),        field("DeWeight", FieldType::Float), field("DeClass", FieldType::Float),
         text("OrRef", 30),         text("CoRef", 20),          text("CODLabel", 30),     text("CaMessage", 60),
         text("CODRemLabel", 10),   text("SigOfConsignor", 30), field("LaCODAmt", FieldType::Currency),
         field("LaCODFee", FieldType::Currency), text("CaAddress", 120), text("DeHazMat", 5),
         text("LaDecVal1", 20),     text("LaDecVal2", 20),      field("Logo", FieldType::Picture)});
    report.exclusive = true;
    all << report;

    // Two label positions per row, each with the same group of fields numbered 1 and 2.
    QVector<FieldDef> labels;
    // The loop runs twice, once per label position, and appends the same 16 fields each time: 5
    // origin lines, 7 consignee lines and 4 single fields.
    for (const char position : {'1', '2'}) {
        // The position digit comes before the line number: named("OrAddr", 3) with position '1'
        // gives "OrAddr13"; a line of 0 leaves the number off, giving "RefNo1".
        const auto named = [position](const char* stem, int line = 0) {
            QString name = QLatin1String(stem) + QLatin1Char(position);
            if (line > 0) name += QString::number(line);
            return name;
        };
        for (int line = 1; line <= 5; ++line) labels << FieldDef{named("OrAddr", line), FieldType::Text, 30};
        for (int line = 1; line <= 7; ++line) labels << FieldDef{named("CoAddr", line), FieldType::Text, 50};
        labels << FieldDef{named("RefNo"), FieldType::Text, 25} << FieldDef{named("CaName"), FieldType::Text, 50}
               << FieldDef{named("Qty"), FieldType::Text, 10} << FieldDef{named("Logo"), FieldType::Picture, 0};
    }
    // The four From/To label fields are added once, after both positions, for 36 fields in all.
    labels << text("FromLbl1", 5) << text("ToLbl1", 5) << text("FromLbl2", 5) << text("ToLbl2", 5);
    TableDef rptLabels = table(kRptLabelsFile, labels);
    rptLabels.exclusive = true;
    all << rptLabels;

    TableDef rptSummary = table(kRptSummaryFile, {text("CaName", 30), text("CoName", 30), text("LaNo", 30),
                                                  field("LaDate", FieldType::Date), text("OrName", 30),
                                                  text("LaOrRef", 20), text("LaCoRef", 20),
                                                  field("StartDate", FieldType::Date), field("EndDate", FieldType::Date)});
    rptSummary.exclusive = true;
    all << rptSummary;

    TableDef shipper = table(kShipperFile, {field("ShNo", FieldType::Integer), text("ShName", 30), text("ShAddr1", 30),
                                            text("ShAddr2", 30), text("ShCity", 25), text("ShState", 2),
                                            text("ShPostal", 10), text("ShCountry", 30), text("ShRemName", 30),
                                            text("ShRemAddr1", 30), text("ShRemAddr2", 30), text("ShRemCity", 25),
                                            text("ShRemState", 2), text("ShRemPostal", 10), text("ShRemCountry", 30)});
    // Shipper's order on ShNo is not marked unique.
    shipper.orders = {{QStringLiteral("SHNO"), {QStringLiteral("ShNo")}}};
    shipper.indexPage512 = true;
    all << shipper;

    return all;
}

// The one place that holds the built-in table password of Control.adt.
QString builtInControlTablePassword() { return QStringLiteral("pravel"); }

// Empty until setControlTablePasswordSource installs a function; it is a plain namespace-scope
// object with no locking, so it should be set before other threads ask for the password.
SettingSource g_passwordSource;

} // namespace

const QVector<db::TableDef>& allTables() {
    // Built on the first call only; the reference and any pointer find returns into it stay valid
    // for the rest of the program.
    static const QVector<db::TableDef> tables = buildTables();
    return tables;
}

const db::TableDef* find(const QString& fileName) {
    // A linear scan over the fourteen definitions, comparing file names without regard to case, so
    // "control.ADT" finds Control.adt.
    for (const db::TableDef& t : allTables())
        if (t.fileName.compare(fileName, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString tableName(const QString& fileName) {
    const db::TableDef* def = find(fileName);
    // For a file outside the schema the name is derived the same way table() derives it, so
    // callers get a consistent name either way.
    return def ? def->tableName : QFileInfo(fileName).completeBaseName();
}

int textWidth(const QString& fileName, const QString& field) {
    if (const db::TableDef* def = find(fileName))
        for (const db::FieldDef& f : def->fields)
            if (f.name == field) return f.type == db::FieldType::Text ? f.width : 0;
    return 0;
}

QStringList startupCheckFiles() {
    return {kCarriersFile, kConsFile,    kControlFile, kDefaultsFile, kDetailFile, kEquipFile,
            kLadingFile,   kLadLUFile,   kOriginsFile, kPathFile,     kReportFile, kShipperFile};
}

QString controlTablePassword() {
    // The installed source receives the built-in default and its result is used as is, even when
    // it is empty.
    return g_passwordSource ? g_passwordSource(builtInControlTablePassword()) : builtInControlTablePassword();
}

void setControlTablePasswordSource(SettingSource source) {
    // Moving in an empty function makes the check above false again, so the built-in default holds
    // once more.
    g_passwordSource = std::move(source);
}

namespace settings {

const QVector<Default>& defaults() {
    // Built once on first use; each entry pairs a key with the value a new row gets, radio choices
    // as index text such as "0" or "2".
    static const QVector<Default> table{
        {kDefRefPO, QStringLiteral("0")},
        {kDefCarrier, QStringLiteral("0")},
        {kDefVehNoData, {}},
        {kDefRouteData, {}},
        {kEmailAddress, {}},
        {kEmailName, {}},
        {kEmailOrg, {}},
        {kEmailSmtp, {}},
        {kEmailAuth, QStringLiteral("0")},
        {kEmailAuthName, {}},
        {kEmailAuthPswd, {}},
        {kPalletLabelStyle, QStringLiteral("0")},
        {kPalletLabelOriginAddr, QStringLiteral("1")},
        {kPalletLabelOriginPhone, QStringLiteral("1")},
        {kPalletLabelConsPhone, QStringLiteral("0")},
        {kPalletLabelAttnLine, QStringLiteral("0")},
        {kPalletLabelCarrierName, QStringLiteral("0")},
        {kPalletLabelRefNo, QStringLiteral("2")},
        {kPalletLabelLogo, QStringLiteral("0")},
        {kPalletLabelQty, QStringLiteral("2")},
        {kDymoLabelFile, {}},
        {kDymoLabelShipFrom, {}},
        {kDymoLabelShipTo, {}},
        {kDymoLabelPostnet, QStringLiteral("0")},
        {kDymoLabelTray, QStringLiteral("0")},
        {kDymoLabelCopies, QStringLiteral("1")},
        {kBackup, {}},
    };
    return table;
}

QString defaultFor(const QString& key) {
    // Linear and case-sensitive; the first matching key wins. A key whose default is empty and an
    // unknown key both give an empty text, so callers cannot tell them apart from this result.
    for (const Default& d : defaults())
        if (d.key == key) return d.value;
    return {};
}

} // namespace settings

} // namespace schema

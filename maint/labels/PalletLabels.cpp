/*
 * Turns a bill of lading into rows of the RptLabels table for printing pallet labels. loadBill()
 * looks up the bill, origin, consignee, carrier and detail units. readOptions() reads the stored
 * label options. preview() builds the shared label texts and also adjusts counts.start and
 * counts.skip. calculateQty() and calculateResults() derive the label and sheet totals, and
 * fillRows() writes one record per row of labels. fillScriptedLabels() runs these steps in the
 * order they need.
 */
#include "maint/labels/PalletLabels.h"

#include "common/Schema.h"
#include "common/SettingsRows.h"
#include "platform/db/Db.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <stdexcept>

namespace labels {

namespace {

// Runs a query "Select * from <table>" / "Where <field> = :<field>" and tells whether it found a row.
bool runLookup(db::Query& q, const QString& table, const QString& field, const QString& value) {
    // Closing and clearing first lets one Query object be reused for any number of lookups; the
    // value is bound as a parameter rather than pasted into the SQL.
    q.close();
    q.clear();
    q.add(QStringLiteral("Select * from ") + table);
    q.add(QStringLiteral("Where ") + field + QStringLiteral(" = :") + field);
    q.bind(QLatin1Char(':') + field, value);
    q.open();
    q.first();
    return !q.eof();
}

Address readAddress(const db::Query& q, const QString& prefix) {
    // Field names are the prefix plus the name, so the prefix "Or" reads OrName, OrAddr1 and so
    // on.
    const auto f = [&](const char* name) { return q.asString(prefix + QLatin1String(name)); };
    return Address{f("Name"),  f("Addr1"),  f("Addr2"),   f("City"),
                   f("State"), f("Postal"), f("Country"), f("Phone")};
}

void addIfNotEmpty(QStringList& lines, const QString& text) {
    if (!text.isEmpty()) lines << text;
}

// The lines in `count` places: cut after `count`, padded with empty lines.
QStringList fitted(QStringList lines, int count) {
    // With count 5, three lines gain two empty ones; with count 7, eight lines lose the last.
    while (lines.size() > count)
        lines.removeLast();
    while (lines.size() < count)
        lines << QString();
    return lines;
}

int sheetsFor(int labels, int perSheet) {
    // This is division rounded up: 7 labels at 6 per sheet give 1 + 1 = 2 sheets.
    return labels / perSheet + (labels % perSheet ? 1 : 0);
}

QString slotField(const char* stem, int slot, int line = 0) {
    // The slot number is followed by the line number when there is one, so ("OrAddr", 2, 3) gives
    // "OrAddr23". This matches the field names that labelElements gives to the form objects.
    QString name = QLatin1String(stem) + QString::number(slot);
    if (line > 0) name += QString::number(line);
    return name;
}

} // namespace

QString Address::cityLine() const {
    // When any of the three parts is present, the separators are always added, so a city alone
    // gives "Austin,  ".
    if (city.isEmpty() && state.isEmpty() && postal.isEmpty()) return {};
    return city + QStringLiteral(", ") + state + QLatin1Char(' ') + postal;
}

const QVector<LabelOptions::Row>& LabelOptions::rows() {
    using namespace schema::settings;
    // Each row pairs a setting key with the LabelOptions member it fills and its count of allowed
    // values; readOptions accepts stored values from 0 to that count minus one.
    static const QVector<Row> all{
        {kPalletLabelStyle, &LabelOptions::style, 3},
        {kPalletLabelOriginAddr, &LabelOptions::originAddr, 2},
        {kPalletLabelOriginPhone, &LabelOptions::originPhone, 2},
        {kPalletLabelConsPhone, &LabelOptions::consPhone, 2},
        {kPalletLabelAttnLine, &LabelOptions::attnLine, 2},
        {kPalletLabelCarrierName, &LabelOptions::carrierName, 2},
        {kPalletLabelRefNo, &LabelOptions::refNo, 3},
        {kPalletLabelLogo, &LabelOptions::logo, 2},
        {kPalletLabelQty, &LabelOptions::qty, 3},
    };
    return all;
}

const SheetStyle& sheetStyle(int style) {
    static const SheetStyle styles[] = {
        {QStringLiteral("Lbl5164"), 2, 3, 6, 5},
        {QStringLiteral("Lbl5165"), 1, 1, 1, 0},
        {QStringLiteral("Lbl5168"), 2, 2, 4, 3},
    };
    // An out-of-range style falls back to style 0, as labelForm() does, so the counts and the form
    // stay on the same sheet.
    return styles[style >= 0 && style < 3 ? style : 0];
}

QString noQuantityMessage() {
    return QStringLiteral("Please provide or calculate a quantity of \"How many to print?\"");
}

void PalletLabels::loadBill(const BillQueries& q, const QString& billNo) {
    // Resets the bill even when the bill number is not found. In that case the consignee and
    // detail lookups still run, using empty numbers.
    bill = LabelBill{};
    bill.billFound = runLookup(q.lading, QStringLiteral("Lading"), QStringLiteral("LaNo"), billNo);
    if (bill.billFound) {
        const auto f = [&](const char* name) { return q.lading.asString(QLatin1String(name)); };
        bill.laNo = f("LaNo");
        bill.laOrNo = f("LaOrNo");
        bill.laCoNo = f("LaCoNo");
        bill.laDestCoNo = f("LaDestCoNo");
        bill.laCaNo = f("LaCaNo");
        bill.laAttn = f("LaAttn");
        bill.laOrRef = f("LaOrRef");
        bill.laCoRef = f("LaCoRef");
    }
    if (!bill.laOrNo.isEmpty()) {
        bill.originFound =
            runLookup(q.origins, QStringLiteral("Origins"), QStringLiteral("OrNo"), bill.laOrNo);
        if (bill.originFound) bill.origin = readAddress(q.origins, QStringLiteral("Or"));
    }
    // The destination consignee, when the bill names one, is used in place of the bill's
    // consignee.
    const QString consNo = bill.laDestCoNo.isEmpty() ? bill.laCoNo : bill.laDestCoNo;
    bill.consFound = runLookup(q.cons, QStringLiteral("Cons"), QStringLiteral("CoNo"), consNo);
    if (bill.consFound) bill.cons = readAddress(q.cons, QStringLiteral("Co"));
    if (!bill.laCaNo.isEmpty()) {
        bill.carrierFound =
            runLookup(q.carriers, QStringLiteral("Carriers"), QStringLiteral("CaNo"), bill.laCaNo);
        if (bill.carrierFound) bill.carrierName = q.carriers.asString(QStringLiteral("CaName"));
    }

    qint64 units = 0;
    runLookup(q.detail, QStringLiteral("Detail"), QStringLiteral("DeLaNo"), bill.laNo);
    for (q.detail.first(); !q.detail.eof(); q.detail.next())
        units += q.detail.asInteger(QStringLiteral("DeUnits"));
    q.detail.close();
    // The summed units are held between 0 and kMaxQuantity before narrowing to int, so negative or
    // huge detail totals cannot wrap.
    bill.units = int(qBound(qint64(0), units, qint64(kMaxQuantity)));

    // Resetting counts here and seeding qty with the units means loadBill must come before any
    // change to counts.
    counts = LabelCounts{};
    counts.qty = bill.units;
}

void PalletLabels::readOptions(db::Table& pathTab) {
    using namespace schema::settings;
    for (const LabelOptions::Row& row : LabelOptions::rows()) {
        // Each option starts at its default. It takes the stored value only when the read succeeds
        // and the text parses to a whole number within range; for example, a stored "5" for refNo
        // (3 values) keeps the default.
        const QString fallback = defaultFor(row.key);
        int value = fallback.toInt();
        if (PathReadOrCreate(kUser, row.key, fallback, pathTab, true, QDateTime(), QString())) {
            bool ok = false;
            const int stored = pathTab.asString(QStringLiteral("Path_Path")).trimmed().toInt(&ok);
            if (ok && stored >= 0 && stored < row.items) value = stored;
        }
        options.*row.member = value;
    }
}

void PalletLabels::writeOptions(db::Table& pathTab) const {
    // Options are written in row order; the first failure throws, and the rows written before it
    // stay saved.
    for (const LabelOptions::Row& row : LabelOptions::rows())
        if (!PathWrite(schema::settings::kUser, row.key, QString::number(options.*row.member), pathTab,
                       QDateTime(), QString()))
            throw db::DbError(QStringLiteral("The setting %1 could not be saved.").arg(row.key));
}

LabelTexts PalletLabels::preview() {
    LabelTexts t;
    QStringList lines;
    // The origin block always includes the name, while the street and city lines and the phone
    // depend on the options. Lines that are empty are skipped.
    if (bill.originFound) {
        const Address& o = bill.origin;
        addIfNotEmpty(lines, o.name);
        if (options.originAddr == 1) {
            addIfNotEmpty(lines, o.addr1);
            addIfNotEmpty(lines, o.addr2);
            addIfNotEmpty(lines, o.cityLine());
        }
        if (options.originPhone == 1) addIfNotEmpty(lines, o.phone);
    }
    t.orLines = fitted(lines, 5);

    lines.clear();
    if (bill.consFound) {
        const Address& c = bill.cons;
        addIfNotEmpty(lines, c.name);
        addIfNotEmpty(lines, c.addr1);
        addIfNotEmpty(lines, c.addr2);
        addIfNotEmpty(lines, c.cityLine());
        if (options.consPhone == 1) addIfNotEmpty(lines, c.phone);
        // The Attn line is preceded by a blank line. Name, two address lines, city, phone, blank
        // and Attn fill exactly the 7 places, and anything beyond them is cut by fitted().
        if (options.attnLine == 1 && !bill.laAttn.isEmpty())
            lines << QString() << QStringLiteral("Attn: ") + bill.laAttn;
    }
    t.coLines = fitted(lines, 7);

    if (options.refNo == RefOrigin && !bill.laOrRef.isEmpty())
        t.refNo = QStringLiteral("Ref #: ") + bill.laOrRef;
    if (options.refNo == RefConsignee && !bill.laCoRef.isEmpty())
        t.refNo = QStringLiteral("Ref #: ") + bill.laCoRef;
    if (bill.carrierFound && options.carrierName == 1)
        t.carrier = QStringLiteral("Carrier: ") + bill.carrierName;

    if ((options.qty == QtyPlain || options.qty == QtyOfTotal) && counts.qty > 0) {
        if (options.qty == QtyPlain) {
            t.qty = QStringLiteral("Qty: ") + QString::number(counts.qty);
        } else {
            // A start past the quantity resets to 1: with qty 4 and start 6 the text reads "1 of
            // 4". The text here is only the first label's; fillRows numbers each label again.
            if (counts.qty < counts.start) counts.start = 1;
            t.qty = QString::number(counts.start) + QStringLiteral(" of ") + QString::number(counts.qty);
        }
    }
    // Skip is capped at the sheet's maximum, and start may change above, so preview must run
    // before calculateQty and fillRows.
    counts.skip = qMin(counts.skip, sheetStyle(options.style).maxSkip);
    return t;
}

QByteArray PalletLabels::logoPicture() const {
    // Returns nothing when the logo is switched off or no file was chosen. A chosen file whose
    // bitmap is empty throws, which stops fillRows before anything is written.
    if (options.logo != 1 || logo.file.isEmpty()) return {};
    if (logo.bitmap.isEmpty())
        throw std::runtime_error(
            QStringLiteral("The picture \"%1\" could not be loaded.").arg(logo.file).toStdString());
    return logo.bitmap;
}

void PalletLabels::calculateQty() {
    const int perSheet = sheetStyle(options.style).perSheet;
    counts.rsltLbls = 0;
    counts.rsltShts = 0;
    int total;
    if (options.qty == QtyOfTotal) {
        if (counts.start == 0) counts.start = 1;
        // Only labels from start to qty are printed, plus the skipped positions: qty 10, skip 2
        // and start 4 give 10 + 2 − 4 + 1 = 9 labels.
        total = qMax(0, counts.qty + counts.skip - counts.start + 1);
    } else {
        // A quantity of 0 prints one full sheet; otherwise the skipped positions are added, so qty
        // 10 with skip 2 at 6 per sheet gives 12 labels on 2 sheets.
        total = counts.qty != 0 ? counts.qty + counts.skip : perSheet;
    }
    counts.rsltLbls = total;
    counts.rsltShts = sheetsFor(total, perSheet);
    // totLabels is what the user edits next, counted in sheets or in labels depending on
    // counts.sheets.
    counts.totLabels = counts.sheets ? counts.rsltShts : total;
}

bool PalletLabels::calculateResults() {
    const int perSheet = sheetStyle(options.style).perSheet;
    counts.rsltLbls = 0;
    counts.rsltShts = 0;
    // Works from totLabels, which the caller may have changed after calculateQty; a count of zero
    // or below yields no print.
    if (counts.totLabels <= 0) return false;
    if (counts.sheets) {
        counts.rsltShts = counts.totLabels;
        counts.rsltLbls = perSheet * counts.totLabels;
    } else {
        counts.rsltLbls = counts.totLabels;
        counts.rsltShts = sheetsFor(counts.totLabels, perSheet);
    }
    return true;
}

int PalletLabels::fillRows(db::Connection& conn, const LabelTexts& texts) const {
    if (counts.rsltLbls <= 0) return 0;
    const QByteArray picture = logoPicture();
    const db::TableDef* def = schema::find(schema::kRptLabelsFile);
    QStringList names;
    QHash<QString, int> column;
    for (const db::FieldDef& f : def->fields) {
        column.insert(f.name, int(names.size()));
        names << f.name;
    }

    // The records in memory first, each field as the table stores it (texts cut to their width,
    // empty as null).
    QVector<QVariantList> records;
    // Each value is stored the way the table stores it: texts are cut to the column width and
    // empty texts become null. The assert only checks the field name in debug builds.
    const auto set = [&](const QString& field, const QVariant& value) {
        const int i = column.value(field, -1);
        Q_ASSERT(i >= 0);
        const db::FieldDef& f = def->fields.at(i);
        QVariant stored = value;
        if (f.type == db::FieldType::Text) {
            const QString text = db::fitText(value.toString(), f.width);
            stored = text.isEmpty() ? QVariant() : QVariant(text);
        }
        records.last()[i] = stored;
    };
    const int columns = sheetStyle(options.style).columns;
    int slot = 0;
    // A new record starts whenever slot is 0. Slot then becomes the 1-based slot number used in
    // the field names, and endOfRow wraps it after the last column.
    const auto advance = [&] {
        if (slot++ == 0) records.append(QVariantList(names.size()));
    };
    const auto endOfRow = [&] {
        if (slot == columns) slot = 0;
    };

    int remaining = counts.rsltLbls;
    // Skipped positions only take up slots and leave their fields null. With 2 columns, skip 1 and
    // 4 labels, the skip takes slot 1 of record 1, and the 3 labels fill slot 2 and then record 2,
    // so 2 records are produced.
    for (int i = 0; i < counts.skip; ++i) {
        advance();
        endOfRow();
        --remaining;
    }
    int counter = counts.start;
    for (int i = 0; i < remaining; ++i) {
        advance();
        for (int line = 1; line <= 5; ++line)
            set(slotField("OrAddr", slot, line), texts.orLines.value(line - 1));
        for (int line = 1; line <= 7; ++line)
            set(slotField("CoAddr", slot, line), texts.coLines.value(line - 1));
        set(slotField("RefNo", slot), texts.refNo);
        set(slotField("CaName", slot), texts.carrier);
        // The Qty field stays null for any other quantity option; for "of total" each label gets
        // its own number, counting up from start.
        if (options.qty == QtyPlain) {
            set(slotField("Qty", slot), texts.qty);
        } else if (options.qty == QtyOfTotal) {
            set(slotField("Qty", slot),
                QString::number(counter) + QStringLiteral(" of ") + QString::number(counts.qty));
            ++counter;
        }
        set(slotField("ToLbl", slot), QStringLiteral("To:"));
        set(slotField("FromLbl", slot), QStringLiteral("From:"));
        if (!picture.isEmpty()) set(slotField("Logo", slot), picture);
        endOfRow();
    }

    // Written together: one commit for the whole print, not one per row.
    const QString table = def->tableName;
    // One placeholder per schema field, so each record supplies a value for every column in schema
    // order.
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    conn.transaction({schema::kRptLabelsFile}, [&](db::Transaction& t) {
        // The table is emptied inside the same transaction as the inserts, so it holds only this
        // print's rows.
        t.exec(QStringLiteral("DELETE FROM %1").arg(table));
        for (const QVariantList& record : std::as_const(records))
            t.exec(insert, record);
    });
    // Counts records, which are rows of labels, not labels.
    return int(records.size());
}

int fillScriptedLabels(db::Connection& conn, const QString& dataDir, const QString& billNo, int style,
                       int quantity, int skip) {
    // Returns -1 when the bill is not found, 0 when there is nothing to print, and otherwise the
    // number of rows written.
    db::Query lading(&conn), origins(&conn), cons(&conn), carriers(&conn), detail(&conn);
    PalletLabels labels;
    labels.loadBill({lading, origins, cons, carriers, detail}, billNo);
    if (!labels.bill.billFound) return -1;
    db::Table pathTab(&conn);
    pathTab.setTableName(schema::kPathFile);
    labels.readOptions(pathTab);
    pathTab.close();
    logos::removeLeftOverLogo(dataDir);
    labels.logo = logos::chooseLogo(dataDir, labels.bill.laOrNo);

    // The passed style replaces the stored one after readOptions; sheetStyle sends an out-of-range
    // style to style 0.
    labels.options.style = style;
    // The passed quantity replaces the units loadBill seeded, and skip is only floored here, with
    // preview capping it afterwards. With "of total" numbering, quantity 0 and skip 0, the total
    // is 0 and 0 is returned.
    labels.counts.qty = qBound(0, quantity, kMaxQuantity);
    labels.counts.skip = qMax(0, skip);
    const LabelTexts texts = labels.preview();
    labels.calculateQty();
    // Turning sheets off makes totLabels a label count, so calculateResults reproduces the totals
    // from calculateQty.
    labels.counts.sheets = false;
    labels.counts.totLabels = labels.counts.rsltLbls;
    if (!labels.calculateResults()) return 0;
    return labels.fillRows(conn, texts);
}

} // namespace labels

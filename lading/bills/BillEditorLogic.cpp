#include "lading/bills/BillEditorLogic.h"

#include "common/Schema.h"
#include "lading/app/Messages.h"
#include "lading/bills/BillsInternal.h"
#include "lading/bills/DetailLinesLogic.h"
#include "lading/bills/Weights.h"
#include "lading/reference/BillDefaults.h"
#include "lading/reference/RecordDirectory.h"
#include "platform/ui/Dialogs.h"

#include <QDate>

namespace bills {

using namespace detail; // SQL helpers, field names

namespace {

const QString kHome = QStringLiteral("Home");

// Carrier setting "DEFCARRIER": nothing, the "Home" carrier, the first carrier in number order.
enum CarrierDefault { kNoCarrier = 0, kHomeCarrier = 1, kFirstCarrier = 2 };

QString missingBill(const QString& number) {
    return QStringLiteral("Bill \"") + number +
           QStringLiteral("\" cannot be found. It may have been deleted by another user.");
}

// The party number a new bill takes from a directory: the one numbered "Home" (when it exists) or
// the first in number order (when there is one); empty otherwise.
QString defaultParty(db::Transaction& t, const QString& fileName, const QString& numberField, bool home) {
    const QString tbl = table(fileName), no = ident(numberField);
    const QVariant v =
        home ? t.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %1 = ? LIMIT 1").arg(no, tbl), {kHome})
             : t.scalar(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1, rowid LIMIT 1").arg(no, tbl));
    return v.isNull() ? QString() : v.toString();
}

// The column list of a table file for a copy of its rows "field by field by name", and the
// matching select list: the replaced fields (lower-case name -> expression) take the expression,
// all others their own value.
QString copyColumns(const QString& fileName, const QHash<QString, QString>& replaced, QString* select) {
    QStringList names, exprs;
    for (const db::FieldDef& f : schema::find(fileName)->fields) {
        names << ident(f.name);
        exprs << replaced.value(f.name.toLower(), ident(f.name));
    }
    *select = exprs.join(QStringLiteral(", "));
    return names.join(QStringLiteral(", "));
}

} // namespace

QString billField(BillParty party) {
    switch (party) {
    case BillParty::Origin:
        return QStringLiteral("LaOrNo");
    case BillParty::Carrier:
        return QStringLiteral("LaCaNo");
    case BillParty::Consignee:
        return QStringLiteral("LaCoNo");
    case BillParty::DeliverTo:
        return QStringLiteral("LaDestCoNo");
    case BillParty::RemitTo:
        return QStringLiteral("LaRemitToOrNo");
    }
    return {};
}

QString Totals::weightText(double weight) {
    return roundedWeightText(weight);
}

BillEditorLogic::BillEditorLogic(BillCursors cursors, reference::BillDefaults& numbering, QObject* parent)
    : QObject(parent), m_cur(cursors), m_numbering(numbering),
      m_lines(std::make_unique<DetailLinesLogic>(*this)) {
    // A line is saved whenever its cursor leaves the edit (moving to another line saves it, not
    // only Post): the totals follow at once.
    connect(&m_cur.detail, &db::Table::stateChanged, this, [this] {
        const bool editing = m_cur.detail.isOpen() && m_cur.detail.state() != db::Table::State::Browse;
        const bool saved = m_detailEditing && !editing;
        m_detailEditing = editing;
        if (saved && isOpen() && !m_state.startingUp) {
            refreshTotals();
            emit changed();
        }
    });
}

BillEditorLogic::~BillEditorLogic() = default;

db::Connection& BillEditorLogic::connection() const {
    return *m_cur.lading.connection();
}

// A switch of the open bill as its row holds it (edits included); false when no bill is open.
bool BillEditorLogic::billFlag(const QString& field) const {
    if (!isOpen()) return false;
    try {
        return m_cur.lading.asBoolean(field);
    } catch (const db::DbError&) {
        return false; // a state query shows no message; the operations report the failure
    }
}

bool BillEditorLogic::codControlsEnabled() const {
    return billFlag(kLaCODEnabled);
}

bool BillEditorLogic::codPanelVisible() const {
    return !billFlag(kLaThird);
}

QString BillEditorLogic::remitToCaption() const {
    return (codPanelVisible() ? QStringLiteral("Remit To") : QStringLiteral("Bill To")) +
           QStringLiteral(": ") + QStringLiteral("Consignee");
}

bool BillEditorLogic::startUp() {
    return guarded(false, [&] {
        m_cur.lading.open();
        m_cur.lading2.open();
        m_state.billOpen = false;
        m_billNo.clear();
        m_totals = {};
        return doPost();
    });
}

// ---- New bill, Copy, Show a bill ----

bool BillEditorLogic::newBill() {
    return createBill(QString());
}

bool BillEditorLogic::copyBill(const QString& sourceNo) {
    return createBill(sourceNo);
}

bool BillEditorLogic::createBill(const QString& sourceNo) {
    // Whatever the open bill still holds is saved, never dropped (New is offered only for a saved bill).
    if (isOpen() && !guarded(false, [&] { return doPost(); })) return false;
    if (!m_numbering.post()) return false; // the Defaults tab's pending edits, so the number follows them
    return guarded(false, [&] {
        const QDate today = QDate::currentDate();
        QString number;
        bool taken = false;
        int lastSubNo = 0;
        // Taking the number and writing the bill are one transaction: two users making bills at the
        // same moment get two numbers, and a taken number writes nothing.
        connection().transaction({schema::kLadingFile, schema::kDetailFile, schema::kDefaultsFile,
                                  schema::kOriginsFile, schema::kCarriersFile},
                                 [&](db::Transaction& t) {
                                     if (!reference::BillDefaults::takeBillNumber(t, &number)) {
                                         taken = true;
                                         return;
                                     }
                                     lastSubNo = sourceNo.isEmpty() ? writeNewBill(t, number, today)
                                                                    : writeCopy(t, sourceNo, number, today);
                                 });
        if (taken) {
            ui::dialogs().error(reference::BillDefaults::takenMessage(number));
            return false;
        }
        m_cur.ladLU.close(); // the list is left
        openBill(number, lastSubNo);
        return true;
    });
}

// The header of a new bill with the defaults and its empty line 1. Returns 1, the highest line
// number.
int BillEditorLogic::writeNewBill(db::Transaction& t, const QString& number, const QDate& today) {
    db::Table& defs = m_cur.defaults;
    const QString origins = defs.asString(QStringLiteral("DefOrigins"));
    const reference::DefaultsSettings& settings = m_numbering.settings();
    QString orNo, caNo;
    if (origins == QLatin1String("H") || origins == QLatin1String("F"))
        orNo = defaultParty(t, schema::kOriginsFile, QStringLiteral("OrNo"), origins == QLatin1String("H"));
    if (settings.carrier == kHomeCarrier || settings.carrier == kFirstCarrier)
        caNo = defaultParty(t, schema::kCarriersFile, QStringLiteral("CaNo"), settings.carrier == kHomeCarrier);
    insertRow(t, schema::kLadingFile,
              {{kLaNo, number},
               {QStringLiteral("LaDate"), today},
               {QStringLiteral("LaShNo"), 1},
               {QStringLiteral("LaOrNo"), orNo},
               {QStringLiteral("LaCaNo"), caNo},
               {kLaThird, defs.asBoolean(QStringLiteral("DefThird"))},
               {QStringLiteral("LaPrintConsignor"), defs.asString(QStringLiteral("DefPrintConsignor"))},
               {QStringLiteral("LaVehNoLabel"), defs.asString(QStringLiteral("DefVehNoLabel"))},
               {QStringLiteral("LaVehNoData"), settings.vehNoData},
               {QStringLiteral("LaRouteLabel"), defs.asString(QStringLiteral("DefRouteLabel"))},
               {QStringLiteral("LaRouteData"), settings.routeData},
               {QStringLiteral("LaUseCoRefAsRemitTo"), QStringLiteral("N")}});
    insertRow(t, schema::kDetailFile, {{kDeLaNo, number}, {kDeSubNo, 1}});
    return 1;
}

// Every field of the source bill and of each of its lines, under the new number (lines keep
// their numbers) and today's date. Returns the highest line number copied (0: none).
int BillEditorLogic::writeCopy(db::Transaction& t, const QString& sourceNo, const QString& number,
                               const QDate& today) {
    QString ladingSelect, detailSelect;
    const QString ladingCols = copyColumns(
        schema::kLadingFile,
        {{QStringLiteral("lano"), QStringLiteral("?1")}, {QStringLiteral("ladate"), QStringLiteral("?2")}},
        &ladingSelect);
    const QString detailCols =
        copyColumns(schema::kDetailFile, {{QStringLiteral("delano"), QStringLiteral("?1")}}, &detailSelect);
    const QString bills = table(schema::kLadingFile), lines = table(schema::kDetailFile);
    if (t.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ?3 ORDER BY rowid LIMIT 1")
                   .arg(bills, ladingCols, ladingSelect, ident(kLaNo)),
               {number, today, sourceNo}) != 1)
        throw db::DbError(missingBill(sourceNo));
    t.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = ?2 ORDER BY %5, rowid")
               .arg(lines, detailCols, detailSelect, ident(kDeLaNo), ident(kDeSubNo)),
           {number, sourceNo});
    return t.scalar(QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2 WHERE %3 = ?")
                        .arg(ident(kDeSubNo), lines, ident(kDeLaNo)),
                    {number})
        .toInt();
}

bool BillEditorLogic::showBill(const QString& number) {
    return guarded(false, [&] {
        if (isOpen()) doPost();
        if (!m_cur.lading.isOpen()) m_cur.lading.open();
        if (!m_cur.lading.locate(kLaNo, number)) {
            ui::dialogs().error(missingBill(number));
            return false;
        }
        m_cur.ladLU.close();
        openBill(number, -1, true);
        return true;
    });
}

bool BillEditorLogic::openCurrentBill() {
    if (isOpen() || !m_cur.lading.isOpen() || m_cur.lading.isEmpty()) return false;
    return showBill(m_cur.lading.asString(kLaNo));
}

// Show a bill: Lading stands on it (standing) or is put there; the lines are restricted to it.
void BillEditorLogic::openBill(const QString& number, int lastSubNo, bool standing) {
    if (!standing) {
        if (!m_cur.lading.isOpen()) m_cur.lading.open();
        if (!m_cur.lading.locate(kLaNo, number)) throw db::DbError(missingBill(number));
    }
    db::Table& detail = m_cur.detail;
    if (detail.isOpen() && detail.state() == db::Table::State::Browse && detail.filtered() &&
        detail.filterField().compare(kDeLaNo, Qt::CaseInsensitive) == 0) {
        detail.setFilter(kDeLaNo, number); // the lines of another bill, on the same cursor
    } else {
        detail.close();
        detail.setFilter(kDeLaNo, number); // the number as data: quotes and line breaks in it are just characters
        detail.setFiltered(true);
        detail.open();
    }
    if (lastSubNo < 0) {
        const db::Table::ReadBatch oneLook(detail);
        detail.last();
        lastSubNo = detail.isEmpty() ? 0 : static_cast<int>(detail.asInteger(kDeSubNo));
        detail.first();
    }
    m_billNo = number;
    m_state.lastDetailSubNo = lastSubNo;
    m_state.billOpen = true;
    doPost();
    emit changed();
}

// ---- field changes ----

void BillEditorLogic::fieldChanged() {
    if (isOpen()) setUnsaved(true);
}

void BillEditorLogic::ensureEditing() {
    if (!isEditing(m_cur.lading)) m_cur.lading.edit();
}

void BillEditorLogic::chooseParty(BillParty party, const QString& number) {
    if (!isOpen()) return;
    guarded(false, [&] {
        fieldChanged();
        ensureEditing();
        db::Table& bill = m_cur.lading;
        const QString field = billField(party);
        if (bill.asString(field) != number) bill.setString(field, number);
        if (party != BillParty::Consignee && party != BillParty::Carrier) return true;
        const bool consignee = party == BillParty::Consignee;
        db::Query q(&connection());
        q.add(consignee ? QStringLiteral("SELECT CoCODPrepaid, CoFreightPrepaid FROM %1 WHERE CoNo = :No")
                              .arg(table(schema::kConsFile))
                        : QStringLiteral("SELECT CaCODFee FROM %1 WHERE CaNo = :No")
                              .arg(table(schema::kCarriersFile)));
        q.add(QStringLiteral("ORDER BY rowid LIMIT 1"));
        q.bind(QStringLiteral(":No"), number);
        q.open();
        if (q.recordCount() == 0) return true;
        q.first();
        // Stored values as they are: an empty field stays empty.
        const auto copy = [&](int column, const QString& to, auto set) {
            const QVariant v = q.value(column);
            if (v.isNull())
                bill.clearField(to);
            else
                set(to, v);
        };
        if (consignee) {
            const auto setBool = [&](const QString& f, const QVariant& v) {
                bill.setBoolean(f, v.toLongLong() != 0);
            };
            copy(0, QStringLiteral("LaCODPrepaid"), setBool);
            copy(1, QStringLiteral("LaPrepaid"), setBool);
        } else {
            copy(0, QStringLiteral("LaCODFee"),
                 [&](const QString& f, const QVariant& v) { bill.setCurrencyUnits(f, v.toLongLong()); });
        }
        return true;
    });
    emit changed();
}

void BillEditorLogic::clearParty(BillParty party) {
    if (!isOpen()) return;
    guarded(false, [&] {
        ensureEditing();
        m_cur.lading.clearField(billField(party));
        return true;
    });
    fieldChanged();
    emit changed();
}

void BillEditorLogic::setCODEnabled(bool on) {
    setSwitch(kLaCODEnabled, on);
}

void BillEditorLogic::setThirdParty(bool on) {
    setSwitch(kLaThird, on);
}

// A check box of the bill was ticked or unticked: a change, and the field follows it.
void BillEditorLogic::setSwitch(const QString& field, bool on) {
    if (!isOpen()) return;
    fieldChanged();
    guarded(false, [&] {
        ensureEditing();
        if (m_cur.lading.asBoolean(field) != on) m_cur.lading.setBoolean(field, on);
        return true;
    });
    emit changed();
}

// ---- Post, Close ----

bool BillEditorLogic::post() {
    return guarded(false, [&] { return doPost(); });
}

namespace {

// The bill fields that name a party, where that party is kept, and how the user knows it.
struct PartyField {
    const char* field;
    const QString* file;
    const char* key;
    const char* kind;
};

const PartyField kPartyFields[] = {
    {"LaOrNo", &schema::kOriginsFile, "OrNo", "Origin"},
    {"LaRemitToOrNo", &schema::kOriginsFile, "OrNo", "Other origin"},
    {"LaCaNo", &schema::kCarriersFile, "CaNo", "Carrier"},
    {"LaCoNo", &schema::kConsFile, "CoNo", "Consignee"},
    {"LaDestCoNo", &schema::kConsFile, "CoNo", "Deliver-to consignee"},
};

} // namespace

void BillEditorLogic::closeDeletedBill() {
    if (m_cur.detail.isOpen()) m_cur.detail.cancel();
    m_cur.detail.close();
    m_state.billOpen = false;
    m_billNo.clear();
    m_totals = {};
    setUnsaved(false);
    emit changed();
}

// Saves the header's pending edit. A party chosen in it must still be in its directory when the
// bill is written (another user may have renumbered or deleted it meanwhile).
bool BillEditorLogic::saveHeader() {
    db::Table& bill = m_cur.lading;
    if (!bill.isOpen()) return true;
    QList<const PartyField*> chosen;
    QStringList files;
    for (const QString& field : bill.editedFields())
        for (const PartyField& p : kPartyFields)
            if (field.compare(QLatin1String(p.field), Qt::CaseInsensitive) == 0 && !bill.isNull(field)) {
                chosen << &p;
                files << *p.file;
            }
    const auto write = [&] {
        if (chosen.isEmpty()) {
            bill.post();
            return;
        }
        bill.post(
            [&](db::Transaction& t) {
                for (const PartyField* p : std::as_const(chosen)) {
                    const QString number = bill.asString(QString::fromLatin1(p->field));
                    if (!t.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1")
                                      .arg(table(*p->file), ident(QString::fromLatin1(p->key))),
                                  {number})
                             .isValid())
                        throw db::DbError(lading::RecordName(QString::fromLatin1(p->kind), number) +
                                          QStringLiteral(" cannot be found any more: another user has renumbered or "
                                                         "deleted it. Please choose it again."));
                }
            },
            files);
    };
    switch (saveEdit(bill, lading::RecordName(QStringLiteral("Bill"), m_billNo), write)) {
    case SaveOutcome::Saved:
        return true;
    case SaveOutcome::Changed:
        emit changed();
        return false;
    case SaveOutcome::Deleted:
        closeDeletedBill();
        return false;
    }
    return false;
}

bool BillEditorLogic::saveLine() {
    db::Table& detail = m_cur.detail;
    if (!detail.isOpen() || !isEditing(detail)) return true;
    const QString line = QStringLiteral("Line %1 of bill \"%2\"")
                             .arg(detail.asInteger(kDeSubNo))
                             .arg(m_billNo.isEmpty() ? detail.asString(kDeLaNo) : m_billNo);
    return saveEdit(detail, line) != SaveOutcome::Changed;
}

bool BillEditorLogic::doPost() {
    // A header written now was checked against the file by its own write; one left unchanged is
    // read again, so a renumbering by another user is seen here and a deletion closes it.
    const bool headerWritten = m_cur.lading.isOpen() && isEditing(m_cur.lading);
    if (!saveHeader() || !saveLine()) return false;
    if (!headerWritten && isOpen() && m_cur.lading.isOpen() && !m_cur.lading.refreshRow()) {
        ui::dialogs().error(lading::RecordName(QStringLiteral("Bill"), m_billNo) +
                            QStringLiteral(" was deleted by another user."));
        closeDeletedBill();
        return false;
    }
    if (!m_state.startingUp) refreshTotals();
    setUnsaved(false);
    emit changed();
    return true;
}

void BillEditorLogic::refreshTotals() {
    Totals totals;
    if (isOpen()) {
        db::Query q(&connection());
        q.add(QStringLiteral("SELECT DeUnits, DeWeight FROM %1").arg(table(schema::kDetailFile)));
        q.add(QStringLiteral("WHERE DeLaNo = :No ORDER BY DeSubNo, rowid"));
        q.bind(QStringLiteral(":No"), m_billNo);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            totals.units += q.value(0).toLongLong();
            totals.weight += q.value(1).toDouble();
        }
    }
    m_totals = totals;
}

void BillEditorLogic::setUnsaved(bool on) {
    if (m_unsaved == on) return;
    m_unsaved = on;
    emit changed();
}

bool BillEditorLogic::close() {
    if (isOpen() && m_unsaved) {
        switch (ui::dialogs().confirm(QStringLiteral("Save your changes?"))) {
        case ui::Dialogs::Answer::Yes:
            if (!post()) return false;
            break;
        case ui::Dialogs::Answer::No:
            guarded(false, [&] {
                m_cur.lading.cancel();
                if (m_cur.detail.isOpen()) m_cur.detail.cancel();
                return true;
            });
            setUnsaved(false);
            break;
        case ui::Dialogs::Answer::Cancel:
            return false;
        }
    }
    return leaveBill();
}

bool BillEditorLogic::leaveBill() {
    const bool left = guarded(false, [&] {
        // Nothing the user typed is dropped here: Close has asked; other callers come from a saved bill.
        if (m_unsaved && !doPost()) return !isOpen(); // a bill another user deleted is left all the same
        detail::saveOrDrop(m_cur.lading);
        m_cur.detail.close();
        return true;
    });
    if (!left) return false;
    m_state.billOpen = false;
    m_billNo.clear();
    m_totals = {};
    setUnsaved(false);
    emit changed();
    return true;
}

// ---- renumbering ----

reference::OpenBill BillEditorLogic::openBillForRenumbering() {
    return reference::OpenBill{&m_cur.lading, [this] { return post(); }};
}

bool BillEditorLogic::reopenAfterRenumbering() {
    if (!isOpen() || m_billNo.isEmpty()) return true;
    return guarded(false, [&] {
        if (!doPost()) return false;
        const QString number = m_billNo;
        m_state.billOpen = false;
        m_cur.lading.close();
        m_cur.lading.open();
        if (!m_cur.lading.locate(kLaNo, number)) {
            leaveBill();
            ui::dialogs().error(missingBill(number));
            return false;
        }
        m_state.billOpen = true;
        return doPost();
    });
}

} // namespace bills

/*
 * Binds each cursor of the main window to its table file and starting index order once, at
 * construction, without opening any of them. closeAll shuts every cursor and the query in one
 * pass. postIfEditing saves a cursor's row only while it holds pending changes.
 */
#include "lading/LadingCursors.h"

#include "common/Schema.h"

namespace {

// An empty order leaves the cursor's index order untouched. Only LadLU, Report and RptSummary pass
// exclusive as true; every other cursor is bound shared.
void bind(db::Table& table, const QString& fileName, const QString& order = QString(), bool exclusive = false) {
    table.setTableName(fileName);
    if (!order.isEmpty())
        table.setIndexFieldNames(order);
    table.setExclusive(exclusive);
}

} // namespace

LadingCursors::LadingCursors() {
    using namespace schema;
    // The lookup cursors of the bill editor's lists: carriers by number, origins and consignees in
    // the order of their file. The lists and their type-ahead go through them in that order.
    for (db::Table* t : {&Carriers, &Carriers2, &CarriersLU})
        bind(*t, kCarriersFile, QStringLiteral("CANO"));
    for (db::Table* t : {&Cons, &Cons2})
        bind(*t, kConsFile, QStringLiteral("CONO"));
    bind(ConsLU, kConsFile);
    bind(Control, kControlFile);
    // Control is the only cursor that gets a password, set after its file is bound.
    Control.setPassword(controlTablePassword());
    bind(Defaults, kDefaultsFile);
    // A compound order: rows go by DELANO, then by DESUBNO within the same DELANO.
    bind(Detail, kDetailFile, QStringLiteral("DELANO;DESUBNO"));
    for (db::Table* t : {&Equip, &Equip2, &EquipShadow})
        bind(*t, kEquipFile, QStringLiteral("EQPARTNO"));
    for (db::Table* t : {&Lading, &Lading2})
        bind(*t, kLadingFile, QStringLiteral("LANO"));
    bind(LadLU, kLadLUFile, QStringLiteral("LANO"), true);
    for (db::Table* t : {&Origins, &Origins2})
        bind(*t, kOriginsFile, QStringLiteral("ORNO"));
    bind(OriginsLU, kOriginsFile);
    bind(PathTab, kPathFile);
    bind(Report, kReportFile, QString(), true);
    bind(RptSummary, kRptSummaryFile, QString(), true);
    bind(Shipper, kShipperFile, QStringLiteral("SHNO"));
}

void LadingCursors::closeAll() {
    for (db::Table* t : {&Carriers, &Carriers2, &CarriersLU, &Cons, &Cons2, &ConsLU, &Control, &Defaults, &Detail,
                         &Equip, &Equip2, &EquipShadow, &Lading, &Lading2, &LadLU, &Origins, &Origins2, &OriginsLU,
                         &PathTab})
        t->close();
    // Qy1 is a query, not a table, so it is closed on its own between the table lists.
    Qy1.close();
    for (db::Table* t : {&Report, &RptSummary, &Shipper})
        t->close();
}

// A cursor that is only browsing is left alone, so post is called only when there is a row being
// edited or inserted.
void postIfEditing(db::Table& table) {
    if (table.state() == db::Table::State::Edit || table.state() == db::Table::State::Insert)
        table.post();
}

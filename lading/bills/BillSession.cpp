/*
 * Binds each cursor of a bill session to its table file and index order, then starts the session
 * from the Defaults record, the numbering settings and the editor.
 */
#include "lading/bills/BillSession.h"

#include "common/Schema.h"
#include "lading/bills/BillsInternal.h"

namespace bills {

BillSession::BillSession(db::Connection& conn)
    : lading(&conn), lading2(&conn), detail(&conn), defaults(&conn), path(&conn), ladLU(&conn) {
    for (db::Table* t : {&lading, &lading2}) {
        t->setTableName(schema::kLadingFile);
        t->setIndexFieldNames(QStringLiteral("LANO"));
    }
    detail.setTableName(schema::kDetailFile);
    detail.setIndexFieldNames(QStringLiteral("DELANO;DESUBNO"));
    defaults.setTableName(schema::kDefaultsFile);
    path.setTableName(schema::kPathFile);
    ladLU.setTableName(schema::kLadLUFile);
    ladLU.setIndexFieldNames(QStringLiteral("LANO"));
    // Exclusive, as the list cursor needs LadLU for itself while the list is shown.
    ladLU.setExclusive(true);
}

bool BillSession::start() {
    if (!detail::guarded(false, [&] {
            defaults.open();
            return true;
        }))
        return false;
    // Short-circuits, so the editor is not started when the settings could not be loaded.
    return numbering.loadSettings() && editor.startUp();
}

} // namespace bills

// The bill logic with cursors of its own on a connection, bound to their files and orders as the
// main window binds its cursors: for work without the main window (the demo data, tests of a
// second user, benchmarks). The main window uses its own cursors (BillCursors) instead.
#pragma once

#include "lading/bills/BillEditorLogic.h"
#include "lading/bills/BillListLogic.h"
#include "lading/reference/BillDefaults.h"
#include "platform/db/Db.h"

namespace bills {

struct BillSession {
    explicit BillSession(db::Connection& conn);
    BillSession(const BillSession&) = delete;
    BillSession& operator=(const BillSession&) = delete;

    // Opens the Defaults record, reads the settings of the Defaults tab and starts the editor
    // (BillEditorLogic::startUp). false when that failed (message shown).
    bool start();

    db::Table lading, lading2, detail, defaults, path, ladLU;
    reference::BillDefaults numbering{defaults, path, lading2};
    BillEditorLogic editor{{lading, lading2, detail, defaults, ladLU}, numbering};
    BillListLogic list{editor};
};

} // namespace bills

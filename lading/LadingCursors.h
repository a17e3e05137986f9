// The main window's connection and every cursor it opens on it, with their table files and
// starting orders. Up to three cursors per directory: the main cursor behind a tab's grid and
// editor, a shadow cursor for exact-key look-ups and copies, and a lookup cursor for the bill
// editor's lists.
#pragma once

#include "platform/db/Db.h"

struct LadingCursors {
    LadingCursors();
    LadingCursors(const LadingCursors&) = delete;
    LadingCursors& operator=(const LadingCursors&) = delete;

    db::Connection AdsConn;
    // The connection variable whose address the maintenance library receives.
    db::Connection* AdsConnVar = &AdsConn;

    db::Table Carriers{&AdsConn}, Carriers2{&AdsConn}, CarriersLU{&AdsConn};
    db::Table Cons{&AdsConn}, Cons2{&AdsConn}, ConsLU{&AdsConn};
    db::Table Control{&AdsConn};
    db::Table Defaults{&AdsConn};
    db::Table Detail{&AdsConn};
    db::Table Equip{&AdsConn}, Equip2{&AdsConn}, EquipShadow{&AdsConn};
    db::Table Lading{&AdsConn}, Lading2{&AdsConn};
    db::Table LadLU{&AdsConn};
    db::Table Origins{&AdsConn}, Origins2{&AdsConn}, OriginsLU{&AdsConn};
    db::Table PathTab{&AdsConn};
    db::Query Qy1{&AdsConn};
    db::Table Report{&AdsConn};
    db::Table RptSummary{&AdsConn};
    db::Table Shipper{&AdsConn};

    // Closes every cursor and the query, in this order: Carriers, Carriers2, CarriersLU, Cons,
    // Cons2, ConsLU, Control, Defaults, Detail, Equip, Equip2, EquipShadow, Lading, Lading2, LadLU,
    // Origins, Origins2, OriginsLU, PathTab, Qy1, Report, RptSummary, Shipper.
    void closeAll();
};

// Saves the cursor's row when it is being edited or appended.
void postIfEditing(db::Table& table);

// What the tabs of the main window work with, instead of the main window itself: the context
// record handed to the maintenance library, the connection and its cursors, whether the start-up
// is still running, what the start-up found, the numbering of bills (the logic of the Defaults
// tab), the bill editor's and the bill list's logic, and the report system with the bill of
// lading. The main window owns the session and hands it to every tab it makes.
#pragma once

#include "common/MaintContext.h"
#include "lading/LadingCursors.h"
#include "lading/bills/BillEditorLogic.h"
#include "lading/bills/BillListLogic.h"
#include "lading/reference/BillDefaults.h"
#include "platform/report/ReportSystem.h"

#include <QDate>
#include <QString>

struct LadingSession {
    LadingSession();
    LadingSession(const LadingSession&) = delete;
    LadingSession& operator=(const LadingSession&) = delete;

    TMaintContext Context;
    LadingCursors Data;
    // From the window's creation until the start-up has loaded every tab (and again while it
    // reloads after "Backup / Restore Files"): Posts run without moving the focus.
    bool StartingUp = true;

    // What the start-up found.
    bool WebConnected = false;
    QDate StartupDate;
    QString UpdatePassword;

    // The number of a new bill and the defaults it starts with.
    reference::BillDefaults numbering{Data.Defaults, Data.PathTab, Data.Lading2};
    // The open bill and its lines; the bill list.
    bills::BillEditorLogic bill{{Data.Lading, Data.Lading2, Data.Detail, Data.Defaults, Data.LadLU}, numbering};
    bills::BillListLogic billList{bill};

    // The report system of the program ("Output Options", preview, printer, files) and the bill of
    // lading run through it.
    report::ReportSystem RvSystem1;
    report::Project RvProjectBOL;
};

// The main window started on fixture folders, and reading what the program stored.
#pragma once

#include "LadingFixture.h"
#include "ScriptedDialogs.h"
#include "common/CommRout.h"
#include "lading/Lad001.h"

#include <QTest>

// Shows the window and waits until its activation has run the start-up (or ended the program).
inline void activate(TFormLading& form) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.StartingUp || form.programEnded(); }));
}

// A main window started on the fixture folders, with the dialogs it showed.
struct StartedWindow {
    ScriptedDialogs dialogs;
    TFormLading form;
    explicit StartedWindow(const LadingFolders& folders) {
        form.setProgramFolder(folders.programDir);
        activate(form);
    }
};

// The value of a settings row of "$SYS"; "<missing>" when there is none.
inline QString settingValue(const QString& dataDir, const QString& key) {
    db::Connection conn;
    conn.setConnectPath(dataDir);
    conn.connect();
    db::Table path(&conn);
    path.setTableName(schema::kPathFile);
    if (!PathReadOrCreate(schema::settings::kUser, key, QString(), path, false, QDateTime(), QString()))
        return QStringLiteral("<missing>");
    return path.asString(QStringLiteral("Path_Path"));
}

// The main window started on fixture folders, and reading what the program stored.
#pragma once

#include "LadingFixture.h"
#include "ScriptedDialogs.h"
#include "common/SettingsRows.h"
#include "lading/MainWindow.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QTest>

// Shows the window and waits until its activation has run the start-up (or ended the program).
inline void activate(TFormLading& form) {
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&form] { return !form.session().StartingUp || form.programEnded(); }));
}

// A main window started on the fixture folders, with the dialogs it showed.
struct StartedWindow {
    ScriptedDialogs dialogs;
    TFormLading form;
    explicit StartedWindow(const LadingFolders& folders) {
        form.setProgramFolder(folders.programDir);
        activate(form);
        // A folder without bills greets the user and shows "Getting Started": expected on every
        // such start. Anything else shown at start-up is left for the test to look at.
        const QList<ScriptedDialogs::Call> shown = dialogs.calls.unseen();
        if (shown.size() == 2 && shown.at(0).kind == ScriptedDialogs::Kind::Information &&
            shown.at(0).text.startsWith(QLatin1String("Welcome to Waybrook Lite!")) &&
            shown.at(1).kind == ScriptedDialogs::Kind::Help && shown.at(1).topic == 40)
            (void)dialogs.calls.size(); // looked at
    }
};

// A started main window and the user's hands on it: controls found by their object names,
// clicked and typed into as a user does.
struct WindowAtHand : StartedWindow {
    explicit WindowAtHand(const LadingFolders& folders) : StartedWindow(folders) { dialogs.clear(); }

    template <typename T = QWidget> T* find(const QString& name) {
        T* widget = form.findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    void click(const QString& button) {
        auto* b = find<QAbstractButton>(button);
        ASSERT_TRUE(b->isEnabled()) << button.toStdString();
        // Near the left edge: a radio button or check box reacts only on its mark and text.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(std::min(b->width() / 2, 8), b->height() / 2));
    }
    // Replaces the text of an entry field by typing.
    void type(const QString& field, const QString& text) {
        auto* edit = find<QLineEdit>(field);
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }
    QString text(const QString& field) { return find<QLineEdit>(field)->text(); }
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

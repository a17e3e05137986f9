// A fresh data folder with the bill logic on it, on cursors of its own bound as the main window
// binds its cursors; the names of the main window's cursors refer to them.
#pragma once

#include "DataFolderFixture.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"

#include "common/Schema.h"
#include "lading/bills/BillSession.h"
#include "lading/bills/DetailLinesLogic.h"

#include <QDate>

class BillsTest : public FreshDataFolderTest {
protected:
    ScriptedDialogs dialogs;
    bills::BillSession session{conn};
    db::Table &Lading = session.lading, &Detail = session.detail, &Defaults = session.defaults,
              &LadLU = session.ladLU;
    reference::BillDefaults& numbering = session.numbering;
    bills::BillEditorLogic& editor = session.editor;
    bills::DetailLinesLogic& lines = editor.lines();
    bills::BillListLogic& list = session.list;

    BillsTest() { EXPECT_TRUE(session.start()); }

    // A new bill through the editor; its number.
    QString newBill() {
        EXPECT_TRUE(editor.newBill());
        return editor.billNo();
    }
    // A field of the open bill's row as the editor's controls show it.
    QString shown(const char* field) { return Lading.asString(QString::fromLatin1(field)); }
    // What the user types into a field of the open bill (a data-aware control).
    void type(const char* field, const QVariant& value) {
        if (Lading.state() == db::Table::State::Browse) Lading.edit();
        Lading.setValue(QString::fromLatin1(field), value);
        editor.fieldChanged();
    }
    // ... and into a cell of the detail grid's current line.
    void typeCell(const char* field, const QVariant& value) {
        if (Detail.state() == db::Table::State::Browse) Detail.edit();
        Detail.setValue(QString::fromLatin1(field), value);
        lines.gridEdited();
    }
    // Makes the lines of a bill numbered as given (the bill open in the editor), each described
    // "line <n>".
    void makeLines(const QList<int>& numbers) {
        const QString no = editor.billNo();
        conn.transaction({schema::kDetailFile}, [&](db::Transaction& t) {
            t.exec(QStringLiteral("DELETE FROM Detail WHERE DeLaNo = ?"), {no});
            for (int n : numbers)
                t.exec(QStringLiteral("INSERT INTO Detail (DeLaNo, DeSubNo, DeDesc) VALUES (?, ?, ?)"),
                       {no, n, QStringLiteral("line %1").arg(n)});
        });
        ASSERT_TRUE(editor.showBill(no));
    }
    // "<DeSubNo>:<DeDesc>" of every line of a bill, in line order, read from the file.
    QStringList linesOf(const QString& laNo) {
        db::Query q(&conn);
        q.add(
            QStringLiteral("SELECT DeSubNo, DeDesc FROM Detail WHERE DeLaNo = :No ORDER BY DeSubNo, rowid"));
        q.bind(QStringLiteral(":No"), laNo);
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.asString(QStringLiteral("DeSubNo")) + QLatin1Char(':') +
                       q.asString(QStringLiteral("DeDesc"));
        return out;
    }
    QString currentLine() {
        return Detail.asString(QStringLiteral("DeSubNo")) + QLatin1Char(':') +
               Detail.asString(QStringLiteral("DeDesc"));
    }
    // The Defaults record and the settings of the Defaults tab.
    void defaults(const Fields& fields) {
        Defaults.edit();
        for (const Field& f : fields)
            Defaults.setValue(QString::fromLatin1(f.first), f.second);
        Defaults.post();
    }
    void carrierSetting(int carrier, const QString& vehNoData = {}, const QString& routeData = {}) {
        reference::DefaultsSettings s = numbering.settings();
        s.carrier = carrier;
        s.vehNoData = vehNoData;
        s.routeData = routeData;
        numbering.setSettings(s);
    }
    void addParty(const QString& file, const char* numberField, const QString& number,
                  const Fields& more = {}) {
        addRow(file, Fields{{numberField, number}} + more);
    }
    // LaNo of every row of the list, in the list's order.
    QStringList listed() {
        QStringList out;
        if (!LadLU.isOpen()) return out;
        const db::Bookmark here = LadLU.bookmark();
        for (LadLU.first(); !LadLU.eof(); LadLU.next())
            out << LadLU.asString(QStringLiteral("LaNo"));
        LadLU.gotoBookmark(here);
        return out;
    }
};

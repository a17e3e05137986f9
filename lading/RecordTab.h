// What the directory tabs (origins, carriers, consignees) and the equipment tab share: a
// heading, a read-only grid over the main cursor whose titles sort it, an editor panel for the
// current record that is shown only while the table has records, Add and Delete buttons and a
// Post button that shows whether there are unsaved changes.
//
// The window collects what the user types (data-aware fields write into the main cursor's row)
// and hands every operation to the tab's reference::RecordDirectory, which shows the messages.
// Unsaved edits are never dropped: a click on another grid row, a sort, leaving the tab and Add
// save them first with the same checks (and renumbering of bills) as Post; when that refuses, the
// tab stays on the record with the focus in the number field.
#pragma once

#include "platform/ui/DbGrid.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QFrame;
class QHBoxLayout;
class QLabel;
class TFormLading;
namespace db {
class Table;
}
namespace lading {
class FormRows;
}
namespace reference {
class RecordDirectory;
}
namespace ui {
class DbEdit;
class ShapeButton;
} // namespace ui

class RecordTab : public QWidget {
    Q_OBJECT
public:
    // Names of the controls and fields of one tab.
    struct Names {
        QString page;           // "Page4"
        QString heading;        // "Carriers"
        QString headingLbl;     // "LblCaHdr"
        QString grid;           // "DBGCarriers"
        QString panel;          // "PnlCarriers"
        QString add, del, post; // "BtnCarriersAdd", ...
        QString addHint, delHint;
        QString numberField, nameField; // "CaNo", "CaName"
        QList<ui::GridColumn> columns;  // the grid's columns
        QColor colour;                  // the tab colour
        QColor titleText;               // text of the grid's title row
    };

    RecordTab(TFormLading& form, const Names& names, db::Table& main, QWidget* parent = nullptr);

    QColor colour() const { return m_names.colour; }

    // Leaving the tab (or closing the program): saves pending edits with the checks of Post.
    // false when that refused (message shown): stay on the tab.
    bool saveIfChanged();

    QLabel* LblHdr = nullptr;
    ui::DbGrid* DBG = nullptr;
    QFrame* Pnl = nullptr;
    ui::ShapeButton* BtnAdd = nullptr;
    ui::ShapeButton* BtnDel = nullptr;
    ui::ShapeButton* BtnPost = nullptr;
    ui::DbEdit* EFNo = nullptr;
    ui::DbEdit* EFName = nullptr;

    // Number of the grid's current record as stored; empty when the table is empty.
    QString SavedNo;

protected:
    virtual reference::RecordDirectory& directory() = 0;

    // Opens the cursors and shows the editor panel only when the main cursor has records.
    void openCursors(std::initializer_list<db::Table*> cursors);
    // The handlers the tabs share (each tab names them after its controls).
    bool post();
    void rowChanged();
    void fieldChanged();
    void add();
    void del();
    void sort(const QString& field);

    // After the subclass added its fields to m_rows: wires every data-aware control to Field
    // changed and sizes the panel to its contents.
    void finishPanel();

    TFormLading& m_form;
    Names m_names;
    db::Table& m_main;
    QWidget* m_editor = nullptr;        // the panel's contents
    QHBoxLayout* m_panelTop = nullptr;  // the row of the Post button
    lading::FormRows* m_rows = nullptr; // the editor's fields

private:
    // Run by the grid before it moves the cursor or sorts.
    bool beforeGridMove();
    // A refused save: stay on the record, focus the number field, keep the Post button lit.
    void refused();
};

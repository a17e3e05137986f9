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

#include "lading/LadingTab.h"
#include "platform/ui/DbGrid.h"

#include <QColor>
#include <QList>
#include <QString>

#include <initializer_list>

class QFrame;
class QHBoxLayout;
class QLabel;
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

class RecordTab : public LadingTab {
    Q_OBJECT
public:
    // Names of the controls and fields of one tab.
    struct Names {
        lading::PageInfo tab;   // place, caption "Carriers", colour and help topic of the page
        QString page;           // "Page4"
        QString heading;        // "Carriers"
        QString headingLbl;     // "LblCaHdr"
        QString grid;           // "DBGCarriers"
        QString panel;          // "PnlCarriers"
        QString add, del, post; // "BtnCarriersAdd", ...
        QString addHint, delHint;
        QString numberField, nameField; // "CaNo", "CaName"
        QList<ui::GridColumn> columns;  // the grid's columns
        QColor titleText;               // text of the grid's title row
        bool panelFillsHeight = true;   // the editor panel as high as the grid (else as its fields)
    };

    RecordTab(LadingSession& session, const Names& names, db::Table& main, QWidget* parent = nullptr);

    bool saveIfChanged() override;

    // Number of the grid's current record as stored; empty when the table is empty.
    const QString& SavedNo() const { return m_savedNo; }

signals:
    // Post renumbered a record that bills name: the bills were rewritten.
    void billsRenumbered();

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
    // Esc: drops the unsaved edits of the record, which shows as stored again.
    void dropEdits();
    void sort(const QString& field);

    // After the subclass added its fields to m_rows: wires every data-aware control to Field
    // changed, sizes the panel to its contents and lays out the page (headingButtons: the tab's
    // buttons after Add and Delete).
    void finishPanel(const QList<QWidget*>& headingButtons = {});

    Names m_names;
    db::Table& m_main;
    QWidget* m_editor = nullptr;        // the panel's contents
    QHBoxLayout* m_panelTop = nullptr;  // the row of the Post button
    lading::FormRows* m_rows = nullptr; // the editor's fields

    QLabel* LblHdr = nullptr;
    ui::DbGrid* DBG = nullptr;
    QFrame* Pnl = nullptr;
    ui::ShapeButton* BtnAdd = nullptr;
    ui::ShapeButton* BtnDel = nullptr;
    ui::ShapeButton* BtnPost = nullptr;
    ui::DbEdit* EFNo = nullptr;
    ui::DbEdit* EFName = nullptr;

private:
    // Run by the grid before it moves the cursor or sorts.
    bool beforeGridMove();
    // A refused save: stay on the record, focus the number field, keep the Post button lit.
    void refused();

    QString m_savedNo;
};

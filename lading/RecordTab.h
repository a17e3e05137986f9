// What the directory tabs (origins, carriers, consignees) and the equipment tab share: a
// heading, a read-only grid over the main cursor, an editor panel for the current record that
// is shown only while the table has records, Add and Delete buttons and a Post button that shows
// whether there are unsaved changes.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <initializer_list>

class QFrame;
class QLabel;
class QLineEdit;
class QTableView;
class TFormLading;
namespace db {
class Table;
}
namespace ui {
class ShapeButton;
}

class RecordTab : public QWidget {
    Q_OBJECT
public:
    // Names of the controls and fields of one tab.
    struct Names {
        QString page;       // "Page4"
        QString heading;    // "Carriers"
        QString headingLbl; // "LblCaHdr"
        QString grid;       // "DBGCarriers"
        QString panel;      // "PnlCarriers"
        QString add, del, post; // "BtnCarriersAdd", ...
        QString addHint, delHint;
        QString numberField, nameField; // "CaNo", "CaName"
        QString numberLabel, nameLabel; // "Number", "Name"
        int numberWidth = 10, nameWidth = 30;
        QColor colour;
    };

    RecordTab(TFormLading& form, const Names& names, db::Table& main, QWidget* parent = nullptr);

    QColor colour() const { return m_names.colour; }

    QLabel* LblHdr = nullptr;
    QTableView* DBG = nullptr;
    QFrame* Pnl = nullptr;
    ui::ShapeButton* BtnAdd = nullptr;
    ui::ShapeButton* BtnDel = nullptr;
    ui::ShapeButton* BtnPost = nullptr;
    QLineEdit* EFNo = nullptr;
    QLineEdit* EFName = nullptr;

    // Number of the grid's current record as stored; empty when the table is empty.
    QString SavedNo;

protected:
    // Opens the cursors and shows the editor panel only when the main cursor has records.
    void openCursors(std::initializer_list<db::Table*> cursors);
    // Post as far as it concerns an unchanged record: focus, the blank-number check, the saved
    // number and the grey Post button.
    void post();
    // Remembers the current record's number and greys the Post button.
    void rowChanged();
    // Lights the Post button in the tab colour.
    void fieldChanged();

    TFormLading& m_form;
    Names m_names;
    db::Table& m_main;

private:
    void showRecord();
};

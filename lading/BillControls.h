// Controls of the bill editor beyond the plain data-aware fields:
//
//   DateField     date picker bound to a date field: shows mm/dd/yyyy, drops down a calendar,
//                 and accepts typing (two-digit years read as 1950-2049)
//   SearchDialog  a grid over a cursor with a search field that finds rows as the user types;
//                 the lookup lists of the bill editor and the equipment search SDEquip
//   LookupCombo   a party of the bill: stores the party's number in a field of the bill and shows
//                 the party's name; typed text finds a party by its name (or number), the
//                 drop-down button opens the lookup list
//
// The bill editor, not the controls, writes a chosen party into the bill (LookupCombo::chosen),
// so that choosing a consignee or carrier also copies its terms (bills::BillEditorLogic).
#pragma once

#include "platform/ui/DbGrid.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;
class QToolButton;
namespace db {
class Table;
}
namespace ui {
class FieldLink;
}

namespace lading {

// Reads a typed date: month, day and year separated by "/", "-" or "."; a two-digit year is read
// as 1950 to 2049. An invalid QDate when the text is no date.
QDate parseTypedDate(const QString& text);

class DateField : public QWidget {
    Q_OBJECT
public:
    explicit DateField(const QString& name, QWidget* parent = nullptr);

    void setDataField(db::Table* table, const QString& field);
    QLineEdit* edit() const { return m_edit; }
    QToolButton* dropDownButton() const { return m_button; }

    // Hands a typed date to the record (as when the user leaves the field). A text that is no
    // date is refused with a message and the stored date shown again; false then.
    bool commit();

signals:
    void fieldChanged(); // the user changed the date

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    bool writeDate(const QDate& date);
    void pickFromCalendar(const QDate& date);

    ui::FieldLink* m_link;
    QLineEdit* m_edit;
    QToolButton* m_button;
    bool m_pending = false; // typed and not yet handed over
};

class SearchDialog : public QDialog {
    Q_OBJECT
public:
    // keyField: the field whose value choose() returns (the party or part number).
    SearchDialog(const QString& name, const QString& caption, db::Table& cursor,
                 const QList<ui::GridColumn>& columns, const QString& keyField, QWidget* parent = nullptr);

    // Shows the dialog (modal) standing on the row whose key is `key` when there is one. The key of
    // the chosen row; none when cancelled or the list is empty.
    std::optional<QString> choose(const QString& key = QString());

    // Moves to the first row whose sorted column (or else the first column) starts with the text,
    // ignoring case. false when none does.
    bool search(const QString& text);

    QLineEdit* EFSearch = nullptr;
    ui::DbGrid* Grid = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

private:
    // Whether the grid's row is one the user found or picked: after a search that found nothing,
    // no row is chosen (nothing highlighted, OK and Return choose nothing) until one is picked.
    void setMatched(bool matched);

    db::Table& m_cursor;
    QString m_keyField;
    bool m_matched = true;
    bool m_searching = false;
};

// The list of a lookup: its dialog caption, the party's number and name fields and the columns.
struct LookupList {
    QString caption;     // "Lookup Origin"
    QString numberField; // "OrNo"
    QString nameField;   // "OrName"
    QList<ui::GridColumn> columns;
};

class LookupCombo : public QWidget {
    Q_OBJECT
public:
    // lookup: the directory's lookup cursor (OriginsLU, CarriersLU, ConsLU).
    LookupCombo(const QString& name, const LookupList& list, db::Table& lookup, QWidget* parent = nullptr);

    // The bill field holding the party number.
    void setDataField(db::Table* table, const QString& field);
    // The party number the bill holds.
    QString number() const;

    QLineEdit* edit() const { return m_edit; }
    QToolButton* dropDownButton() const { return m_button; }

    // Finishes typing: the party found for the typed text is chosen; without one the field shows
    // the bill's party again. Always true (nothing typed is refused).
    bool commit();
    // Opens the lookup list on the bill's party; a party chosen there is chosen. true when one was.
    bool dropDown();

    // The party named by a number: its name, or the number itself when the directory has no such
    // party (or its lookup cursor is closed).
    QString shownText(const QString& number) const;

signals:
    void chosen(const QString& number); // the user chose a party

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void typed(const QString& text);

    LookupList m_list;
    db::Table& m_lookup;
    ui::FieldLink* m_link;
    QLineEdit* m_edit;
    QToolButton* m_button;
    bool m_typing = false;
    QString m_typed; // what the user typed, without the completion
    QString m_match; // number of the party the typed text finds
};

} // namespace lading

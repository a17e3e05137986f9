// Data-aware controls: widgets bound to one field of a cursor (db::Table).
//
//   FieldLink     the binding every control carries: loads the field, writes user edits
//   DbEdit        entry field (width, upper case, picture masks, numeric ranges)
//   DbRadioGroup  radio group over a text or boolean field, or unbound (item index only)
//   DbCheckBox    check box over a boolean field, or a text field with checked/unchecked values
//
// Rules shared by all of them:
// - Loading (the cursor moved, was reread, posted or cancelled; or refresh()) fills the widget
//   without counting as a change: the cursor stays as it is and fieldChanged() is not emitted.
// - A user edit puts the cursor into edit state (when it is browsing), writes the value into the
//   current row and emits fieldChanged() (the tab's "Field changed" handler lights its Post button).
// - A value the cursor or the control refuses is reported through ui::dialogs().error; the widget
//   then shows the stored value again.
// - Unbound controls work as plain widgets and still emit fieldChanged() on user edits.
// - Every control takes its objectName in the constructor, so tests find it by name.
//
//   auto* fee = new ui::DbEdit(QStringLiteral("EFCaCODFee"), panel);
//   fee->setPictureMask(QStringLiteral("$##,###.##"));
//   fee->setDataField(carriers, QStringLiteral("CaCODFee"));
//   connect(fee, &ui::DbEdit::fieldChanged, this, &TFormLading::CarriersFieldChanged);
#pragma once

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace db {
class Table;
}

namespace ui {

// Binds a widget to (cursor, field). The widget supplies how it shows the field (the load
// callback); the link calls it whenever the cursor's row, state or stored value changes, and
// writes user edits into the cursor.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QObject* owner, std::function<void()> load);

    // Binds to a field of a cursor (nullptr: unbound) and loads it.
    void bind(db::Table* table, const QString& field);
    db::Table* table() const;
    QString field() const { return m_field; }
    bool isBound() const;
    // True when the field can be read: bound, cursor open and standing on a row (or editing one).
    bool hasValue() const;
    // Loads the field into the widget again.
    void refresh();
    // True while the widget is being filled from the cursor.
    bool isLoading() const { return m_loading; }

    // Writes a user edit: puts a browsing cursor into edit state, then runs `set` on it.
    // A refusal (db::DbError) is shown as an error and the widget reloaded, unless `quiet`,
    // in which case nothing is shown and the widget keeps what the user typed.
    // Returns whether the value was written.
    bool write(const std::function<void(db::Table&)>& set, bool quiet = false);

private:
    void load();
    void onDataChanged();
    void onStateChanged();
    QVariant stored() const;

    QPointer<db::Table> m_table;
    QString m_field;
    std::function<void()> m_load;
    QVariant m_shown; // the stored value the widget last showed or wrote
    bool m_loading = false;
    bool m_writing = false;
    QList<QMetaObject::Connection> m_connections;
};

// Entry field. Text fields get the field's width as maximum length unless setWidth() was called.
// Text and memo fields write on every keystroke. Masked fields and fields of other types (numbers,
// dates) write each keystroke that forms a complete acceptable value, and check the text when the
// user finishes (Return, leaving the field, or commit()): a value that is not acceptable is refused
// with a message and the stored value shown again.
//
// Picture masks:
//   "##########"  whole number of up to that many digits (no sign); with setFractionAllowed()
//                 a decimal fraction may follow (a weight such as 21.5)
//   "iiiiii"      whole number with an optional minus sign, up to that many characters
//   "$##,###.##"  amount: digits, optional decimals; shown as "$1,234.50" (prefix, thousands
//                 separators and the mask's number of decimals when not being typed)
// A decimal point typed into a whole-number field is kept, so that 12.5 is refused on leaving
// rather than silently becoming 125.
//
// Refusals name the field by its caption: "Classification Number must be a whole number from
// -32768 to 32767.", "Weight must be a number such as 21.5."; without a caption they read
// "Please enter a whole number from 4 to 16."
class DbEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DbEdit(const QString& name = QString(), QWidget* parent = nullptr);

    void setDataField(db::Table* table, const QString& field) { m_link->bind(table, field); }
    FieldLink* link() const { return m_link; }

    // Maximum length in characters (0: the field's width).
    void setWidth(int characters);
    // The characters (code points) the field takes at most; 0 when there is no limit.
    int characterLimit() const { return m_limit; }
    // Forces letters to upper case while typing.
    void setUpperCase(bool on);
    bool upperCase() const { return m_upper; }
    // One of the masks above; empty for none.
    void setPictureMask(const QString& mask);
    QString pictureMask() const { return m_mask; }
    // Accepted whole numbers (masks "#..." and "i..."); values outside are refused.
    void setRange(qint64 low, qint64 high);
    // An emptied field is accepted, also with a range: the field is cleared (no value).
    void setBlankAllowed(bool on);
    // Masks "#...": a decimal fraction may follow the digits, which count before the point.
    void setFractionAllowed(bool on);
    // The name the field's messages give it: its label ("Digits to Display").
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

    // Checks and writes the text now (as when the user leaves the field). False when refused.
    bool commit();

signals:
    void fieldChanged();

private:
    struct Picture {
        enum Kind { None, Whole, Signed, Amount } kind = None;
        int digits = 0;   // whole digits (Whole, Amount) or characters (Signed)
        int decimals = 0; // Amount
        bool thousands = false;
        QString prefix;
    };
    struct Parsed {
        bool ok = false;
        QVariant value; // qint64 for whole numbers, double with a fraction, currency units for
                        // amounts, null for empty
    };

    void load();
    void userEdited();
    bool typable(const QString& text) const;
    Parsed parse(const QString& text) const;
    Parsed parseNumber(const QString& text) const;
    QString shownText() const;
    QString refusal() const;
    bool writeText(const QString& text, bool quiet);
    bool textWritesAtOnce() const;
    void applyValidator();
    // Takes at most `characters` characters (code points); 0: no limit.
    void limitTo(int characters);

    FieldLink* m_link;
    QString m_mask;
    Picture m_picture;
    std::optional<std::pair<qint64, qint64>> m_range;
    QString m_caption;
    int m_width = 0;
    int m_limit = 0; // characters (code points) the field takes; 0: no limit
    bool m_upper = false;
    bool m_blankAllowed = false;
    bool m_fraction = false;
    bool m_pending = false; // the text was edited and not yet checked
    QString m_before;       // the field's value (as text) when the edit began
};

// Radio group. Bound: item i stands for value i (setValues; without values the item texts
// themselves), compared with the field's text (booleans read as "True" / "False"); a stored
// value no item has leaves no button checked. Unbound: itemIndex() reports the choice.
class DbRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit DbRadioGroup(const QString& name = QString(), const QString& title = QString(),
                          const QStringList& items = {}, QWidget* parent = nullptr);

    void setDataField(db::Table* table, const QString& field) { m_link->bind(table, field); }
    FieldLink* link() const { return m_link; }

    // The buttons are named after the group: name + "Item" + index ("RGDefOriginsItem0").
    void setItems(const QStringList& items);
    QStringList items() const { return m_items; }
    void setValues(const QStringList& values);
    QStringList values() const { return m_values; }
    // Items are laid out in this many columns, filling each column from top to bottom.
    void setColumns(int columns);
    int columns() const { return m_columns; }

    // -1 when no item is chosen. setItemIndex() only changes the buttons (no write, no signal).
    int itemIndex() const;
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

signals:
    void fieldChanged(); // the user clicked an item, also the one already chosen

private:
    void load();
    void relayout();
    void userClicked(int index);
    QString valueOf(int index) const;

    FieldLink* m_link;
    QStringList m_items;
    QStringList m_values;
    int m_columns = 1;
    QButtonGroup* m_group;
    QGridLayout* m_layout;
    QList<QRadioButton*> m_buttons;
    int m_current = -1; // the item last loaded, set or chosen
};

// Check box over a boolean field, or over a text field when checked/unchecked values are given.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DbCheckBox(const QString& name = QString(), const QString& text = QString(),
                        QWidget* parent = nullptr);

    void setDataField(db::Table* table, const QString& field) { m_link->bind(table, field); }
    FieldLink* link() const { return m_link; }
    // Text values for checked and unchecked ("Y", "N"); empty values: the field is a boolean.
    void setValues(const QString& checkedValue, const QString& uncheckedValue);

signals:
    void fieldChanged();

private:
    void load();
    void userClicked(bool checked);

    FieldLink* m_link;
    QString m_checkedValue;
    QString m_uncheckedValue;
};

} // namespace ui

/*
 * Supplies three bill-editor widgets that keep their data in db::Table cursors. DateField shows a
 * date field through a FieldLink as mm/dd/yyyy and writes typed or calendar-picked dates back.
 * SearchDialog puts a grid over a cursor: each keystroke runs a prefix query for the first
 * matching key and then locates the cursor on it. LookupCombo shows a party's name for the number
 * stored in the bill. It completes typed text from the lookup cursor and opens a SearchDialog on
 * that same cursor. It never writes the bill itself; it only emits chosen. All look-ups go through
 * firstMatch, which returns the first row in the cursor's own index order.
 */
#include "lading/BillControls.h"

#include "common/Schema.h"
#include "platform/db/Db.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace lading {

namespace {

// Used both to show dates and in the example given by the error message.
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

// The SQL name of the table inside a cursor's table file ("Origins.ADT" -> "Origins").
QString tableOf(const db::Table& cursor) {
    // Falls back to the cursor's own name when the schema has no entry for it.
    const db::TableDef* def = schema::find(cursor.tableName());
    return def ? def->tableName : cursor.tableName();
}

// The ORDER BY terms of a cursor's order ("CaNo;CaName" -> "CaNo", "CaName"), then the file's own
// order: rows come as the cursor walks them.
QString orderOf(const db::Table& cursor) {
    QStringList terms;
    // SkipEmptyParts keeps a trailing ";" or an empty index from producing an empty term.
    for (const QString& name : cursor.indexFieldNames().split(QLatin1Char(';'), Qt::SkipEmptyParts))
        terms << db::quoteIdentifier(name.trimmed());
    // rowid breaks ties between equal index keys, so "first" is always the same row. With no index
    // fields the order is rowid alone.
    terms << QStringLiteral("rowid");
    return terms.join(QStringLiteral(", "));
}

// A value of `resultField` from the first row (in the cursor's order) where `field` equals or,
// with `prefix`, starts with `value` (ignoring case). Empty when there is none.
QString firstMatch(db::Table& cursor, const QString& resultField, const QString& field, const QString& value,
                   bool prefix) {
    // A closed cursor or a missing connection gives an empty result, the same as no match.
    if (!cursor.isOpen() || !cursor.connection()) return {};
    db::Query q(cursor.connection());
    const QString quoted = db::quoteIdentifier(field);
    if (prefix) {
        // The backslash is escaped first; doing it later would double the backslashes just added
        // for % and _. For example, "50%" becomes "50\%", and the bound pattern is "50\%%", so
        // typed wildcards match only themselves.
        QString pattern = value;
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        q.add(QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIKE :Value ESCAPE '\\'")
                  .arg(db::quoteIdentifier(resultField), db::quoteIdentifier(tableOf(cursor)), quoted));
        q.add(QStringLiteral("ORDER BY %1 LIMIT 1").arg(orderOf(cursor)));
        q.bind(QStringLiteral(":Value"), pattern + QLatin1Char('%'));
    } else {
        q.add(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Value ORDER BY %4 LIMIT 1")
                  .arg(db::quoteIdentifier(resultField), db::quoteIdentifier(tableOf(cursor)), quoted,
                       orderOf(cursor)));
        q.bind(QStringLiteral(":Value"), value);
    }
    try {
        q.open();
        // The result field is read by name from the single row that LIMIT 1 leaves.
        return q.recordCount() > 0 ? q.asString(resultField) : QString();
    } catch (const db::DbError&) {
        return {}; // a look-up while typing shows no message; nothing is found
    }
}

bool isReturn(const QEvent* event) {
    // The filters act on ShortcutOverride, which reaches the focused field before the key is acted
    // on anywhere else.
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isDropDownKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    // F4 or Alt+Down, the usual keys for opening a drop-down.
    return key->key() == Qt::Key_F4 || (key->key() == Qt::Key_Down && key->modifiers() & Qt::AltModifier);
}

QToolButton* makeDropDownButton(QWidget* parent, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(Qt::DownArrow);
    // Clicking the button leaves keyboard focus in the entry field.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// An entry field and its drop-down button side by side.
void pair(QWidget* owner, QLineEdit* edit, QToolButton* button) {
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(edit, 1);
    row->addWidget(button);
    // The entry field takes all width except 18 pixels for the button.
    button->setFixedWidth(18);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DateField

QDate parseTypedDate(const QString& text) {
    // Spaces may surround the separators, and the separators may differ, so "1 / 2.24" also
    // matches.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{1,2})\\s*[/.-]\\s*(\\d{2}|\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return {};
    int year = m.captured(3).toInt();
    // "3-4-49" gives 2049 and "3-4-50" gives 1950.
    if (m.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    // An impossible month or day, such as 13/40/2024, gives an invalid QDate, which callers treat
    // as "not a date".
    return QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
}

DateField::DateField(const QString& name, QWidget* parent)
    : QWidget(parent), m_link(new ui::FieldLink(this, [this] { load(); })), m_edit(new QLineEdit(this)),
      m_button(makeDropDownButton(this, name + QStringLiteral("DropDown"))) {
    setObjectName(name);
    m_edit->setObjectName(name + QStringLiteral("Edit"));
    // Ten characters fit mm/dd/yyyy exactly.
    m_edit->setMaxLength(10);
    m_edit->setPlaceholderText(QStringLiteral("mm/dd/yyyy"));
    m_edit->installEventFilter(this);
    pair(this, m_edit, m_button);
    setFocusProxy(m_edit);

    // The calendar has no parent; once set as the action's default widget it belongs to the
    // QWidgetAction, and the menu belongs to the button.
    auto* calendar = new QCalendarWidget;
    calendar->setObjectName(name + QStringLiteral("Calendar"));
    auto* menu = new QMenu(m_button);
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(calendar);
    menu->addAction(action);
    m_button->setMenu(menu);
    m_button->setPopupMode(QToolButton::InstantPopup);
    // Hides the menu arrow, since the button already shows a down arrow.
    m_button->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    connect(menu, &QMenu::aboutToShow, this, [this, calendar] {
        // The calendar opens on the date typed so far, even unsaved, or on today when the text is
        // no date.
        const QDate shown = parseTypedDate(m_edit->text());
        calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    });
    // A mouse click and activation (Enter or double-click) both close the popup and store the
    // date.
    connect(calendar, &QCalendarWidget::clicked, this, [this, menu](const QDate& date) {
        menu->close();
        pickFromCalendar(date);
    });
    connect(calendar, &QCalendarWidget::activated, this, [this, menu](const QDate& date) {
        menu->close();
        pickFromCalendar(date);
    });
    // textEdited fires only on user input, not on the setText in load, so a redisplay never marks
    // the field as pending.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { m_pending = true; });
    // editingFinished also fires when focus leaves; commit returns at once when nothing was typed.
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { commit(); });
}

void DateField::setDataField(db::Table* table, const QString& field) {
    m_link->bind(table, field);
}

void DateField::load() {
    // The field shows empty when the link has no value or the stored date is invalid.
    QString shown;
    if (m_link->hasValue()) {
        const QDate date = m_link->table()->asDate(m_link->field());
        if (date.isValid()) shown = date.toString(kDateFormat);
    }
    m_edit->setText(shown);
    m_pending = false;
}

bool DateField::writeDate(const QDate& date) {
    const QString& field = m_link->field();
    const bool written = m_link->write([&](db::Table& t) {
        // An invalid date, which stands for an empty text, clears the field instead of storing a
        // date.
        if (date.isValid())
            t.setDate(field, date);
        else
            t.clearField(field);
    });
    m_link->refresh(); // shows the date as stored, in mm/dd/yyyy
    // The signal fires only when the link reports a write.
    if (written) emit fieldChanged();
    return written;
}

void DateField::pickFromCalendar(const QDate& date) {
    // Dropping the pending flag first means a later editingFinished cannot write earlier typed
    // text over the picked date.
    m_pending = false;
    writeDate(date);
}

bool DateField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit && isReturn(event) && event->type() == QEvent::ShortcutOverride)
        commit(); // the panel's default button then sees the typed date
    // The event is still passed on, so the edit handles Return as usual.
    return QWidget::eventFilter(watched, event);
}

bool DateField::commit() {
    if (!m_pending) return true;
    m_pending = false;
    const QString text = m_edit->text().trimmed();
    // Empty text clears the date; text that does not parse, such as "13/45/2024", is refused
    // below.
    const QDate date = text.isEmpty() ? QDate() : parseTypedDate(text);
    if (!text.isEmpty() && !date.isValid()) {
        ui::dialogs().error(
            QStringLiteral("\"") + text +
            QStringLiteral("\" is not a date. Please enter the date as mm/dd/yyyy, for example ") +
            QDate::currentDate().toString(kDateFormat) + QLatin1Char('.'));
        m_link->refresh();
        return false;
    }
    // For example, typing "3/4/24" over a stored 03/04/2024 writes nothing and only redisplays.
    if (m_link->hasValue() && m_link->table()->asDate(m_link->field()) == date) {
        m_link->refresh(); // the same date, typed another way
        return true;
    }
    return writeDate(date);
}

// ---------------------------------------------------------------------------------------------
// SearchDialog

SearchDialog::SearchDialog(const QString& name, const QString& caption, db::Table& cursor,
                           const QList<ui::GridColumn>& columns, const QString& keyField, QWidget* parent)
    : QDialog(parent), m_cursor(cursor), m_keyField(keyField) {
    setObjectName(name);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(4);

    auto* searchRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Search for"), this);
    EFSearch = new QLineEdit(this);
    EFSearch->setObjectName(name + QStringLiteral("Search"));
    label->setBuddy(EFSearch);
    searchRow->addWidget(label);
    searchRow->addWidget(EFSearch, 1);
    layout->addLayout(searchRow);

    // The grid shows the cursor that choose() opens and positions.
    Grid = new ui::DbGrid(name + QStringLiteral("Grid"), this);
    Grid->setColumns(columns);
    Grid->setTitleColors(QColor(0xC0, 0xC0, 0xC0), Qt::black);
    Grid->setTable(&cursor);
    layout->addWidget(Grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(name + QStringLiteral("OK"));
    // As the default button, OK is what Return presses, and setMatched disables it when nothing
    // matched.
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    BtnCancel->setObjectName(name + QStringLiteral("Cancel"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QAbstractItemView::doubleClicked, this, &QDialog::accept);
    connect(EFSearch, &QLineEdit::textEdited, this, [this](const QString& text) {
        // m_searching stops the grid's rowChanged, which locate causes, from marking a match
        // before the search result is known.
        m_searching = true;
        // Empty search text counts as a match and keeps the current row.
        const bool found = text.isEmpty() || search(text);
        m_searching = false;
        setMatched(found);
    });
    // A row picked by hand (click, arrow keys) is chosen again.
    connect(Grid, &ui::DbGrid::rowChanged, this, [this] {
        if (!m_searching) setMatched(true);
    });
    // A click marks a match whether or not it changes the row.
    connect(Grid, &QAbstractItemView::clicked, this, [this] { setMatched(true); });

    // Wide enough for every column where the screen allows.
    const int width = Grid->horizontalHeader()->length() + 2 * Grid->frameWidth() +
                      style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2 * 6 + 4;
    resize(std::min(width, 1100), 360);
}

void SearchDialog::setMatched(bool matched) {
    m_matched = matched;
    BtnOK->setEnabled(matched);
    // Without a selection no row looks chosen while OK is disabled.
    if (!matched) Grid->clearSelection();
}

bool SearchDialog::search(const QString& text) {
    const QList<ui::GridColumn> columns = Grid->columns();
    if (columns.isEmpty()) return false;
    const int sorted = Grid->sortedColumn();
    // sortedColumn is negative when no column is sorted; the first column is searched then.
    const QString field = columns.at(sorted >= 0 ? sorted : 0).field;
    // The query finds only the key of the first matching row; locate then moves the cursor, and
    // with it the grid, to that key.
    const QString key = firstMatch(m_cursor, m_keyField, field, text, true);
    if (key.isEmpty()) return false;
    try {
        return m_cursor.locate(m_keyField, key);
    } catch (const db::DbError& e) {
        // Unlike the silent look-up in firstMatch, a failing locate is reported here.
        ui::dialogs().error(e.message());
        return false;
    }
}

std::optional<QString> SearchDialog::choose(const QString& key) {
    try {
        if (!m_cursor.isOpen()) m_cursor.open();
        // A key that is not found leaves the cursor where it stands; locate's result is not
        // checked.
        if (!key.isEmpty()) m_cursor.locate(m_keyField, key);
    } catch (const db::DbError& e) {
        ui::dialogs().error(e.message());
        return std::nullopt;
    }
    // Search text and match state are reset on each call, so one dialog can be shown again.
    Grid->refresh();
    EFSearch->clear();
    EFSearch->setFocus();
    setMatched(true);
    // Closing with OK after a failed search still returns nothing, because m_matched is false.
    if (exec() != QDialog::Accepted || !m_matched) return std::nullopt;
    if (m_cursor.recordCount() == 0) return std::nullopt;
    return m_cursor.asString(m_keyField);
}

// ---------------------------------------------------------------------------------------------
// LookupCombo

LookupCombo::LookupCombo(const QString& name, const LookupList& list, db::Table& lookup, QWidget* parent)
    : QWidget(parent), m_list(list), m_lookup(lookup), m_link(new ui::FieldLink(this, [this] { load(); })),
      m_edit(new QLineEdit(this)), m_button(makeDropDownButton(this, name + QStringLiteral("DropDown"))) {
    setObjectName(name);
    m_edit->setObjectName(name + QStringLiteral("Edit"));
    m_edit->installEventFilter(this);
    pair(this, m_edit, m_button);
    setFocusProxy(m_edit);
    connect(m_button, &QToolButton::clicked, this, [this] { dropDown(); });
    connect(m_edit, &QLineEdit::textEdited, this, &LookupCombo::typed);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { commit(); });
    // A party renamed or renumbered on its tab: the directory rereads or reopens its lookup cursor.
    for (auto signal : {&db::Table::stateChanged, &db::Table::rowChanged})
        connect(&lookup, signal, this, [this] {
            if (!m_typing) load();
        });
}

void LookupCombo::setDataField(db::Table* table, const QString& field) {
    m_link->bind(table, field);
}

QString LookupCombo::number() const {
    // Empty when the link has no value.
    return m_link->hasValue() ? m_link->table()->asString(m_link->field()) : QString();
}

QString LookupCombo::shownText(const QString& number) const {
    if (number.isEmpty()) return {};
    // An exact match on the number; an empty name, like a missing row, shows the number instead.
    const QString name = firstMatch(m_lookup, m_list.nameField, m_list.numberField, number, false);
    return name.isEmpty() ? number : name;
}

void LookupCombo::load() {
    const QString no = number();
    m_edit->setText(shownText(no));
    m_edit->setToolTip(no);
    // Puts the cursor at the start so the beginning of a long name is visible.
    m_edit->setCursorPosition(0);
    // A redisplay ends any typing: pending text and its match are dropped.
    m_typing = false;
    m_typed.clear();
    m_match.clear();
}

void LookupCombo::typed(const QString& text) {
    // True only when characters were added to the previous text. "Ac" then "Acm" completes; going
    // back from "Acm" to "Ac" does not complete again, so Backspace removes the completion.
    const bool longer = text.size() > m_typed.size() && text.startsWith(m_typed, Qt::CaseInsensitive);
    m_typing = true;
    m_typed = text;
    m_match.clear();
    // Empty text leaves no match, so commit chooses nothing and shows the bill's party again.
    if (text.isEmpty()) return;
    // By name first, as the field shows names; a typed party number finds its party too.
    QString matchedBy = m_list.nameField;
    // m_match always holds a party number, whether it was found by a name prefix or by a number
    // prefix.
    m_match = firstMatch(m_lookup, m_list.numberField, m_list.nameField, text, true);
    if (m_match.isEmpty()) {
        matchedBy = m_list.numberField;
        m_match = firstMatch(m_lookup, m_list.numberField, m_list.numberField, text, true);
    }
    // Completion happens only while the text cursor sits at the end of the text.
    if (m_match.isEmpty() || !longer || m_edit->cursorPosition() != text.size()) return;
    // Typing on completes the name; the completed part stays selected and is typed over.
    const QString full = matchedBy == m_list.nameField
                             ? firstMatch(m_lookup, m_list.nameField, m_list.numberField, m_match, false)
                             : m_match;
    if (full.size() <= text.size()) return;
    // For example, typing "ac" against "Acme Freight" gives "acme Freight" with 10 characters from
    // position 2 selected. setText does not emit textEdited, so typed is not entered again.
    m_edit->setText(text + full.mid(text.size()));
    m_edit->setSelection(int(text.size()), int(full.size() - text.size()));
}

bool LookupCombo::commit() {
    if (!m_typing) return true;
    const QString match = m_match;
    m_typing = false;
    // Only a different party is announced; load then shows whatever the bill holds.
    if (!match.isEmpty() && match != number()) emit chosen(match);
    load();
    return true;
}

bool LookupCombo::dropDown() {
    // Typed text is settled before the dialog opens on the bill's current party.
    commit();
    // The dialog uses the same lookup cursor and returns numberField values.
    SearchDialog dialog(objectName() + QStringLiteral("Dlg"), m_list.caption, m_lookup, m_list.columns,
                        m_list.numberField, window());
    const std::optional<QString> choice = dialog.choose(number());
    if (!choice) return false;
    if (*choice != number()) emit chosen(*choice);
    load();
    return true;
}

bool LookupCombo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_edit) {
        if (isReturn(event) && event->type() == QEvent::ShortcutOverride) {
            commit(); // the panel's default button then sees the chosen party
        } else if (isDropDownKey(event)) {
            // The key is consumed so the edit does not act on it.
            dropDown();
            return true;
        } else if (event->type() == QEvent::KeyPress &&
                   static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_typing) {
            load();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lading

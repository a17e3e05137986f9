/*
 * Shows and edits one field of the current row of a db::Table through an entry field, a radio
 * group or a check box. Each control owns a FieldLink that listens to the cursor's row, data and
 * state signals and calls the control's load callback to fill the widget. User edits go back
 * through FieldLink::write, which puts a browsing cursor into edit state before the control's
 * setter runs. The link's m_loading and m_writing flags keep loads and writes from re-entering
 * each other. DbEdit adds a per-keystroke validator, picture-mask and range parsing, and a pending
 * flag that defers the final check until editing finishes.
 */
#include "platform/ui/DataControls.h"

#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLocale>
#include <QRadioButton>
#include <QRegularExpression>
#include <QValidator>

#include <cmath>

namespace ui {

// ---------------------------------------------------------------------------------------------
// FieldLink

FieldLink::FieldLink(QObject* owner, std::function<void()> load) : QObject(owner), m_load(std::move(load)) {}

// Old connections are dropped first, so rebinding never leaves the link listening to an earlier
// cursor. The load at the end shows the new field, or empties the widget when table is null.
void FieldLink::bind(db::Table* table, const QString& field) {
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_table = table;
    m_field = field;
    if (table) {
        m_connections << connect(table, &db::Table::rowChanged, this, &FieldLink::load)
                      << connect(table, &db::Table::dataChanged, this, &FieldLink::onDataChanged)
                      << connect(table, &db::Table::stateChanged, this, &FieldLink::onStateChanged);
    }
    load();
}

db::Table* FieldLink::table() const {
    return m_table;
}

bool FieldLink::isBound() const {
    return m_table && !m_field.isEmpty();
}

bool FieldLink::hasValue() const {
    if (!isBound() || !m_table->isOpen()) return false;
    const auto s = m_table->state();
    // A row being edited or inserted is readable even before it has a bookmark; in browse state a
    // zero bookmark counts as no current row, as on an empty result.
    return s == db::Table::State::Edit || s == db::Table::State::Insert || m_table->bookmark() != 0;
}

void FieldLink::refresh() {
    load();
}

QVariant FieldLink::stored() const {
    if (!hasValue()) return {};
    // A DbError from reading, such as a field the table lacks, yields a null QVariant instead of
    // escaping into a signal handler.
    try {
        return m_table->value(m_field);
    } catch (const db::DbError&) {
        return {};
    }
}

void FieldLink::load() {
    // Skipped while this link writes, so the widget keeps the text being typed, and while already
    // loading, so a load callback that touches the cursor cannot recurse.
    if (m_writing || m_loading) return;
    m_loading = true;
    try {
        m_load();
    } catch (const db::DbError& e) {
        // A field the table does not have: a mistake in the window, not in the data.
        qWarning("%s", qPrintable(e.message()));
    }
    // Records what is now shown, so onDataChanged can tell a change of this field from a change
    // elsewhere in the row.
    m_shown = stored();
    m_loading = false;
}

void FieldLink::onDataChanged() {
    // Another control or the program changed a field: reload only when this field changed, so
    // that text being typed here is not disturbed.
    if (m_writing || m_loading) return;
    if (stored() != m_shown) load();
}

void FieldLink::onStateChanged() {
    if (m_writing) return;
    // A closed or vanished cursor always reloads, which empties the widget; otherwise a post,
    // cancel or start of editing reloads only when the stored value differs.
    if (!m_table || !m_table->isOpen())
        load();
    else
        onDataChanged();
}

bool FieldLink::write(const std::function<void(db::Table&)>& set, bool quiet) {
    if (!isBound()) return false;
    m_writing = true;
    try {
        // Only a browsing cursor is switched to edit; one already editing or inserting keeps its
        // state.
        if (m_table->state() == db::Table::State::Browse) m_table->edit();
        set(*m_table);
        // The flag is cleared before reading back, so m_shown holds what the cursor actually
        // stored after the setter ran.
        m_writing = false;
        m_shown = stored();
        return true;
    } catch (const db::DbError& e) {
        // Cleared on the error path too; otherwise every later load and data signal would be
        // ignored.
        m_writing = false;
        if (!quiet) {
            dialogs().error(e.message());
            load();
        }
        return false;
    }
}

// ---------------------------------------------------------------------------------------------
// DbEdit

namespace {

// Hands each keystroke to a check that may also rewrite the text (upper case).
class TypingValidator : public QValidator {
public:
    TypingValidator(QObject* parent, std::function<bool(QString&)> check)
        : QValidator(parent), m_check(std::move(check)) {}
    // Invalid makes the line edit reject the keystroke; the check may rewrite input in place
    // before the verdict.
    State validate(QString& input, int&) const override { return m_check(input) ? Acceptable : Invalid; }

private:
    std::function<bool(QString&)> m_check;
};

// "$1,234.50" for 12345000 ten-thousandths with two decimals and thousands separators.
QString amountText(qint64 units, int decimals, bool thousands, const QString& prefix) {
    const bool negative = units < 0;
    // The magnitude is formed as -(units + 1) + 1 in unsigned arithmetic, so the most negative
    // qint64 converts without overflow.
    quint64 a = negative ? static_cast<quint64>(-(units + 1)) + 1 : static_cast<quint64>(units);
    quint64 scale = 1;
    for (int i = decimals; i < 4; ++i)
        scale *= 10;
    // Rounds half up: 12345050 with scale 100 becomes (12345050 + 50) / 100 = 123451.
    a = (a + scale / 2) / scale; // rounded to the shown decimals
    quint64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    QString whole = QString::number(a / unit);
    // Commas go in from the right every three digits: "1234567" gets one at index 4, then at 1,
    // giving "1,234,567".
    if (thousands)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
            whole.insert(i, QLatin1Char(','));
    // The minus sign precedes the prefix, so -12345000 with "$" reads "-$1,234.50".
    QString out = (negative ? QStringLiteral("-") : QString()) + prefix + whole;
    if (decimals > 0)
        out += QLatin1Char('.') + QString::number(a % unit).rightJustified(decimals, QLatin1Char('0'));
    return out;
}

} // namespace

DbEdit::DbEdit(const QString& name, QWidget* parent)
    : QLineEdit(parent), m_link(new FieldLink(this, [this] { load(); })) {
    setObjectName(name);
    // Each keystroke is upper-cased if asked, held to the character limit, then checked by
    // typable(); a false result rejects the keystroke.
    setValidator(new TypingValidator(this, [this](QString& s) {
        if (m_upper) s = s.toUpper();
        // The width counts characters, not UTF-16 units: a character outside the basic range is
        // one character and is never split.
        if (m_limit > 0 && QStringView(s).toUcs4().size() > m_limit) return false;
        return typable(s);
    }));
    // textEdited fires for user changes but not for setText, so loading never marks the field
    // pending.
    connect(this, &QLineEdit::textEdited, this, &DbEdit::userEdited);
    connect(this, &QLineEdit::editingFinished, this, [this] { commit(); });
}

// A positive width fixes the limit; zero leaves it to load(), which takes it from the field
// definition during the refresh.
void DbEdit::setWidth(int characters) {
    m_width = characters;
    if (characters > 0)
        limitTo(characters);
    else
        m_link->refresh();
}

void DbEdit::limitTo(int characters) {
    m_limit = characters;
    // Room for every character to take two UTF-16 units; the validator counts the characters.
    setMaxLength(characters > 0 ? std::min(2 * characters, 32767) : 32767);
}

void DbEdit::setUpperCase(bool on) {
    m_upper = on;
}

// All '#' is Whole, all 'i' is Signed, and an optional prefix without '#', ',' or '.' before '#'
// and ',' with optional '.' and '#' is Amount: "$##,###.##" gives prefix "$", 5 digits, thousands
// on, 2 decimals.
void DbEdit::setPictureMask(const QString& mask) {
    m_mask = mask;
    Picture p;
    static const QRegularExpression whole(QStringLiteral("^#+$"));
    static const QRegularExpression signedWhole(QStringLiteral("^i+$"));
    static const QRegularExpression amount(QStringLiteral("^([^#,.]*)([#,]+)(?:\\.(#+))?$"));
    // An empty mask leaves p at its defaults, so setting it clears any earlier mask.
    if (mask.isEmpty()) {
    } else if (whole.match(mask).hasMatch()) {
        p.kind = Picture::Whole;
        p.digits = int(mask.size());
    } else if (signedWhole.match(mask).hasMatch()) {
        p.kind = Picture::Signed;
        p.digits = int(mask.size());
    } else if (const auto m = amount.match(mask); m.hasMatch()) {
        p.kind = Picture::Amount;
        p.prefix = m.captured(1);
        p.digits = int(m.captured(2).count(QLatin1Char('#')));
        p.thousands = m.captured(2).contains(QLatin1Char(','));
        // More than four decimals are capped at four, the places that amountText and parse() work
        // in.
        p.decimals = int(std::min<qsizetype>(m.captured(3).size(), 4));
    } else {
        qWarning("Picture mask \"%s\" of %s is not supported; the field is left unmasked.", qPrintable(mask),
                 qPrintable(objectName()));
    }
    m_picture = p;
    // Refreshing reformats the stored value under the new mask.
    m_link->refresh();
}

void DbEdit::setRange(qint64 low, qint64 high) {
    m_range = std::make_pair(low, high);
}

void DbEdit::setBlankAllowed(bool on) {
    m_blankAllowed = on;
}

void DbEdit::setFractionAllowed(bool on) {
    m_fraction = on;
}

void DbEdit::setCaption(const QString& caption) {
    m_caption = caption;
}

// Runs on text still being typed, so partial values such as "-" or "12." must pass; parse() makes
// the final check.
bool DbEdit::typable(const QString& s) const {
    switch (m_picture.kind) {
    case Picture::None:
        return true;
    case Picture::Whole:
    case Picture::Signed: {
        // The digits the mask allows (a sign only for "i"), then a decimal point and digits,
        // which parse() refuses unless a fraction is allowed.
        static const QRegularExpression number(QStringLiteral("^(-?\\d*)(?:\\.\\d*)?$"));
        // Only text before the point is counted, and a minus sign counts toward it: mask "iii"
        // takes "-12" but not "-123".
        const auto m = number.match(s);
        if (!m.hasMatch()) return false;
        const QString whole = m.captured(1);
        if (m_picture.kind == Picture::Whole && whole.startsWith(QLatin1Char('-'))) return false;
        return whole.size() <= m_picture.digits;
    }
    case Picture::Amount: {
        static const QRegularExpression amount(QStringLiteral("^([\\d,]*)(?:\\.(\\d*))?$"));
        QString body = s;
        if (!m_picture.prefix.isEmpty() && body.startsWith(m_picture.prefix))
            body.remove(0, m_picture.prefix.size());
        const auto m = amount.match(body);
        if (!m.hasMatch()) return false;
        // Commas are ignored wherever typed: with 5 digits "12,345" passes and "123,456" does not;
        // decimals beyond the mask are refused.
        return QString(m.captured(1)).remove(QLatin1Char(',')).size() <= m_picture.digits &&
               m.captured(2).size() <= m_picture.decimals;
    }
    }
    return false;
}

// Unmasked text and memo fields, and unbound or closed ones, write every keystroke; masked fields
// and other field types may hold incomplete text and write only text that parses.
bool DbEdit::textWritesAtOnce() const {
    if (m_picture.kind != Picture::None) return false;
    const db::Table* t = m_link->table();
    if (!m_link->isBound() || !t->isOpen()) return true;
    const db::FieldType type = t->fieldDef(m_link->field()).type;
    return type == db::FieldType::Text || type == db::FieldType::Memo;
}

DbEdit::Parsed DbEdit::parse(const QString& text) const {
    Parsed r;
    const QString t = text.trimmed();
    switch (m_picture.kind) {
    case Picture::None:
        r.ok = true;
        // Unmasked text is stored as typed, untrimmed.
        r.value = text;
        return r;
    case Picture::Whole:
    case Picture::Signed:
        return parseNumber(t);
    case Picture::Amount: {
        QString body = t;
        if (!m_picture.prefix.isEmpty() && body.startsWith(m_picture.prefix))
            body.remove(0, m_picture.prefix.size());
        body.remove(QLatin1Char(','));
        // An emptied amount is accepted as a null value, which writeText turns into a cleared
        // field.
        if (body.isEmpty()) {
            r.ok = true;
            return r;
        }
        static const QRegularExpression re(QStringLiteral("^(\\d*)(?:\\.(\\d*))?$"));
        const auto m = re.match(body);
        // A lone "." has neither whole digits nor decimals and is refused.
        if (!m.hasMatch() || (m.captured(1).isEmpty() && m.captured(2).isEmpty())) return r;
        if (m.captured(1).size() > m_picture.digits || m.captured(2).size() > m_picture.decimals) return r;
        // The fraction is padded on the right to four places: "12.5" gives 12 times kCurrencyScale
        // plus 5000.
        const QString frac = m.captured(2).leftJustified(4, QLatin1Char('0'));
        r.ok = true;
        r.value = m.captured(1).toLongLong() * db::kCurrencyScale + frac.toLongLong();
        return r;
    }
    }
    return r;
}

DbEdit::Parsed DbEdit::parseNumber(const QString& t) const {
    Parsed r;
    if (t.isEmpty()) {
        // Empty text is accepted as a null value unless a range is set, in which case
        // setBlankAllowed must permit it.
        r.ok = !m_range || m_blankAllowed;
        return r;
    }
    // typable() has limited the digits and the sign.
    static const QRegularExpression wholeNumber(QStringLiteral("^-?\\d+$"));
    static const QRegularExpression decimal(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    const bool whole = wholeNumber.match(t).hasMatch();
    // Text with a point passes only when fractions are allowed; otherwise "12.5" is refused rather
    // than read as 125.
    if (!whole && !(m_fraction && decimal.match(t).hasMatch())) return r;
    bool ok = false;
    if (whole) {
        const qint64 n = t.toLongLong(&ok);
        // toLongLong fails on numbers beyond qint64, so overlong digits are refused even without a
        // range.
        if (!ok || (m_range && (n < m_range->first || n > m_range->second))) return r;
        r.value = n;
    } else {
        const double d = t.toDouble(&ok);
        // A fraction is compared with the range as a double, so 21.5 passes a range of 0 to 100.
        if (!ok || (m_range && (d < double(m_range->first) || d > double(m_range->second)))) return r;
        r.value = d;
    }
    r.ok = true;
    return r;
}

QString DbEdit::refusal() const {
    QString wanted;
    if (m_picture.kind == Picture::Amount) {
        // Formatting a fixed 12345000 units through amountText makes the example follow the mask's
        // prefix, separators and decimals.
        wanted = QStringLiteral("an amount such as %1")
                     .arg(amountText(12345000, m_picture.decimals, m_picture.thousands, m_picture.prefix));
    } else {
        wanted = m_fraction ? QStringLiteral("a number") : QStringLiteral("a whole number");
        if (m_range)
            wanted += QStringLiteral(" from %1 to %2").arg(m_range->first).arg(m_range->second);
        else if (m_fraction)
            wanted += QStringLiteral(" such as 21.5");
    }
    if (m_caption.isEmpty()) return QStringLiteral("Please enter %1.").arg(wanted);
    return QStringLiteral("%1 must be %2.").arg(m_caption, wanted);
}

QString DbEdit::shownText() const {
    const db::Table* t = m_link->table();
    const QString& f = m_link->field();
    // A null field shows as empty text under every mask.
    if (t->isNull(f)) return {};
    switch (m_picture.kind) {
    case Picture::None:
        return t->asString(f);
    case Picture::Amount:
        return amountText(t->asCurrencyUnits(f), m_picture.decimals, m_picture.thousands, m_picture.prefix);
    case Picture::Whole:
    case Picture::Signed: {
        const db::FieldType type = t->fieldDef(f).type;
        if (type == db::FieldType::Float || type == db::FieldType::Currency) {
            const double d = t->asFloat(f);
            if (d != std::trunc(d)) return t->asString(f); // keeps a stored fraction visible
            // A float holding a whole value, such as 12.0, shows as "12" to fit a whole-number
            // mask.
            return QString::number(static_cast<qint64>(d));
        }
        return t->asString(f);
    }
    }
    return {};
}

void DbEdit::load() {
    if (!m_link->isBound()) return; // unbound: the text belongs to the widget
    QString shown;
    if (m_link->isBound() && m_link->table()->isOpen()) {
        const db::FieldDef& def = m_link->table()->fieldDef(m_link->field());
        // Without an explicit width or a mask, a text field's declared width becomes the character
        // limit; other types get none, and masked fields are held by typable() instead.
        if (m_width <= 0 && m_picture.kind == Picture::None)
            limitTo(def.type == db::FieldType::Text && def.width > 0 ? def.width : 0);
        if (m_link->hasValue()) shown = shownText();
    }
    // The text is replaced only when it differs, as it does not after a value just written is read
    // back.
    if (shown != text()) setText(shown);
    // A load ends any pending edit: the widget shows the stored value, so editingFinished has
    // nothing left to check.
    setModified(false);
    m_pending = false;
}

bool DbEdit::writeText(const QString& text, bool quiet) {
    const QString& f = m_link->field();
    // Text that is no value yet (typing is under way) leaves the field as it was before the edit.
    const auto revert = [&] { m_link->write([&](db::Table& t) { t.setString(f, m_before); }, true); };
    const Parsed p = parse(text);
    if (!p.ok) {
        if (quiet) {
            // A quiet refusal happens mid-typing: the field goes back to m_before while the widget
            // keeps the partial text.
            revert();
        } else {
            dialogs().error(refusal());
            // After the message, refresh replaces the refused text with the stored value.
            m_link->refresh();
        }
        return false;
    }
    const bool written = m_link->write(
        [&](db::Table& t) {
            // Unmasked text is stored as a string, a null parse clears the field, amounts go in as
            // currency units, and numbers as qint64 or double.
            if (m_picture.kind == Picture::None)
                t.setString(f, text);
            else if (p.value.isNull())
                t.clearField(f);
            else if (m_picture.kind == Picture::Amount)
                t.setCurrencyUnits(f, p.value.toLongLong());
            else
                t.setValue(f, p.value);
        },
        quiet);
    // A quiet write the cursor refused also restores the value from before the edit.
    if (!written && quiet) revert();
    return written;
}

void DbEdit::userEdited() {
    // m_before is taken only on the first keystroke of an edit, so later keystrokes cannot
    // overwrite the value to revert to; with no readable row it is empty.
    if (!m_pending && m_link->hasValue()) m_before = m_link->table()->asString(m_link->field());
    if (!m_pending && !m_link->hasValue()) m_before.clear();
    m_pending = true;
    if (!m_link->isBound()) {
        emit fieldChanged();
        return;
    }
    const bool atOnce = textWritesAtOnce();
    // Fields that write at once report refusals immediately; the others write quietly, so
    // incomplete text such as "12." raises no error while typing.
    const bool written = writeText(text(), !atOnce);
    if (atOnce && written) m_pending = false;
    // A refused immediate write is no change; a deferred field reports every keystroke, since its
    // text still awaits the final check.
    if (written || !atOnce) emit fieldChanged();
}

bool DbEdit::commit() {
    // Nothing edited since the last load or commit passes without a check.
    if (!m_pending) return true;
    // Cleared before checking, so a refused text is not checked again until the user edits it.
    m_pending = false;
    if (!m_link->isBound()) {
        const Parsed p = parse(text());
        if (!p.ok) {
            dialogs().error(refusal());
            return false;
        }
        // Unbound amounts are rewritten in the mask's style after they parse.
        if (m_picture.kind == Picture::Amount && !p.value.isNull())
            setText(
                amountText(p.value.toLongLong(), m_picture.decimals, m_picture.thousands, m_picture.prefix));
        return true;
    }
    if (!writeText(text(), false)) return false;
    m_link->refresh(); // shows the value as stored (amounts formatted)
    return true;
}

// ---------------------------------------------------------------------------------------------
// DbRadioGroup

DbRadioGroup::DbRadioGroup(const QString& name, const QString& title, const QStringList& items,
                           QWidget* parent)
    : QGroupBox(title, parent), m_link(new FieldLink(this, [this] { load(); })),
      m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this)) {
    setObjectName(name);
    connect(m_group, &QButtonGroup::idClicked, this, &DbRadioGroup::userClicked);
    // Each button gets its item index as its id in the button group, so idClicked delivers the
    // item index.
    setItems(items);
}

void DbRadioGroup::setItems(const QStringList& items) {
    // Deleting the old buttons takes them out of the group and layout before the new ones get ids
    // 0 to n-1.
    qDeleteAll(m_buttons);
    m_buttons.clear();
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items.at(i), this);
        b->setObjectName(objectName() + QStringLiteral("Item") + QString::number(i));
        m_group->addButton(b, i);
        m_buttons << b;
    }
    relayout();
    // Refreshing checks whichever new item matches the stored value.
    m_link->refresh();
}

void DbRadioGroup::setValues(const QStringList& values) {
    m_values = values;
    m_link->refresh();
}

void DbRadioGroup::setColumns(int columns) {
    // At least one column, which keeps relayout from dividing by zero.
    m_columns = std::max(1, columns);
    relayout();
}

void DbRadioGroup::relayout() {
    for (QRadioButton* b : std::as_const(m_buttons))
        m_layout->removeWidget(b);
    const int n = int(m_buttons.size());
    // Rows per column is n / columns rounded up: 7 items in 3 columns give 3 rows, so item i lands
    // at row i % 3, column i / 3.
    const int rows = std::max(1, (n + m_columns - 1) / m_columns);
    for (int i = 0; i < n; ++i)
        m_layout->addWidget(m_buttons.at(i), i % rows, i / rows);
}

int DbRadioGroup::itemIndex() const {
    return m_group->checkedId();
}

void DbRadioGroup::setItemIndex(int index) {
    if (index >= 0 && index < m_buttons.size()) {
        m_buttons.at(index)->setChecked(true);
        m_current = index;
        return;
    }
    // Any out-of-range index, including -1, unchecks every button.
    m_current = -1;
    m_group->setExclusive(false); // an exclusive group keeps one button checked
    for (QRadioButton* b : std::as_const(m_buttons))
        b->setChecked(false);
    m_group->setExclusive(true);
}

QRadioButton* DbRadioGroup::button(int index) const {
    return index >= 0 && index < m_buttons.size() ? m_buttons.at(index) : nullptr;
}

QString DbRadioGroup::valueOf(int index) const {
    // A values list shorter than the items falls back to the item text; an index past both gives
    // an empty string.
    return index < m_values.size() ? m_values.at(index) : m_items.value(index);
}

void DbRadioGroup::load() {
    if (!m_link->isBound()) return; // unbound: the choice belongs to the widget
    int index = -1;
    if (m_link->hasValue()) {
        const QString v = m_link->table()->asString(m_link->field());
        // The first item whose value equals the stored text wins; no match leaves every button
        // unchecked.
        for (int i = 0; i < m_items.size() && index < 0; ++i)
            if (valueOf(i) == v) index = i;
    }
    setItemIndex(index);
}

void DbRadioGroup::userClicked(int index) {
    // A click on the item already chosen writes nothing but is still the user's change.
    if (index != m_current && m_link->isBound()) {
        const QString v = valueOf(index);
        // A refused write returns before m_current changes or the signal fires; the link has
        // already reloaded the stored choice.
        if (!m_link->write([&](db::Table& t) { t.setString(m_link->field(), v); })) return;
    }
    m_current = index;
    emit fieldChanged();
}

// ---------------------------------------------------------------------------------------------
// DbCheckBox

DbCheckBox::DbCheckBox(const QString& name, const QString& text, QWidget* parent)
    : QCheckBox(text, parent), m_link(new FieldLink(this, [this] { load(); })) {
    setObjectName(name);
    // clicked fires only on user interaction, not on setChecked, so loading reports no change.
    connect(this, &QCheckBox::clicked, this, &DbCheckBox::userClicked);
}

void DbCheckBox::setValues(const QString& checkedValue, const QString& uncheckedValue) {
    m_checkedValue = checkedValue;
    m_uncheckedValue = uncheckedValue;
    m_link->refresh();
}

void DbCheckBox::load() {
    if (!m_link->isBound()) return;
    bool on = false;
    if (m_link->hasValue()) {
        const db::Table* t = m_link->table();
        // Without a checked value the field is read as a boolean; otherwise only an exact match
        // checks the box, and any other text reads as unchecked.
        on = m_checkedValue.isEmpty() ? t->asBoolean(m_link->field())
                                      : t->asString(m_link->field()) == m_checkedValue;
    }
    setChecked(on);
}

void DbCheckBox::userClicked(bool checked) {
    if (m_link->isBound()) {
        const bool written = m_link->write([&](db::Table& t) {
            if (m_checkedValue.isEmpty())
                t.setBoolean(m_link->field(), checked);
            else
                t.setString(m_link->field(), checked ? m_checkedValue : m_uncheckedValue);
        });
        // A refused write has already reloaded the box to the stored state, so no change is
        // reported.
        if (!written) return;
    }
    emit fieldChanged();
}

} // namespace ui

/*
 * Shows a db::Table's rows in a read-only single-row-selection table view that follows and moves
 * the table's current row. DbGridModel reads rows as display strings in cached blocks, preferably
 * through a second table on the same file so reading never moves the table the window uses. Any
 * row, state or data signal of the table drops the cache or resets the model. DbGrid connects to
 * the same table after the model, so the model is current when the view reselects the table's row.
 * User row clicks become table moves and title clicks a new order, either of which an optional
 * m_beforeMove callback can veto.
 */
#include "platform/ui/DbGrid.h"
#include "platform/ui/TitleHeader.h"

#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractTableModel>
#include <QCache>
#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>

#include <memory>

namespace ui {

namespace {

// Moves a cursor to a 0-based position in its order with first/last/next/prior, starting from
// whichever of the first row, the last row and the current row is nearest.
bool walkTo(db::Table& t, int target) {
    const int n = t.recordCount();
    if (target < 0 || target >= n) return false;
    // recNo is 1-based; a value of 0 or less counts as no position, so the current row is never
    // chosen as the start.
    int cur = t.recNo() - 1;
    int fromFirst = target, fromLast = n - 1 - target;
    const int fromHere = cur >= 0 ? std::abs(target - cur) : n;
    // With 100 rows, current at 10 and target 95, starting from the last row takes 4 steps against
    // 85, so the walk begins at last().
    if (fromHere > std::min(fromFirst, fromLast)) {
        if (fromFirst <= fromLast) {
            t.first();
            cur = 0;
        } else {
            t.last();
            cur = n - 1;
        }
    }
    // Each step is one next() or prior(), so the cost grows with the distance from the chosen
    // start.
    for (; cur < target; ++cur)
        t.next();
    for (; cur > target; --cur)
        t.prior();
    return true;
}

bool isNumeric(db::FieldType type) {
    return type == db::FieldType::SmallInt || type == db::FieldType::Integer ||
           type == db::FieldType::Float || type == db::FieldType::Currency;
}

} // namespace

// The rows of a cursor for a view: row r is position r + 1 of the cursor's active order.
// Rows are read in blocks on demand and kept in a small cache that any change of the cursor drops.
class DbGridModel : public QAbstractTableModel {
public:
    // The cache holds at most 32 blocks at cost 1 each, 2048 rows of 64.
    explicit DbGridModel(QObject* parent) : QAbstractTableModel(parent), m_blocks(kCachedBlocks) {}

    db::Table* table() const { return m_table; }
    const QList<GridColumn>& columns() const { return m_columns; }

    void setTable(db::Table* table) {
        for (const auto& c : std::as_const(m_connections))
            disconnect(c);
        m_connections.clear();
        m_table = table;
        if (table) {
            // When the table is destroyed the model resets, so the view empties once the guarded
            // pointer has gone null.
            m_connections << connect(table, &db::Table::rowChanged, this, [this] { rowsChanged(); })
                          << connect(table, &db::Table::stateChanged, this, [this] { stateChanged(); })
                          << connect(table, &db::Table::dataChanged, this, [this] { currentRowEdited(); })
                          << connect(table, &QObject::destroyed, this, [this] { rowsChanged(true); });
        }
        rowsChanged(true);
    }

    void setColumns(const QList<GridColumn>& columns) {
        m_columns = columns;
        rowsChanged(true);
    }

    void setTitleColors(const QColor& background, const QColor& text) {
        m_titleBackground = background;
        m_titleText = text;
        // Only header cells are repainted; rows are not reset.
        if (!m_columns.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
    }

    bool isOpen() const { return m_table && m_table->isOpen(); }

    // Only an order naming exactly one column's field, compared without case, marks that column; a
    // multi-field order marks none.
    int sortedColumn() const {
        if (!isOpen()) return -1;
        const QString order = m_table->indexFieldNames().trimmed();
        for (int c = 0; c < m_columns.size(); ++c)
            if (!order.isEmpty() && m_columns.at(c).field.compare(order, Qt::CaseInsensitive) == 0) return c;
        return -1;
    }

    // recNo is 1-based while view rows are 0-based.
    int currentRow() const { return isOpen() && m_rows > 0 ? m_table->recNo() - 1 : -1; }

    // Moves the cursor to a row; observers of the cursor see one move.
    bool moveCursorTo(int row) {
        if (!isOpen() || row < 0 || row >= m_rows) return false;
        if (row == currentRow()) return true;
        db::Bookmark target = 0;
        // The walk happens on the shadow with its signals blocked; the window's table sees only
        // the final gotoBookmark, so its observers get one move.
        if (m_shadow) {
            const QSignalBlocker quiet(m_shadow.get());
            if (!walkTo(*m_shadow, row)) return false;
            target = m_shadow->bookmark();
        } else {
            // The cursor itself is walked: end a pending edit first, in plain view of its observers.
            if (m_table->state() != db::Table::State::Browse) {
                if (m_table->modified())
                    m_table->post();
                else
                    m_table->cancel();
            }
            // Blocking keeps the intermediate rows of the walk hidden from the table's observers.
            const QSignalBlocker quiet(m_table.data());
            if (!walkTo(*m_table, row)) return false;
            target = m_table->bookmark();
        }
        return m_table->gotoBookmark(target);
    }

    // Rereads what the cursor shows: its rows, order, filter or open state may have changed.
    void rowsChanged(bool force = false) {
        const bool open = isOpen();
        int rows = 0;
        try {
            // A failing record count counts as zero rows.
            rows = open ? m_table->recordCount() : 0;
        } catch (const db::DbError&) {
        }
        const QString order = open ? m_table->indexFieldNames() : QString();
        const QString filter = open && m_table->filtered() ? m_table->filter() : QString();
        // The cache is dropped on every call, since any row's text may have changed.
        m_blocks.clear();
        // A reset happens only when open state, row count, order or filter changed; otherwise
        // every cell is announced as changed and reread from the emptied cache.
        if (force || open != m_open || rows != m_rows || order != m_order || filter != m_filter) {
            beginResetModel();
            m_open = open;
            m_rows = rows;
            m_order = order;
            m_filter = filter;
            // The shadow is matched to the new order and filter before endResetModel lets the view
            // read rows again.
            prepareShadow();
            m_numeric.clear();
            // Whether a column is numeric is decided once per reset from its field type; numeric
            // columns are right-aligned.
            for (const GridColumn& c : std::as_const(m_columns)) {
                bool numeric = false;
                if (open && m_table->hasField(c.field)) numeric = isNumeric(m_table->fieldDef(c.field).type);
                m_numeric << numeric;
            }
            endResetModel();
        } else if (m_rows > 0 && !m_columns.isEmpty()) {
            emit dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
        }
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size()) return {};
        if (role == Qt::TextAlignmentRole)
            return int((m_numeric.value(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        if (role != Qt::DisplayRole) return {};
        // The row being edited shows the edit buffer.
        if (isOpen() && m_table->state() == db::Table::State::Edit && index.row() == currentRow()) {
            try {
                return m_table->asString(m_columns.at(index.column()).field);
            } catch (const db::DbError&) {
                return QString();
            }
        }
        // Row 130 lies in block 2 (130 / 64) at position 2 (130 % 64).
        const QList<QStringList>* block = fetch(index.row() / kBlockRows);
        if (!block) return QString();
        return block->value(index.row() % kBlockRows).value(index.column());
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
            return QAbstractTableModel::headerData(section, orientation, role);
        // The sorted column's title uses DbGrid::sortedTitleColor with black text instead of the
        // configured colours.
        const bool sorted = section == sortedColumn();
        switch (role) {
        case Qt::DisplayRole:
            return m_columns.at(section).title;
        case Qt::BackgroundRole:
            return sorted ? DbGrid::sortedTitleColor() : m_titleBackground;
        case Qt::ForegroundRole:
            return sorted ? QColor(Qt::black) : m_titleText;
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    static constexpr int kBlockRows = 64;
    static constexpr int kCachedBlocks = 32;

    void stateChanged() {
        if (!m_table) return;
        // Returning to browse or closing may change rows, so everything is reread; entering edit
        // or insert only repaints the current row from the edit buffer.
        if (m_table->state() == db::Table::State::Browse || !m_table->isOpen())
            rowsChanged(); // open, close, post, cancel
        else
            currentRowEdited();
    }

    void currentRowEdited() {
        const int row = currentRow();
        if (row >= 0 && row < m_rows && !m_columns.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    }

    // A second cursor on the same file reads the rows, so the grid never moves the cursor the
    // window works with. Tables it cannot open (exclusive, protected) are read through the cursor.
    void prepareShadow() {
        // With no open table, or an exclusive one, rows are read through the table itself.
        if (!m_open || m_table->exclusive()) {
            m_shadow.reset();
            return;
        }
        // An open shadow on the same connection and table is only realigned, with its signals
        // blocked so that realigning does not call rowsChanged again.
        if (m_shadow && m_shadow->isOpen() && m_shadow->connection() == m_table->connection() &&
            m_shadow->tableName() == m_table->tableName()) {
            const QSignalBlocker quiet(m_shadow.get());
            try {
                if (m_shadow->indexFieldNames() != m_table->indexFieldNames())
                    m_shadow->setIndexFieldNames(m_table->indexFieldNames());
                if (m_shadow->filter() != m_table->filter()) m_shadow->setFilter(m_table->filter());
                m_shadow->setFiltered(m_table->filtered());
                return;
            } catch (const db::DbError&) {
            }
        }
        // A failed realignment falls through to here and the shadow is replaced.
        auto shadow = std::make_unique<db::Table>(m_table->connection());
        shadow->setTableName(m_table->tableName());
        try {
            shadow->setIndexFieldNames(m_table->indexFieldNames());
            shadow->setFilter(m_table->filter());
            shadow->setFiltered(m_table->filtered());
            shadow->open();
        } catch (const db::DbError&) {
            // If the new shadow cannot be opened, rows are read through the table itself.
            m_shadow.reset();
            return;
        }
        // Written by a cursor whose own signals do not say so (it was editing): read again.
        connect(shadow.get(), &db::Table::rowChanged, this, [this] { rowsChanged(); });
        m_shadow = std::move(shadow);
    }

    const QList<QStringList>* fetch(int block) const {
        if (const QList<QStringList>* cached = m_blocks.object(block)) return cached;
        db::Table* source = m_shadow ? m_shadow.get() : m_table.data();
        // Rows are read only while the source is browsing; otherwise the cell shows empty until
        // the next reread.
        if (!source || !source->isOpen() || source->state() != db::Table::State::Browse) return nullptr;
        auto rows = std::make_unique<QList<QStringList>>();
        const int start = block * kBlockRows;
        // The last block may be short: with 130 rows block 2 holds 2 rows.
        const int count = std::min(kBlockRows, m_rows - start);
        const QSignalBlocker quiet(source);
        // When reading through the window's table its position is saved and restored after the
        // blocked walk, so its observers see no move.
        const db::Bookmark keep = source == m_table ? m_table->bookmark() : 0;
        try {
            if (walkTo(*source, start)) {
                for (int i = 0; i < count; ++i) {
                    if (i > 0) {
                        source->next();
                        // Stops early if the table ends before the counted rows.
                        if (source->eof()) break;
                    }
                    QStringList row;
                    for (const GridColumn& c : std::as_const(m_columns))
                        row << source->asString(c.field);
                    rows->append(row);
                }
            }
        } catch (const db::DbError&) {
        }
        if (source == m_table && keep) m_table->gotoBookmark(keep);
        const QList<QStringList>* result = rows.get();
        // The cache takes ownership; a block cut short by a DbError stays cached until the next
        // change drops the cache.
        m_blocks.insert(block, rows.release());
        return result;
    }

    QPointer<db::Table> m_table;
    std::unique_ptr<db::Table> m_shadow;
    QList<QMetaObject::Connection> m_connections;
    QList<GridColumn> m_columns;
    QList<bool> m_numeric;
    QColor m_titleBackground = QColor(0xC0, 0xC0, 0xC0);
    QColor m_titleText = Qt::black;
    bool m_open = false;
    int m_rows = 0;
    QString m_order;
    QString m_filter;
    mutable QCache<int, QList<QStringList>> m_blocks;
};

DbGrid::DbGrid(const QString& name, QWidget* parent) : QTableView(parent), m_model(new DbGridModel(this)) {
    setObjectName(name);
    setHorizontalHeader(new ui::TitleHeader(this));
    setModel(m_model);
    // Cells are never edited here, and one whole row is selected at a time.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Row height is the font height plus 4 pixels, recomputed on font changes.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DbGrid::clickTitle);
    // A reset clears the selection, so it is put back on the table's row.
    connect(m_model, &QAbstractItemModel::modelReset, this, &DbGrid::followCursor);
}

DbGrid::~DbGrid() = default;

void DbGrid::setTable(db::Table* table) {
    // Every connection from the previous table to this grid is removed before the new table is
    // attached.
    if (db::Table* old = m_model->table()) disconnect(old, nullptr, this, nullptr);
    m_model->setTable(table); // the model hears the cursor first, so it is up to date below
    if (table) {
        connect(table, &db::Table::rowChanged, this, &DbGrid::cursorMoved);
        connect(table, &db::Table::stateChanged, this, &DbGrid::cursorMoved);
    }
    // The starting bookmark lets cursorMoved emit rowChanged only when a later signal finds a
    // different one.
    m_lastBookmark = table && table->isOpen() ? table->bookmark() : 0;
    followCursor();
}

db::Table* DbGrid::table() const {
    return m_model->table();
}

void DbGrid::setColumns(const QList<GridColumn>& columns) {
    m_model->setColumns(columns);
    applyWidths();
}

QList<GridColumn> DbGrid::columns() const {
    return m_model->columns();
}

void DbGrid::setTitleColors(const QColor& background, const QColor& text) {
    m_model->setTitleColors(background, text);
    horizontalHeader()->viewport()->update();
}

int DbGrid::sortedColumn() const {
    return m_model->sortedColumn();
}

void DbGrid::refresh() {
    m_model->rowsChanged(true);
}

void DbGrid::applyWidths() {
    // Character widths become the width of '0' times the count plus 8 pixels: a 7-pixel digit
    // makes a 10-character column 78 pixels. Pixel widths are used as given.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const QList<GridColumn>& cols = m_model->columns();
    for (int c = 0; c < cols.size(); ++c)
        horizontalHeader()->resizeSection(c, cols.at(c).pixels ? cols.at(c).width
                                                               : cols.at(c).width * digit + 8);
}

void DbGrid::changeEvent(QEvent* event) {
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        applyWidths();
    }
}

void DbGrid::clickTitle(int column) {
    db::Table* t = table();
    const QList<GridColumn>& cols = m_model->columns();
    // Clicking the column already sorted on, or any column when no table is open, does nothing.
    if (!t || !t->isOpen() || column < 0 || column >= cols.size() || column == sortedColumn()) return;
    if (m_beforeMove && !m_beforeMove()) return;
    try {
        t->setIndexFieldNames(cols.at(column).field);
    } catch (const db::DbError& e) {
        dialogs().error(e.message());
        return;
    }
    emit titleButtonClicked(cols.at(column).field);
}

void DbGrid::followCursor() {
    if (!selectionModel()) return;
    // m_following marks selection changes made here, so currentChanged does not turn them back
    // into table moves.
    m_following = true;
    const int row = m_model->currentRow();
    if (row >= 0 && row < m_model->rowCount()) {
        // Keeps the column the user was on, or column 0 when there was none.
        const QModelIndex idx = m_model->index(row, std::max(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(idx,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    } else {
        // With no current row, as on an empty or closed table, the selection is cleared.
        selectionModel()->clear();
    }
    m_following = false;
}

void DbGrid::cursorMoved() {
    followCursor();
    db::Table* t = table();
    const qint64 bookmark = t && t->isOpen() ? t->bookmark() : 0;
    // A state change on the same row only reselects; rowChanged needs a different bookmark.
    if (bookmark != m_lastBookmark) {
        m_lastBookmark = bookmark;
        emit rowChanged();
    }
}

void DbGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Ignored for selection moves made by followCursor, invalid indexes and the row the table
    // already stands on.
    if (m_following || !current.isValid() || current.row() == m_model->currentRow()) return;
    if (m_beforeMove && !m_beforeMove()) {
        // A vetoed or failed move puts the selection back on the table's row.
        followCursor();
        return;
    }
    try {
        if (!m_model->moveCursorTo(current.row())) followCursor();
    } catch (const db::DbError& e) { // saving the pending edit failed
        dialogs().error(e.message());
        followCursor();
    }
}

} // namespace ui

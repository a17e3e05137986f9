// Read-only grid over a cursor (db::Table): one row per record in the cursor's active order.
//
//   auto* grid = new ui::DbGrid(QStringLiteral("DBGCarriers"), this);
//   grid->setColumns({{QStringLiteral("CaNo"), QStringLiteral("Number"), 10},
//                     {QStringLiteral("CaName"), QStringLiteral("Name"), 31}});
//   grid->setTitleColors(fuchsia, Qt::black);
//   grid->setTable(carriers);
//   connect(grid, &ui::DbGrid::rowChanged, this, &TFormLading::DBGCarriersRowChanged);
//
// - The current row follows the cursor; choosing a row (mouse or keys) moves the cursor there.
// - rowChanged() is emitted whenever the cursor stands on another record, however it got there.
// - Clicking a column title sets the cursor's order to that column's field. Where the table has no
//   order for it, the data layer's message ("Not a valid index field name: ...") is shown and the
//   order stays. The title of the column the cursor is ordered by is drawn aqua with black text;
//   the other titles in the title colours.
// - Before the grid moves the cursor or changes its order (which saves or drops a pending edit),
//   the check set with setBeforeMove() runs; when it answers false, nothing happens.
// - Rows are read on demand, a block at a time, through a second cursor on the same table file
//   (or, for a table opened exclusively, through the cursor itself while it is not editing), so
//   the grid stays quick on large tables. The row being edited shows the cursor's edit buffer.
#pragma once

#include <QColor>
#include <QList>
#include <QTableView>

#include <functional>

namespace db {
class Table;
}

namespace ui {

struct GridColumn {
    QString field;
    QString title;
    int width = 10; // characters of the grid's font, or pixels when `pixels`
    bool pixels = false;
};

class DbGridModel;

class DbGrid : public QTableView {
    Q_OBJECT
public:
    static QColor sortedTitleColor() { return QColor(0x00, 0xFF, 0xFF); }

    explicit DbGrid(const QString& name = QString(), QWidget* parent = nullptr);
    ~DbGrid() override;

    void setTable(db::Table* table);
    db::Table* table() const;
    void setColumns(const QList<GridColumn>& columns);
    QList<GridColumn> columns() const;
    // The title row's background and text colour (the tab's colour).
    void setTitleColors(const QColor& background, const QColor& text);
    void setBeforeMove(std::function<bool()> check) { m_beforeMove = std::move(check); }

    // Column drawn as sorted (its field is the cursor's order), or -1.
    int sortedColumn() const;
    // What a click on the column's title does.
    void clickTitle(int column);
    // Reads the rows again.
    void refresh();

signals:
    void rowChanged();                             // the cursor stands on another record
    void titleButtonClicked(const QString& field); // after a title click changed the order

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;

private:
    void followCursor();
    void cursorMoved();
    void applyWidths();

    DbGridModel* m_model;
    std::function<bool()> m_beforeMove;
    qint64 m_lastBookmark = 0;
    bool m_following = false;
};

} // namespace ui

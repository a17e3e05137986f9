// The detail panel of the bill editor ("Bill Details"): the lines of the open bill in a grid that
// is edited in place, the buttons that add, delete, move, duplicate lines and fill them from the
// equipment list, the totals, and the buttons that print, e-mail and label the bill.
//
// The lines are the editor's Detail cursor (filtered to the open bill); every operation is
// bills::DetailLinesLogic (BillEditorLogic::lines()), which shows the messages.
#pragma once

#include <QAbstractTableModel>
#include <QFrame>
#include <QTableView>

class QLabel;
class QPushButton;
namespace bills {
class BillEditorLogic;
}
namespace db {
class Table;
}
namespace ui {
class ShapeButton;
}
namespace lading {
class SearchDialog;
}

// The lines of the open bill for the grid: one row per line in line-number order, the five
// visible fields as columns. Edits are written into the Detail cursor's row (the cursor moves to
// the edited line first) and reported by edited(); the grid saves nothing itself.
class DetailLinesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The fields shown, in column order.
    static const QStringList& fields();

    explicit DetailLinesModel(db::Table& detail, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Row of the cursor's current line; -1 when there is none.
    int currentRow() const;
    // Puts the cursor on the line of a row (a pending edit of another line is saved first).
    bool moveCursorTo(int row);

signals:
    void edited(); // the user changed a cell

private:
    void reread();
    void currentRowEdited();
    QString cell(const QVariant& value, int column) const;

    db::Table& m_detail;
    QVector<QVector<QVariant>> m_rows; // stored values of the lines, in field order
    QVector<int> m_columnIndex;        // field index of each column
};

// The grid DBGDetail: follows the Detail cursor, moves it to the row the user chooses, and edits
// cells in place. It has no keys that insert or delete lines.
class DetailGrid : public QTableView {
    Q_OBJECT
public:
    explicit DetailGrid(db::Table& detail, QWidget* parent = nullptr);

    DetailLinesModel* lines() const { return m_model; }
    // Hands the text of a cell being edited to the line (as when the editor closes).
    void commitEditing();

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    // Tab and Shift+Tab go cell by cell, from a line's last cell on to the next line's first (and
    // back); at the last cell of the last line (and the first of the first) they go no further.
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    void followCursor();

    DetailLinesModel* m_model;
    bool m_following = false;
};

class DetailLines : public QFrame {
    Q_OBJECT
public:
    DetailLines(bills::BillEditorLogic& bill, db::Table& detail, db::Table& equipSearch, QWidget* parent);

    // --- handlers ---
    void BtnDetailAddClick();
    void BtnDetailDelClick();
    // BtnDetailUp and BtnDetailDown.
    void BtnDetailUpClick(QObject* sender);
    void BtnDetailDupClick();
    // BtnBillLoadFromParts (with the part number) and BtnBillLoadFromPartsWO.
    void BtnBillLoadFromPartsClick(QObject* sender);
    void DBGDetailFieldChanged();

    // The totals of the last Post.
    void showTotals();
    // Hands the text of a cell being edited to its line.
    void commitEditing();

signals:
    // "Print Bill" (email false) or "E-mail Bill" (email true) was clicked.
    void printRequested(bool email);
    // "Print Labels" was clicked.
    void labelsRequested();

private:
    // After an operation that changed lines: the focus in the grid.
    void focusGrid(bool done);

    bills::BillEditorLogic& m_bill;

    QLabel* LblBillDetHdr = nullptr;
    ui::ShapeButton* BtnDetailAdd = nullptr;
    ui::ShapeButton* BtnDetailDel = nullptr;
    ui::ShapeButton* BtnDetailUp = nullptr;
    ui::ShapeButton* BtnDetailDown = nullptr;
    ui::ShapeButton* BtnDetailDup = nullptr;
    QPushButton* BtnBillLoadFromParts = nullptr;
    QPushButton* BtnBillLoadFromPartsWO = nullptr;
    DetailGrid* DBGDetail = nullptr;
    QLabel* LblBillTotUnits = nullptr;
    QLabel* LblUnits = nullptr;
    QLabel* LblBillTotWt = nullptr;
    QLabel* LblWeight = nullptr;
    QPushButton* BtnRptStrSh = nullptr;
    QPushButton* BtnEmailBOL = nullptr;
    QPushButton* BtnLabels = nullptr;
    lading::SearchDialog* SDEquip = nullptr;
};

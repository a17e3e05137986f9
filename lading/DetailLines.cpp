/*
 * Shows a bill's detail lines in an editable grid and holds the panel around it. DetailLinesModel
 * keeps a snapshot of the detail table's rows. It rereads the snapshot when the table moves or
 * returns to browse, and shows the table's edit buffer for the line being edited. Writing a cell
 * moves the table to that line by DeSubNo, converts and checks the text, sets the field, then
 * emits edited. DetailGrid keeps its current cell and the table cursor in step in both directions,
 * with m_following stopping the loop. DetailLines commits any open cell before each button passes
 * its work to the bill logic's lines().
 */
#include "lading/DetailLines.h"

#include "lading/BillControls.h"
#include "lading/LadingWidgets.h"
#include "lading/bills/BillEditorLogic.h"
#include "lading/bills/DetailLinesLogic.h"
#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TitleHeader.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The enum order must match the order of fields() and kColumns, because a column number indexes
// all three.
enum Column { kUnits, kHazMat, kDesc, kWeight, kClass };

struct ColumnDef {
    const char* title; // two lines where the title has a line break
    int width;         // characters
};
// Widths are counted in digit widths; the grid sets each column to width times the width of '0',
// plus 8 px.
constexpr ColumnDef kColumns[] = {
    {"Units", 5},
    {"Hazardous\nMaterials", 9},
    {"Kind of Packaging, Description of Articles,\nSpecial Marks and Exceptions", 56},
    {"Weight", 8},
    {"Rate or\nClass", 8},
};

bool isNumeric(int column) {
    return column == kUnits || column == kWeight || column == kClass;
}

const QString kDeSubNo = QStringLiteral("DeSubNo");
constexpr qint64 kMaxUnits = 32767; // DeUnits is a small integer

// At most so many characters (code points, never a split one), as the text fields hold them.
class CharacterLimit : public QValidator {
public:
    CharacterLimit(int characters, QObject* parent) : QValidator(parent), m_characters(characters) {}
    State validate(QString& input, int&) const override {
        // toUcs4 counts code points, so a character stored as a surrogate pair counts once. Input
        // over the limit is rejected as typed.
        return QStringView(input).toUcs4().size() <= m_characters ? Acceptable : Invalid;
    }

private:
    int m_characters;
};

// Cells are typed into an entry field that takes only what the line's field can hold.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("DBGDetailEditor"));
        switch (index.column()) {
        case kUnits: // a small integer: up to 32767, checked when the cell is handed over
            edit->setValidator(
                new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), edit));
            break;
        case kHazMat:
            edit->setValidator(new CharacterLimit(5, edit));
            break;
        case kDesc:
            edit->setValidator(new CharacterLimit(50, edit));
            break;
        default: // weight, rate or class: floating-point fields
            edit->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("\\d{0,15}(\\.\\d{0,6})?")), edit));
            break;
        }
        if (isNumeric(index.column())) edit->setAlignment(Qt::AlignRight);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The editor opens with the EditRole text, which for the line being edited is the table's
        // buffer.
        static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        // The raw text goes to the model, which trims, converts and range-checks it.
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        // Return ends the cell's edit, not the bill's: the panel's Post answers the next one.
        if (event->type() == QEvent::ShortcutOverride) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                event->accept();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// DetailLinesModel

const QStringList& DetailLinesModel::fields() {
    // The field order matches the Column enum and kColumns.
    static const QStringList list{QStringLiteral("DeUnits"), QStringLiteral("DeHazMat"),
                                  QStringLiteral("DeDesc"), QStringLiteral("DeWeight"),
                                  QStringLiteral("DeClass")};
    return list;
}

DetailLinesModel::DetailLinesModel(db::Table& detail, QObject* parent)
    : QAbstractTableModel(parent), m_detail(detail) {
    // A cursor move rereads every row, while a field edit only repaints the current row, since the
    // snapshot of the other rows is still valid.
    connect(&detail, &db::Table::rowChanged, this, &DetailLinesModel::reread);
    connect(&detail, &db::Table::dataChanged, this, &DetailLinesModel::currentRowEdited);
    connect(&detail, &db::Table::stateChanged, this, [this] {
        // A closed or browsing table may have a new set of rows, so it is reread. Edit or Insert
        // only changes the current line.
        if (!m_detail.isOpen() || m_detail.state() == db::Table::State::Browse)
            reread(); // opened, closed, saved, cancelled
        else
            currentRowEdited();
    });
    reread();
}

void DetailLinesModel::reread() {
    QVector<QVector<QVariant>> rows;
    QVector<int> columnIndex;
    // The rows are read into locals, so a failure leaves no half-filled snapshot.
    try {
        if (m_detail.isOpen()) {
            for (const QString& f : fields())
                columnIndex << m_detail.fieldIndex(f);
            const int n = m_detail.recordCount();
            for (int i = 0; i < n; ++i)
                rows << m_detail.rowAt(i);
        }
    } catch (const db::DbError&) {
        rows.clear(); // shown empty; the operation that failed reports it
    }
    // The model resets only when the row count or the column mapping changes; otherwise a
    // dataChanged over all cells keeps the selection and scroll position. With three rows before
    // and after, that covers (0,0) to (2,4).
    if (rows.size() != m_rows.size() || columnIndex != m_columnIndex) {
        beginResetModel();
        m_rows = rows;
        m_columnIndex = columnIndex;
        endResetModel();
    } else {
        m_rows = rows;
        if (!m_rows.isEmpty())
            emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, columnCount() - 1));
    }
}

void DetailLinesModel::currentRowEdited() {
    const int row = currentRow();
    if (row >= 0 && row < m_rows.size()) emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int DetailLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int DetailLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(fields().size());
}

int DetailLinesModel::currentRow() const {
    // Insert gives -1 because the new record is not in the snapshot. recNo counts from 1, so
    // record 3 is row 2.
    if (!m_detail.isOpen() || m_rows.isEmpty() || m_detail.state() == db::Table::State::Insert) return -1;
    try {
        return m_detail.recNo() - 1;
    } catch (const db::DbError&) {
        return -1;
    }
}

QString DetailLinesModel::cell(const QVariant& value, int column) const {
    if (value.isNull() || !value.isValid()) return {};
    switch (column) {
    case kUnits:
        return QString::number(value.toLongLong());
    case kWeight:
    case kClass:
        // Up to 15 significant digits, shortest form: 12.5 shows as "12.5", 1e20 as "1e+20".
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QVariant DetailLinesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= columnCount()) return {};
    if (role == Qt::TextAlignmentRole)
        return int((isNumeric(index.column()) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    // The line being edited shows the edit buffer.
    const db::Table::State state = m_detail.isOpen() ? m_detail.state() : db::Table::State::Inactive;
    // The edited line reads the table's live values rather than the snapshot, so typed changes
    // show before they are saved.
    if (state == db::Table::State::Edit && index.row() == currentRow()) {
        try {
            return cell(m_detail.value(fields().at(index.column())), index.column());
        } catch (const db::DbError&) {
            return QString();
        }
    }
    // value(-1) gives an invalid variant, which cell() shows as empty.
    return cell(m_rows.at(index.row()).value(m_columnIndex.value(index.column(), -1)), index.column());
}

bool DetailLinesModel::moveCursorTo(int row) {
    if (row < 0 || row >= m_rows.size()) return false;
    if (row == currentRow()) return true;
    // The line is found by the DeSubNo stored in its snapshot row, so this relies on DeSubNo
    // telling the lines apart.
    const QVariant subNo = m_rows.at(row).value(m_detail.fieldIndex(kDeSubNo));
    try {
        return m_detail.locate(kDeSubNo, subNo); // a pending edit of the line left is saved
    } catch (const db::DbError& e) {
        ui::dialogs().error(e.message());
        return false;
    }
}

bool DetailLinesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size()) return false;
    const int column = index.column();
    // Numbers are trimmed, and text is kept exactly as typed.
    const QString text = isNumeric(column) ? value.toString().trimmed() : value.toString();
    // Confirming an unchanged cell returns before the cursor moves or the table enters Edit.
    if (text == data(index, Qt::EditRole).toString()) return true; // nothing changed
    // The cursor moves before the checks, so a refused value still leaves the table on this line.
    if (!moveCursorTo(index.row())) return false;
    const QString& field = fields().at(column);
    QVariant stored;
    // Empty text leaves 'stored' null, and the field is cleared rather than set to zero.
    if (!text.isEmpty()) {
        bool ok = true;
        if (column == kUnits)
            stored = text.toLongLong(&ok);
        else if (isNumeric(column))
            stored = text.toDouble(&ok);
        else
            stored = text;
        if (!ok) {
            ui::dialogs().error(QStringLiteral("\"") + text + QStringLiteral("\" is not a number."));
            return false;
        }
        // For example, 40000 is over 32767 and refused. Negative values cannot be typed.
        if (column == kUnits && stored.toLongLong() > kMaxUnits) {
            ui::dialogs().error(QStringLiteral("Units must be a whole number from 0 to %1.").arg(kMaxUnits));
            return false;
        }
    }
    try {
        // Edit starts only from Browse; a line already in Edit keeps its buffer and takes this
        // field too.
        if (m_detail.state() == db::Table::State::Browse) m_detail.edit();
        if (stored.isNull())
            m_detail.clearField(field);
        else
            m_detail.setValue(field, stored);
    } catch (const db::DbError& e) {
        ui::dialogs().error(e.message());
        return false;
    }
    emit dataChanged(index, index);
    // edited tells the panel that a cell was changed through the grid, not by other table
    // activity.
    emit edited();
    return true;
}

QVariant DetailLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        // The CenterWrapped header draws titles that contain "\n" on two lines.
        return QString::fromLatin1(kColumns[section].title);
    case Qt::BackgroundRole:
        return lading::colour::kGreen;
    case Qt::ForegroundRole:
        return QColor(Qt::white);
    default:
        return {};
    }
}

Qt::ItemFlags DetailLinesModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

// ---------------------------------------------------------------------------------------------
// DetailGrid

DetailGrid::DetailGrid(db::Table& detail, QWidget* parent)
    : QTableView(parent), m_model(new DetailLinesModel(detail, this)) {
    setObjectName(QStringLiteral("DBGDetail"));
    // Header clicks are off below, so the titles only label the columns.
    setHorizontalHeader(new ui::TitleHeader(this, ui::TitleHeader::Layout::CenterWrapped));
    setModel(m_model);
    setItemDelegate(new CellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionsClickable(false);
    // The header is tall enough for two lines of text plus 8 px.
    horizontalHeader()->setFixedHeight(2 * fontMetrics().height() + 8);
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < int(std::size(kColumns)); ++c)
        horizontalHeader()->resizeSection(c, kColumns[c].width * digit + 8);
    horizontalHeader()->setStretchLastSection(false);

    // Table moves, state changes and model resets all bring the grid's current cell back to the
    // table's line.
    connect(&detail, &db::Table::rowChanged, this, &DetailGrid::followCursor);
    connect(&detail, &db::Table::stateChanged, this, &DetailGrid::followCursor);
    connect(m_model, &QAbstractItemModel::modelReset, this, &DetailGrid::followCursor);
}

void DetailGrid::commitEditing() {
    // commitData writes through setModelData into setData. NoHint closes the editor without moving
    // to another cell.
    if (state() != QAbstractItemView::EditingState) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void DetailGrid::followCursor() {
    // While a cell is open the selection is left alone, so the editor stays where it is.
    if (!selectionModel() || state() == QAbstractItemView::EditingState) return;
    // m_following tells currentChanged that this move came from the table, so it does not move the
    // table back.
    m_following = true;
    const int row = m_model->currentRow();
    if (row >= 0 && row < m_model->rowCount()) {
        // The current column is kept when the row follows the table; with no current cell, column
        // 0 is used.
        const QModelIndex idx = m_model->index(row, std::max(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect);
        scrollTo(idx);
    } else {
        selectionModel()->clear();
    }
    m_following = false;
}

void DetailGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (m_following || !current.isValid() || current.row() == m_model->currentRow()) return;
    // When the table cannot move to the clicked line, the grid returns to the line the table is
    // on.
    if (!m_model->moveCursorTo(current.row())) followCursor();
}

QModelIndex DetailGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if ((action != MoveNext && action != MovePrevious) || !current.isValid())
        return QTableView::moveCursor(action, modifiers);
    const int lastColumn = m_model->columnCount() - 1;
    int row = current.row();
    // Tab and Backtab move across the row and then on to the next or previous row. Tab from column
    // 4 of row 2 goes to column 0 of row 3.
    int column = current.column() + (action == MoveNext ? 1 : -1);
    if (column > lastColumn) {
        ++row;
        column = 0;
    } else if (column < 0) {
        --row;
        column = lastColumn;
    }
    if (row < 0 || row >= m_model->rowCount()) return {}; // the grid ends here: no wrapping round
    return m_model->index(row, column);
}

// ---------------------------------------------------------------------------------------------
// DetailLines

DetailLines::DetailLines(bills::BillEditorLogic& bill, db::Table& detail, db::Table& equipSearch, QWidget* parent)
    : QFrame(parent), m_bill(bill) {
    using lading::colour::kGreen;
    setObjectName(QStringLiteral("PnlDetail"));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);

    LblBillDetHdr = new QLabel(QStringLiteral("Bill Details"), this);
    LblBillDetHdr->setObjectName(QStringLiteral("LblBillDetHdr"));
    QFont bold = LblBillDetHdr->font();
    bold.setBold(true);
    LblBillDetHdr->setFont(bold);
    LblBillDetHdr->setFixedSize(110, 21);
    LblBillDetHdr->setContentsMargins(0, 1, 0, 0); // its text a pixel below the buttons' middle

    const auto shape = [this](const char* name, ui::ShapeButton::Shape s, const char* hint, int width = 25) {
        ui::ShapeButton* button = lading::makeShape(this, QString::fromLatin1(name), s, kGreen,
                                                    QString::fromLatin1(hint), QRect(0, 0, width, 23));
        // All five line buttons are 23 px high; Dup is 40 px wide, the others 25.
        button->setFixedSize(width, 23);
        return button;
    };
    BtnDetailAdd = shape("BtnDetailAdd", ui::ShapeButton::Plus, "Adds a new detail line");
    BtnDetailDel = shape("BtnDetailDel", ui::ShapeButton::Bar, "Deletes indicated detail line");
    BtnDetailUp = shape("BtnDetailUp", ui::ShapeButton::ArrowUp, "Moves indicated detail line up");
    BtnDetailDown = shape("BtnDetailDown", ui::ShapeButton::ArrowDown, "Moves indicated detail line down");
    BtnDetailDup = shape("BtnDetailDup", ui::ShapeButton::None,
                         "Duplicates indicated detail line and adds to bottom", 40);
    BtnDetailDup->setText(QStringLiteral("Dup"));
    BtnBillLoadFromParts = lading::makeButton(
        this, QStringLiteral("BtnBillLoadFromParts"), QStringLiteral("Add Equipment with Part No."),
        QStringLiteral("Add a detail line from equipment with a part #"));
    BtnBillLoadFromPartsWO = lading::makeButton(
        this, QStringLiteral("BtnBillLoadFromPartsWO"), QStringLiteral("Add Equipment w/o Part No."),
        QStringLiteral("Add a detail line from equipment: NO part #"));
    for (QPushButton* b : {BtnBillLoadFromParts, BtnBillLoadFromPartsWO}) {
        // The two equipment buttons keep the width they came with, plus 8 px.
        b->setFixedSize(b->width() + 8, 25);
        // Without auto-default, Return in the panel does not press these buttons.
        b->setAutoDefault(false);
    }

    DBGDetail = new DetailGrid(detail, this);

    const auto label = [this](const QString& name, const QString& text, bool value) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setFixedSize(100, 18);
        if (value) {
            l->setFrameShape(QFrame::Panel);
            l->setFrameShadow(QFrame::Sunken);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setAutoFillBackground(true);
            QPalette palette = l->palette();
            palette.setColor(QPalette::Window, Qt::white);
            l->setPalette(palette);
        }
        return l;
    };
    LblBillTotUnits = label(QStringLiteral("LblBillTotUnits"), QStringLiteral("Total Units"), false);
    LblUnits = label(QStringLiteral("LblUnits"), QStringLiteral("0"), true);
    LblBillTotWt = label(QStringLiteral("LblBillTotWt"), QStringLiteral("Total Weight"), false);
    LblWeight = label(QStringLiteral("LblWeight"), QStringLiteral("0"), true);

    BtnRptStrSh = lading::makeButton(this, QStringLiteral("BtnRptStrSh"), QStringLiteral("Print Bill"),
                                     QStringLiteral("Generate Straight Bill of Lading"));
    BtnEmailBOL = lading::makeButton(this, QStringLiteral("BtnEmailBOL"), QStringLiteral("E-mail Bill"),
                                     QStringLiteral("E-mail Straight Bill of Lading"));
    BtnLabels = lading::makeButton(this, QStringLiteral("BtnLabels"), QStringLiteral("Print Labels"));
    for (QPushButton* b : {BtnRptStrSh, BtnEmailBOL, BtnLabels}) {
        b->setFixedSize(100, 25);
        b->setAutoDefault(false);
    }
    // The flag says whether the bill goes by e-mail (true) or to print (false).
    connect(BtnRptStrSh, &QPushButton::clicked, this, [this] { emit printRequested(false); });
    connect(BtnEmailBOL, &QPushButton::clicked, this, [this] { emit printRequested(true); });
    connect(BtnLabels, &QPushButton::clicked, this, &DetailLines::labelsRequested);

    // The heading and the line buttons in a row; below it the grid, with the totals at its top
    // right and the bill's buttons at its bottom right.
    auto* panel = new QVBoxLayout(this);
    const int frame = frameWidth(); // the margins are measured from the outer edges
    // With a frame width of 2 the margins come to 6, 1, 2 and 6 px inside the frame.
    panel->setContentsMargins(8 - frame, 3 - frame, 4 - frame, 8 - frame);
    panel->setSpacing(6);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    // Each number is the gap after its widget. The 18 px after Dup sets the two equipment buttons
    // apart.
    const std::pair<QWidget*, int> row[] = {{LblBillDetHdr, 2}, {BtnDetailAdd, 3}, {BtnDetailDel, 3},
                                            {BtnDetailUp, 3},   {BtnDetailDown, 3}, {BtnDetailDup, 18},
                                            {BtnBillLoadFromParts, 7}, {BtnBillLoadFromPartsWO, 0}};
    for (const auto& [widget, gap] : row) {
        top->addWidget(widget);
        top->addSpacing(gap);
    }
    top->addStretch(1);
    panel->addLayout(top);
    auto* body = new QHBoxLayout;
    body->setSpacing(2);
    body->addWidget(DBGDetail, 1);
    auto* side = new QVBoxLayout;
    side->setSpacing(0);
    side->addWidget(LblBillTotUnits);
    side->addWidget(LblUnits);
    side->addSpacing(8);
    side->addWidget(LblBillTotWt);
    side->addWidget(LblWeight);
    side->addStretch(1);
    for (QPushButton* b : {BtnRptStrSh, BtnEmailBOL}) {
        side->addWidget(b);
        side->addSpacing(4);
    }
    side->addWidget(BtnLabels);
    body->addLayout(side);
    panel->addLayout(body, 1);

    SDEquip = new lading::SearchDialog(QStringLiteral("SDEquip"),
                                       QStringLiteral("Add Equipment to Bill of Lading"), equipSearch,
                                       {{QStringLiteral("EqPartNo"), QStringLiteral("Part No."), 20},
                                        {QStringLiteral("EqPartName"), QStringLiteral("Description"), 40},
                                        {QStringLiteral("EqHazMat"), QStringLiteral("Haz. Mat."), 10},
                                        {QStringLiteral("EqClass"), QStringLiteral("Class"), 10},
                                        {QStringLiteral("EqWeight"), QStringLiteral("Weight"), 10}},
                                       QStringLiteral("EqPartNo"), this);
    // Whole rows are selected, and the search window is held at 209 px high.
    SDEquip->Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    SDEquip->setMaximumHeight(209);
    SDEquip->resize(SDEquip->width(), 209);

    connect(BtnDetailAdd, &ui::ShapeButton::clicked, this, &DetailLines::BtnDetailAddClick);
    connect(BtnDetailDel, &ui::ShapeButton::clicked, this, &DetailLines::BtnDetailDelClick);
    for (ui::ShapeButton* move : {BtnDetailUp, BtnDetailDown})
        connect(move, &ui::ShapeButton::clicked, this, [this, move] { BtnDetailUpClick(move); });
    connect(BtnDetailDup, &ui::ShapeButton::clicked, this, &DetailLines::BtnDetailDupClick);
    for (QPushButton* load : {BtnBillLoadFromParts, BtnBillLoadFromPartsWO})
        connect(load, &QPushButton::clicked, this, [this, load] { BtnBillLoadFromPartsClick(load); });
    // Only edits made through the grid reach the bill logic's gridEdited.
    connect(DBGDetail->lines(), &DetailLinesModel::edited, this, &DetailLines::DBGDetailFieldChanged);
}

void DetailLines::commitEditing() {
    DBGDetail->commitEditing();
}

void DetailLines::focusGrid(bool done) {
    // The grid gets the focus only when the action succeeded.
    if (done) DBGDetail->setFocus();
}

void DetailLines::BtnDetailAddClick() {
    // The open cell is written to its own line before the set of lines changes.
    DBGDetail->commitEditing();
    focusGrid(m_bill.lines().addLine());
}

void DetailLines::BtnDetailDelClick() {
    DBGDetail->commitEditing();
    m_bill.lines().deleteLine();
}

void DetailLines::BtnDetailUpClick(QObject* sender) {
    DBGDetail->commitEditing();
    if (sender == BtnDetailDown)
        m_bill.lines().moveDown();
    else
        m_bill.lines().moveUp();
}

void DetailLines::BtnDetailDupClick() {
    DBGDetail->commitEditing();
    m_bill.lines().duplicateLine();
}

void DetailLines::BtnBillLoadFromPartsClick(QObject* sender) {
    DBGDetail->commitEditing();
    // Nothing happens when no bill is open or lines() reports no equipment to add.
    if (!m_bill.isOpen() || !m_bill.lines().hasEquipment()) return;
    const std::optional<QString> part = SDEquip->choose();
    if (!part) return;
    // The second argument is true only for the button that adds equipment with a part number.
    focusGrid(m_bill.lines().addEquipment(*part, sender == BtnBillLoadFromParts));
}

void DetailLines::DBGDetailFieldChanged() {
    m_bill.lines().gridEdited();
}

void DetailLines::showTotals() {
    // The totals come already formatted as text from the bill logic.
    LblUnits->setText(m_bill.totals().unitsText());
    LblWeight->setText(m_bill.totals().weightText());
}

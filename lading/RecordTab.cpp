#include "lading/RecordTab.h"

#include "lading/LadingSession.h"
#include "lading/LadingWidgets.h"
#include "lading/reference/RecordDirectory.h"
#include "platform/db/Db.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QVBoxLayout>

RecordTab::RecordTab(LadingSession& session, const Names& names, db::Table& main, QWidget* parent)
    : LadingTab(session, names.page, names.tab, parent), m_names(names), m_main(main) {
    setFont(lading::windowFont()); // sizes below are measured in the window's font
    const QColor& colour = names.tab.colour;
    LblHdr = lading::makeHeading(this, names.headingLbl, names.heading, colour);

    BtnAdd = lading::makeShape(this, names.add, ui::ShapeButton::Plus, colour, names.addHint,
                               QRect(430, 8, 28, 25));
    BtnDel = lading::makeShape(this, names.del, ui::ShapeButton::Bar, colour, names.delHint,
                               QRect(462, 8, 28, 25));
    connect(BtnAdd, &ui::ShapeButton::clicked, this, [this] { add(); });
    connect(BtnDel, &ui::ShapeButton::clicked, this, [this] { del(); });

    DBG = new ui::DbGrid(names.grid, this);
    DBG->setColumns(names.columns);
    DBG->setTitleColors(colour, names.titleText);
    DBG->setTable(&main);
    DBG->setBeforeMove([this] { return beforeGridMove(); });
    connect(DBG, &ui::DbGrid::rowChanged, this, [this] { rowChanged(); });
    const int gridWidth = DBG->horizontalHeader()->length() + DBG->verticalScrollBar()->sizeHint().width() +
                          2 * DBG->frameWidth() + 2;
    DBG->setFixedWidth(gridWidth);

    Pnl = new QFrame(this);
    Pnl->setObjectName(names.panel);
    Pnl->setFrameShape(QFrame::Panel);
    Pnl->setFrameShadow(QFrame::Raised);
    auto* panelLayout = new QVBoxLayout(Pnl);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(Pnl);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    panelLayout->addWidget(scroll);
    m_editor = new QWidget;
    scroll->setWidget(m_editor);
    auto* editorLayout = new QVBoxLayout(m_editor);
    editorLayout->setContentsMargins(8, 8, 8, 8);
    m_panelTop = new QHBoxLayout;
    BtnPost = lading::makePost(Pnl, names.post, colour, QRect(0, 0, 28, 25));
    BtnPost->setFixedSize(28, 25);
    m_panelTop->addWidget(BtnPost);
    m_panelTop->addStretch(1);
    editorLayout->addLayout(m_panelTop);
    m_rows = new lading::FormRows(m_editor);
    editorLayout->addLayout(m_rows);
    editorLayout->addStretch(1);
    connect(BtnPost, &ui::ShapeButton::clicked, this, [this] { post(); });

    // Esc drops what was typed since the record was last saved and shows it as stored.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { dropEdits(); });
}

void RecordTab::dropEdits() {
    if (!m_main.isOpen()) return;
    try {
        if (m_main.state() != db::Table::State::Browse) m_main.cancel();
    } catch (const db::DbError& e) {
        ui::dialogs().error(e.message());
    }
    // Fields holding typed text not yet handed over show the stored value again too.
    for (ui::DbEdit* edit : Pnl->findChildren<ui::DbEdit*>())
        edit->link()->refresh();
    if (directory().isEmpty()) Pnl->hide();
    rowChanged();
}

void RecordTab::finishPanel(const QList<QWidget*>& headingButtons) {
    m_rows->finish();
    for (ui::DbEdit* edit : m_editor->findChildren<ui::DbEdit*>())
        connect(edit, &ui::DbEdit::fieldChanged, this, [this] { fieldChanged(); });
    for (ui::DbRadioGroup* group : m_editor->findChildren<ui::DbRadioGroup*>())
        connect(group, &ui::DbRadioGroup::fieldChanged, this, [this] { fieldChanged(); });

    // The grid and the panel side by side below the heading row, as high as the page allows; the
    // panel as wide as its fields (and a scroll bar), and as high as them where it does not fill.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    Pnl->setFixedWidth(m_editor->sizeHint().width() + scrollBar + 2 * Pnl->frameWidth() + 2);
    auto* body = new QHBoxLayout;
    body->setSpacing(8);
    body->addWidget(DBG);
    if (m_names.panelFillsHeight) {
        body->addWidget(Pnl);
    } else {
        Pnl->setFixedHeight(m_editor->sizeHint().height() + 2 * Pnl->frameWidth() + 2);
        body->addWidget(Pnl, 0, Qt::AlignTop);
    }
    body->addStretch(1);
    QList<QWidget*> buttons{BtnAdd, BtnDel};
    buttons += headingButtons;
    lading::pageLayout(this, LblHdr, buttons)->addLayout(body, 1);
}

void RecordTab::openCursors(std::initializer_list<db::Table*> cursors) {
    for (db::Table* t : cursors)
        t->open();
    Pnl->setVisible(m_main.recordCount() > 0);
}

bool RecordTab::post() {
    const bool starting = m_session.StartingUp;
    // The field being edited hands over its text; one that refuses it keeps the focus.
    if (!starting && !lading::commitEdits(Pnl)) return false;
    if (!starting && Pnl->isVisible()) EFName->setFocus();
    const reference::PostResult result = directory().post(starting);
    if (!result) {
        if (!starting) refused();
        return false;
    }
    if (result.billsChanged) emit billsRenumbered();
    m_savedNo = directory().savedNo();
    BtnPost->setPending(false);
    return true;
}

void RecordTab::refused() {
    EFNo->setFocus();
    EFNo->selectAll();
    BtnPost->setPending(directory().hasUnsavedChanges());
}

bool RecordTab::saveIfChanged() {
    if (!m_main.isOpen()) // closed with all tables (nothing can be pending)
        return true;
    if (!lading::commitEdits(Pnl)) return false;
    if (!directory().hasUnsavedChanges()) {
        directory().saveIfChanged(); // drops an edit that changed nothing
        BtnPost->setPending(false);
        return true;
    }
    return post();
}

bool RecordTab::beforeGridMove() {
    if (!lading::commitEdits(Pnl)) return false;
    if (!directory().hasUnsavedChanges()) return true;
    // The record the user chose, by its number: saving may put the rows in another order.
    QString target;
    try {
        const int row = DBG->currentIndex().row();
        if (row >= 0 && row != m_main.recNo() - 1)
            target = m_main.rowAt(row).value(m_main.fieldIndex(m_names.numberField)).toString();
    } catch (const db::DbError&) {
        target.clear(); // the move then goes to the row as it stands after saving
    }
    if (!saveIfChanged()) return false;
    if (target.isEmpty()) return true;
    try {
        m_main.locate(m_names.numberField, target);
    } catch (const db::DbError& e) {
        ui::dialogs().error(e.message());
    }
    return false; // the cursor stands where the user wanted; the grid follows it
}

void RecordTab::rowChanged() {
    m_savedNo = directory().savedNo();
    BtnPost->setPending(false);
}

void RecordTab::fieldChanged() {
    BtnPost->setPending(true);
}

void RecordTab::add() {
    lading::Hourglass hourglass;
    if (!saveIfChanged()) return;
    if (!directory().add()) return;
    Pnl->show();
    EFNo->setFocus();
    m_savedNo = directory().savedNo();
    BtnPost->setPending(false);
}

void RecordTab::del() {
    if (!directory().deleteCurrent()) return;
    if (directory().isEmpty()) Pnl->hide();
    rowChanged();
}

void RecordTab::sort(const QString& field) {
    const QList<ui::GridColumn> columns = DBG->columns();
    for (int c = 0; c < columns.size(); ++c)
        if (columns.at(c).field.compare(field, Qt::CaseInsensitive) == 0) DBG->clickTitle(c);
}

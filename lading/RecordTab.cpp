#include "lading/RecordTab.h"

#include "lading/Lad001.h"
#include "lading/LadingWidgets.h"
#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

RecordTab::RecordTab(TFormLading& form, const Names& names, db::Table& main, QWidget* parent)
    : QWidget(parent), m_form(form), m_names(names), m_main(main) {
    setObjectName(names.page);
    LblHdr = lading::makeHeading(this, names.headingLbl, names.heading, names.colour);

    BtnAdd = lading::makeShape(this, names.add, ui::ShapeButton::Plus, names.colour, names.addHint,
                               QRect(430, 8, 28, 25));
    BtnDel = lading::makeShape(this, names.del, ui::ShapeButton::Bar, names.colour, names.delHint,
                               QRect(462, 8, 28, 25));

    DBG = new QTableView(this);
    DBG->setObjectName(names.grid);
    DBG->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBG->setGeometry(8, 40, 330, 400);

    Pnl = new QFrame(this);
    Pnl->setObjectName(names.panel);
    Pnl->setFrameShape(QFrame::Panel);
    Pnl->setGeometry(346, 40, 430, 400);

    BtnPost = lading::makePost(Pnl, names.post, names.colour, QRect(8, 8, 28, 25));

    const QString prefix = QStringLiteral("EF");
    auto* numberLabel = new QLabel(names.numberLabel, Pnl);
    numberLabel->move(8, 46);
    EFNo = new QLineEdit(Pnl);
    EFNo->setObjectName(prefix + names.numberField);
    EFNo->setGeometry(90, 44, 160, 22);
    auto* nameLabel = new QLabel(names.nameLabel, Pnl);
    nameLabel->move(8, 76);
    EFName = new QLineEdit(Pnl);
    EFName->setObjectName(prefix + names.nameField);
    EFName->setGeometry(90, 74, 300, 22);
    EFNo->setMaxLength(names.numberWidth);
    EFName->setMaxLength(names.nameWidth);
}

void RecordTab::openCursors(std::initializer_list<db::Table*> cursors) {
    for (db::Table* t : cursors)
        t->open();
    Pnl->setVisible(m_main.recordCount() > 0);
}

void RecordTab::post() {
    if (!m_form.StartingUp && Pnl->isVisible())
        EFName->setFocus();
    if (!m_form.StartingUp && EFNo->text().trimmed().isEmpty()) {
        ui::dialogs().error(QStringLiteral("Number cannot be blank"));
        EFNo->setFocus();
        return;
    }
    SavedNo = EFNo->text();
    BtnPost->setPending(false);
}

void RecordTab::rowChanged() {
    showRecord();
    SavedNo = m_main.recordCount() > 0 ? m_main.asString(m_names.numberField) : QString();
    BtnPost->setPending(false);
}

void RecordTab::fieldChanged() { BtnPost->setPending(true); }

void RecordTab::showRecord() {
    const bool any = m_main.isOpen() && m_main.recordCount() > 0;
    EFNo->setText(any ? m_main.asString(m_names.numberField) : QString());
    EFName->setText(any ? m_main.asString(m_names.nameField) : QString());
}

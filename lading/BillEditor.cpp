#include "lading/BillEditor.h"

#include "lading/BillList.h"
#include "lading/DetailLines.h"
#include "lading/Lad001.h"
#include "lading/LadingCursors.h"
#include "lading/LadingWidgets.h"

#include <QFrame>
#include <QLabel>

namespace {

QFrame* editorPanel(QWidget* page, const QString& name) {
    auto* panel = new QFrame(page);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, lading::colour::kMoneyGreen);
    panel->setPalette(palette);
    panel->setGeometry(8, 40, 760, 480);
    return panel;
}

QLabel* billNumberLabel(QWidget* panel, const QString& name) {
    auto* label = new QLabel(panel);
    label->setObjectName(name);
    label->setGeometry(48, 8, 300, 22);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

BillEditor::BillEditor(TFormLading& form, db::Table& lading, db::Table& lading2, db::Table& detail, QObject* parent)
    : QObject(parent), m_form(form), m_lading(lading), m_lading2(lading2), m_detail(detail) {
    Page1 = new QWidget;
    Page1->setObjectName(QStringLiteral("Page1"));
    LblBillHdr = lading::makeHeading(Page1, QStringLiteral("LblBillHdr"), QStringLiteral("Bill of Lading"),
                                     lading::colour::kGreen);
    BtnBillAdd = lading::makeShape(Page1, QStringLiteral("BtnBillAdd"), ui::ShapeButton::Plus, lading::colour::kGreen,
                                   QStringLiteral("Start a new Bill of Lading"), QRect(430, 8, 28, 25));
    BtnBillEdit =
        lading::makeShape(Page1, QStringLiteral("BtnBillEdit"), ui::ShapeButton::Triangle, lading::colour::kGreen,
                          QStringLiteral("Open an existing bill of lading"), QRect(462, 8, 28, 25));
    connect(BtnBillEdit, &ui::ShapeButton::clicked, this, [this] { m_form.TabBillList->BtnBillEditClick(); });

    PnlBillEdit = editorPanel(Page1, QStringLiteral("PnlBillEdit"));
    BtnBillPost = lading::makePost(PnlBillEdit, QStringLiteral("BtnBillPost"), lading::colour::kGreen, QRect(8, 8, 28, 25));
    LblLaNo = billNumberLabel(PnlBillEdit, QStringLiteral("LblLaNo"));
    PnlDetail = new DetailLines(form, PnlBillEdit);
    LblBillDetFooter =
        new QLabel(QStringLiteral("* New origins, carriers and consignees must be defined before they can be used."),
                   PnlBillEdit);
    LblBillDetFooter->setObjectName(QStringLiteral("LblBillDetFooter"));
    LblBillDetFooter->setGeometry(8, 460, 600, 16);

    Page8 = new QWidget;
    Page8->setObjectName(QStringLiteral("Page8"));
    LblBill2Hdr = lading::makeHeading(Page8, QStringLiteral("LblBill2Hdr"), QStringLiteral("Bill of Lading"),
                                      lading::colour::kGreen);
    PnlBillEdit2 = editorPanel(Page8, QStringLiteral("PnlBillEdit2"));
    BtnBillPost2 =
        lading::makePost(PnlBillEdit2, QStringLiteral("BtnBillPost2"), lading::colour::kGreen, QRect(8, 8, 28, 25));
    LblLaNo2 = billNumberLabel(PnlBillEdit2, QStringLiteral("LblLaNo2"));

    for (ui::ShapeButton* post : {BtnBillPost, BtnBillPost2})
        connect(post, &ui::ShapeButton::clicked, this, [this] { BtnBillPostClick(); });
    showUnsaved(false);
}

void BillEditor::StartUp() {
    m_lading.open();
    m_lading2.open();
    showUnsaved(false);
    PnlBillEdit->hide();
    PnlBillEdit2->hide();
    m_form.TabBillList->hide();
    BtnBillPostClick();
}

void BillEditor::BtnBillPostClick() {
    postIfEditing(m_lading);
    if (m_detail.isOpen())
        postIfEditing(m_detail);
    showUnsaved(false);
}

void BillEditor::LadingFieldChanged() {
    if (m_form.BillOpen)
        showUnsaved(true);
}

void BillEditor::showUnsaved(bool unsaved) {
    for (ui::ShapeButton* post : {BtnBillPost, BtnBillPost2})
        post->setPending(unsaved);
    for (ui::ShapeButton* b : {BtnBillAdd, BtnBillEdit})
        b->setEnabled(!unsaved); // green when enabled, silver when not
}

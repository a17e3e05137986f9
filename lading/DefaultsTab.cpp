#include "lading/DefaultsTab.h"

#include "common/CommRout.h"
#include "common/Schema.h"
#include "lading/Lad001.h"
#include "lading/LadingCursors.h"
#include "lading/LadingWidgets.h"
#include "lading/ReportsTab.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kPathPath = QStringLiteral("Path_Path");

// The item a stored index chooses; the first item when the text is not an index of the group.
int storedIndex(const QString& text, const lading::RadioGroup& group) {
    bool ok = false;
    const int index = text.toInt(&ok);
    return ok && index >= 0 && index < group.items().size() ? index : 0;
}

} // namespace

DefaultsTab::DefaultsTab(TFormLading& form, db::Table& defaults, db::Table& pathTab, QWidget* parent)
    : QWidget(parent), m_form(form), m_defaults(defaults), m_path(pathTab) {
    setObjectName(QStringLiteral("Page2"));
    LblDefHdr = lading::makeHeading(this, QStringLiteral("LblDefHdr"), QStringLiteral("Default Values"),
                                    lading::colour::kPurple);

    BtnDefaultsPost =
        lading::makePost(this, QStringLiteral("BtnDefaultsPost"), lading::colour::kPurple, QRect(430, 8, 28, 25));

    RGDefLang = new lading::RadioGroup(this, QStringLiteral("RGDefLang"), QString(),
                                       {QStringLiteral("English"), QStringLiteral("Fran\u00e7ais")});
    RGDefLang->hide();
    connect(RGDefLang, &lading::RadioGroup::clicked, this, [this] { RGDefLangChange(); });

    RGDefRefPO = new lading::RadioGroup(
        this, QStringLiteral("RGDefRefPO"), QStringLiteral("When printing Reference/PO on BOL:"),
        {QStringLiteral("Print \"Ref./PO:\" before data"), QStringLiteral("Print Reference/PO data only")});
    RGDefRefPO->move(8, 40);
    RGDefCarrier = new lading::RadioGroup(
        this, QStringLiteral("RGDefCarrier"), QStringLiteral("On new bills, set Carrier to:"),
        {QStringLiteral("Nothing"), QStringLiteral("\"Home\" Carrier"), QStringLiteral("First Carrier in file")});
    RGDefCarrier->move(8, 130);

    auto* vehLabel = new QLabel(QStringLiteral("Default Value"), this);
    vehLabel->move(360, 44);
    EFDefVehNoData = new QLineEdit(this);
    EFDefVehNoData->setObjectName(QStringLiteral("EFDefVehNoData"));
    EFDefVehNoData->setMaxLength(50);
    EFDefVehNoData->setGeometry(360, 62, 380, 22);
    auto* routeLabel = new QLabel(QStringLiteral("Default Value"), this);
    routeLabel->move(360, 94);
    EFDefRouteData = new QLineEdit(this);
    EFDefRouteData->setObjectName(QStringLiteral("EFDefRouteData"));
    EFDefRouteData->setMaxLength(80);
    EFDefRouteData->setGeometry(360, 112, 380, 22);

    RGDefLookForUpdates =
        new lading::RadioGroup(this, QStringLiteral("RGDefLookForUpdates"),
                               QStringLiteral("Look for updates every 90 days"),
                               {QStringLiteral("Yes"), QStringLiteral("No")}, 2);
    RGDefLookForUpdates->move(360, 150);

    for (lading::RadioGroup* group : {RGDefRefPO, RGDefCarrier, RGDefLookForUpdates})
        connect(group, &lading::RadioGroup::clicked, this, [this] { DefaultsFieldChanged(); });
    for (QLineEdit* edit : {EFDefVehNoData, EFDefRouteData})
        connect(edit, &QLineEdit::textEdited, this, [this] { DefaultsFieldChanged(); });
}

QString DefaultsTab::readSetting(const QString& key) {
    if (!PathReadOrCreate(schema::settings::kUser, key, schema::settings::defaultFor(key), m_path, true, QDateTime(),
                          QString()))
        return schema::settings::defaultFor(key);
    return m_path.asString(kPathPath);
}

void DefaultsTab::StartUp() {
    using namespace schema::settings;
    m_defaults.open();
    RGDefLang->setItemIndex(0);
    RGDefLookForUpdates->setItemIndex(m_defaults.recordCount() > 0 &&
                                              m_defaults.asBoolean(QStringLiteral("DefLookForUpdates"))
                                          ? 0
                                          : 1);
    RGDefRefPO->setItemIndex(storedIndex(readSetting(kDefRefPO), *RGDefRefPO));
    RGDefCarrier->setItemIndex(storedIndex(readSetting(kDefCarrier), *RGDefCarrier));
    EFDefVehNoData->setText(readSetting(kDefVehNoData));
    EFDefRouteData->setText(readSetting(kDefRouteData));
    BtnDefaultsPostClick();
}

void DefaultsTab::BtnDefaultsPostClick() {
    using namespace schema::settings;
    postIfEditing(m_defaults);
    const QDateTime now = QDateTime::currentDateTime();
    PathWrite(kUser, kDefRefPO, QString::number(RGDefRefPO->itemIndex()), m_path, now, QString());
    PathWrite(kUser, kDefCarrier, QString::number(RGDefCarrier->itemIndex()), m_path, now, QString());
    PathWrite(kUser, kDefVehNoData, EFDefVehNoData->text(), m_path, now, QString());
    PathWrite(kUser, kDefRouteData, EFDefRouteData->text(), m_path, now, QString());
    BtnDefaultsPost->setPending(false);
}

void DefaultsTab::DefaultsFieldChanged() { BtnDefaultsPost->setPending(true); }

void DefaultsTab::RGDefLangChange() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_form.TabReports->SetUpCalendars();
    QApplication::restoreOverrideCursor();
}

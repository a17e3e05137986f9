// The tables of data version 2.3 as data: the single source for creating a data folder, for
// cutting texts to their width on write (the widths travel into the table files) and for the
// start-up checks.
#pragma once

#include "platform/db/Db.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace schema {

// Data version of this schema: Control.adt holds MajorVer + MinorVer, which must round to
// 2.30 at two decimals. The split is ours: 2.0 + 0.3 sums to exactly the double 2.3.
inline constexpr double kDataMajorVer = 2.0;
inline constexpr double kDataMinorVer = 0.3;
inline constexpr double kDataVersion = 2.3;

// Table files, one spelling each; the table inside each file is named after its base name.
inline const QString kCarriersFile = QStringLiteral("Carriers.adt");
inline const QString kConsFile = QStringLiteral("Cons.adt");
inline const QString kControlFile = QStringLiteral("Control.adt");
inline const QString kDefaultsFile = QStringLiteral("Defaults.ADT");
inline const QString kDetailFile = QStringLiteral("Detail.ADT");
inline const QString kEquipFile = QStringLiteral("Equip.ADT");
inline const QString kLadingFile = QStringLiteral("Lading.ADT");
inline const QString kLadLUFile = QStringLiteral("LadLU.ADT");
inline const QString kOriginsFile = QStringLiteral("Origins.ADT");
inline const QString kPathFile = QStringLiteral("Path.adt");
inline const QString kReportFile = QStringLiteral("Report.ADT");
inline const QString kRptLabelsFile = QStringLiteral("RptLabels.adt");
inline const QString kRptSummaryFile = QStringLiteral("RptSummary.ADT");
inline const QString kShipperFile = QStringLiteral("Shipper.ADT");

// Sub-folder of the data folder that holds the logo bitmaps.
inline const QString kLogosFolder = QStringLiteral("logos");

// All fourteen tables, in file-name order. The orders on the numbers that must be unique (OrNo,
// CaNo, CoNo, EqPartNo, LaNo, and DeLaNo with DeSubNo) are unique orders: several users on one
// data folder can never give out the same number twice.
const QVector<db::TableDef>& allTables();

// The table stored in a file (file name compared without regard to case); nullptr when none.
const db::TableDef* find(const QString& fileName);
// The name of that table as SQL names it (unquoted); for a file not in the schema, its base name.
QString tableName(const QString& fileName);
// The width of a text field of that table; 0 for a field of another type or none.
int textWidth(const QString& fileName, const QString& field);

// The twelve files that start-up requires, in the order they are checked (the first missing one
// is the one reported). RptLabels.adt and RptSummary.ADT are not among them.
QStringList startupCheckFiles();

// Password of the table password check of Control.adt.
//
// It is a setting, not a constant of the program: the settings layer installs a source that
// reads the setting and falls back to the default it is given. Without a source the built-in
// default holds. The default value lives in one place only, Schema.cpp.
QString controlTablePassword();
using SettingSource = std::function<QString(const QString& defaultValue)>;
void setControlTablePasswordSource(SettingSource source); // an empty function removes the source

// Settings rows of Path.adt: user, keys and the value a row gets when it is first created.
// Radio-group choices are stored as the chosen item's index in decimal text.
namespace settings {

inline const QString kUser = QStringLiteral("$SYS");

inline const QString kDefRefPO = QStringLiteral("DEFREFPO");
inline const QString kDefCarrier = QStringLiteral("DEFCARRIER");
inline const QString kDefVehNoData = QStringLiteral("DEFVEHNODATA");
inline const QString kDefRouteData = QStringLiteral("DEFROUTEDATA");

inline const QString kEmailAddress = QStringLiteral("EMAIL_ADDRESS");
inline const QString kEmailName = QStringLiteral("EMAIL_NAME");
inline const QString kEmailOrg = QStringLiteral("EMAIL_ORG");
inline const QString kEmailSmtp = QStringLiteral("EMAIL_SMTP");
inline const QString kEmailAuth = QStringLiteral("EMAIL_AUTH");
inline const QString kEmailAuthName = QStringLiteral("EMAIL_AUTH_NAME");
inline const QString kEmailAuthPswd = QStringLiteral("EMAIL_AUTH_PSWD");

inline const QString kPalletLabelStyle = QStringLiteral("PALLETLABELSTYLE");
inline const QString kPalletLabelOriginAddr = QStringLiteral("PALLETLABELORIGINADDR");
inline const QString kPalletLabelOriginPhone = QStringLiteral("PALLETLABELORIGINPHONE");
inline const QString kPalletLabelConsPhone = QStringLiteral("PALLETLABELCONSPHONE");
inline const QString kPalletLabelAttnLine = QStringLiteral("PALLETLABELATTNLINE");
inline const QString kPalletLabelCarrierName = QStringLiteral("PALLETLABELCARRIERNAME");
inline const QString kPalletLabelRefNo = QStringLiteral("PALLETLABELREFNO");
inline const QString kPalletLabelLogo = QStringLiteral("PALLETLABELLOGO");
inline const QString kPalletLabelQty = QStringLiteral("PALLETLABELQTY");

inline const QString kDymoLabelFile = QStringLiteral("DYMOLABELFILE");
inline const QString kDymoLabelShipFrom = QStringLiteral("DYMOLABELSHIPFROM");
inline const QString kDymoLabelShipTo = QStringLiteral("DYMOLABELSHIPTO");
inline const QString kDymoLabelPostnet = QStringLiteral("DYMOLABELPOSTNET");
inline const QString kDymoLabelTray = QStringLiteral("DYMOLABELTRAY");
inline const QString kDymoLabelCopies = QStringLiteral("DYMOLABELCOPIES");

inline const QString kBackup = QStringLiteral("BACKUP");

struct Default {
    QString key;   // Path_ReportLink
    QString value; // Path_Path of a newly created row
};

// Every key with its default, in the order above.
const QVector<Default>& defaults();

// The default of a key; an empty text for an unknown key.
QString defaultFor(const QString& key);

} // namespace settings

} // namespace schema

// Shared by the bill logic classes: SQL helpers for the work that runs in transactions, and how a
// failure of the data layer reaches the user (the same as for the reference-data classes).
#pragma once

#include "lading/reference/Internal.h"
#include "platform/db/Db.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace bills::detail {

using reference::detail::guarded;
using reference::detail::ident;
using reference::detail::isEditing;
using reference::detail::saveEdit;
using reference::detail::SaveOutcome;

using Values = QList<QPair<QString, QVariant>>;

// Field names the bill logic uses.
inline const QString kLaNo = QStringLiteral("LaNo");
inline const QString kLaCODEnabled = QStringLiteral("LaCODEnabled");
inline const QString kLaThird = QStringLiteral("LaThird");
inline const QString kDeLaNo = QStringLiteral("DeLaNo");
inline const QString kDeSubNo = QStringLiteral("DeSubNo");
inline const QString kDeUnits = QStringLiteral("DeUnits");
inline const QString kDeHazMat = QStringLiteral("DeHazMat");
inline const QString kDeDesc = QStringLiteral("DeDesc");
inline const QString kDeWeight = QStringLiteral("DeWeight");
inline const QString kDeClass = QStringLiteral("DeClass");

// The table inside a table file of the schema ("Lading.ADT" -> "Lading"), as an SQL identifier.
QString table(const QString& fileName);

// INSERT of one row into the table of a file: the named fields get the values (texts as a cursor
// writes them: cut to the field's width, without trailing blanks; empty texts stored as empty
// fields); all other fields stay empty.
void insertRow(db::Transaction& t, const QString& fileName, const Values& values);

// Saves a cursor's pending edit when it changed something; drops an edit without changes.
void saveOrDrop(db::Table& cursor);

} // namespace bills::detail

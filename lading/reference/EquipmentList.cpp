/*
 * Configures RecordDirectory for the Equip file, with part number and name fields and no bill
 * fields, and checks classification numbers typed in the editor.
 */
#include "lading/reference/EquipmentList.h"

#include "common/Schema.h"
#include "platform/ui/Dialogs.h"

namespace reference {

// With the empty bill-field list, Post rewrites no bills and Delete has no bill to check.
DirectoryConfig EquipmentList::config() {
    return {schema::kEquipFile,
            QStringLiteral("EqPartNo"),
            QStringLiteral("EqPartName"),
            QStringLiteral("New Part"),
            {},
            QStringLiteral("Part")};
}

EquipmentList::EquipmentList(db::Table& main, db::Table& shadow) : RecordDirectory(config(), main, shadow) {}

bool EquipmentList::acceptClass(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return true;
    bool ok = false;
    // Parsed as 64-bit, so "40000" parses and is then refused by the range check.
    const qlonglong n = t.toLongLong(&ok);
    if (ok && n >= kClassMin && n <= kClassMax) return true;
    ui::dialogs().error(QStringLiteral("Classification Number must be a whole number from %1 to %2.")
                            .arg(kClassMin)
                            .arg(kClassMax));
    return false;
}

} // namespace reference

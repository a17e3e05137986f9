// The equipment list (parts): Add, Post, Delete, Sort and saveIfChanged as in RecordDirectory.
// Parts are never named by bills (a detail line gets copies of a part's values), so renumbering
// touches no bill and Delete only asks the confirmation. Messages: see RecordDirectory.h.
#pragma once

#include "lading/reference/RecordDirectory.h"

namespace reference {

// Range of the classification number (a small integer).
inline constexpr int kClassMin = -32768;
inline constexpr int kClassMax = 32767;

class EquipmentList : public RecordDirectory {
public:
    static DirectoryConfig config();

    // main: the cursor Equip; shadow: Equip2 (exact look-ups by part number).
    EquipmentList(db::Table& main, db::Table& shadow);

    // A typed classification number, for its entry field: empty (no class) or a whole number from
    // -32768 to 32767 is accepted; anything else is refused with "Classification Number must be a
    // whole number from -32768 to 32767." and the field keeps its previous value.
    static bool acceptClass(const QString& text);
};

} // namespace reference

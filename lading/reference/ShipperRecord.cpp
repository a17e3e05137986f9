/*
 * Saves the single shipper record through the detail helpers: changes count only while the cursor
 * is editing a modified record, and post is true only when saveEdit reports Saved.
 */
#include "lading/reference/ShipperRecord.h"

#include "lading/reference/Internal.h"

namespace reference {

using detail::isEditing;

ShipperRecord::ShipperRecord(db::Table& shipper) : m_shipper(shipper) {}

bool ShipperRecord::hasUnsavedChanges() const {
    return isEditing(m_shipper) && m_shipper.modified();
}

bool ShipperRecord::post() {
    return detail::guarded(false, [&] {
        return detail::saveEdit(m_shipper, QStringLiteral("The company record")) == detail::SaveOutcome::Saved;
    });
}

} // namespace reference

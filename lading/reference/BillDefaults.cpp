/*
 * Keeps the Defaults tab's rules apart from its widgets. The four plain settings live in
 * m_settings, with m_written holding them as the Path rows were last read or written, so comparing
 * the two tells whether Post has work. post saves the Defaults record through detail::saveEdit
 * before any settings row is written. Taking a number posts first, then reads, checks and raises
 * the running number inside one transaction over the Defaults and Lading files. Data-layer errors
 * are caught by guarded and shown, not thrown.
 */
#include "lading/reference/BillDefaults.h"

#include "common/SettingsRows.h"
#include "common/Schema.h"
#include "platform/db/Db.h"
#include "lading/reference/Internal.h"
#include "platform/ui/Dialogs.h"

#include <QDateTime>

#include <cmath>
#include <limits>

namespace reference {

using detail::guarded;
using detail::isEditing;

namespace {

const QString kDefNoPrefix = QStringLiteral("DefNoPrefix");
const QString kDefNo = QStringLiteral("DefNo");
const QString kDefNoSuffix = QStringLiteral("DefNoSuffix");
const QString kDefNoWidth = QStringLiteral("DefNoWidth");
const QString kPathValue = QStringLiteral("Path_Path");

// Shared by post and acceptWidth, and built from the same bounds the checks use, so the message
// always matches the rule.
void widthError() {
    ui::dialogs().error(QStringLiteral("Digits to Display must be a whole number from %1 to %2.")
                            .arg(kDefNoWidthMin)
                            .arg(kDefNoWidthMax));
}

// The number cut toward zero, as a 64-bit integer (saturated; not a number gives 0).
qint64 wholePart(double number) {
    if (!std::isfinite(number)) return 0;
    const double t = std::trunc(number);
    constexpr double kLimit = 9223372036854775807.0; // 2^63, not representable as qint64
    if (t >= kLimit) return std::numeric_limits<qint64>::max();
    if (t <= -kLimit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(t);
}

// Parses a stored radio index. Text that is no integer, a negative one, or one not below choices
// gives 0: choice("1", 2) is 1 and choice("2", 2) is 0.
int choice(const QString& stored, int choices) {
    bool ok = false;
    const int i = stored.toInt(&ok);
    return ok && i >= 0 && i < choices ? i : 0;
}

} // namespace

BillDefaults::BillDefaults(db::Table& defaults, db::Table& pathTab, db::Table& lading2)
    : m_defaults(defaults), m_path(pathTab), m_lading2(lading2) {}

QString BillDefaults::billNumber(const QString& prefix, double number, int width, const QString& suffix) {
    const qint64 n = wholePart(number);
    // The magnitude is taken in unsigned arithmetic so that the smallest qint64 does not overflow:
    // -2^63 gives 2^63.
    const quint64 magnitude = n < 0 ? 0 - static_cast<quint64>(n) : static_cast<quint64>(n);
    // A negative width acts as 0, and rightJustified only pads. Number -7 with width 4 gives
    // "0007", written as "-0007"; 123456 with width 4 stays "123456".
    const QString digits = QString::number(magnitude).rightJustified(std::max(width, 0), QLatin1Char('0'));
    return prefix + (n < 0 ? QStringLiteral("-") : QString()) + digits + suffix;
}

QString BillDefaults::sample() const {
    return guarded(QString(), [&] {
        return billNumber(m_defaults.asString(kDefNoPrefix), m_defaults.asFloat(kDefNo),
                          static_cast<int>(m_defaults.asInteger(kDefNoWidth)),
                          m_defaults.asString(kDefNoSuffix));
    });
}

bool BillDefaults::loadSettings() {
    using namespace schema::settings;
    DefaultsSettings loaded;
    bool ok = true;
    // Each key is read, or created, as a row of user kUser. A failed read gives that key its
    // default and marks the load as failed, but the remaining keys are still read.
    const auto read = [&](const QString& key) -> QString {
        if (!PathReadOrCreate(kUser, key, defaultFor(key), m_path, true, QDateTime(), QString())) {
            ok = false;
            return defaultFor(key);
        }
        return guarded(defaultFor(key), [&] { return m_path.asString(kPathValue); });
    };
    loaded.refPO = choice(read(kDefRefPO), 2);
    loaded.carrier = choice(read(kDefCarrier), 3);
    loaded.vehNoData = db::leftChars(read(kDefVehNoData), kVehNoDataWidth);
    loaded.routeData = db::leftChars(read(kDefRouteData), kRouteDataWidth);
    // Both copies are set, so nothing counts as unsaved right after loading. Defaults that
    // replaced failed reads are also taken as written, so post writes them only once they change.
    m_settings = m_written = loaded;
    if (!ok)
        ui::dialogs().error(QStringLiteral("The settings of the Defaults tab could not be read from \"%1\".")
                                .arg(schema::kPathFile));
    return ok;
}

void BillDefaults::setSettings(const DefaultsSettings& settings) {
    m_settings = settings;
    m_settings.vehNoData = db::leftChars(m_settings.vehNoData, kVehNoDataWidth);
    m_settings.routeData = db::leftChars(m_settings.routeData, kRouteDataWidth);
}

bool BillDefaults::hasUnsavedChanges() const {
    return (isEditing(m_defaults) && m_defaults.modified()) || !(m_settings == m_written);
}

bool BillDefaults::post() {
    return guarded(false, [&] {
        // The record is saved first; a refusal or a conflict returns before any settings row is
        // written.
        if (isEditing(m_defaults)) {
            if (m_defaults.modified()) {
                // The width is checked only when the record has changes, because saveEdit drops an
                // unmodified edit.
                const qint64 width = m_defaults.asInteger(kDefNoWidth);
                if (width < kDefNoWidthMin || width > kDefNoWidthMax) {
                    widthError();
                    return false;
                }
            }
            if (detail::saveEdit(m_defaults, QStringLiteral("The bill defaults record")) !=
                detail::SaveOutcome::Saved)
                return false;
        }
        // Rows that hold what is shown already are left as they are: taking a bill number posts the
        // tab, and two users doing so at once would only write the same rows against each other.
        if (m_settings == m_written) return true;
        using namespace schema::settings;
        const QDateTime now = QDateTime::currentDateTime();
        const auto write = [&](const QString& key, const QString& value) {
            return PathWrite(kUser, key, value, m_path, now, QString());
        };
        bool ok = write(kDefRefPO, QString::number(m_settings.refPO));
        // write comes before && ok, so every row is attempted even after an earlier one failed.
        ok = write(kDefCarrier, QString::number(m_settings.carrier)) && ok;
        ok = write(kDefVehNoData, m_settings.vehNoData) && ok;
        ok = write(kDefRouteData, m_settings.routeData) && ok;
        // m_written is left as it was, so the settings stay pending and the next post writes all
        // four rows again.
        if (!ok) {
            ui::dialogs().error(
                QStringLiteral("The settings of the Defaults tab could not be saved in \"%1\".")
                    .arg(schema::kPathFile));
            return false;
        }
        m_written = m_settings;
        return true;
    });
}

bool BillDefaults::saveIfChanged() {
    return !hasUnsavedChanges() || post();
}

QString BillDefaults::takenMessage(const QString& number) {
    return QStringLiteral("Bill \"") + number +
           QStringLiteral("\" already exists. Please fix Current Number field on Defaults page.");
}

bool BillDefaults::takeBillNumber(db::Transaction& t, QString* number) {
    const QString defaults = detail::ident(schema::find(schema::kDefaultsFile)->tableName);
    const QString bills = detail::ident(schema::find(schema::kLadingFile)->tableName);
    // The record as the file holds it now, not as this program read it some time ago.
    const QVariantList row = t.firstRow(QStringLiteral("SELECT rowid, %1, %2, %3, %4 FROM %5 ORDER BY rowid LIMIT 1")
                                            .arg(detail::ident(kDefNoPrefix), detail::ident(kDefNo),
                                                 detail::ident(kDefNoWidth), detail::ident(kDefNoSuffix), defaults));
    if (row.isEmpty())
        throw db::DbError(QStringLiteral("The table file \"%1\" holds no bill defaults.").arg(schema::kDefaultsFile));
    // The columns are 0 rowid, 1 prefix, 2 current number, 3 width and 4 suffix. With "BL", 7, 4
    // and "-X" the number is "BL0007-X", and the stored current number becomes 8.
    const double current = row.at(2).toDouble();
    *number = billNumber(row.at(1).toString(), current, row.at(3).toInt(), row.at(4).toString());
    // An exact match on LaNo in the bills table means the number is taken. The function returns
    // false with *number set, and the current number is left unchanged.
    if (t.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE LaNo = ? LIMIT 1").arg(bills), {*number}).isValid())
        return false;
    // The increment targets the row that was read, by its rowid. It keeps any fraction of the
    // stored value, so 7.5 becomes 8.5.
    t.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(defaults, detail::ident(kDefNo)),
           {current + 1, row.at(0)});
    return true;
}

std::optional<QString> BillDefaults::takeBillNumber() {
    // Posting first puts typed edits of the record, such as a changed current number, into the
    // file the transaction reads. A refused post gives no number.
    if (!post()) return std::nullopt;
    return guarded(std::optional<QString>(), [&]() -> std::optional<QString> {
        QString number;
        bool taken = false;
        m_defaults.connection()->transaction({schema::kDefaultsFile, schema::kLadingFile},
                                             [&](db::Transaction& t) { taken = !takeBillNumber(t, &number); });
        if (taken) {
            ui::dialogs().error(takenMessage(number));
            return std::nullopt;
        }
        return number;
    });
}

bool BillDefaults::acceptWidth(const QString& text) {
    bool ok = false;
    // Surrounding blanks are ignored. Text that is not a plain integer, such as "8.0" or an empty
    // field, is refused like an out-of-range number.
    const int width = text.trimmed().toInt(&ok);
    if (ok && width >= kDefNoWidthMin && width <= kDefNoWidthMax) return true;
    widthError();
    return false;
}

} // namespace reference

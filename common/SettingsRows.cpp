#include "common/SettingsRows.h"

#include "common/Routines.h"
#include "platform/db/Db.h"

namespace {

const QString kUser = QStringLiteral("Path_UserID");
const QString kKey = QStringLiteral("Path_ReportLink");
const QString kValue = QStringLiteral("Path_Path");
const QString kFileName = QStringLiteral("Path_FileName");
const QString kRunDate = QStringLiteral("Path_RunDate");

bool locateRow(db::Table& path, const QString& user, const QString& key) {
    if (!path.isOpen())
        path.open();
    return path.locate(kUser, user, kKey, key);
}

void appendRow(db::Table& path, const QString& user, const QString& key) {
    path.append();
    path.setString(kUser, user);
    path.setString(kKey, key);
}

// Sets value, file name and (when given) date of the row being made or changed, and posts it.
void setAndPost(db::Table& path, const QString& value, const QString& fileName, const QDateTime& date) {
    path.setString(kValue, value);
    path.setString(kFileName, fileName);
    if (!DateIsZero(date))
        path.setDateTime(kRunDate, date);
    path.post();
}

// Runs work; any engine error gives false, and the row being made or changed is dropped, so
// that the cursor is not left holding it for the next post.
template <typename Work> bool guarded(db::Table& path, Work work) noexcept {
    try {
        return work();
    } catch (...) {
        try {
            if (path.state() == db::Table::State::Edit || path.state() == db::Table::State::Insert)
                path.cancel();
        } catch (...) {
        }
        return false;
    }
}

} // namespace

bool PathReadOrCreate(const QString& user, const QString& key, const QString& defaultValue, db::Table& path,
                      bool create, const QDateTime& date, const QString& defaultFileName) {
    return guarded(path, [&] {
        if (locateRow(path, user, key))
            return true;
        if (!create)
            return false;
        appendRow(path, user, key);
        setAndPost(path, defaultValue, defaultFileName, date);
        return true;
    });
}

bool PathWrite(const QString& user, const QString& key, const QString& value, db::Table& path,
               const QDateTime& date, const QString& fileName) {
    return guarded(path, [&] {
        if (locateRow(path, user, key))
            path.edit();
        else
            appendRow(path, user, key);
        setAndPost(path, value, fileName, date);
        return true;
    });
}

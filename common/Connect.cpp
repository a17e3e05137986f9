#include "common/Connect.h"

#include "common/MaintContext.h"
#include "common/Schema.h"
#include "platform/db/Db.h"
#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Reads the data folder from the first connection file at or above the current directory;
// empty when there is none. Leaves the current directory where it was found.
QString searchDataDir(const QString& programDir) {
    const QString fileName = QString::fromLatin1(kConnectFileName);
    for (;;) {
        const QString here = QDir::currentPath();
        const QString candidate = os::joinPath(here, fileName);
        if (QFileInfo(candidate).isFile())
            return os::ini::readString(candidate, QStringLiteral("Connect"), QStringLiteral("DataDir"), programDir);
        if (QDir(here).isRoot() || !QDir::setCurrent(QStringLiteral("..")) || QDir::currentPath() == here)
            return QString();
    }
}

} // namespace

void ConnectToDataDir(TMaintContext& ctx, db::Connection& conn) {
    const QString programDir = ctx.ProgramDir.get();
    if (!programDir.isEmpty())
        QDir::setCurrent(programDir);
    ctx.Connected = 0;
    ctx.DataDir.set(QString());

    ctx.DataDir.set(searchDataDir(programDir)); // cut to the record's 200 characters
    const QString dataDir = ctx.DataDir.get();
    if (dataDir.isEmpty()) {
        ui::dialogs().error(QStringLiteral(
            "\"WyloConnect.ini\" file not found. This file must be present in the WaybrookLite folder (or in the "
            "folder that this program is running from). Contact Support for assistance."));
        return;
    }
    try {
        conn.setConnectPath(dataDir);
        conn.setTableDefinitions(&schema::find); // a damaged file is refused with its name and field
        conn.connect();
        ctx.Connected = 1;
    } catch (...) {
        ui::dialogs().error(QStringLiteral("Connection to Waybrook failed."));
    }
}

/*
 * Makes a new data folder and checks existing ones. createDataFolder refuses a target that is a
 * file or already holds a table file of the schema, then lets makeAll create each table file, the
 * logos folder and the fixed rows through a separate connection. Each thing made is recorded in a
 * Made record, so a failure can take it back before the error is raised again. checkDataFolder
 * walks the schema's tables through an upgrade function, which is either a direct file upgrade or
 * one through an open connection. It gathers duplicate-number warnings and the first damage
 * message into a DataFolderCheck.
 */
#include "common/DataFolder.h"

#include "common/Schema.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// Paths in error messages are shown with the platform's own separators.
QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

// What has been made so far, so that a failure can take it back.
struct Made {
    // Set only when createDataFolder made the folder itself; a folder that already existed stays
    // empty here and is never removed.
    QString folder;     // the data folder, when it was created here
    // Set only when makeAll created the logos folder; an existing one is left in place on undo.
    QString logos;      // the logos folder, when it was created here
    // Each path is added only after createTableFile returns for it.
    QStringList files;  // table files created here

    // Files and their "-journal" companions go first, then logos, then the folder, because rmdir
    // only removes an empty directory and logos lies inside the folder.
    void undo() const {
        for (const QString& file : files) {
            QFile::remove(file);
            QFile::remove(file + QLatin1String("-journal"));
        }
        if (!logos.isEmpty()) QDir().rmdir(logos);
        if (!folder.isEmpty()) QDir().rmdir(folder); // only when empty: nothing else is ever removed
    }
};

// Hidden and system entries are listed too, so any name schema::find knows stops the call before
// anything is made, leaving nothing to undo.
void refuseExistingTables(const QDir& folder) {
    const QStringList entries =
        folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& entry : entries) {
        if (schema::find(entry))
            throw db::DbError(QStringLiteral("The folder \"%1\" already holds the database file \"%2\". "
                                             "A new data folder can only be made where there is no data.")
                                  .arg(shown(folder.path()), entry));
    }
}

// Appends one row to a table file of the connection's folder.
void appendRow(db::Connection& conn, const QString& fileName, const std::function<void(db::Table&)>& fill) {
    db::Table t(&conn);
    t.setTableName(fileName);
    // schema::find is dereferenced without a check, so fileName must be a table of the schema;
    // tables marked with a password open under the control-table password.
    if (schema::find(fileName)->password) t.setPassword(schema::controlTablePassword());
    t.open();
    t.append();
    fill(t);
    t.post();
    t.close();
}

// Uses a connection of its own to the new folder and disconnects at the end, so the caller is not
// left holding the new files open.
void writeFixedRows(const QString& folder) {
    db::Connection conn;
    conn.setConnectPath(folder);
    conn.connect();
    appendRow(conn, schema::kControlFile, [](db::Table& control) {
        control.setFloat(QStringLiteral("MajorVer"), schema::kDataMajorVer);
        control.setFloat(QStringLiteral("MinorVer"), schema::kDataMinorVer);
    });
    appendRow(conn, schema::kDefaultsFile, [](db::Table& defaults) {
        defaults.setFloat(QStringLiteral("DefNo"), 1);
        defaults.setInteger(QStringLiteral("DefNoWidth"), 6);
        defaults.setBoolean(QStringLiteral("DefThird"), false);
        defaults.setString(QStringLiteral("DefOrigins"), QStringLiteral("N"));
        defaults.setString(QStringLiteral("DefPrintConsignor"), QStringLiteral("N"));
        defaults.setString(QStringLiteral("DefVehNoLabel"), QStringLiteral("V"));
        defaults.setString(QStringLiteral("DefRouteLabel"), QStringLiteral("R"));
        defaults.setBoolean(QStringLiteral("DefLookForUpdates"), false);
    });
    appendRow(conn, schema::kShipperFile, [](db::Table& shipper) { shipper.setInteger(QStringLiteral("ShNo"), 1); });
    conn.disconnect();
}

void makeAll(const QDir& folder, Made& made) {
    // Every schema table is created, password-protected ones under the control-table password,
    // before any row is written.
    for (const db::TableDef& def : schema::allTables()) {
        const QString path = folder.filePath(def.fileName);
        db::createTableFile(path, def, def.password ? schema::controlTablePassword() : QString());
        made.files << path;
    }

    const QString logos = folder.filePath(schema::kLogosFolder);
    const QFileInfo logosInfo(logos);
    // An existing directory named like the logos folder is reused and not recorded; an existing
    // plain file of that name is an error.
    if (!logosInfo.exists()) {
        if (!QDir().mkdir(logos))
            throw db::DbError(QStringLiteral("The folder \"%1\" cannot be created.").arg(shown(logos)));
        made.logos = logos;
    } else if (!logosInfo.isDir()) {
        throw db::DbError(QStringLiteral("\"%1\" is a file; the logos folder cannot be made there.").arg(shown(logos)));
    }

    // Every handle on the new files is closed again when this returns, also on failure.
    writeFixedRows(folder.path());
}

} // namespace

// Order: reject a blank name, check or create the folder, then makeAll; only the makeAll step
// needs undo, since the earlier checks make nothing.
void createDataFolder(const QString& dir) {
    if (dir.trimmed().isEmpty()) throw db::DbError(QStringLiteral("No folder was given for the new data folder."));

    const QFileInfo info(dir);
    const QDir folder(info.absoluteFilePath());
    Made made;
    if (info.exists()) {
        if (!info.isDir())
            throw db::DbError(
                QStringLiteral("\"%1\" is a file, not a folder; the new data folder cannot be made there.")
                    .arg(shown(folder.path())));
        refuseExistingTables(folder);
    } else {
        if (!QDir().mkpath(folder.path()))
            throw db::DbError(QStringLiteral("The folder \"%1\" cannot be created.").arg(shown(folder.path())));
        made.folder = folder.path();
    }

    // A DbError comes back rewrapped with the folder's name in front of its message; any other
    // exception is rethrown unchanged after the same undo.
    try {
        makeAll(folder, made);
    } catch (const db::DbError& e) {
        made.undo();
        throw db::DbError(QStringLiteral("The new data folder \"%1\" could not be made. %2")
                              .arg(shown(folder.path()), e.message()));
    } catch (...) {
        made.undo();
        throw;
    }
}

namespace {

// How a number held twice is told: the number's name and the records' name, per unique order.
struct KeyWords {
    // Index name as the table reports it, matched without regard to case.
    const char* index;
    const char* number;  // "carrier number"
    const char* records; // "carriers"
};

// Returns nullptr for an index not in the list, and duplicatesWarning then falls back to "number"
// and "records".
const KeyWords* wordsFor(const QString& index) {
    static const KeyWords words[] = {
        {"ORNO", "origin number", "origins"},   {"CANO", "carrier number", "carriers"},
        {"CONO", "consignee number", "consignees"}, {"EQPARTNO", "part number", "parts"},
        {"LANO", "bill number", "bills"},       {"DELANO_DESUBNO", "line number", "lines"},
    };
    for (const KeyWords& w : words)
        if (index.compare(QLatin1String(w.index), Qt::CaseInsensitive) == 0) return &w;
    return nullptr;
}

QString duplicatesWarning(const QVector<db::DuplicateKey>& keys) {
    const db::DuplicateKey& first = keys.first();
    const KeyWords* w = wordsFor(first.indexName);
    const QString number = w ? QString::fromLatin1(w->number) : QStringLiteral("number");
    const QString records = w ? QString::fromLatin1(w->records) : QStringLiteral("records");
    QStringList listed;
    for (const db::DuplicateKey& k : keys) {
        const QString key = k.values.size() == 2
                                ? QStringLiteral("bill \"%1\" line %2").arg(k.values.at(0), k.values.at(1))
                                : QLatin1Char('"') + k.values.join(QStringLiteral("\", \"")) + QLatin1Char('"');
        listed << QStringLiteral("%1 (%2 %3)").arg(key).arg(k.count).arg(records);
    }
    return QStringLiteral("The table file \"%1\" holds the same %2 more than once: %3. Please renumber or delete "
                          "the extra %4. Until then the program cannot keep two users from giving out the same %2.")
        .arg(first.fileName, number, listed.join(QStringLiteral(", ")), records);
}

} // namespace

namespace {

// Missing files are skipped. InUse errors are dropped, only the first Damaged message is kept, and
// other DbErrors become warnings. Exceptions that are not DbError leave the loop and reach the
// caller.
DataFolderCheck checkTables(const QString& dir,
                            const std::function<QVector<db::DuplicateKey>(const db::TableDef&)>& upgrade) {
    DataFolderCheck check;
    const QDir folder(dir);
    for (const db::TableDef& def : schema::allTables()) {
        const QString path = folder.filePath(def.fileName);
        if (!QFileInfo(path).isFile()) continue;
        try {
            const QVector<db::DuplicateKey> keys = upgrade(def);
            if (!keys.isEmpty()) check.warnings << duplicatesWarning(keys);
        } catch (const db::DbError& e) {
            switch (e.kind()) {
            case db::DbError::Kind::InUse:
                break; // in use by another workstation, which checked it when it started
            case db::DbError::Kind::Damaged:
                if (check.error.isEmpty()) check.error = e.message();
                break;
            default:
                check.warnings << QStringLiteral("The table file \"%1\" could not be brought up to date: %2")
                                      .arg(def.fileName, e.message());
            }
        }
    }
    return check;
}

} // namespace

// Upgrades each file by its path in dir, with no open connection.
DataFolderCheck checkDataFolder(const QString& dir) {
    return checkTables(dir, [&](const db::TableDef& def) {
        return db::upgradeTableFile(QDir(dir).filePath(def.fileName), def);
    });
}

// Same walk, with the folder taken from the connection and each upgrade done through it.
DataFolderCheck checkDataFolder(db::Connection& conn) {
    return checkTables(conn.connectPath(), [&](const db::TableDef& def) { return conn.upgradeTableFile(def); });
}

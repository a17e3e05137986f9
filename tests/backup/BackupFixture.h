// Shared by the backup tests: a data folder with some data, the program's settings kept in the
// test's own folder, a fingerprint of every backed-up table, a byte-for-byte picture of a folder,
// and 7zz and python3 as outside peers that make and open zip files.
#pragma once

#include "DataFolderFixture.h"

#include "common/Schema.h"
#include "maint/backup/BackupRestore.h"
#include "platform/db/Db.h"
#include "platform/os/Settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>

#include <gtest/gtest.h>

// Runs a program; its exit code (-1 when it did not run), its output in *output.
inline int runTool(const QString& program, const QStringList& args, QString* output = nullptr,
                   const QString& folder = QString()) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty()) p.setWorkingDirectory(folder);
    p.start(program, args);
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) return -1;
    if (output) *output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Every row of every backed-up table, field by field, in stored order: equal fingerprints mean
// equal data.
inline QString dataFingerprint(const QString& dataDir) {
    db::Connection conn;
    conn.setConnectPath(dataDir);
    conn.connect();
    QString out;
    for (const QString& file : backup::tableFiles()) {
        out += file + QLatin1Char('\n');
        if (!QFileInfo(conn.filePath(file)).isFile()) continue;
        db::Table t(&conn);
        t.setTableName(file);
        t.open();
        for (t.first(); !t.eof(); t.next()) {
            for (const db::FieldDef& f : t.fields())
                out += t.isNull(f.name) ? QStringLiteral("~|") : t.asString(f.name) + QLatin1Char('|');
            out += QLatin1Char('\n');
        }
    }
    return out;
}

// Every file of a folder (not its sub-folders) with a digest of its bytes.
inline QMap<QString, QByteArray> folderBytes(const QString& dir) {
    QMap<QString, QByteArray> files;
    const QDir d(dir);
    for (const QString& name : d.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        QFile f(d.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            files.insert(name, QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return files;
}

// The data folder's files that are none of its table files.
inline QStringList strayFiles(const QString& dir) {
    QStringList stray;
    for (const QString& name : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!schema::find(name)) stray << name;
    return stray;
}

class BackupTest : public ::testing::Test, public DataFolderFixture {
protected:
    BackupTest() : DataFolderFixture(QStringLiteral("data")) {
        for (auto scope : {os::Settings::Scope::System, os::Settings::Scope::User})
            os::Settings::setBasePath(scope, path(QStringLiteral("settings")));
    }
    ~BackupTest() override {
        for (auto scope : {os::Settings::Scope::System, os::Settings::Scope::User})
            os::Settings::setBasePath(scope, QString());
    }

    // Some bills with lines, parties and a settings row; tag tells one set of data from another.
    void fill(const QString& tag, int bills = 3) {
        addRow(schema::kCarriersFile, {{"CaNo", tag + QStringLiteral("-C")}, {"CaName", QStringLiteral("Carrier ") + tag},
                                       {"CaCODFee", 12.5}, {"CaNotes", QStringLiteral("notes\nof ") + tag}});
        addRow(schema::kConsFile, {{"CoNo", tag + QStringLiteral("-K")}, {"CoFreightPrepaid", true}});
        for (int i = 1; i <= bills; ++i) {
            const QString laNo = QStringLiteral("%1-%2").arg(tag).arg(i, 4, 10, QLatin1Char('0'));
            addBill(laNo, {{"LaDate", QDate(2024, 3, 1 + i % 28)}, {"LaCODAmt", 99.99}});
            addLine(laNo, 1, {{"DeDesc", QStringLiteral("Pallet ") + tag}, {"DeWeight", 120.5}});
        }
        addRow(schema::kPathFile, {{"Path_UserID", QStringLiteral("$SYS")}, {"Path_ReportLink", QStringLiteral("DEFREFPO")},
                                   {"Path_Path", tag}});
    }

    QString backUpTo(const QString& name) {
        const QString archive = path(name);
        backup::backUp(conn, QStringLiteral("2.30"), archive);
        return archive;
    }

    // Extracts and applies; the refusal message, or empty when restored.
    QString restoreFrom(const QString& archive, const QString& version = QStringLiteral("2.30"),
                        const QString& password = backup::archivePassword()) {
        backup::Restore r(dataDir, version, archive, password);
        const QString refused = r.extract();
        if (refused.isEmpty()) r.apply(conn);
        return refused;
    }
};

// An item of a zip file made by python3's zipfile (no encryption): a file, or a link to target.
struct CraftedItem {
    QString name;
    QByteArray data;
    bool link = false;
};

// Writes a zip file with exactly these items (names as given, duplicates kept).
inline bool craftZip(const QString& zipPath, const QList<CraftedItem>& items) {
    QString script = QStringLiteral(
        "import sys,zipfile,warnings,base64\n"
        "warnings.simplefilter('ignore')\n"
        "z=zipfile.ZipFile(sys.argv[1],'w')\n"
        "a=sys.argv[2:]\n"
        "for i in range(0,len(a),3):\n"
        "    info=zipfile.ZipInfo(a[i])\n"
        "    info.create_system=3\n"
        "    info.external_attr=((0o120777 if a[i+2]=='1' else 0o100644)<<16)\n"
        "    z.writestr(info,base64.b64decode(a[i+1]))\n"
        "z.close()\n");
    QStringList args{QStringLiteral("-c"), script, zipPath};
    for (const CraftedItem& item : items)
        args << item.name << QString::fromLatin1(item.data.toBase64())
             << (item.link ? QStringLiteral("1") : QStringLiteral("0"));
    QString out;
    const int rc = runTool(QStringLiteral("/usr/bin/python3"), args, &out);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return rc == 0;
}

// 7zz: an AES-256 zip of the files of folder (bare names) with the password.
inline bool zipWith7zz(const QString& zipPath, const QString& folder, const QString& password) {
    QString out;
    const int rc = runTool(QStringLiteral("7zz"),
                           {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mem=AES256"),
                            QStringLiteral("-p") + password, zipPath, QStringLiteral("*")},
                           &out, folder);
    EXPECT_EQ(rc, 0) << out.toStdString();
    return rc == 0;
}

// Texts in test failures as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

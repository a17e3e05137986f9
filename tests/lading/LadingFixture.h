// Fixture folders for the start-up of Lading: a program folder whose connection file names a
// fresh data folder, and the program's settings kept in temporary folders (never the real ones).
#pragma once

#include "DataFolderFixture.h"

#include "common/Schema.h"
#include "platform/db/Db.h"
#include "platform/os/IniFile.h"
#include "platform/os/Settings.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>

#include <gtest/gtest.h>

// Bills are written with shipper 1, the shipper of a new data folder.
class LadingFolders : public DataFolderFixture {
public:
    // withSettingsKey: whether the program's settings key exists (in the user scope).
    explicit LadingFolders(bool withSettingsKey = true)
        : DataFolderFixture(QStringLiteral("data")), m_cwd(QDir::currentPath()) {
        newBillFields = {{"LaShNo", 1}};
        programDir = path(QStringLiteral("prog"));
        QDir().mkpath(programDir);
        writeConnectFile(dataDir);
        os::Settings::setBasePath(os::Settings::Scope::System, path(QStringLiteral("system")));
        os::Settings::setBasePath(os::Settings::Scope::User, path(QStringLiteral("user")));
        if (withSettingsKey) {
            auto key = os::Settings::openOrCreate(os::Settings::Scope::User);
            EXPECT_TRUE(key.has_value());
            // An update check that a test starts (the automatic one included) never leaves this
            // machine: nothing listens on port 1.
            if (key)
                key->writeString(QStringLiteral("UpdateServer"), QStringLiteral("ftp://127.0.0.1:1"));
        }
    }
    ~LadingFolders() {
        // Point the settings at a folder that no longer exists rather than at the real ones.
        os::Settings::setBasePath(os::Settings::Scope::System, path(QStringLiteral("gone")));
        os::Settings::setBasePath(os::Settings::Scope::User, path(QStringLiteral("gone")));
        QDir::setCurrent(m_cwd); // the connection search moves the current folder
    }
    void writeConnectFile(const QString& dataFolder) {
        ASSERT_TRUE(os::ini::writeString(QDir(programDir).filePath(QStringLiteral("WyloConnect.ini")),
                                         QStringLiteral("Connect"), QStringLiteral("DataDir"), dataFolder));
    }
    void removeConnectFile() { QFile::remove(QDir(programDir).filePath(QStringLiteral("WyloConnect.ini"))); }
    void removeTable(const QString& fileName) { ASSERT_TRUE(QFile::remove(QDir(dataDir).filePath(fileName))); }

    using Fields = ::Fields;

    void setVersion(double major, double minor) {
        setFirstRow(schema::kControlFile, {{"MajorVer", major}, {"MinorVer", minor}});
    }

    // One field of a bill's detail lines, in line-number order.
    QStringList billLines(const QString& laNo, const char* field) const {
        Cursor c(conn, schema::kDetailFile, "DELANO;DESUBNO");
        QStringList values;
        for (c.first(); !c.eof(); c.next())
            if (c.asString(QStringLiteral("DeLaNo")) == laNo)
                values << c.asString(QString::fromLatin1(field));
        return values;
    }

    // Every file of the data folder with its size, content and time of last change.
    QMap<QString, QString> snapshot() const {
        QMap<QString, QString> files;
        QDirIterator it(dataDir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QFileInfo info(file);
            QString state = QString::number(info.size()) + QLatin1Char(' ') +
                            QString::number(info.lastModified().toMSecsSinceEpoch());
            if (info.isFile()) {
                QFile f(file);
                if (f.open(QIODevice::ReadOnly))
                    state += QLatin1Char(' ') +
                             QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex());
            }
            files.insert(QDir(dataDir).relativeFilePath(file), state);
        }
        return files;
    }

    QString programDir;

private:
    QString m_cwd;
};

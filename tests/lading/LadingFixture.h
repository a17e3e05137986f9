// Fixture folders for the start-up of Lading: a program folder whose connection file names a
// fresh data folder, and the program's settings kept in temporary folders (never the real ones).
#pragma once

#include "common/DataFolder.h"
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
#include <QTemporaryDir>

#include <gtest/gtest.h>

class LadingFolders {
public:
    // withSettingsKey: whether the program's settings key exists (in the user scope).
    explicit LadingFolders(bool withSettingsKey = true) : m_cwd(QDir::currentPath()) {
        EXPECT_TRUE(m_tmp.isValid());
        programDir = m_tmp.filePath(QStringLiteral("prog"));
        dataDir = m_tmp.filePath(QStringLiteral("data"));
        QDir().mkpath(programDir);
        createDataFolder(dataDir);
        writeConnectFile(dataDir);
        os::Settings::setBasePath(os::Settings::Scope::System, m_tmp.filePath(QStringLiteral("system")));
        os::Settings::setBasePath(os::Settings::Scope::User, m_tmp.filePath(QStringLiteral("user")));
        if (withSettingsKey) {
            EXPECT_TRUE(os::Settings::openOrCreate(os::Settings::Scope::User).has_value());
        }
    }
    ~LadingFolders() {
        // Point the settings at a folder that no longer exists rather than at the real ones.
        os::Settings::setBasePath(os::Settings::Scope::System, m_tmp.filePath(QStringLiteral("gone")));
        os::Settings::setBasePath(os::Settings::Scope::User, m_tmp.filePath(QStringLiteral("gone")));
        QDir::setCurrent(m_cwd); // the connection search moves the current folder
    }
    LadingFolders(const LadingFolders&) = delete;
    LadingFolders& operator=(const LadingFolders&) = delete;

    QString path(const QString& name) const { return m_tmp.filePath(name); }

    void writeConnectFile(const QString& dataFolder) {
        ASSERT_TRUE(os::ini::writeString(QDir(programDir).filePath(QStringLiteral("WyloConnect.ini")),
                                         QStringLiteral("Connect"), QStringLiteral("DataDir"), dataFolder));
    }
    void removeConnectFile() { QFile::remove(QDir(programDir).filePath(QStringLiteral("WyloConnect.ini"))); }
    void removeTable(const QString& fileName) { ASSERT_TRUE(QFile::remove(QDir(dataDir).filePath(fileName))); }

    void setVersion(double major, double minor) {
        db::Connection conn;
        conn.setConnectPath(dataDir);
        conn.connect();
        db::Table control(&conn);
        control.setTableName(schema::kControlFile);
        control.setPassword(schema::controlTablePassword());
        control.open();
        control.first();
        control.edit();
        control.setFloat(QStringLiteral("MajorVer"), major);
        control.setFloat(QStringLiteral("MinorVer"), minor);
        control.post();
        control.close();
    }

    void addBill(const QString& laNo) {
        db::Connection conn;
        conn.setConnectPath(dataDir);
        conn.connect();
        db::Table lading(&conn);
        lading.setTableName(schema::kLadingFile);
        lading.open();
        lading.append();
        lading.setString(QStringLiteral("LaNo"), laNo);
        lading.setInteger(QStringLiteral("LaShNo"), 1);
        lading.post();
        lading.close();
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
    QString dataDir;

private:
    QTemporaryDir m_tmp;
    QString m_cwd;
};

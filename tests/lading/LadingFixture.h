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
#include <QList>
#include <QMap>
#include <QPair>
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

    // An open cursor on a table file of the data folder, on a connection of its own.
    struct Cursor {
        db::Connection conn;
        db::Table table{&conn};
        Cursor(const QString& dataDir, const QString& fileName, const char* order = nullptr) {
            conn.setConnectPath(dataDir);
            conn.connect();
            table.setTableName(fileName);
            if (fileName == schema::kControlFile)
                table.setPassword(schema::controlTablePassword());
            if (order)
                table.setIndexFieldNames(QString::fromLatin1(order));
            table.open();
        }
    };
    using Fields = QList<QPair<const char*, QVariant>>;

    void setVersion(double major, double minor) {
        setFirstRow(schema::kControlFile, {{"MajorVer", major}, {"MinorVer", minor}});
    }

    // Appends a row to a table file.
    void addRow(const QString& fileName, const Fields& fields) {
        Cursor c(dataDir, fileName);
        c.table.append();
        for (const auto& [field, value] : fields)
            c.table.setValue(QString::fromLatin1(field), value);
        c.table.post();
    }
    void addBill(const QString& laNo, const Fields& fields = {}) {
        addRow(schema::kLadingFile, Fields{{"LaNo", laNo}, {"LaShNo", 1}} + fields);
    }
    // Changes the first row of a table file (the single row of Control, Defaults, Shipper).
    void setFirstRow(const QString& fileName, const Fields& fields) {
        Cursor c(dataDir, fileName);
        c.table.first();
        c.table.edit();
        for (const auto& [field, value] : fields)
            c.table.setValue(QString::fromLatin1(field), value);
        c.table.post();
    }

    // A field of the row whose keyField is key, as stored; "(none)" when there is no such row.
    QString fieldOf(const QString& fileName, const char* keyField, const QString& key, const char* field) const {
        Cursor c(dataDir, fileName);
        if (!c.table.locate(QString::fromLatin1(keyField), key))
            return QStringLiteral("(none)");
        return c.table.asString(QString::fromLatin1(field));
    }
    QString billField(const QString& laNo, const char* field) const {
        return fieldOf(schema::kLadingFile, "LaNo", laNo, field);
    }
    // One field of every row, in the given order.
    QStringList column(const QString& fileName, const char* order, const char* field) const {
        Cursor c(dataDir, fileName, order);
        QStringList values;
        for (c.table.first(); !c.table.eof(); c.table.next())
            values << c.table.asString(QString::fromLatin1(field));
        return values;
    }

    // One field of a bill's detail lines, in line-number order.
    QStringList billLines(const QString& laNo, const char* field) const {
        Cursor c(dataDir, schema::kDetailFile, "DELANO;DESUBNO");
        QStringList values;
        for (c.table.first(); !c.table.eof(); c.table.next())
            if (c.table.asString(QStringLiteral("DeLaNo")) == laNo)
                values << c.table.asString(QString::fromLatin1(field));
        return values;
    }
    void addLine(const QString& laNo, int subNo, const Fields& fields = {}) {
        addRow(schema::kDetailFile, Fields{{"DeLaNo", laNo}, {"DeSubNo", subNo}} + fields);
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

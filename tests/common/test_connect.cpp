/*
 * Tests ConnectToDataDir, which looks for WyloConnect.ini in the context's program folder (or in
 * the current directory when none is set) and then in each folder above it. It reads DataDir from
 * the [Connect] section, makes the folder holding the file the current directory, and connects.
 * The fixture builds a temporary Waybrook tree with Program, Data and Other folders and points the
 * program folder at Program. Each test writes connection files into that tree, then checks the
 * context's Connected flag and DataDir, the connection, the current directory and the scripted
 * dialogs. TearDown restores the starting current directory because the routine changes it.
 */
#include "common/Connect.h"

#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "common/MaintContext.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Shown both when no file is found up to the root and when the first file found gives an empty or
// blank DataDir.
const QString kNotFound = QStringLiteral(
    "\"WyloConnect.ini\" file not found. This file must be present in the WaybrookLite folder (or in the folder that "
    "this program is running from). Contact Support for assistance.");
// Shown when the engine refuses the folder. The context still records the DataDir it tried.
const QString kFailed = QStringLiteral("Connection to Waybrook failed.");

// Resolves links so paths compare equal to those the routine reports; it gives an empty string for
// a path that does not exist, so it is applied only to existing folders.
QString canonical(const QString& p) { return QFileInfo(p).canonicalFilePath(); }

class ConnectTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString top, prog, data, other;
    // Taken when the fixture is built, before any test changes the working directory.
    QString savedCurrent = QDir::currentPath();
    ScriptedDialogs dialogs;
    TMaintContext ctx;
    db::Connection conn;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        top = canonical(root.path()) + QStringLiteral("/Waybrook");
        prog = top + QStringLiteral("/Program");
        data = top + QStringLiteral("/Data");
        other = top + QStringLiteral("/Other");
        for (const QString& d : {prog, data, other})
            ASSERT_TRUE(QDir().mkpath(d));
        ctx.ProgramDir.set(prog);
    }
    void TearDown() override { QDir::setCurrent(savedCurrent); }

    static void writeFile(const QString& folder, const QByteArray& text) {
        QFile f(folder + QStringLiteral("/WyloConnect.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // Windows line ends, as in the installed file.
    static QByteArray connectSection(const QString& dataDir) {
        return "[Connect]\r\nDataDir=" + dataDir.toUtf8() + "\r\n";
    }
    // A successful connection shows no dialog at all.
    void expectConnectedTo(const QString& dataDir) {
        EXPECT_EQ(ctx.Connected, 1);
        EXPECT_EQ(ctx.DataDir.get(), dataDir);
        EXPECT_TRUE(conn.isConnected());
        EXPECT_EQ(conn.connectPath(), dataDir);
        EXPECT_TRUE(dialogs.calls.isEmpty());
    }
    // Whether a folder above the test's own holds a connection file, which the search would find.
    bool strayFileAbove() const {
        QDir d(canonical(root.path()));
        while (d.cdUp())
            if (QFileInfo::exists(d.filePath(QStringLiteral("WyloConnect.ini"))))
                return true;
        return false;
    }
};

TEST_F(ConnectTest, FileInTheProgramFolderIsFoundAtOnce) {
    writeFile(prog, connectSection(data));
    writeFile(top, connectSection(other)); // never looked at
    ConnectToDataDir(ctx, conn);
    expectConnectedTo(data);
    EXPECT_EQ(canonical(QDir::currentPath()), prog);
}

// A comment line, lower-case section and key names, and blanks around the equals sign are all
// accepted.
TEST_F(ConnectTest, FileOneFolderUpIsFoundAndBecomesTheCurrentDirectory) {
    writeFile(top, "; installed\r\n[connect]\r\ndatadir = " + data.toUtf8() + "\r\n");
    ConnectToDataDir(ctx, conn);
    expectConnectedTo(data);
    EXPECT_EQ(canonical(QDir::currentPath()), top);
}

TEST_F(ConnectTest, WithoutProgramFolderTheSearchStartsInTheCurrentDirectory) {
    ctx.ProgramDir.set(QString());
    writeFile(other, connectSection(data));
    QDir::setCurrent(other);
    ConnectToDataDir(ctx, conn);
    expectConnectedTo(data);
}

TEST_F(ConnectTest, MissingSectionOrKeyMeansTheProgramFolder) {
    // An empty file, a file with no Connect section, and a file with the key only outside the
    // section or under another name all fall back to Program, the folder the file is in. The
    // connection is dropped between rounds so each round connects afresh.
    for (const QByteArray& text : {QByteArray(), QByteArray("[Other]\r\nDataDir=/x\r\n"),
                                   QByteArray("DataDir=/x\r\n[Connect]\r\nDataFolder=/x\r\n")}) {
        writeFile(prog, text);
        ConnectToDataDir(ctx, conn);
        expectConnectedTo(prog);
        conn.disconnect();
    }
}

// The base is kept under 150 characters and padded with 'd' to exactly 200; for example, a
// 40-character base gets 160 d's. The configured path goes on past that point, so keeping the
// first 200 characters leaves exactly folder200.
TEST_F(ConnectTest, DataDirIsCutTo200Characters) {
    const QString base = canonical(root.path()) + QLatin1Char('/');
    ASSERT_LT(base.size(), 150) << "temporary folder path too long for this test";
    const QString folder200 = base + QString(200 - base.size(), u'd');
    ASSERT_EQ(folder200.size(), 200);
    ASSERT_TRUE(QDir().mkpath(folder200));
    writeFile(prog, connectSection(folder200 + QStringLiteral("/Data-beyond-the-limit")));
    ConnectToDataDir(ctx, conn);
    expectConnectedTo(folder200);
}

TEST_F(ConnectTest, NoFileUpToTheRootShowsTheNotFoundBox) {
    if (strayFileAbove())
        GTEST_SKIP() << "a folder above the temporary folder holds a WyloConnect.ini";
    // Stale values are set first, to show that a failed search resets both of them.
    ctx.Connected = 1;
    ctx.DataDir.set(QStringLiteral("/stale"));
    ConnectToDataDir(ctx, conn);
    EXPECT_EQ(ctx.Connected, 0);
    EXPECT_EQ(ctx.DataDir.get(), QString());
    EXPECT_FALSE(conn.isConnected());
    EXPECT_EQ(dialogs.errors(), QStringList{kNotFound});
    EXPECT_EQ(dialogs.calls.size(), 1);
    // The search leaves the current directory at the root, the last folder it reached.
    EXPECT_TRUE(QDir(QDir::currentPath()).isRoot());
}

TEST_F(ConnectTest, EmptyDataDirShowsTheNotFoundBox) {
    // An empty value and a value of blanks only are both treated as no DataDir.
    for (const QByteArray& text : {QByteArray("[Connect]\r\nDataDir=\r\n"), QByteArray("[Connect]\r\nDataDir=   \r\n")}) {
        dialogs.clear();
        writeFile(prog, text);
        writeFile(top, connectSection(data)); // the search ends at the first file
        ConnectToDataDir(ctx, conn);
        EXPECT_EQ(ctx.Connected, 0);
        EXPECT_EQ(ctx.DataDir.get(), QString());
        EXPECT_EQ(dialogs.errors(), QStringList{kNotFound});
        EXPECT_FALSE(conn.isConnected());
    }
}

// Two paths the engine refuses: the path of a file (Control.adt inside Data) and a folder that
// does not exist. Each is still stored in the context, with Connected left at 0 and a single
// dialog shown.
TEST_F(ConnectTest, FolderTheEngineRefusesShowsConnectionFailed) {
    QFile file(data + QStringLiteral("/Control.adt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    for (const QString& dataDir : {file.fileName(), top + QStringLiteral("/Missing")}) {
        dialogs.clear();
        writeFile(prog, connectSection(dataDir));
        ConnectToDataDir(ctx, conn);
        EXPECT_EQ(ctx.Connected, 0);
        EXPECT_EQ(ctx.DataDir.get(), dataDir);
        EXPECT_EQ(dialogs.errors(), QStringList{kFailed});
        EXPECT_EQ(dialogs.calls.size(), 1);
        EXPECT_FALSE(conn.isConnected());
    }
}

} // namespace

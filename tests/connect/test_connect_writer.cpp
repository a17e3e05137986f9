/*
 * Tests the routine that records the data folder in a program folder's WyloConnect.ini, taking it
 * from a one-shot IniTemp value in the system settings scope. Each test builds a fresh temporary
 * tree; SetUp points the system and user settings scopes into it and TearDown clears them, so
 * nothing touches real settings. Helpers write and read the connection file and plant or probe
 * IniTemp. The cases cover a normal write, the fallback rules, the ignored user scope, a missing
 * file, the window that updates on construction, and the built program run as a separate process.
 */
#include "connect/ConnectFileWriter.h"
#include "connect/ConnectWindow.h"

#include "platform/os/IniFile.h"
#include "platform/os/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using os::Settings;

// Lines outside the Connect section, with CRLF endings, that a write must carry over byte for
// byte.
const QByteArray kOtherLines = "; installed by setup\r\n[Other]\r\nDataDir=/elsewhere\r\n";

class ConnectWriterTest : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString program, data, systemScope, userScope;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // The canonical form keeps expected paths comparable with what the writer reports when the
        // temporary folder sits behind a symbolic link.
        const QString top = QFileInfo(root.path()).canonicalFilePath();
        program = top + QStringLiteral("/Program");
        data = top + QStringLiteral("/Data");
        systemScope = top + QStringLiteral("/system");
        userScope = top + QStringLiteral("/user");
        // Only the program and data folders are created; the settings scopes appear only when a
        // test writes to them.
        for (const QString& d : {program, data})
            ASSERT_TRUE(QDir().mkpath(d));
        Settings::setBasePath(Settings::Scope::System, systemScope);
        Settings::setBasePath(Settings::Scope::User, userScope);
    }
    void TearDown() override {
        Settings::setBasePath(Settings::Scope::System, QString());
        Settings::setBasePath(Settings::Scope::User, QString());
    }

    QString connectFile() const { return program + QStringLiteral("/WyloConnect.ini"); }
    void writeConnectFile(const QByteArray& text) const {
        QFile f(connectFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray connectFileText() const {
        QFile f(connectFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString dataDirInFile() const { return os::ini::readString(connectFile(), QStringLiteral("Connect"), QStringLiteral("DataDir")); }
    static void leaveIniTemp(Settings::Scope scope, const QString& value) {
        auto key = Settings::openOrCreate(scope);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->writeString(connectfile::kIniTempValue, value));
    }
    static bool iniTempLeft(Settings::Scope scope) {
        const auto key = Settings::openExisting(scope);
        return key && key->contains(connectfile::kIniTempValue);
    }
};

TEST_F(ConnectWriterTest, IniTempNamingAFolderIsWrittenKeepingOtherLinesAndThenRemoved) {
    writeConnectFile(kOtherLines + "[Connect]\r\nDataDir=/old/place\r\nUser=clerk\r\n");
    // The trailing slash is dropped in the result. Only the DataDir line changes, while the other
    // section, the User line and the CRLF endings stay as they were.
    leaveIniTemp(Settings::Scope::System, data + QStringLiteral("/"));

    const auto out = connectfile::updateConnectionFile(program);

    EXPECT_TRUE(out.written);
    EXPECT_EQ(out.dataDir, data);
    EXPECT_EQ(connectFileText(), kOtherLines + "[Connect]\r\nDataDir=" + data.toUtf8() + "\r\nUser=clerk\r\n");
    EXPECT_FALSE(iniTempLeft(Settings::Scope::System));
}

// Where "IniTemp" gives no usable folder, the data folder is the program folder, unless the
// connection file already names an existing folder and there was no "IniTemp" at all.
TEST_F(ConnectWriterTest, FallsBackToTheProgramFolderOrKeepsAWorkingDataDir) {
    struct Case {
        const char* name;
        std::optional<QString> iniTemp; // nullopt: the key has no such value
        bool keyExists;
        QString dataDirBefore;
        QString expected;
    };
    const QString missing = data + QStringLiteral("/missing");
    const Case cases[] = {
        {"IniTemp names no folder", missing, true, data, program},
        {"IniTemp names a file", connectFile(), true, data, program},
        {"no IniTemp, working DataDir (second run)", std::nullopt, true, data, data},
        {"empty IniTemp, working DataDir", QString(), true, data, data},
        {"no key at all, working DataDir", std::nullopt, false, data, data},
        {"no IniTemp, DataDir names no folder", std::nullopt, true, missing, program},
        {"no IniTemp, empty DataDir", std::nullopt, true, QString(), program},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the system scope folder clears any key or value left by the previous case.
        QDir(systemScope).removeRecursively();
        if (c.keyExists)
            Settings::openOrCreate(Settings::Scope::System);
        if (c.iniTemp)
            leaveIniTemp(Settings::Scope::System, *c.iniTemp);
        // LF endings here, so the byte comparison below also shows that an untouched file keeps
        // its endings.
        const QByteArray before = "[Connect]\nDataDir=" + c.dataDirBefore.toUtf8() + "\n";
        writeConnectFile(before);

        const auto out = connectfile::updateConnectionFile(program);

        EXPECT_EQ(out.dataDir, c.expected);
        EXPECT_EQ(dataDirInFile(), c.expected);
        if (c.expected == c.dataDirBefore) {
            EXPECT_EQ(connectFileText(), before); // a kept folder leaves the file as it was
        }
        EXPECT_FALSE(iniTempLeft(Settings::Scope::System));
    }
}

// IniTemp is planted only in the user scope, so the writer sees no IniTemp and no folder in
// DataDir and falls back to the program folder, leaving the user value in place.
TEST_F(ConnectWriterTest, TheUserScopeIsNeverLookedAt) {
    writeConnectFile("[Connect]\nDataDir=\n");
    leaveIniTemp(Settings::Scope::User, data);

    EXPECT_EQ(connectfile::updateConnectionFile(program).dataDir, program);
    EXPECT_EQ(dataDirInFile(), program);
    EXPECT_TRUE(iniTempLeft(Settings::Scope::User));
    EXPECT_FALSE(Settings::exists(Settings::Scope::System)); // the system key is not created either
}

// With no connection file nothing is written or created, yet IniTemp is still consumed.
TEST_F(ConnectWriterTest, AMissingConnectionFileIsNeverCreated) {
    leaveIniTemp(Settings::Scope::System, data);

    const auto out = connectfile::updateConnectionFile(program);

    EXPECT_FALSE(out.fileFound);
    EXPECT_FALSE(out.written);
    EXPECT_FALSE(QFileInfo::exists(connectFile()));
    EXPECT_FALSE(iniTempLeft(Settings::Scope::System)); // read once, whatever happens next
}

// Constructing the window alone performs the update: it has a fixed title and size, no child
// widgets, and its outcome is readable afterwards.
TEST_F(ConnectWriterTest, TheWindowDoesItsWorkWhileItIsCreated) {
    writeConnectFile("[Connect]\nDataDir=\n");
    leaveIniTemp(Settings::Scope::System, data);

    TFormConnect form(program);

    EXPECT_EQ(form.windowTitle(), QStringLiteral("WyloConnect.ini Writer"));
    EXPECT_EQ(form.size(), QSize(272, 57));
    EXPECT_TRUE(form.findChildren<QWidget*>().isEmpty());
    EXPECT_TRUE(form.outcome().written);
    EXPECT_EQ(dataDirInFile(), data);
}

// The real program, copied into a program folder of its own, writes its connection file and ends
// by itself, also without a display; run again, it keeps what it wrote.
TEST_F(ConnectWriterTest, TheProgramWritesItsOwnConnectionFileAndEnds) {
    // The executable and a link to the core library sit together in the temporary program folder,
    // so the program treats that folder as its own; both paths come from build definitions.
    const QString exe = program + QStringLiteral("/Wy01Connect");
    ASSERT_TRUE(QFile::copy(QStringLiteral(WB_CONNECT_PROGRAM), exe));
    ASSERT_TRUE(QFile::link(QStringLiteral(WB_CORE_LIBRARY),
                            program + QLatin1Char('/') + QFileInfo(QStringLiteral(WB_CORE_LIBRARY)).fileName()));
    writeConnectFile("[Connect]\nDataDir=C:\\old\n");
    leaveIniTemp(Settings::Scope::System, data);

    // Display variables are removed to mimic a run without any display. The system scope is passed
    // on the command line, output is forwarded to the test log, and each run must end normally
    // with exit code 0 within twenty seconds.
    const auto run = [&] {
        QProcess p;
        // As an installation step runs it: no display at all.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
            env.remove(QString::fromLatin1(name));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(exe, {QStringLiteral("--system-settings"), systemScope});
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
    };
    run();
    EXPECT_EQ(dataDirInFile(), data);
    EXPECT_FALSE(iniTempLeft(Settings::Scope::System));

    // The second run finds no IniTemp and a DataDir naming an existing folder, so it keeps that
    // folder.
    run();
    EXPECT_EQ(dataDirInFile(), data);
}

} // namespace

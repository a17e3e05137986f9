// The program Lading run as a process: making a new data folder, and refusing to start a window
// where there is no display.
#include "common/Schema.h"
#include "platform/os/IniFile.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Holds the outcome of one run. exitCode stays -1 when the program did not finish within the wait
// or did not end normally, and out and err are then left empty.
struct ProcessResult {
    int exitCode = -1;
    QString out, err;
};

// Runs Lading with its settings under home (never the real ones) and without a display.
ProcessResult runLading(const QStringList& args, const QString& home) {
    // Starts from the real environment so the program can still find its libraries, then changes
    // only what must not leak in from the machine running the tests.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Settings go under home/config. The first test looks there for the settings file the program
    // reports.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("HOME"), home);
    // With every display variable and the platform choice removed, the program cannot open a
    // window. The second test relies on this.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(WB_LADING_EXE), args);
    ProcessResult r;
    // Waits up to 120000 ms, two minutes. On a time-out nothing is read, and the caller sees
    // exitCode -1.
    if (!p.waitForFinished(120000))
        return r;
    // A crash is reported as -1 rather than as a code, so a test can tell "failed by itself" apart
    // from "crashed or hung".
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace

TEST(LadingProgram, NewDataFolderWithConnectionFileAndSettingsKey) {
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("data"));
    const QString prog = tmp.filePath(QStringLiteral("prog"));
    // One run both makes the data folder and writes the connection file into prog.
    const ProcessResult r = runLading({QStringLiteral("--new-data-folder"), data, QStringLiteral("--connect-file"), prog},
                            tmp.path());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Every table the schema lists must now exist as a file in the new folder.
    for (const db::TableDef& t : schema::allTables())
        EXPECT_TRUE(QFileInfo(QDir(data).filePath(t.fileName)).isFile()) << t.fileName.toStdString();
    // The connection file names the data folder in the platform's native separators.
    EXPECT_EQ(os::ini::readString(QDir(prog).filePath(QStringLiteral("WyloConnect.ini")), QStringLiteral("Connect"),
                                  QStringLiteral("DataDir")),
              QDir::toNativeSeparators(data));
    const QString key = tmp.filePath(QStringLiteral("config/BrindlecotInc/WaybrookLite.conf"));
    EXPECT_TRUE(QFileInfo(key).isFile());
    EXPECT_TRUE(r.out.contains(data)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(key)) << r.out.toStdString();

    // A second run into the same folder refuses and keeps what is there.
    const ProcessResult again = runLading({QStringLiteral("--new-data-folder"), data}, tmp.path());
    EXPECT_NE(again.exitCode, 0);
    EXPECT_FALSE(again.err.trimmed().isEmpty());
    // Lading.ADT is one table file from the first run; it still being there shows that nothing was
    // wiped.
    EXPECT_TRUE(QFileInfo(QDir(data).filePath(QStringLiteral("Lading.ADT"))).isFile());
}

TEST(LadingProgram, WithoutADisplayItSaysSoAndFails) {
    QTemporaryDir tmp;
    const ProcessResult r = runLading({}, tmp.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.exitCode, -1); // ended by itself, not crashed or hung
    EXPECT_TRUE(r.err.contains(QStringLiteral("no graphical display"))) << r.err.toStdString();
}

TEST(LadingProgram, DemoFolderHoldsBillsThatPrintWithoutADisplay) {
    QTemporaryDir tmp;
    const QString data = tmp.filePath(QStringLiteral("demo"));
    const ProcessResult made = runLading({QStringLiteral("--new-data-folder"), data, QStringLiteral("--demo")}, tmp.path());
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    const ProcessResult list = runLading({QStringLiteral("--data-folder"), data, QStringLiteral("--list-bills")}, tmp.path());
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // One bill per output line. SkipEmptyParts drops the empty piece after the final newline.
    const QStringList bills = list.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(bills.size(), 4);

    const QString pdf = tmp.filePath(QStringLiteral("bill.pdf"));
    const ProcessResult printed = runLading({QStringLiteral("--data-folder"), data, QStringLiteral("--print-bill"),
                                             bills.constFirst().trimmed(), QStringLiteral("--pdf"), pdf},
                                            tmp.path());
    ASSERT_EQ(printed.exitCode, 0) << printed.err.toStdString();
    // More than 1000 bytes is taken as a sign that a real page was written, not an empty file.
    EXPECT_GT(QFileInfo(pdf).size(), 1000);

    // Demo data never goes into a folder that already holds data.
    const ProcessResult again = runLading({QStringLiteral("--new-data-folder"), data, QStringLiteral("--demo")}, tmp.path());
    EXPECT_NE(again.exitCode, 0);
}

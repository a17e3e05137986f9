/*
 * Checks os::ini::readString and os::ini::writeString on one file in a temporary folder. The
 * fixture writes raw bytes with put, reads them back with bytes, and reads values with "<default>"
 * as the fallback, so a missing key never looks like an empty value. Reads are checked for section
 * and key matching, trimming, quotes and which duplicate counts; writes for where a value or new
 * key lands, keeping every other byte, refusing names or values that would change the file's
 * structure, and leaving read-only targets alone. 8-bit files are read and written as Latin-1; a
 * UTF-8 file with its byte-order mark is read as UTF-8.
 */
#include "platform/os/IniFile.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using os::ini::readString;
using os::ini::writeString;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // path uses dir in its initializer, so dir must stay declared first.
    QString path = dir.filePath(QStringLiteral("WyloConnect.ini"));

    void put(const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const {
        QFile f(path);
        // An unreadable file yields a marker, so it cannot compare equal to any expected content.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    QString read(const char* section, const char* key) const {
        return readString(path, QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<default>"));
    }
    bool write(const char* section, const char* key, const QString& value) {
        return writeString(path, QString::fromLatin1(section), QString::fromLatin1(key), value);
    }
};

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsTheDefault) {
    EXPECT_EQ(read("Connect", "DataDir"), QStringLiteral("<default>"));
    put("[Other]\nDataDir=x\n[Connect]\nSomething=y\n");
    EXPECT_EQ(read("Missing", "DataDir"), QStringLiteral("<default>"));
    EXPECT_EQ(read("Connect", "DataDir"), QStringLiteral("<default>")); // the key of another section does not count
    EXPECT_EQ(read("Connect", "Something"), QStringLiteral("y"));
}

TEST_F(IniFileTest, ReadsLikeTheWindowsProfileFunctions) {
    // A key before any section and lines without '=' are ignored; the section header matches after
    // trimming and ignoring case; ';' lines are comments; the first DataDir of the section wins,
    // trimmed; a value wholly inside double or single quotes loses them but keeps inner blanks; an
    // unmatched quote stays; a second section of the same name is never searched, so Later reads
    // the default.
    put("DataDir=before any section\r\n"
        "garbage line without equals\r\n"
        "  [ connect ]  \r\n"
        "; DataDir=commented out\r\n"
        "=no key\r\n"
        "  DATADIR  =  C:\\Waybrook\\Data  \r\n"
        "DataDir=second of the name\r\n"
        "Quoted=\"  with blanks  \"\r\n"
        "Single='x'\r\n"
        "Half=\"x\r\n"
        "Empty=\r\n"
        "[Connect]\r\n"
        "Later=second section of the name\r\n");
    EXPECT_EQ(read("Connect", "DataDir"), QStringLiteral("C:\\Waybrook\\Data"));
    EXPECT_EQ(read("CONNECT", "datadir"), QStringLiteral("C:\\Waybrook\\Data"));
    EXPECT_EQ(read("Connect", "Quoted"), QStringLiteral("  with blanks  "));
    EXPECT_EQ(read("Connect", "Single"), QStringLiteral("x"));
    EXPECT_EQ(read("Connect", "Half"), QStringLiteral("\"x"));
    // An empty value reads as an empty string, not the default.
    EXPECT_EQ(read("Connect", "Empty"), QString());
    EXPECT_EQ(read("Connect", "Later"), QStringLiteral("<default>"));
}

TEST_F(IniFileTest, ReplacingAValueKeepsEveryOtherLineByteForByte) {
    const QByteArray before = "; written by the installation\r\n"
                              "[Connect]\r\n"
                              "junk ~~~\r\n"
                              "datadir = C:\\Old\r\n"
                              "DataDir=second, never read\r\n"
                              "\r\n"
                              "[Other]\r\n"
                              "DataDir=other";
    put(before);
    // The first matching key line of the first matching section, found regardless of case, has
    // only its value replaced; "datadir = " keeps its spelling and spacing, and the duplicate key,
    // the other section and the last line without a line ending stay as they were.
    ASSERT_TRUE(write("CONNECT", "DATADIR", QStringLiteral("/srv/waybrook/data")));
    QByteArray expected = before;
    expected.replace("datadir = C:\\Old", "datadir = /srv/waybrook/data");
    EXPECT_EQ(bytes(), expected);
    EXPECT_EQ(read("Connect", "DataDir"), QStringLiteral("/srv/waybrook/data"));
    EXPECT_EQ(read("Other", "DataDir"), QStringLiteral("other"));
}

TEST_F(IniFileTest, NewKeyGoesAfterTheLastLineOfItsSection) {
    put("[Connect]\r\nA=1\r\n; note\r\n\r\n[Other]\r\nB=2\r\n");
    // The new key goes after the section's last non-blank line, here the comment, ahead of the
    // blank line, and takes the file's CRLF endings.
    ASSERT_TRUE(write("connect", "DataDir", QStringLiteral("D:\\Data")));
    EXPECT_EQ(bytes(), QByteArray("[Connect]\r\nA=1\r\n; note\r\nDataDir=D:\\Data\r\n\r\n[Other]\r\nB=2\r\n"));

    // The last section, in a file whose last line has no line ending.
    put("[Connect]\nA=1");
    // The last line first gets the file's LF ending, then the new key follows with the same
    // ending.
    ASSERT_TRUE(write("Connect", "DataDir", QStringLiteral("x")));
    EXPECT_EQ(bytes(), QByteArray("[Connect]\nA=1\nDataDir=x\n"));
}

TEST_F(IniFileTest, NewSectionGoesAtTheEndAndAMissingFileIsCreated) {
    // A missing file is created, and reading it back gives the value.
    ASSERT_TRUE(write("Connect", "DataDir", QStringLiteral("x")));
    EXPECT_EQ(read("Connect", "DataDir"), QStringLiteral("x"));

    put("[Other]\r\nB=2");
    // A new section goes at the end, after the last line gets the file's CRLF ending.
    ASSERT_TRUE(write("Connect", "DataDir", QStringLiteral("y")));
    EXPECT_EQ(bytes(), QByteArray("[Other]\r\nB=2\r\n[Connect]\r\nDataDir=y\r\n"));
}

TEST_F(IniFileTest, RefusesWhatWouldBreakTheFileAndLeavesItAlone) {
    const QByteArray before = "[Connect]\nDataDir=x\n";
    put(before);
    // Line breaks in a value, ']' in a section, '=' or a leading ';' in a key, and empty names are
    // each refused, and the file stays byte for byte as it was.
    EXPECT_FALSE(write("Connect", "DataDir", QStringLiteral("a\n[Evil]\nDataDir=b")));
    EXPECT_FALSE(write("Connect", "DataDir", QStringLiteral("a\rb")));
    EXPECT_FALSE(write("Con]nect", "DataDir", QStringLiteral("a")));
    EXPECT_FALSE(write("Connect", "Data=Dir", QStringLiteral("a")));
    EXPECT_FALSE(write("Connect", ";DataDir", QStringLiteral("a")));
    EXPECT_FALSE(write("", "DataDir", QStringLiteral("a")));
    EXPECT_FALSE(write("Connect", "", QStringLiteral("a")));
    EXPECT_EQ(bytes(), before);
}

TEST_F(IniFileTest, ReadOnlyFileOrFolderIsNotWritten) {
    const QByteArray before = "[Connect]\nDataDir=x\n";
    put(before);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser);
    EXPECT_FALSE(write("Connect", "DataDir", QStringLiteral("y")));
    // Write permission is restored before comparing, so the temporary folder can still be removed.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(bytes(), before);

    // A folder given as the file path is neither written nor read; the read gives its default.
    EXPECT_FALSE(writeString(dir.path(), QStringLiteral("Connect"), QStringLiteral("DataDir"), QStringLiteral("y")));
    EXPECT_EQ(readString(dir.path(), QStringLiteral("Connect"), QStringLiteral("DataDir"), QStringLiteral("d")),
              QStringLiteral("d"));
}

TEST_F(IniFileTest, EightBitFileIsReadAsLatin1AndStaysSo) {
    // Byte 0xE9 reads as é, and writing keeps the file 8-bit; the euro sign has no Latin-1 byte,
    // so writing it is refused.
    put("[Connect]\nDataDir=C:\\Donn\xE9" "es\nNote=caf\xE9\n");
    EXPECT_EQ(read("Connect", "DataDir"), QStringLiteral("C:\\Donn\u00E9es"));
    ASSERT_TRUE(write("Connect", "DataDir", QStringLiteral("D:\\R\u00E9seau")));
    EXPECT_EQ(bytes(), QByteArray("[Connect]\nDataDir=D:\\R\xE9seau\nNote=caf\xE9\n"));
    EXPECT_FALSE(write("Connect", "DataDir", QStringLiteral("\u20AC"))); // no 8-bit form

    // With the UTF-8 byte-order mark the file is read as UTF-8, and the mark does not hide the
    // first section header.
    put("\xEF\xBB\xBF[Connect]\nDataDir=\xC3\xA9t\xC3\xA9\n"); // UTF-8 with its mark
    EXPECT_EQ(read("connect", "DataDir"), QStringLiteral("\u00E9t\u00E9"));
}

} // namespace

// The zip wrapper against 7zz, and its refusals of archives that are not what they claim.
#include "BackupFixture.h"

#include "platform/zip/ZipArchive.h"

#include <QTemporaryDir>

namespace {

// The same password goes to the wrapper and to 7zz in every test, so each test checks that the two
// sides agree on how it is used.
const QString kPassword = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz01234567");

// Each test gets its own temporary directory, and every input and output is kept inside it, so
// counting the directory's files shows whether anything was left behind.
class ZipArchiveTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    // Returns the full path of the written file. A failed open is only an expectation failure, so
    // the test goes on, and later reads of that file give "(missing)".
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    // Gives the marker "(missing)" rather than an empty array when the file cannot be opened. That
    // way a file that is absent never compares equal to expected content that is empty.
    static QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
};

TEST_F(ZipArchiveTest, ArchiveOpensIn7zzWithThePasswordOnlyAndItemsUnderBareNames) {
    // 20000 multiples of 7919, each followed by a space, come to more than a hundred kilobytes of
    // compressible text, enough to exercise Deflate over more than a trivial buffer.
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += QByteArray::number(i * 7919) + ' ';
    const QString a = write(QStringLiteral("one.adt"), big);
    QDir().mkpath(path(QStringLiteral("sub")));
    // The item sits in a subdirectory, and the listing below expects it stored under its bare
    // name. The explicit length 5 keeps the leading zero byte, which a plain C-string construction
    // would stop at.
    const QString b = write(QStringLiteral("sub/two.adt"), QByteArray("\x00\x01two", 5));
    const QString zip = path(QStringLiteral("out.zip"));
    ziparchive::writeArchive(zip, {a, b}, kPassword);

    QString listing;
    ASSERT_EQ(runTool(QStringLiteral("7zz"), {QStringLiteral("l"), QStringLiteral("-slt"), zip}, &listing), 0);
    EXPECT_TRUE(listing.contains(QStringLiteral("Path = one.adt\n")));
    EXPECT_TRUE(listing.contains(QStringLiteral("Path = two.adt\n")));
    // Exactly two matches means both items are encrypted, not just the first.
    EXPECT_EQ(listing.count(QStringLiteral("Method = AES-256 Deflate")), 2);

    QString out;
    // 7zz must refuse the archive with a wrong password; only the real password extracts it.
    EXPECT_NE(runTool(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-pwrong"),
                                              QStringLiteral("-o") + path(QStringLiteral("bad")), zip}, &out), 0);
    ASSERT_EQ(runTool(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-p") + kPassword,
                                              QStringLiteral("-o") + path(QStringLiteral("x")), zip}, &out), 0)
        << out.toStdString();
    EXPECT_EQ(read(path(QStringLiteral("x/one.adt"))), big);
    EXPECT_EQ(read(path(QStringLiteral("x/two.adt"))), QByteArray("\x00\x01two", 5));
}

TEST_F(ZipArchiveTest, ReadsWhat7zzWritesAndRefusesAWrongPassword) {
    QDir().mkpath(path(QStringLiteral("in")));
    write(QStringLiteral("in/a.adt"), "alpha");
    const QString zip = path(QStringLiteral("7z.zip"));
    ASSERT_TRUE(zipWith7zz(zip, path(QStringLiteral("in")), kPassword));

    ziparchive::Reader reader(zip);
    ASSERT_EQ(reader.items().size(), 1);
    EXPECT_EQ(reader.items().first().name, QStringLiteral("a.adt"));
    // 100 is the caller's size limit, and the 5 bytes of "alpha" fit under it. The limit of 4
    // further down is below the item's size, so that call must refuse.
    reader.extract(0, path(QStringLiteral("a.out")), kPassword, 100);
    EXPECT_EQ(read(path(QStringLiteral("a.out"))), QByteArray("alpha"));

    try {
        reader.extract(0, path(QStringLiteral("b.out")), QStringLiteral("not it"), 100);
        FAIL() << "a wrong password was taken";
    } catch (const ziparchive::ZipError& e) {
        EXPECT_EQ(e.kind(), ziparchive::ZipError::Kind::WrongPassword);
    }
    // A refused extraction must leave no partial output file behind.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("b.out"))));
    // An item larger than the caller allows is not extracted at all.
    EXPECT_THROW(reader.extract(0, path(QStringLiteral("c.out")), kPassword, 4), ziparchive::ZipError);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("c.out"))));
}

TEST_F(ZipArchiveTest, AnExistingArchiveIsReplacedOnlyByAComplete) {
    const QString zip = write(QStringLiteral("keep.zip"), "the old archive");
    const QString a = write(QStringLiteral("a.adt"), "alpha");
    // "gone.adt" does not exist, so the write fails partway through. The old archive's bytes must
    // survive unchanged.
    EXPECT_THROW(ziparchive::writeArchive(zip, {a, path(QStringLiteral("gone.adt"))}, kPassword), ziparchive::ZipError);
    EXPECT_EQ(read(zip), QByteArray("the old archive"));
    // The two expected files are keep.zip and a.adt; a leftover temporary file would make three.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2) << "a temporary file was left";

    ziparchive::writeArchive(zip, {a}, kPassword);
    ziparchive::Reader reader(zip);
    ASSERT_EQ(reader.items().size(), 1);
    // After a successful replacement there are still two files, so the new archive took the old
    // one's place and no temporary copy remains.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(ZipArchiveTest, NotAZipAndTruncatedArchivesAreRefusedWithAReason) {
    const QString a = write(QStringLiteral("a.adt"), QByteArray(50000, 'a'));
    const QString zip = path(QStringLiteral("whole.zip"));
    ziparchive::writeArchive(zip, {a}, kPassword);
    const QByteArray whole = read(zip);
    // One copy keeps half the archive and the other drops only the last 10 bytes, where a zip file
    // keeps its end record. Both copies, and plain text, must be refused.
    const QString cut = write(QStringLiteral("cut.zip"), whole.left(whole.size() / 2));
    const QString tail = write(QStringLiteral("tail.zip"), whole.left(whole.size() - 10));
    const QString text = write(QStringLiteral("text.zip"), "just some words, no zip at all");
    for (const QString& bad : {cut, tail, text}) {
        try {
            ziparchive::Reader reader(bad);
            FAIL() << bad.toStdString() << " was opened";
        } catch (const ziparchive::ZipError& e) {
            // The reason has to name the offending file in the platform's native separator form.
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(bad))) << e.message().toStdString();
        }
    }
}

// Only the first case is a bare, non-link name; every path form, drive form, parent reference,
// empty name and link must be reported unsafe.
TEST(ZipItemNames, OnlyBareFileNamesAreSafe) {
    const struct {
        const char* name;
        bool link;
        bool safe;
    } cases[] = {
        {"DezaRiravo_2.30_Carriers.adt", false, true},
        {"../x.adt", false, false},
        {"..", false, false},
        {"/etc/x.adt", false, false},
        {"C:\\x.adt", false, false},
        {"C:x.adt", false, false},
        {"dir/x.adt", false, false},
        {"dir\\x.adt", false, false},
        {"x.adt", true, false},
        {"", false, false},
    };
    for (const auto& c : cases) {
        ziparchive::Item item;
        item.name = QString::fromLatin1(c.name);
        item.link = c.link;
        // unsafeItem gives an empty string for an accepted item and a non-empty reason otherwise.
        EXPECT_EQ(ziparchive::unsafeItem(item).isEmpty(), c.safe) << c.name;
    }
}

} // namespace

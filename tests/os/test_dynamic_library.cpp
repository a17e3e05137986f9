/*
 * Checks os::DynamicLibrary with a small test library built beside the tests: loading by bare name
 * from a given folder only, resolving and unloading, and the error code and text given for a
 * missing file or a file that is not a library.
 */
#include "platform/os/DynamicLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using os::DynamicLibrary;

namespace {

// The built test library's path comes from the build as WB_TESTLIB_PATH; each test copies it under
// a temporary folder.
const QString kBuiltLibrary = QStringLiteral(WB_TESTLIB_PATH);

using AnswerFn = int (*)();

TEST(DynamicLibraryTest, LoadsByBareNameFromItsFolderOnlyAndResolves) {
    QTemporaryDir dir;
    const QString name = DynamicLibrary::platformFileName(QStringLiteral("WbTest"));
    ASSERT_TRUE(QFile::copy(kBuiltLibrary, dir.filePath(name)));

    DynamicLibrary lib(name, dir.path());
    EXPECT_EQ(lib.filePath(), dir.filePath(name));
    ASSERT_TRUE(lib.load()) << lib.errorText().toStdString();
    EXPECT_EQ(lib.errorCode(), 0);
    // resolve gives an untyped address, cast to the export's signature of no arguments returning
    // int; the export returns 42.
    auto fn = reinterpret_cast<AnswerFn>(lib.resolve("wbTestAnswer"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(), 42);
    EXPECT_EQ(lib.resolve("NoSuchExport"), nullptr);
    EXPECT_TRUE(lib.unload());
    EXPECT_FALSE(lib.isLoaded());
    // After unload, resolve gives null even for a name that resolved before.
    EXPECT_EQ(lib.resolve("wbTestAnswer"), nullptr);
}

TEST(DynamicLibraryTest, MissingFileGivesTheModuleNotFoundError) {
    QTemporaryDir dir;
    // A bare name is not looked for along the system's search path, even for a library that is there.
    for (const QString& name : {DynamicLibrary::platformFileName(QStringLiteral("Wy00Maint")), QStringLiteral("libc.so.6")}) {
        DynamicLibrary lib(name, dir.path());
        EXPECT_FALSE(lib.load());
        EXPECT_EQ(lib.errorCode(), 126);
        EXPECT_EQ(lib.errorText(), QStringLiteral("The specified module could not be found."));
    }
}

TEST(DynamicLibraryTest, UnloadableFileGivesTheLoadersText) {
    QTemporaryDir dir;
    QFile bad(dir.filePath(QStringLiteral("libBroken.so")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is not a library");
    bad.close();

    // With no folder the name is taken as a path and loaded as given.
    DynamicLibrary lib(bad.fileName()); // a path: loaded as given
    EXPECT_FALSE(lib.load());
    EXPECT_EQ(lib.errorCode(), 193);
    // The text must name the file, so a failed load can be traced to it.
    EXPECT_TRUE(lib.errorText().contains(QStringLiteral("libBroken.so"))) << lib.errorText().toStdString();
}

} // namespace

/*
 * Wraps QLibrary so that a library is loaded from one chosen path and failures are reported in
 * Windows loader terms. The constructor fixes the path once, load first checks that the file
 * exists to choose between the two error codes, and resolve and unload look at the loaded state
 * before touching QLibrary. The destructor unloads whatever is still loaded.
 */
#include "platform/os/DynamicLibrary.h"

#include "platform/os/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace os {

DynamicLibrary::DynamicLibrary(const QString& fileName, const QString& folder) {
    // "libX.so" is bare and is looked for in the folder; "sub/libX.so" or "C:\\x\\X.DLL" is used
    // as given.
    const bool bare = !fileName.contains(u'/') && !fileName.contains(u'\\');
    if (bare)
        m_path = QDir(folder.isEmpty() ? programDir() : folder).filePath(fileName);
    else
        m_path = fileName;
    m_lib.setFileName(m_path);
}

DynamicLibrary::~DynamicLibrary() {
    if (m_lib.isLoaded())
        m_lib.unload();
}

QString DynamicLibrary::platformFileName(const QString& baseName) {
#ifdef Q_OS_WIN
    // "Abc" gives "ABC.DLL" on Windows, "libAbc.dylib" on macOS and "libAbc.so" elsewhere.
    return baseName.toUpper() + QStringLiteral(".DLL");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("lib") + baseName + QStringLiteral(".dylib");
#else
    return QStringLiteral("lib") + baseName + QStringLiteral(".so");
#endif
}

bool DynamicLibrary::load() {
    // Reset first, so the error fields describe only this attempt.
    m_errorCode = 0;
    m_errorText.clear();
    // A missing file is caught here, so any failure of QLibrary itself is reported as a bad
    // format.
    if (!QFileInfo(m_path).isFile()) {
        m_errorCode = kErrorModuleNotFound;
        m_errorText = QStringLiteral("The specified module could not be found.");
        return false;
    }
    if (m_lib.load())
        return true;
    m_errorCode = kErrorBadFormat;
    m_errorText = m_lib.errorString();
    return false;
}

QFunctionPointer DynamicLibrary::resolve(const char* symbol) {
    if (!m_lib.isLoaded())
        return nullptr;
    return m_lib.resolve(symbol);
}

bool DynamicLibrary::unload() {
    if (!m_lib.isLoaded())
        return true;
    return m_lib.unload();
}

} // namespace os

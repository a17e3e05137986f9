// Loading a shared library by name and looking up its exports (QLibrary).
//
// A bare file name is looked for in one folder only, the program folder by default, never along
// the system's search path. A path with a folder is loaded as given.
//
// A failed load gives a code and a text in the style of the Windows loader:
//   126  "The specified module could not be found."  the file is not there;
//   193  the loader's own text (dlerror, or the Windows message)  the file is there but could
//        not be loaded (not a library, wrong architecture, a library it needs is missing).
#pragma once

#include <QLibrary>
#include <QString>

namespace os {

class DynamicLibrary {
public:
    static constexpr int kErrorModuleNotFound = 126;
    static constexpr int kErrorBadFormat = 193;

    // folder: where a bare file name is looked for; empty: the program folder.
    explicit DynamicLibrary(const QString& fileName, const QString& folder = QString());
    ~DynamicLibrary(); // unloads
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // The platform's file name of a library of ours: "WY00MAINT.DLL" on Windows,
    // "libWy00Maint.so" elsewhere.
    static QString platformFileName(const QString& baseName);

    bool load();
    bool isLoaded() const { return m_lib.isLoaded(); }
    // Null when the library is not loaded or has no such export.
    QFunctionPointer resolve(const char* symbol);
    // True when the library is no longer loaded.
    bool unload();

    // The full path that is (or would be) loaded.
    QString filePath() const { return m_path; }
    // Of the last failed load; 0 and empty after a successful one.
    int errorCode() const { return m_errorCode; }
    QString errorText() const { return m_errorText; }

private:
    QString m_path;
    QLibrary m_lib;
    int m_errorCode = 0;
    QString m_errorText;
};

} // namespace os

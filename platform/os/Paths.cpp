/*
 * Finds the executable's folder in native notation, or the current folder without an application
 * object, and joins a folder and a name with one separator.
 */
#include "platform/os/Paths.h"

#include <QCoreApplication>
#include <QDir>

namespace os {

QString programDir() {
    const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QDir::toNativeSeparators(dir);
}

QString joinPath(const QString& dir, const QString& name) {
    if (dir.isEmpty())
        return name;
    if (dir.endsWith(u'/') || dir.endsWith(QDir::separator()))
        return dir + name;
    return dir + QDir::separator() + name;
}

} // namespace os

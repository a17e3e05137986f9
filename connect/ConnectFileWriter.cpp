#include "connect/ConnectFileWriter.h"

#include "common/Connect.h"
#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace connectfile {

namespace {

constexpr int kMaxFolderLength = 200;
const QString kSection = QStringLiteral("Connect");
const QString kKey = QStringLiteral("DataDir");

bool isFolder(const QString& path) { return !path.isEmpty() && QFileInfo(path).isDir(); }

// A folder as the connection file holds it: native separators, no trailing separator (a root stays).
QString folderText(const QString& path) {
    QString text = QDir::toNativeSeparators(path.trimmed());
    while (text.size() > 1 && text.endsWith(QDir::separator()) && !text.endsWith(QStringLiteral(":\\")))
        text.chop(1);
    return text;
}

// "IniTemp" of the system-scope key, removed once read; empty when the key or the value is missing.
QString takeIniTemp() {
    auto key = os::Settings::openExisting(os::Settings::Scope::System);
    if (!key)
        return {};
    const QString value = key->readString(kIniTempValue);
    key->remove(kIniTempValue); // a failing removal changes nothing here
    return value.trimmed();
}

} // namespace

Outcome updateConnectionFile(const QString& programDir) {
    const QString program = folderText(programDir).left(kMaxFolderLength);
    const QString file = os::joinPath(program, QString::fromLatin1(kConnectFileName));
    const QString iniTemp = takeIniTemp();

    Outcome out;
    out.fileFound = QFileInfo(file).isFile();
    if (isFolder(iniTemp)) {
        out.dataDir = folderText(iniTemp);
    } else {
        const QString current = out.fileFound ? os::ini::readString(file, kSection, kKey).trimmed() : QString();
        if (iniTemp.isEmpty() && isFolder(current)) {
            out.dataDir = current; // a working data folder stays as it is
            return out;
        }
        out.dataDir = program;
    }
    if (out.fileFound)
        out.written = os::ini::writeString(file, kSection, kKey, out.dataDir);
    return out;
}

} // namespace connectfile

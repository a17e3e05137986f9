// Password-protected zip archives: every item under its bare file name, encrypted with AES-256
// under one password.
//
// Writing: the archive is built under a temporary name beside the target and takes the target's
// name only when it is complete, so an archive that was there stays whole until then.
// Reading: an archive is outside input. Its item names are checked before anything is written
// (see unsafeItem), each item is extracted only up to the size it declares and to a limit, and
// every failure (not a zip, truncated, wrong password, damaged item) is a ZipError with a clear
// text.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <stdexcept>

struct zip;

namespace ziparchive {

class ZipError : public std::runtime_error {
public:
    enum class Kind { General, NotAZip, WrongPassword, Damaged, TooLarge };
    ZipError(const QString& message, Kind kind = Kind::General);
    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    Kind m_kind;
};

// Writes files (full paths) into a new archive, each under its bare file name, protected with
// the password. level: deflate level 1 (fast) to 9 (small). progress (may be empty) receives
// the fraction done from 0 to 1 while the archive is written.
void writeArchive(const QString& archivePath, const QStringList& files, const QString& password, int level = 6,
                  const std::function<void(double)>& progress = {});

struct Item {
    QString name;       // as stored in the archive
    qint64 size = 0;    // uncompressed, as declared
    bool link = false;  // a symbolic link
    bool folder = false;
    bool noCrc = false; // AES-encrypted without a CRC (WinZip AE-2): its MAC vouches for the data
};

// Why an item name may not be extracted into a folder: a folder part, "." or "..", an absolute
// or drive name, a link or folder item. Empty when the name is a bare file name.
QString unsafeItem(const Item& item);

class Reader {
public:
    // Opens the archive and reads its directory (no password needed yet).
    explicit Reader(const QString& archivePath);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    const QVector<Item>& items() const { return m_items; }
    // Extracts one item to destPath (created new; removed again on failure) with the password.
    // ZipError::WrongPassword when the password does not fit, Damaged when the data does not
    // check out, TooLarge when the item exceeds maxBytes.
    void extract(int index, const QString& destPath, const QString& password, qint64 maxBytes) const;

private:
    QString m_path;
    ::zip* m_zip = nullptr;
    QVector<Item> m_items;
};

} // namespace ziparchive

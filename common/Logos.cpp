/*
 * Picks the logo a document prints with from the data folder's logos folder and returns it as BMP
 * bytes, and deletes a left-over logo file. chooseLogo picks a name from the folder's listing,
 * with the origin's own file first, then the default, then the blank one. It then reads the chosen
 * file by its content and encodes it again as BMP.
 */
#include "common/Logos.h"

#include "common/Schema.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStringList>

namespace logos {

Logo chooseLogo(const QString& dataDir, const QString& originNo) {
    const QDir logos(QDir(dataDir).filePath(schema::kLogosFolder));
    if (dataDir.isEmpty() || !QFileInfo(logos.path()).isDir()) return {};
    // Names are taken from the folder's listing, never built into a path from the origin number.
    const QStringList files = logos.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    // Exact spelling first, then the first listed name equal without regard to case; an empty
    // result means absent.
    const auto present = [&files](const QString& name) -> QString {
        if (files.contains(name)) return name;
        for (const QString& f : files)
            if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
        return QString();
    };
    QString taken = present(kDefaultLogoFile);
    if (taken.isEmpty()) taken = present(kBlankLogoFile);
    if (!originNo.isEmpty()) {
        const QString own = present(originNo + QStringLiteral(".bmp"));
        if (!own.isEmpty()) taken = own;
    }
    if (taken.isEmpty()) return {};

    Logo logo;
    logo.file = logos.filePath(taken);
    QImageReader reader(logo.file);
    reader.setDecideFormatFromContent(true);
    QImage image;
    // An unreadable picture returns the file name with an empty bitmap, so isNull() is true.
    if (!reader.read(&image) || image.isNull()) return logo;
    QBuffer buffer(&logo.bitmap);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode clears whatever was written, so a partial bitmap is never returned.
    if (!image.save(&buffer, "BMP")) logo.bitmap.clear();
    return logo;
}

void removeLeftOverLogo(const QString& dataDir) {
    if (dataDir.isEmpty()) return;
    const QString leftOver = QDir(dataDir).filePath(kLeftOverLogoFile);
    if (QFileInfo(leftOver).isFile()) QFile::remove(leftOver);
}

} // namespace logos

// The logo pictures of the data folder's "logos" folder, shared by the bill and the pallet labels.
#pragma once

#include <QByteArray>
#include <QString>

namespace logos {

// Files of the logos folder of the data folder.
inline const QString kDefaultLogoFile = QStringLiteral("defaultlogo.bmp");
inline const QString kBlankLogoFile = QStringLiteral("blanklogo.bmp");
// Left over in the data folder by earlier runs; removed before every print.
inline const QString kLeftOverLogoFile = QStringLiteral("logo.bmp");

// The logo a document prints with.
struct Logo {
    QString file;      // the file taken from the logos folder; empty when none was there
    QByteArray bitmap; // its picture as a BMP file; empty when none was taken or it could not be read
    bool isNull() const { return bitmap.isEmpty(); }
};

// From the "logos" folder under dataDir: "defaultlogo.bmp", else "blanklogo.bmp"; a bitmap named
// by the origin number (originNo + ".bmp") wins over both. File names are matched without regard
// to case where no exact spelling exists. No folder, no file or an unreadable picture: no logo.
Logo chooseLogo(const QString& dataDir, const QString& originNo);

// Deletes the left-over "logo.bmp" of the data folder when there is one.
void removeLeftOverLogo(const QString& dataDir);

} // namespace logos

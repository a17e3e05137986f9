// The About box: program title, data version, the product's web address and the maker's notice.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
namespace db {
class Table;
}

// The product's web address, shown and opened by the About box.
inline const QString kProductUrl = QStringLiteral("https://www.waybrook.example/");

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    // control: the main window's Control cursor (the version is read from its row when it is
    // open); programDir: the working folder of the web link.
    TFormAbout(db::Table& control, const QString& programDir, QWidget* parent = nullptr);

    void FormCreate(db::Table& control);
    void LblURLClick();

    QLabel* ImgIcon = nullptr;
    QLabel* fcLabel1 = nullptr;
    QLabel* LblVerHdr = nullptr;
    QLabel* LblVersion = nullptr;
    QFrame* Bevel1 = nullptr;
    QFrame* Bevel2 = nullptr;
    QLabel* LblWebHdr = nullptr;
    QLabel* LblURL = nullptr;
    QLabel* LblCopyright = nullptr;

private:
    QString m_programDir;
};

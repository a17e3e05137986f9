// The backup window: backs the data up into a password-protected zip file, restores it from
// one, and sends the last backup to support.
#pragma once

#include "common/MaintContext.h"
#include "maint/MaintWindow.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

class TFormBackup final : public TMaintForm {
    Q_OBJECT
public:
    // This window unit's copy of the caller's context record.
    static inline TMaintContext Context{};

    explicit TFormBackup(QWidget* parent = nullptr);

    // Data sets on the caller's connection.
    db::Query Qy1;                 // kept for the data sets the library binds
    db::Table* WorkTab = nullptr;  // a live table while it is restored
    db::Table* WorkTab2 = nullptr; // its copy from the archive

    // Last backup and commands.
    QLabel* LblBackupDate = nullptr;
    QLabel* LblBackupDest = nullptr;
    QLabel* LblBackupFileName = nullptr;
    QToolButton* SBBackup = nullptr;
    QToolButton* SBRestore = nullptr;
    QLabel* LblMsg = nullptr;

    // Upload to support.
    QLineEdit* EFName = nullptr;
    QToolButton* SBUpload = nullptr;
    QLabel* LblEmailSupport = nullptr;
    QListWidget* LBDirList = nullptr;

    void SBBackupClick();
    void SBRestoreClick();
    void SBUploadClick();
    void LblEmailSupportClick();
    // Progress of a transfer: the bytes moved so far.
    void IdFTP1Work(qint64 bytes);

    // The remote name of the last successful upload in this window; empty before.
    QString uploadedName() const { return m_uploadedName; }

protected:
    void bindDataSets() override;
    void loadData() override;

private:
    void showLastBackup();
    void showMsg(const QString& text);
    QString dataDir() const;

    QString m_uploadedName;
    qint64 m_localSize = 0;
};

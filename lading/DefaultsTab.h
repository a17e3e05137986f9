// The "Defaults" tab: bill numbering, the values new bills start with, and four settings rows
// of the path table.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class TFormLading;
namespace db {
class Table;
}
namespace lading {
class RadioGroup;
}
namespace ui {
class ShapeButton;
}

class DefaultsTab : public QWidget {
    Q_OBJECT
public:
    DefaultsTab(TFormLading& form, db::Table& defaults, db::Table& pathTab, QWidget* parent = nullptr);

    // Start-up: opens Defaults, chooses "English", loads the four settings rows (creating each
    // missing one with its default) and runs Defaults Post.
    void StartUp();

    void BtnDefaultsPostClick();
    void DefaultsFieldChanged();
    void RGDefLangChange();

    QLabel* LblDefHdr = nullptr;
    lading::RadioGroup* RGDefLang = nullptr; // hidden
    lading::RadioGroup* RGDefRefPO = nullptr;
    lading::RadioGroup* RGDefCarrier = nullptr;
    QLineEdit* EFDefVehNoData = nullptr;
    QLineEdit* EFDefRouteData = nullptr;
    lading::RadioGroup* RGDefLookForUpdates = nullptr;
    ui::ShapeButton* BtnDefaultsPost = nullptr;

private:
    // The value of a settings row of "$SYS", created with its default when missing.
    QString readSetting(const QString& key);

    TFormLading& m_form;
    db::Table& m_defaults;
    db::Table& m_path;
};

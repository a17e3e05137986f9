// The e-mail settings window: the sender, the outgoing mail server and its sign-in, kept as
// settings rows of Path.adt and read by the program when it e-mails a bill. The sign-in password
// goes to the system's credential store; its row only tells that one is set.
#pragma once

#include "common/MaintContext.h"
#include "maint/MaintWindow.h"

class QLineEdit;
class QRadioButton;
class QTabWidget;
class QButtonGroup;
class QGroupBox;

class TFormDefaults final : public TMaintForm {
    Q_OBJECT
public:
    // This window unit's copy of the caller's context record.
    static inline TMaintContext Context{};

    explicit TFormDefaults(QWidget* parent = nullptr);

    // Set while the window fills its controls: changes then do not count as edits.
    bool loading() const { return m_loading; }

    // OnChange of the text fields, OnClick of RGEMailAuth.
    void FieldChange();

    // Controls (objectName = member name).
    QTabWidget* NBook = nullptr;
    QLineEdit* EFEMailAddress = nullptr;
    QLineEdit* EFEMailName = nullptr;
    QLineEdit* EFEMailOrg = nullptr;
    QLineEdit* EFEMailSMTP = nullptr;
    QGroupBox* RGEMailAuth = nullptr; // items: no authentication, user name and password
    QLineEdit* EFEMailAuthName = nullptr;
    QLineEdit* EFEMailAuthPswd = nullptr;

    // The selected item of RGEMailAuth (0 or 1).
    int authIndex() const;
    void setAuthIndex(int index);

protected:
    // PathTab is bound to the connection at the first activation, when it is opened.
    void bindDataSets() override {}
    void loadData() override;
    void saveSettings() override;
    bool queryClose() override;

private:
    QString dataDir() const;

    QButtonGroup* m_authItems = nullptr;
    bool m_loading = false;
    bool m_passwordEdited = false; // typed into since loading or saving
    bool m_passwordKnown = false;  // the field shows the stored password
    QString m_storedUser;          // the user name it is kept under
};

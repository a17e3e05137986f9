#include "maint/EmailSettingsWindow.h"

TFormDefaults::TFormDefaults(QWidget* parent)
    : TMaintForm(QStringLiteral("FormDefaults"), tr("E-mail Default Values"), 130, true, parent) {
    setPlaceholder(tr("E-mail Settings"),
                   tr("The sender's address and \"From\" name, the organization and the outgoing mail "
                      "server with its sign-in will be set here."));
}

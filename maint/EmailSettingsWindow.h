// The e-mail settings window: the sender, the outgoing mail server and its sign-in, kept as
// settings rows of Path.adt and read by the program when it e-mails a bill.
#pragma once

#include "common/MaintContext.h"
#include "maint/MaintWindow.h"

class TFormDefaults final : public TMaintForm {
    Q_OBJECT
public:
    // This window unit's copy of the caller's context record.
    static inline TMaintContext Context{};

    explicit TFormDefaults(QWidget* parent = nullptr);

protected:
    // PathTab is bound to the connection at the first activation, when it is opened.
    void bindDataSets() override {}
};

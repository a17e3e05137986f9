// The one service through which every message box, file dialog and help topic is shown.
// Production installs the Qt implementation (QtDialogs); tests install a scripted double
// that records every text and answers as told. Needs no widgets, so logic code can use it.
#pragma once

#include <QString>

namespace ui {

class Dialogs {
public:
    enum class Answer { Yes, No, Cancel };

    virtual ~Dialogs() = default;

    virtual void error(const QString& text) = 0;       // error icon, OK
    virtual void information(const QString& text) = 0; // information icon, OK
    virtual void warning(const QString& text) = 0;     // warning icon, OK
    virtual Answer confirm(const QString& text) = 0;   // Yes, No, Cancel
    // File dialogs: an empty result means cancelled.
    virtual QString openFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& dir, const QString& filter) = 0;
    virtual QString existingDirectory(const QString& caption, const QString& dir) = 0;
    // Shows the help topic with this number.
    virtual void showHelp(int topic) = 0;

    // The installed service (never null: a silent default that answers Cancel until one is installed).
    static Dialogs& instance();
    // Installs a service; the caller keeps ownership. nullptr restores the silent default.
    static void install(Dialogs* d);
};

inline Dialogs& dialogs() { return Dialogs::instance(); }

} // namespace ui

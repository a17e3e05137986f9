/*
 * Keeps one process-wide Dialogs service behind a global pointer that starts at a silent instance,
 * so instance() can always dereference it.
 */
#include "platform/ui/Dialogs.h"

namespace ui {
namespace {

// Used until a real service is installed: shows nothing, refuses every question.
class SilentDialogs final : public Dialogs {
public:
    void error(const QString&) override {}
    void information(const QString&) override {}
    void warning(const QString&) override {}
    Answer confirm(const QString&) override { return Answer::Cancel; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    void showHelp(int) override {}
};

SilentDialogs g_silent;
Dialogs* g_current = &g_silent;

} // namespace

Dialogs& Dialogs::instance() { return *g_current; }

// A null argument falls back to the silent instance, which keeps g_current non-null; the pointer
// is stored, never owned or freed here.
void Dialogs::install(Dialogs* d) { g_current = d ? d : &g_silent; }

} // namespace ui

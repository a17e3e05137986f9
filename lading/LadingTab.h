// What every page of the main window's notebook is: a widget that works with the session (never
// with the main window), knows its place in the notebook, its caption, colour and help topic,
// loads its data at start-up and saves its pending edits when the user leaves it. What happens on
// a tab that concerns another tab is told with a signal; the main window connects them.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

struct LadingSession;

namespace lading {

// The pages of the notebook, in order.
enum Page { PageBill = 0, PageBill2, PageCompany, PageOrigins, PageCarriers, PageConsignees, PageEquipment,
            PageDefaults, PageReports, PageCount };

// Where a tab stands in the notebook and how its page is shown there.
struct PageInfo {
    Page index;
    QString caption;
    QColor colour;
    int helpContext;
};

} // namespace lading

class LadingTab : public QWidget {
    Q_OBJECT
public:
    // objectName: the page's name ("Page4").
    LadingTab(LadingSession& session, const QString& objectName, const lading::PageInfo& page,
              QWidget* parent = nullptr);

    const lading::PageInfo& page() const { return m_page; }

    // Start-up (and the reload after a restore): opens the tab's cursors and loads what it shows.
    virtual void StartUp() {}
    // Leaving the tab (or closing the program, or closing the tables): saves pending edits with the
    // checks of the tab's Post. false when that refused (message shown): stay on the tab.
    virtual bool saveIfChanged() { return true; }

protected:
    LadingSession& m_session;

private:
    lading::PageInfo m_page;
};

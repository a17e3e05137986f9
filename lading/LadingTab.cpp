/*
 * Keeps the session and page information, and exposes the page's help topic as a widget property.
 */
#include "lading/LadingTab.h"

LadingTab::LadingTab(LadingSession& session, const QString& objectName, const lading::PageInfo& page,
                     QWidget* parent)
    : QWidget(parent), m_session(session), m_page(page) {
    setObjectName(objectName);
    setProperty("helpContext", page.helpContext);
}

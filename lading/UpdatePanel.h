// PnlSneakPeek: the panel over the notebook that shows the update check while it runs and its
// news afterwards, with the link to the upgrade page and "X Close Window".
#pragma once

#include "lading/update/UpdateCheck.h"

#include <QFrame>

class QLabel;

class UpdatePanel : public QFrame {
    Q_OBJECT
public:
    explicit UpdatePanel(QWidget* parent);

    // Fills the labels; the link and "X Close Window" show only with news.
    void showTexts(const update::PanelTexts& texts);

signals:
    // LblPeekURL was clicked.
    void upgradeWanted();

private:
    void LblPeekPnlCloseClick();

    QLabel* LblPeekHdr = nullptr;
    QLabel* LblPeekShort = nullptr;
    QLabel* LblPeekLong = nullptr;
    QLabel* LblPeekURL = nullptr;
    QLabel* LblPeekPnlClose = nullptr;
};

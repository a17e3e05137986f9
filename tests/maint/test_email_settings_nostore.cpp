// The e-mail settings window where no credential store answers (a headless machine): the
// password is not written anywhere, the user is told, and the row tells that one is set.
#include "common/MailSettings.h"
#include "common/Schema.h"
#include "maint/EmailSettingsWindow.h"

#include "DataFolderFixture.h"
#include "ScriptedDialogs.h"
#include "SecretService.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
const bool noStore = (useNoSecretService(), true);
}

TEST(EmailSettingsWithoutStore, SavingWarnsAndWritesOnlyTheMarker) {
    ASSERT_TRUE(noStore);
    DataFolderFixture folder;
    ScriptedDialogs dialogs;
    TFormDefaults::Context.DataDir.set(folder.dataDir);
    TFormDefaults w;
    w.useConnection(&folder.conn);
    w.setFirstActivation(true);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClicks(w.EFEMailAuthName, "clerk");
    QTest::keyClicks(w.EFEMailAuthPswd, "Pw-no-store-91");
    w.SBSave->click();

    ASSERT_EQ(dialogs.warnings().size(), 1);
    EXPECT_TRUE(dialogs.warnings().first().contains("credential store"));
    EXPECT_FALSE(w.SBSave->isEnabled());
    const QString marker = folder.fieldOf(schema::kPathFile, "Path_ReportLink", schema::settings::kEmailAuthPswd, "Path_Path");
    EXPECT_EQ(marker, mail::kPasswordMarker);
    EXPECT_EQ(mail::readPassword(folder.dataDir, "clerk").status, os::credentials::Status::Unavailable);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

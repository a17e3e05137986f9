// Test runner: a QApplication (offscreen) exists for the whole run, as in the program.
#include "ScriptedDialogs.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                      : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    UnexpectedDialogs unexpected; // a box no test asked for fails the test that showed it
    ui::Dialogs::install(&unexpected);
    const int result = RUN_ALL_TESTS();
    ui::Dialogs::install(nullptr);
    return result;
}

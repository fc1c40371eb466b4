/*
 * Test entry point for the GUI tests: picks a Qt platform unless the environment already names
 * one.
 */
#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) {
        qputenv("QT_QPA_PLATFORM", SONDREL_TEST_PLATFORM);
    }
    QApplication app(argc, argv);
    // The C locale fixes number formatting, so expected strings such as "9420.000" match on any
    // system.
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

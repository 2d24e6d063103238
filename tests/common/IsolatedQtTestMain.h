// A Qt Test main for window tests: the user's settings are moved to a scratch folder before anything reads
// them, so that the settings store's shared instance neither reads nor changes the real ones.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#define ORMILO_ISOLATED_QTEST_MAIN(TestObject)                    \
    int main(int argc, char** argv) {                             \
        QTemporaryDir settingsHome;                               \
        qputenv("XDG_CONFIG_HOME", settingsHome.path().toUtf8()); \
        QApplication application(argc, argv);                     \
        TestObject test;                                          \
        return QTest::qExec(&test, argc, argv);                   \
    }

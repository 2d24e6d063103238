// The main of a window test: a private home, configuration and cache for the settings store and the window,
// the Qt application, then the test object.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

namespace ormilo::test {

template <typename Test>
int RunWindowTest(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        const QByteArray folder = (home.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit();
        QDir().mkpath(QString::fromLocal8Bit(folder));
        qputenv(name, folder);
    }
    QApplication application(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace ormilo::test

#define ORMILO_WINDOW_TEST_MAIN(Test) \
    int main(int argc, char** argv) { return ormilo::test::RunWindowTest<Test>(argc, argv); }

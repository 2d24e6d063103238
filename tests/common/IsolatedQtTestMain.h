// The main of a Qt test of the program: a private home, configuration, cache and data folder, so that the
// settings store, the caches and the log neither read nor change the user's own; the application named as the
// program names it, so QSettings() reads what the program reads; then the test object.
#pragma once

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace ormilo::test {

template <typename Test>
int RunIsolatedQtTest(int argc, char** argv) {
    QTemporaryDir home;
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"}) {
        const QString folder = home.path() + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(folder);
        qputenv(name, QFile::encodeName(folder));
    }
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Ormilo"));
    QApplication::setApplicationName(QStringLiteral("Ormilo"));
    Test test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace ormilo::test

#define ORMILO_ISOLATED_QTEST_MAIN(Test) \
    int main(int argc, char** argv) { return ormilo::test::RunIsolatedQtTest<Test>(argc, argv); }

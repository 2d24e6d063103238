// The support button's page: the Chinese support page with the product number for language 1, the English
// table's "ServiceURL" otherwise, handed to the desktop's URL handler.
#include <QApplication>
#include <QDesktopServices>
#include <QSignalSpy>
#include <QTest>

#include "common/IsolatedQtTestMain.h"
#include "core/NSUserInfo.h"
#include "window/SupportPage.h"

// Stands in for the desktop's browser. Qt calls a URL handler's slot by its name, so this has to
// be a QObject with a slot "open"; the slot passes the address on as a signal, which a QSignalSpy
// can record.
class OpenedUrls : public QObject {
    Q_OBJECT
  signals:
    void opened(const QUrl& url);
  public slots:
    void open(const QUrl& url) { emit opened(url); }
};

class SupportPageTest : public QObject {
    Q_OBJECT
  private slots:
    void opensThePageOfTheStoredLanguage_data() {
        QTest::addColumn<qint64>("language");
        QTest::addColumn<QString>("expected");
        QTest::newRow("English") << qint64(0) << "https://ormilo.example/support/";
        QTest::newRow("Chinese") << qint64(1) << "https://cn.ormilo.example/support?product_id=22";
        // A stored number other than 0 or 1 falls back to the English page.
        QTest::newRow("another language") << qint64(7) << "https://ormilo.example/support/";
    }
    void opensThePageOfTheStoredLanguage() {
        QFETCH(qint64, language);
        QFETCH(QString, expected);
        OpenedUrls handler;
        QDesktopServices::setUrlHandler("https", &handler, "open");
        QSignalSpy spy(&handler, &OpenedUrls::opened);
        NSUserInfo::shareInstance().setLanguage(language);
        ServiceBtEvent();
        // Removed before the checks, because a failing QCOMPARE returns at once and Qt would be
        // left with a handler that no longer exists.
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toUrl(), QUrl(expected));
    }
};

ORMILO_ISOLATED_QTEST_MAIN(SupportPageTest)
#include "SupportPageTest.moc"

// The update check's pieces without a window: the version order, the reply document and the addresses the
// download button may open.
#include <QtTest>

// JSON texts are plain string literals: moc 6.4 does not read raw strings.

#include "window/UpdateReply.h"
#include "window/VersionComparison.h"
#include "window/WebAddress.h"

// Tests three separate functions through tables of rows: which of two versions is newer, what a
// reply body parses to, and which addresses may be opened. Each _data slot fills the rows, and the
// slot of the same name without the suffix runs once per row. NewerVersionIn joins the first two
// steps, from an HTTP reply to a newer version, and has its own test. No row depends on another,
// and nothing touches the network.
class UpdateLogicTest : public QObject {
    Q_OBJECT

  private slots:
    void versionOrder_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("newer");
        const QString none;  // a version that is missing altogether
        QTest::newRow("pieces compare as numbers") << "1.2.10"
                                                   << "1.2.9" << true;
        QTest::newRow("first difference decides") << "1.3"
                                                  << "1.2.9" << true;
        QTest::newRow("not as text") << "2.0"
                                     << "10.0" << false;
        // When the shared pieces are equal, the extra pieces of the first version decide: here
        // they add up to 1, which is above 0. In the next row they add up to 0, so "1.2.0" is not
        // newer than "1.2".
        QTest::newRow("extra piece above 0") << "1.2.0.1"
                                             << "1.2" << true;
        QTest::newRow("extra piece 0") << "1.2.0"
                                       << "1.2" << false;
        QTest::newRow("fewer pieces") << "1.2"
                                      << "1.2.0" << false;
        QTest::newRow("trailing letters ignored") << "1.2a"
                                                  << "1.2" << false;
        // A piece without leading digits counts as 0, so "1.x" equals "1.0".
        QTest::newRow("no digits is 0") << "1.x"
                                        << "1.0" << false;
        QTest::newRow("equal") << "1.0.0"
                               << "1.0.0" << false;
        // Blanks and signs are read as part of the number. The first pieces are both 2, and then
        // -1 is above -2.
        QTest::newRow("leading blanks and sign") << " +2. -1"
                                                 << "2.-2" << true;
        QTest::newRow("own version missing, reply above 0") << "0.5" << none << true;
        QTest::newRow("own version missing, reply 0") << "0.0" << none << false;
        QTest::newRow("reply version missing") << none << "1.0.0" << false;
        // The empty middle piece holds a place with the value 0, so the extra pieces are 0 and 1,
        // with a sum above 0.
        QTest::newRow("empty pieces count") << "1..1"
                                            << "1" << true;
        // The piece is larger than the 64-bit maximum 9223372036854775807. If it wrapped round, it
        // could come out below 5.
        QTest::newRow("piece of 20 digits") << "1.99999999999999999999"
                                            << "1.5" << true;
        // Both pieces are held at the same limit, so they compare as equal although their digits
        // differ.
        QTest::newRow("two pieces of 25 digits held at the limit") << "1.9999999999999999999999999"
                                                                   << "1.9999999999999999999999998" << false;
        QTest::newRow("negative piece of 25 digits") << "1.-9999999999999999999999999"
                                                     << "1.0" << false;
        // The sum is 4294967294, which would be -2 in 32-bit arithmetic and make the version look
        // older.
        QTest::newRow("large extra pieces do not overflow") << "1.2.2147483647.2147483647"
                                                            << "1.2" << true;
        // Plain 64-bit addition would wrap to -2 after two pieces and to -1 after the third,
        // turning the answer into false.
        QTest::newRow("extra pieces at the 64-bit limit do not wrap")
            << "1.9223372036854775807.9223372036854775807.1"
            << "1" << true;
        // The lowest 64-bit value plus the highest is -1, and the last piece brings the sum to 0.
        // The sum decides, not the presence of pieces other than 0.
        QTest::newRow("extra pieces summing to 0") << "1.-9223372036854775808.9223372036854775807.1"
                                                   << "1" << false;
    }
    void versionOrder() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, newer);
        QCOMPARE(isVersionBiggerThanVersion(a, b), newer);
    }

    void replyDocument_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("info");  // "-" when the reply has none
        QTest::addColumn<QString>("download");
        QTest::newRow("all three")
            << QByteArray("{\"version\":\"2.0\",\"info\":\"Faster.\",\"download\":\"https://d/x\"}") << true
            << "2.0"
            << "Faster."
            << "https://d/x";
        QTest::newRow("other members ignored")
            << QByteArray("{\"version\":\"2.0\",\"size\":5}") << true << "2.0"
            << "-"
            << "";
        // A null QString means that the member is absent. The reply still counts as usable; it
        // just names no version.
        QTest::newRow("no version") << QByteArray("{\"info\":\"x\"}") << true << QString() << "x"
                                    << "";
        // The last three columns are fillers in rows that are not usable, since the test returns
        // before it fetches them.
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << false << ""
                                  << ""
                                  << "";
        QTest::newRow("empty body") << QByteArray() << false << ""
                                    << ""
                                    << "";
        QTest::newRow("trailing bytes") << QByteArray("{\"version\":\"2.0\"} x") << false << ""
                                        << ""
                                        << "";
        QTest::newRow("array root") << QByteArray("[\"version\",\"2.0\"]") << false << ""
                                    << ""
                                    << "";
        QTest::newRow("string root") << QByteArray("\"2.0\"") << false << ""
                                     << ""
                                     << "";
        QTest::newRow("number version") << QByteArray("{\"version\":2}") << false << ""
                                        << ""
                                        << "";
        // One member of the wrong type spoils the whole reply, even beside a good version.
        QTest::newRow("object info") << QByteArray("{\"version\":\"2.0\",\"info\":{}}") << false << ""
                                     << ""
                                     << "";
        // An explicit null is not the same as a missing member: it makes the reply unusable.
        QTest::newRow("null download") << QByteArray("{\"version\":\"2.0\",\"download\":null}") << false << ""
                                       << ""
                                       << "";
        // The byte 0xFF never occurs in valid UTF-8.
        QTest::newRow("not UTF-8") << QByteArray("{\"version\":\"2.0\",\"info\":\"\xff\"}") << false << ""
                                   << ""
                                   << "";
        // A parser that recurses once per bracket without a limit could run out of stack here, so
        // this must end in a refusal.
        QTest::newRow("nested beyond any depth") << QByteArray(100000, '[') << false << ""
                                                 << ""
                                                 << "";
    }
    void replyDocument() {
        QFETCH(QByteArray, body);
        QFETCH(bool, usable);
        const std::optional<UpdateDocument> document = ParseUpdateDocument(body.toStdString());
        QCOMPARE(document.has_value(), usable);
        if (!usable) return;
        QFETCH(QString, version);
        QFETCH(QString, info);
        QFETCH(QString, download);
        QCOMPARE(document->version, version);
        // QString compares null and empty as equal, so the line above can't tell a missing version
        // from an empty one.
        QCOMPARE(document->version.isNull(), version.isNull());
        QCOMPARE(document->info.value_or("-"), info);
        QCOMPARE(document->download, download);
    }

    // The reply's version is compared with the running one: 1.0.1 is newer than 1.0.0 but not than
    // itself. A request that got no reply gives nothing.
    void newerVersionOnlyFromAUsableReply() {
        const std::string newer = "{\"version\":\"1.0.1\"}";
        QVERIFY(NewerVersionIn(HttpReply{200, newer}, "1.0.0"));
        QVERIFY(NewerVersionIn(HttpReply{500, newer}, "1.0.0"));  // the status is not looked at
        QVERIFY(!NewerVersionIn(HttpReply{200, newer}, "1.0.1"));
        QVERIFY(!NewerVersionIn(std::nullopt, "1.0.0"));
    }

    void webAddress_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("opened");  // empty when nothing may be opened
        QTest::newRow("https") << "https://ormilo.example/download?v=2"
                               << "https://ormilo.example/download?v=2";
        // The scheme comes back in lower case, so the check must not depend on how the reply
        // spells it.
        QTest::newRow("http, upper-case scheme") << "HTTP://ormilo.example/"
                                                 << "http://ormilo.example/";
        QTest::newRow("file") << "file:///etc/passwd"
                              << "";
        QTest::newRow("javascript") << "javascript:x"
                                    << "";
        QTest::newRow("share") << "smb://h/s"
                               << "";
        // The scheme is allowed, but an address without a host is refused.
        QTest::newRow("no host") << "http:///path"
                                 << "";
        QTest::newRow("relative") << "download.html"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("space in host") << "https://ormilo example/"
                                       << "";
    }
    void webAddress() {
        QFETCH(QString, text);
        QFETCH(QString, opened);
        const std::optional<QUrl> url = WebAddress(text);
        // A refused address becomes a null string here, which compares equal to the empty string
        // in the table.
        QCOMPARE(url ? url->toString() : QString(), opened);
    }
};

// Runs with a QCoreApplication only, so the tested functions must work without widgets or a
// display.
QTEST_GUILESS_MAIN(UpdateLogicTest)
#include "UpdateLogicTest.moc"

// Map and direction addresses: form encoding, the templates, and which addresses the desktop
// may open.
#include "frame/datamodule/astaclientdataset.h"
#include "scriptedconnection.h"
#include "frame/services/mapslinks.h"
#include "testdatamodules.h"

#include <QTest>

namespace tst_mapslinks {

// Each test gives the address helpers fixed input and compares the text that comes back. Encoding
// is tried by itself first, then through the templates, which encode each argument they take, and
// then through a data module whose pool and string table answers are scripted, so no database is
// needed. The last test covers the check on what the desktop may open. Where a slot has a partner
// ending in _data, Qt Test calls that one first and runs the slot once for each of its rows.
class TestMapsLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formEncode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("plain") << "Main" << "Main";
        QTest::newRow("blank") << "12 Main St." << "12+Main+St.";
        QTest::newRow("kept marks") << "!$'()*-.@_" << "!$'()*-.@_";
        // The hex digits are compared in lower case: an equals sign is byte 3D and must come out
        // as %3d.
        QTest::newRow("query marks") << "a&b=c#d" << "a%26b%3dc%23d";
        QTest::newRow("percent") << "50%" << "50%25";
        // One character, two escapes: the text is turned into UTF-8 first, where this letter is
        // the bytes C3 and A9.
        QTest::newRow("utf-8") << QStringLiteral("Caf\u00e9") << "Caf%c3%a9";
    }
    void formEncode()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(FormEncode(text), encoded);
    }

    void templatesTakeTheArgumentsInOrder()
    {
        // Three places but two arguments: the place left over becomes empty, so the address ends
        // in "z=". The & and = inside "Troy&x=1" are encoded, so an argument cannot add a
        // parameter of its own.
        QCOMPARE(FillUrlTemplate(QStringLiteral("http://m.test/?a=%s&c=%s&z=%s"), {QStringLiteral("1 Elm"), QStringLiteral("Troy&x=1")}),
                 QStringLiteral("http://m.test/?a=1+Elm&c=Troy%26x%3d1&z="));
        const QString map = FillUrlTemplate(DefaultMapTemplate(QStringLiteral("maps.test")),
                                            {QStringLiteral("1 Elm"), QStringLiteral("Troy"), QStringLiteral("MI"), QStringLiteral("48083")});
        QCOMPARE(map, QStringLiteral("http://maps.test/maps/map.adp?country=US&countryid=250&addtohistory=&address=1+Elm&city=Troy"
                                     "&state=MI&zipcode=48083&submit=Get+Map"));
        const QString directions = FillUrlTemplate(DefaultDirectionsTemplate(QStringLiteral("maps.test")),
                                                   {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                    QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")});
        // The first three arguments go to the start and the last three to the destination. The
        // empty 1z and 1ah between them take no argument, otherwise "d" would not land in 2a.
        QVERIFY(directions.contains(QStringLiteral("&1a=a&1c=b&1s=c&1z=&1ah=&2y=US&2a=d&2c=e&2s=f")));
        QVERIFY(IsOpenableUrl(QUrl(map)));
    }

    // The pool's site picks the string table's template; a site without one falls back to the
    // default site's built-in template.
    void poolSiteAndStringTable()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.connection.answer(QStringLiteral("from pl_pool"),
                             {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("find_location_web_site"), ColumnType::String, 100}},
                             {{qint64(3), QStringLiteral("maps.pool.test")}});
        dm.connection.answer(QStringLiteral("from qx_string"), {{QStringLiteral("svalue"), ColumnType::String, 200}},
                             {{QStringLiteral("https://maps.pool.test/find?q=%s,%s,%s,%s")}});
        // The parameter has to be set before Open, which runs the pool query.
        dm.qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm.qryPool->Open();
        // Only the arguments are encoded: the commas belong to the template and stay.
        QCOMPARE(MapUrl(&dm, {QStringLiteral("1 Elm"), QStringLiteral("Troy"), QStringLiteral("MI"), QStringLiteral("48083")}),
                 QStringLiteral("https://maps.pool.test/find?q=1+Elm,Troy,MI,48083"));

        // No pool is opened here and the string table answers without rows, so neither a site nor
        // a template is found.
        OfflineDataModule<ScriptedConnection> bare;
        bare.connection.answer(QStringLiteral("from qx_string"), {{QStringLiteral("svalue"), ColumnType::String, 200}}, {});
        const QString fallback = DrivingDirectionsUrl(&bare, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                                              QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f")});
        QVERIFY2(fallback.startsWith(QStringLiteral("http://") + DefaultMapSite() + QStringLiteral("/directions/main.adp?")),
                 qPrintable(fallback));
    }

    void openableAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("openable");
        QTest::newRow("http") << "http://maps.test/x?y=1" << true;
        QTest::newRow("https") << "HTTPS://maps.test/" << true;
        QTest::newRow("mailto") << "mailto:clerk@pool.test" << true;
        QTest::newRow("mailto bad address") << "mailto:clerk@@pool" << false;
        // %0A stands for a line feed, so this address would carry a second mail header after the
        // recipient.
        QTest::newRow("mailto with header") << "mailto:a@b.test%0ABcc:x@y.test" << false;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("program") << "/usr/bin/xterm" << false;
        QTest::newRow("javascript") << "javascript:alert(1)" << false;
        QTest::newRow("smb") << "smb://server/share" << false;
        // The scheme alone is not enough: with three slashes the host is empty.
        QTest::newRow("http without host") << "http:///path" << false;
    }
    void openableAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, openable);
        QCOMPARE(IsOpenableUrl(QUrl(address)), openable);
        // Only refused addresses are passed on to the opening call, which has to return false for
        // them. The openable ones are not tried, so the test asks for no browser or mail program.
        if (!openable)
            QVERIFY(!OpenUrlSafely(QUrl(address)));
    }
};

} // namespace tst_mapslinks

QTEST_MAIN(tst_mapslinks::TestMapsLinks)
#include "tst_mapslinks.moc"

// Web-link templates: the vehicle's and the yard's macros filled with their values in upper case
// and URL-encoded, a macro naming no field kept, and only http and https addresses opened.
#include "frame/bases/weblinks.h"

#include <QTest>

namespace tst_weblinks {

class TestWebLinks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void macros()
    {
        // The template is lower-cased before expansion, as the lists do.
        const QString url = QStringLiteral("HTTPS://Lookup.Example/Car?vin=[inventory__vin]&yard=[location__short_name]"
                                           "&x=[inventory__nosuch]").toLower();
        QString expanded = ExpandLinkMacros(url, QStringLiteral("inventory"),
                                            {{QStringLiteral("VIN"), QStringLiteral("1hgcr2f35ha012345")},
                                             {QStringLiteral("make"), QStringLiteral("honda")}});
        expanded = ExpandLinkMacros(expanded, QStringLiteral("location"), {{QStringLiteral("short_name"), QStringLiteral("north & 5th")}});
        QCOMPARE(expanded, QStringLiteral("https://lookup.example/car?vin=1HGCR2F35HA012345&yard=NORTH+%26+5TH&x=[inventory__nosuch]"));
        QCOMPARE(WebLinkTarget(expanded).host(), QStringLiteral("lookup.example"));
    }

    void onlyWebAddresses_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QStringLiteral("https://lookup.example/a?b=1") << true;
        QTest::newRow("http") << QStringLiteral("http://lookup.example/") << true;
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("program") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("no host") << QStringLiteral("http:///path") << false;
        QTest::newRow("plain text") << QStringLiteral("lookup.example") << false;
    }
    void onlyWebAddresses()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        QCOMPARE(WebLinkTarget(link).isValid(), opened);
    }
};

} // namespace tst_weblinks

QTEST_MAIN(tst_weblinks::TestWebLinks)
#include "tst_weblinks.moc"

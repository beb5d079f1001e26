// Which servers a load-balancer redirect may send the client to.
#include "frame/connection/redirectpolicy.h"
#include "testwaits.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace tst_redirectpolicy {

// Tests two functions on their own: KnownServerHosts, which gathers host names from an ini file,
// and IsRedirectAllowed, which judges one target host. The decision test passes a fixed list of
// known hosts instead of reading settings, so a failure points at one function.
class TestRedirectPolicy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownHostsComeFromTheSettings()
    {
        QTemporaryDir dir;
        QSettings ini(dir.filePath(QStringLiteral("zelto.INI")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Connections/1"), QStringLiteral("Live /HOST:live.yard.example /PORT:9201"));
        ini.setValue(QStringLiteral("AlternateConnections/Backup"), QStringLiteral("backup.yard.example:9205"));
        ini.setValue(QStringLiteral("General/RedirectHosts"), QStringLiteral("10.0.0.7, lb2.yard.example"));
        // The three entries differ in form: a /HOST: switch, host:port, and a comma list with a
        // blank. The result must hold bare hosts, without ports or blanks.
        QStringList hosts = KnownServerHosts(ini);
        // Sorting keeps the check independent of the order in which the hosts are returned.
        hosts.sort();
        QCOMPARE(hosts, (QStringList{"10.0.0.7", "backup.yard.example", "lb2.yard.example", "live.yard.example"}));
    }

    void decisions_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("allowed");
        // Only host names reach the decision, so a different port cannot change it.
        QTest::newRow("same host, other port") << "app1.yard.example" << true;
        QTest::newRow("case does not matter") << "APP1.YARD.EXAMPLE" << true;
        QTest::newRow("a known alternate") << "backup.yard.example" << true;
        // This host is neither the current one nor in the known list; only the certificate's
        // second DNS name can admit it.
        QTest::newRow("named by the certificate") << "app2.yard.example" << true;
        QTest::newRow("unknown host") << "evil.example" << false;
        QTest::newRow("empty") << "" << false;
    }

    void decisions()
    {
        QFETCH(QString, host);
        QFETCH(bool, allowed);
        QTemporaryDir dir;
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        // Each row makes its own one-day certificate in the temporary directory. With -nodes the
        // key is not encrypted, so openssl asks for no passphrase.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("k.pem"), QStringLiteral("-out"),
                       QStringLiteral("c.pem"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=app1.yard.example"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=DNS:app1.yard.example,DNS:app2.yard.example")});
        // This is true for a non-zero exit code too; a failed openssl run shows up as a missing
        // certificate in the size check, which also guards first().
        QVERIFY(openssl.waitForFinished(kHangMs));
        const auto certs = QSslCertificate::fromPath(dir.filePath(QStringLiteral("c.pem")));
        QCOMPARE(certs.size(), 1);
        QCOMPARE(IsRedirectAllowed(host, QStringLiteral("app1.yard.example"), {QStringLiteral("backup.yard.example")},
                                   certs.first()),
                 allowed);
    }
};

} // namespace tst_redirectpolicy

QTEST_GUILESS_MAIN(tst_redirectpolicy::TestRedirectPolicy)
#include "tst_redirectpolicy.moc"

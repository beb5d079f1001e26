// The three settlements of a total loss (taxes rounded to the cent, halves to even), the owner's
// share never below zero, no payoff without a lienholder, the texts for letters and mails, the
// HTML clipboard offsets and the sales-tax reply.
#include "inventory/settlement.h"

#include <QTest>

Q_DECLARE_METATYPE(TSettlementKind)

class TestSettlement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settlements_data()
    {
        QTest::addColumn<TSettlementKind>("kind");
        QTest::addColumn<double>("salvage");
        QTest::addColumn<double>("payoff");
        QTest::addColumn<bool>("lienholder");
        QTest::addColumn<double>("tax");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("toLienholder");
        QTest::addColumn<double>("toOwner");
        using K = TSettlementKind;
        QTest::newRow("not retaining") << K::NotRetaining << 0.0 << 4000.0 << true << 725.0 << 10375.0 << 4000.0 << 6375.0;
        QTest::newRow("retaining, default transfer fee") << K::Retaining << 1500.0 << 4000.0 << true << 616.25 << 8636.25 << 4000.0
                                                         << 4636.25;
        QTest::newRow("retaining without salvage title") << K::RetainingNoSalvageTitle << 1500.0 << 4000.0 << true << 0.0 << 8000.0
                                                         << 4000.0 << 4000.0;
        QTest::newRow("payoff above the total") << K::NotRetaining << 0.0 << 12000.0 << true << 725.0 << 10375.0 << 12000.0 << 0.0;
        QTest::newRow("no lienholder, payoff entered") << K::NotRetaining << 0.0 << 4000.0 << false << 725.0 << 10375.0 << 0.0
                                                       << 10375.0;
    }
    void settlements()
    {
        QFETCH(TSettlementKind, kind);
        QFETCH(double, salvage);
        QFETCH(double, payoff);
        QFETCH(bool, lienholder);
        QFETCH(double, tax);
        QFETCH(double, total);
        QFETCH(double, toLienholder);
        QFETCH(double, toOwner);
        TSettlementInputs in;
        in.Acv = 10000;
        in.Rate = 0.0725;
        in.OwnerRefund = 150;
        in.Deductible = 500;
        in.SalvageQuote = salvage;
        in.Payoff = payoff;
        in.HasLienholder = lienholder;
        const TSettlement s = ComputeSettlement(kind, in);
        QCOMPARE(s.SalesTax, tax);
        QCOMPARE(s.Total, total);
        QCOMPARE(s.ToLienholder, toLienholder);
        QCOMPARE(s.ToOwner, toOwner);
        QCOMPARE(s.Deductible, -500.0);
        QCOMPARE(s.SalvageBid, -salvage);
    }

    void halfCentGoesToEven()
    {
        TSettlementInputs in;
        in.Acv = 1;
        in.Rate = 0.125; // 12.5 cents
        QCOMPARE(ComputeSettlement(TSettlementKind::NotRetaining, in).SalesTax, 0.12);
        in.Rate = 0.135;
        QCOMPARE(ComputeSettlement(TSettlementKind::NotRetaining, in).SalesTax, 0.14);
    }

    void texts()
    {
        TSettlementInputs in;
        in.Acv = 10000;
        in.Rate = 0.0725;
        in.SalvageQuote = 1500;
        in.Deductible = 500;
        in.Payoff = 4000;
        in.HasLienholder = true;
        const TSettlement s = ComputeSettlement(TSettlementKind::Retaining, in);
        const TSettlementNames names{QStringLiteral("Tampa"), QStringLiteral("First Bank"), QStringLiteral("Dana <Whitfield>")};
        const QString plain = SettlementPlainText(s, in.Rate, names);
        QVERIFY(plain.startsWith(QLatin1String("\r\n\r\n\tRetaining:\r\n")));
        QVERIFY(plain.contains(QStringLiteral("          $10,000.00\tActual Cash Value      \r\n")));
        QVERIFY(plain.contains(QStringLiteral("          -$1,500.00\tSalvage bid:           \r\n")));
        QVERIFY(plain.contains(QStringLiteral("             $616.25\tSales tax:             \t7.25%\tTampa\r\n")));
        QVERIFY(plain.contains(QStringLiteral("           $4,636.25\tPayable to Owner:      \tDana <Whitfield>\r\n")));
        const QString html = SettlementHtml(s, in.Rate, names);
        QVERIFY(html.contains(QStringLiteral("<td><b>Payable to Owner</b></td><td><b>Dana &lt;Whitfield&gt;</b></td></tr></table>")));

        const QString clip = HtmlClipboardText(html);
        const int start = clip.section(QStringLiteral("StartFragment:"), 1).left(6).toInt();
        const int end = clip.section(QStringLiteral("EndFragment:"), 1).left(6).toInt();
        QCOMPARE(clip.toUtf8().mid(start, end - start), (QStringLiteral("\r\n") + html + QStringLiteral("\r\n")).toUtf8());
    }

    void salesTaxReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("rate");
        QTest::newRow("rate") << QStringLiteral(" 0.0725\n") << true << 0.0725;
        QTest::newRow("error page") << QStringLiteral("<html>Service Unavailable</html>") << false << 0.0;
        QTest::newRow("empty") << QString() << false << 0.0;
        QTest::newRow("percent instead of fraction") << QStringLiteral("7.25") << false << 0.0;
    }
    void salesTaxReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(double, rate);
        bool parsed = true;
        QCOMPARE(SalesTaxRate(reply, &parsed), rate);
        QCOMPARE(parsed, ok);
    }
};

QTEST_MAIN(TestSettlement)
#include "tst_settlement.moc"

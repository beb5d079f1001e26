// The three settlements of a total loss (taxes rounded to the cent, halves to even), the owner's
// share never below zero, no payoff without a lienholder, the texts for letters and mails, the
// HTML clipboard offsets and the sales-tax reply.
#include "inventory/settlement.h"

#include <QTest>

// Each settlement is computed from a filled TSettlementInputs, and its money is compared as
// decimal text, so a wrong cent shows up as such. The slots ending in _data supply rows to the
// slot of the same name, while the others build their inputs by hand. The computed settlement is
// then passed on to the plain and HTML formatters, and the HTML to the clipboard wrapper. The
// metatype declaration lets the kind travel through a test data column, and it has to stand
// outside the namespaces.
Q_DECLARE_METATYPE(TSettlementKind)

namespace tst_settlement {

namespace {

// The parse result is dereferenced unchecked, so the text must be a valid decimal amount.
Money amount(const char *text)
{
    return *Money::fromDecimalText(QString::fromLatin1(text));
}

} // namespace

class TestSettlement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settlements_data()
    {
        QTest::addColumn<TSettlementKind>("kind");
        QTest::addColumn<QString>("salvage");
        QTest::addColumn<QString>("payoff");
        QTest::addColumn<bool>("lienholder");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("toLienholder");
        QTest::addColumn<QString>("toOwner");
        using K = TSettlementKind;
        // 10,000 + 725 tax + 150 refund - 500 deductible = 10,375, and the payoff of 4,000 leaves
        // 6,375 to the owner.
        QTest::newRow("not retaining") << K::NotRetaining << "0" << "4000" << true << "725.00" << "10375.00" << "4000.00" << "6375.00";
        // Tax falls on the value less salvage: 7.25% of 8,500 is 616.25. 10,000 - 1,500 + 616.25 -
        // 500 is 8,616.25, and the expected total is just 20.00 higher, so the 150 refund is not
        // simply added as in the row above.
        QTest::newRow("retaining, default transfer fee") << K::Retaining << "1500" << "4000" << true << "616.25" << "8636.25" << "4000.00"
                                                         << "4636.25";
        // Neither tax nor refund counts here: 10,000 - 1,500 - 500 = 8,000.
        QTest::newRow("retaining without salvage title") << K::RetainingNoSalvageTitle << "1500" << "4000" << true << "0.00" << "8000.00"
                                                         << "4000.00" << "4000.00";
        // The lienholder's figure is not capped at the total; only the owner's share stops at
        // zero.
        QTest::newRow("payoff above the total") << K::NotRetaining << "0" << "12000" << true << "725.00" << "10375.00" << "12000.00"
                                                << "0.00";
        QTest::newRow("no lienholder, payoff entered") << K::NotRetaining << "0" << "4000" << false << "725.00" << "10375.00" << "0.00"
                                                       << "10375.00";
    }
    void settlements()
    {
        QFETCH(TSettlementKind, kind);
        QFETCH(QString, salvage);
        QFETCH(QString, payoff);
        QFETCH(bool, lienholder);
        TSettlementInputs in;
        in.Acv = amount("10000");
        // The C locale fixes the point as decimal separator, whatever the machine's settings.
        in.SalesTaxRate = *Rate::parse(u"0.0725", QLocale::c());
        in.OwnerRefund = amount("150");
        in.Deductible = amount("500");
        in.SalvageQuote = *Money::fromDecimalText(salvage);
        in.Payoff = *Money::fromDecimalText(payoff);
        in.HasLienholder = lienholder;
        const TSettlement s = ComputeSettlement(kind, in);
        // QTEST compares with the current row's column of that name, so these four columns need no
        // QFETCH.
        QTEST(s.SalesTax.toDecimalText(), "tax");
        QTEST(s.Total.toDecimalText(), "total");
        QTEST(s.ToLienholder.toDecimalText(), "toLienholder");
        QTEST(s.ToOwner.toDecimalText(), "toOwner");
        // Deductions come back negated, ready to be shown as signed lines.
        QCOMPARE(s.Deductible, -amount("500"));
        QCOMPARE(s.SalvageBid, -in.SalvageQuote);
    }

    void halfCentGoesToEven()
    {
        TSettlementInputs in;
        in.Acv = amount("1");
        // Both rates are needed: 12.5 cents must go down to 12 and 13.5 up to 14, which neither
        // rounding halves up nor rounding them down would give.
        in.SalesTaxRate = *Rate::parse(u"0.125", QLocale::c()); // 12.5 cents
        QCOMPARE(ComputeSettlement(TSettlementKind::NotRetaining, in).SalesTax.toDecimalText(), QStringLiteral("0.12"));
        in.SalesTaxRate = *Rate::parse(u"0.135", QLocale::c());
        QCOMPARE(ComputeSettlement(TSettlementKind::NotRetaining, in).SalesTax.toDecimalText(), QStringLiteral("0.14"));
        // A rate of many places multiplies exactly: 0.06625 of 10,000.10 is 662.506625.
        in.Acv = amount("10000.10");
        in.SalesTaxRate = *Rate::parse(u"0.06625", QLocale::c());
        QCOMPARE(ComputeSettlement(TSettlementKind::NotRetaining, in).SalesTax.toDecimalText(), QStringLiteral("662.51"));
    }

    void texts()
    {
        TSettlementInputs in;
        in.Acv = amount("10000");
        in.SalesTaxRate = *Rate::parse(u"0.0725", QLocale::c());
        in.SalvageQuote = amount("1500");
        in.Deductible = amount("500");
        in.Payoff = amount("4000");
        in.HasLienholder = true;
        const TSettlement s = ComputeSettlement(TSettlementKind::Retaining, in);
        const TSettlementNames names{QStringLiteral("Tampa"), QStringLiteral("First Bank"), QStringLiteral("Dana <Whitfield>")};
        const QString plain = SettlementPlainText(s, in.SalesTaxRate, names);
        QVERIFY(plain.startsWith(QLatin1String("\r\n\r\n\tRetaining:\r\n")));
        // Amounts are right-aligned to 20 characters and labels padded to 23, so the spaces in
        // these literals are part of the expected layout.
        QVERIFY(plain.contains(QStringLiteral("          $10,000.00\tActual Cash Value      \r\n")));
        QVERIFY(plain.contains(QStringLiteral("          -$1,500.00\tSalvage bid:           \r\n")));
        QVERIFY(plain.contains(QStringLiteral("             $616.25\tSales tax:             \t7.25%\tTampa\r\n")));
        QVERIFY(plain.contains(QStringLiteral("           $4,636.25\tPayable to Owner:      \tDana <Whitfield>\r\n")));
        const QString html = SettlementHtml(s, in.SalesTaxRate, names);
        // The name is escaped only in the HTML; the plain text above keeps its angle brackets.
        QVERIFY(html.contains(QStringLiteral("<td><b>Payable to Owner</b></td><td><b>Dana &lt;Whitfield&gt;</b></td></tr></table>")));

        const QString clip = HtmlClipboardText(html);
        const int start = clip.section(QStringLiteral("StartFragment:"), 1).left(6).toInt();
        const int end = clip.section(QStringLiteral("EndFragment:"), 1).left(6).toInt();
        // The offsets count UTF-8 bytes, so the slice is taken from the encoded text, and the
        // fragment includes the line break on either side of the HTML.
        QCOMPARE(clip.toUtf8().mid(start, end - start), (QStringLiteral("\r\n") + html + QStringLiteral("\r\n")).toUtf8());
    }

    void salesTaxReply_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("percent");
        QTest::newRow("rate") << QStringLiteral(" 0.0725\n") << true << "7.25";
        // 6.625 is shown as 6.63, so the displayed percentage does not round halves to even as the
        // tax does.
        QTest::newRow("many places") << QStringLiteral("0.06625") << true << "6.63";
        QTest::newRow("error page") << QStringLiteral("<html>Service Unavailable</html>") << false << "";
        QTest::newRow("empty") << QString() << false << "";
        QTest::newRow("percent instead of fraction") << QStringLiteral("7.25") << false << "";
    }
    void salesTaxReply()
    {
        QFETCH(QString, reply);
        QFETCH(bool, ok);
        QFETCH(QString, percent);
        const std::optional<Rate> rate = SalesTaxRate(reply);
        QCOMPARE(rate.has_value(), ok);
        // A refused reply holds no rate to dereference, so the percentage is checked for accepted
        // ones only.
        if (ok)
            QCOMPARE(SettlementPercent(*rate), percent);
    }
};

} // namespace tst_settlement

QTEST_MAIN(tst_settlement::TestSettlement)
#include "tst_settlement.moc"

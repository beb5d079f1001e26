// The lienholder payout report's layout: it reads, carries the memos the program writes into,
// keeps within the landscape page, and prints two vehicles with their payoffs and the total.
#include "printing/engine/renderer.h"
#include "sharedlayouts.h"

#include "../reportdata.h"

#include <QTest>

namespace tst_lienreport {

// Reads one shared layout, checks it as it stands, then feeds it an in-memory data set through
// ReportRenderer and looks for the expected texts on the page. No database or server takes part,
// so a failure points at the layout, the renderer or the sample rows below.
class TestLienReport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutPrintsTheSelection()
    {
        QString error;
        const std::optional<Layout> layout = ReadSharedLayout(QStringLiteral("LienholderReport.frf"), &error);
        QVERIFY2(layout, qPrintable(error));
        for (const char *name : {"Header_Center", "Report_title"})
            QVERIFY2(layout->findObject(QLatin1String(name)), name);
        // Comparing with an empty list, instead of testing for emptiness, lets the failure message
        // show what was returned.
        QCOMPARE(ObjectsBeyondPage(*layout), QStringList());

        const auto text = [](const char *name, int size = 40) { return ColumnDesc{QLatin1String(name), ColumnType::String, size}; };
        const auto date = [](const char *name) { return ColumnDesc{QLatin1String(name), ColumnType::DateTime, 0}; };
        // Row values are matched to these columns by position, so a column added or moved here
        // needs the same change in both rows below: 18 columns, 18 values in a row.
        const QList<ColumnDesc> columns = {
            {QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("ctrl_num"), ColumnType::Integer, 0}, text("claim_num"),
            text("year"), text("make"), text("model"), text("vin"), text("owner_name"), text("lienholder"), text("lienholder_phone"),
            text("payoff_account"), {QStringLiteral("payoff_amount"), ColumnType::Float, 0}, date("payoff_valid_date"),
            date("lienholder_lg_requet_sent"), date("lienholder_lg_received"), date("owner_paperwork_signed"),
            date("lienholder_money_sent"), date("lienholder_lien_released")};
        const QDateTime sent(QDate(2026, 11, 2), QTime());
        // The first row has just the request date; the second has all five dates after
        // payoff_valid_date but no phone or account, so empty and filled fields both go through
        // the layout. The amounts 1500.00 and 2250.25 add up to the expected total of $3,750.25.
        MemoryDataSet master(columns, {{qint64(602), qint64(2002), QStringLiteral("CL-2"), QStringLiteral("2020"), QStringLiteral("Kia"),
                                        QStringLiteral("Rio"), QStringLiteral("KNADM4"), QStringLiteral("Ann Owner"),
                                        QStringLiteral("First Coast Bank"), QStringLiteral("555-0100"), QStringLiteral("AC-9"), 1500.0,
                                        QVariant(), sent, QVariant(), QVariant(), QVariant(), QVariant()},
                                       {qint64(604), qint64(2004), QStringLiteral("CL-4"), QStringLiteral("2017"), QStringLiteral("BMW"),
                                        QStringLiteral("X1"), QStringLiteral("WBAHT1"), QStringLiteral("Bo Owner"),
                                        QStringLiteral("First Coast Bank"), QString(), QString(), 2250.25, QVariant(), sent, sent,
                                        sent, sent, sent}});
        ReportRenderer renderer(*layout);
        renderer.setDataSet(QStringLiteral("Master"), master.rows());
        // The name keeps single quotes of its own inside the string, in the form of a quoted text
        // literal.
        QVERIFY(renderer.setVariable(QStringLiteral("USERNAME"), QStringLiteral("'CLERK'")));
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QCOMPARE(renderer.pages().size(), 1);
        const QStringList onPage = renderer.pages().first().texts();
        // On a string list contains() matches a whole entry, so "2020 Kia Rio" has to be one text
        // on the page, not three side by side.
        for (const QString &expected : {QStringLiteral("2002"), QStringLiteral("2020 Kia Rio"), QStringLiteral("Ann Owner"),
                                        QStringLiteral("$1,500.00"), QStringLiteral("$2,250.25"), QStringLiteral("11/02/26"),
                                        QStringLiteral("2 vehicle(s)"), QStringLiteral("Total $3,750.25")})
            QVERIFY2(onPage.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + onPage.join(u'|')));
    }
};

} // namespace tst_lienreport

QTEST_MAIN(tst_lienreport::TestLienReport)
#include "tst_lienreport.moc"

// Exact amounts end to end, against the real application server and database: numerics read
// into the client's dataset as the database wrote them and written back, bound as decimal text,
// equal to the cent; report totals over amounts read that way add up exactly.
#include "appserverprocess.h"
#include "clientsetup.h"
#include "common/decimal.h"
#include "common/money.h"
#include "frame/connection/astaclientsocket.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "printing/engine/renderer.h"
#include "printing/host/datasetrowsource.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "testwaits.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_money_e2e {

namespace {

const QString kDomain = QStringLiteral("MONEY");
const QString kUser = QStringLiteral("cashier");
constexpr int kAmounts = 10000;
constexpr int kBatch = 1000;

// The largest numeric(12, 2), in cents.
constexpr qint64 kLargestCents = 999'999'999'999;

} // namespace

class TestMoneyE2e : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<AppServerProcess> m_server;
    std::unique_ptr<ConnectionDm> m_dm;
    // The amounts as the database writes them, by id from 1.
    QStringList m_texts;

    TDataConnection *connection() { return m_dm->DataConnection(); }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        QString error;
        QVERIFY2(AppServerProcess::createUser(*m_db, kDomain, kUser, kPassword, QStringLiteral("Clerk"), true, &error) > 0,
                 qPrintable(error));
        for (const char *sql : {"CREATE TABLE quendrix.t_amounts (id integer PRIMARY KEY, amount numeric(12,2))",
                                "CREATE TABLE quendrix.t_amounts_back (id integer PRIMARY KEY, amount numeric(12,2))",
                                "CREATE TABLE quendrix.t_report_rows (id serial PRIMARY KEY, amount numeric(12,2))"})
            QVERIFY2(m_db->exec(QLatin1String(sql)), qPrintable(m_db->error()));

        // The edges first (the largest amount either way, a cent, nothing), then random cents
        // from a fixed seed so that a failure can be run again.
        QList<qint64> cents{kLargestCents, -kLargestCents, 1, -1, 0, 10, 5, 99, 100};
        QRandomGenerator random(64);
        while (cents.size() < kAmounts) {
            // Small amounts as often as large ones: the digits near the point matter most.
            const qint64 bound = random.bounded(2) ? kLargestCents : 100'000;
            cents << random.bounded(-bound, bound + 1);
        }
        for (int from = 0; from < kAmounts; from += kBatch) {
            QStringList values;
            for (int i = from; i < from + kBatch; ++i) {
                m_texts << Money::fromCents(cents.at(i)).toDecimalText();
                values << QStringLiteral("(%1, %2)").arg(i + 1).arg(m_texts.last());
            }
            QVERIFY2(m_db->exec(QStringLiteral("INSERT INTO quendrix.t_amounts VALUES ") + values.join(u',')), qPrintable(m_db->error()));
        }

        m_server = std::make_unique<AppServerProcess>(*m_db);
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
        TrustTestServer(*m_server);
        LoginTo(*m_server, kDomain, kUser, kPassword);
        m_dm = std::make_unique<ConnectionDm>();
        QSignalSpy verdicts(m_dm->AstaClient, &TAstaClientSocket::loginAttempt);
        QTRY_COMPARE_WITH_TIMEOUT(verdicts.count(), 1, kHangMs);
        QVERIFY(verdicts.at(0).at(0).toBool());
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        ForgetTestServer();
        m_server.reset();
        m_db.reset();
    }

    // Ten thousand amounts read through the server come as the database's own text, and,
    // written back as parameters, are stored as that text again.
    void amountsRoundTripExactly()
    {
        TAstaClientDataSet amounts(nullptr, connection());
        amounts.SetSQL(QStringLiteral("select id, amount from t_amounts order by id"));
        amounts.Open();
        QCOMPARE(amounts.RecordCount(), kAmounts);
        const TField *amount = amounts.FieldByName(QStringLiteral("amount"));
        QCOMPARE(amount->DataType(), ColumnType::Decimal);
        QStringList read;
        QList<Money> values;
        for (amounts.First(); !amounts.Eof(); amounts.Next()) {
            read << amount->AsDecimalText();
            values << amount->AsMoney();
        }
        QCOMPARE(read, m_texts);

        for (int from = 0; from < kAmounts; from += kBatch) {
            QStringList rows;
            ParamList params;
            for (int i = from; i < from + kBatch; ++i) {
                rows << QStringLiteral("(:i%1, :a%1)").arg(i);
                params.add(QStringLiteral("i%1").arg(i), i + 1);
                params.add(QStringLiteral("a%1").arg(i), QVariant::fromValue(values.at(i)));
            }
            QCOMPARE(connection()->ExecSQL(QStringLiteral("insert into t_amounts_back (id, amount) values ") + rows.join(u','), params),
                     qint64(kBatch));
        }
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.t_amounts a JOIN quendrix.t_amounts_back b USING (id) "
                                            "WHERE a.amount::text = b.amount::text"))
                     .toInt(),
                 kAmounts);
    }

    // A typed amount posted through the dataset's own statement is stored as typed; one the
    // column would round is refused and nothing is written.
    void typedAmountPostsExactly()
    {
        TAstaClientDataSet amounts(nullptr, connection());
        amounts.SetSQL(QStringLiteral("select id, amount from t_amounts where id = 3"));
        amounts.UpdateTableName = QStringLiteral("t_amounts");
        amounts.PrimeFields = {QStringLiteral("id")};
        amounts.Open();
        TField *amount = amounts.FieldByName(QStringLiteral("amount"));
        QVERIFY_THROWS_EXCEPTION(EConvertError, amount->SetAsString(QStringLiteral("12.345")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, amount->SetAsString(QStringLiteral("10,000,000,000")));
        amount->SetAsString(QStringLiteral("$1,234.56"));
        amounts.Post();
        QCOMPARE(m_db->value(QStringLiteral("SELECT amount::text FROM quendrix.t_amounts WHERE id = 3")).toString(),
                 QStringLiteral("1234.56"));
    }

    // A report's summary over amounts read through the server shows their exact total.
    void reportTotalsAreExact_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("total");
        QTest::newRow("0.10 three times") << "0.10" << 3 << "0.30";
        QTest::newRow("0.01 a thousand times") << "0.01" << 1000 << "10.00";
    }

    void reportTotalsAreExact()
    {
        QFETCH(QString, amount);
        QFETCH(int, rows);
        QFETCH(QString, total);
        QVERIFY(m_db->exec(QStringLiteral("DELETE FROM quendrix.t_report_rows")));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.t_report_rows (amount) SELECT %1 FROM generate_series(1, %2)")
                               .arg(amount)
                               .arg(rows)));
        TAstaClientDataSet data(nullptr, connection());
        data.SetSQL(QStringLiteral("select amount from t_report_rows order by id"));
        data.Open();

        ReportObject sum;
        sum.kind = ReportObject::Kind::Memo;
        sum.name = QStringLiteral("Total");
        sum.text = QStringLiteral("[SUM(Rows.AMOUNT)|#,##0.00]");
        sum.width = 60;
        sum.height = 5;
        Band master;
        master.type = Band::Type::MasterData;
        master.name = QStringLiteral("MasterData1");
        master.dataset = QStringLiteral("Rows");
        Band summary;
        summary.type = Band::Type::Summary;
        summary.name = QStringLiteral("Summary1");
        summary.height = 6;
        summary.objects = {sum};
        Layout layout;
        layout.bands = {master, summary};
        ReportRenderer renderer(layout);
        renderer.setDataSet(QStringLiteral("Rows"), RowSourceOf(&data));
        QVERIFY2(renderer.render(), qPrintable(renderer.errorString()));
        QCOMPARE(renderer.pages().last().texts(), QStringList{total});
    }
};

} // namespace tst_money_e2e

QTEST_MAIN(tst_money_e2e::TestMoneyE2e)
#include "tst_money_e2e.moc"

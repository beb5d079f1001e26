// The accounting import against the demo database and the accounting package's stand-in behind
// the ODBC data source (a clone of the fixture's zelto_qb per case). The demo's settled vehicles
// and tow-call item go as one invoice each, lines flagged to the cache but the last, outgoing
// payments negative, a charge without account or name on "GENARAL CHARGE", rows sent before
// skipped; the package's invoice id goes back to the tow-call detail. A failed line drops the
// connection so its cached lines die; a failed payment writes nothing back, and the next run
// finds the invoice by its number and sends only what is missing, as after a run that ended
// before its write-back.
#include "accounting/quickbooks.h"
#include "accounting/quickbooksexchange.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/startup/startupsettings.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace tst_quickbooks_db {

namespace {

QStringList column(const TAstaClientDataSet *dataSet, const char *field)
{
    QStringList values;
    const TField *f = dataSet->FindField(QLatin1String(field));
    for (int row = 0; f && row < dataSet->RecordCount(); ++row)
        values << TField::ValueText(dataSet->CellValue(row, f->Index()));
    return values;
}

// A statement as "sql <- value|value", dates as yyyy-MM-dd.
QString shown(const TQbStatement &statement)
{
    QStringList values;
    for (const QVariant &value : statement.values)
        values << (value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate) : value.toString());
    return statement.sql + QStringLiteral(" <- ") + values.join(u'|');
}

} // namespace

class TestQuickBooksDb : public QObject
{
    Q_OBJECT

    QTemporaryDir m_odbc;
    int m_dataSources = 0;

    // One case's world: the demo, the package's stand-in and its data source, and the window.
    struct World
    {
        std::unique_ptr<TestDb> db;
        std::unique_ptr<TestDb> qb;
        std::unique_ptr<Dm> dm;
        std::unique_ptr<TfrmQuickBooks> window;
        QString dataSource;
        int pool = 0;
        // The user: the import's question answered Yes, the errors told.
        ScriptedInteraction user;

        QStringList errors() const { return user.told(); }

        QString qbText(const QString &sql) { return qb->value(sql).toString(); }
        int qbCount(const QString &sql) { return qb->value(sql).toInt(); }
        qint64 stock(const char *claim)
        {
            return db->value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE claim_num = '%1'").arg(QLatin1String(claim)))
                .toLongLong();
        }
        QString invoiceOf(const char *claim)
        {
            return db->value(QStringLiteral("SELECT coalesce(d.qb_invoice_id, '') FROM quendrix.pl_tow_call_details d JOIN "
                                            "quendrix.pl_inventory i ON i.id = d.inventory_id WHERE i.claim_num = '%1'")
                                 .arg(QLatin1String(claim)))
                .toString();
        }
        void run(const QString &moneyAccount = QStringLiteral("CASH & CASH EQUIVALENTS"))
        {
            window->edOdbcDatabase->setText(dataSource);
            window->edMoneyAccount->setText(moneyAccount);
            window->actRunImport->trigger();
        }
    };

    // The demo, a fresh stand-in reached as a data source of its own, and the window on the demo
    // pool's invoices of today.
    std::unique_ptr<World> world()
    {
        auto w = std::make_unique<World>();
        w->db = std::make_unique<TestDb>(TestDb::demoTemplate());
        w->qb = std::make_unique<TestDb>(QStringLiteral("zelto_qb"));
        if (!w->db->isValid() || !w->qb->isValid())
            return w;
        w->dataSource = QStringLiteral("QB%1").arg(++m_dataSources);
        QFile ini(m_odbc.filePath(QStringLiteral("odbc.ini")));
        if (!ini.open(QIODevice::Append | QIODevice::Text))
            return w;
        ini.write(QStringLiteral("[%1]\nDriver=PostgreSQL Unicode\nServername=%2\nPort=%3\nDatabase=%4\nUsername=postgres\n\n")
                      .arg(w->dataSource, w->qb->host())
                      .arg(w->qb->port())
                      .arg(w->qb->name())
                      .toUtf8());
        ini.close();
        w->pool = w->db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        w->dm = std::make_unique<Dm>(w->db->connection());
        w->dm->DataAccessEnabled = true;
        w->window = std::make_unique<TfrmQuickBooks>(nullptr, w->dm.get());
        w->window->RowPauseMs = 0;
        w->window->LastInsertIdSql = QStringLiteral("SELECT lastinsertid FROM sp_lastinsertid('InvoiceLine')");
        w->user.answer(QStringLiteral("Are You Sure You Want To Run QuickBooks Import?"), true);
        w->window->ExecuteModeless(w->pool, false);
        return w;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        SetAppName(QStringLiteral("Zelto"));
        const QString drivers = qEnvironmentVariable("ZELTO_PGTEST_DIR") + QStringLiteral("/odbc");
        if (!QFile::exists(drivers + QStringLiteral("/odbcinst.ini")))
            QSKIP("the accounting stand-in's data source is not set up (odbc-postgresql, scripts/pgtest)");
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC")))
            QSKIP("Qt's ODBC driver is not installed (libqt6sql6-odbc)");
        qputenv("ODBCSYSINI", drivers.toLocal8Bit());
        qputenv("ODBCINI", m_odbc.filePath(QStringLiteral("odbc.ini")).toLocal8Bit());
    }

    // Texts and the day go to parameter markers, amounts as two-decimal numbers in the text.
    void statementTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        TQbInvoice invoice;
        invoice.customer = QStringLiteral("O'NEIL TOWING");
        invoice.number = QStringLiteral("ST1001");
        invoice.lineMemo = QStringLiteral("For Stock #1001: 2015 FORD FOCUS BLUE, VIN: X");
        invoice.paymentMemo = invoice.lineMemo;
        const TQbInvoice::Line line{QStringLiteral("GENARAL CHARGE"), QStringLiteral("it's"), Money::fromUnits(1234567)};
        const TQbInvoice::Payment out{QStringLiteral("CHECK"), QStringLiteral("5522"), Money::fromUnits(-500100)};
        const QDate day(2026, 12, 15);
        QTest::newRow("amount to cents") << QbStatements::Amount(Money::fromUnits(1234567)) << QStringLiteral("123.46");
        QTest::newRow("negative amount") << QbStatements::Amount(Money::fromUnits(-500000)) << QStringLiteral("-50.00");
        QTest::newRow("line kept in the cache")
            << shown(QbStatements::InvoiceLine(invoice, line, day, false))
            << QStringLiteral("INSERT INTO \"InvoiceLine\" (\"CustomerRefFullName\",\"RefNumber\", \"InvoiceLineItemRefFullName\","
                              "\"InvoiceLineDesc\", \"InvoiceLineRate\",\"InvoiceLineAmount\",\"Memo\",\"TxnDate\", \"FQSaveToCache\") "
                              "VALUES (?,?,?,?,123.46,123.46,?,?,1) <- O'NEIL TOWING|ST1001|GENARAL CHARGE|it's|"
                              "For Stock #1001: 2015 FORD FOCUS BLUE, VIN: X|2026-12-15");
        QTest::newRow("last line saves") << shown(QbStatements::InvoiceLine(invoice, line, day, true)).section(QStringLiteral(" <- "), 0, 0).right(6)
                                         << QStringLiteral("?,?,0)");
        QTest::newRow("payment out")
            << shown(QbStatements::PaymentLine(invoice, out, QStringLiteral(" BANK "), QStringLiteral("INV-7"), day))
            << QStringLiteral("INSERT INTO \"ReceivePaymentLine\" (\"CustomerRefFullName\",\"RefNumber\", \"PaymentMethodRefFullName\","
                              "\"DepositToAccountRefFullName\", \"TotalAmount\",\"AppliedToTxnPaymentAmount\", \"AppliedToTxnTxnID\","
                              "\"TxnDate\",\"Memo\", \"FQSaveToCache\") VALUES (?,?,?,?,-50.01,-50.01,?,?,?,0) <- O'NEIL TOWING|5522|CHECK|BANK|"
                              "INV-7|2026-12-15|For Stock #1001: 2015 FORD FOCUS BLUE, VIN: X");
        QTest::newRow("invoice by number") << shown(QbStatements::FindInvoice(QStringLiteral("a'b")))
                                           << QStringLiteral("SELECT \"TxnID\" FROM \"Invoice\" WHERE \"RefNumber\" = ? <- a'b");
    }

    void statementTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Texts with a quote, a line break, letters beyond ASCII and what would end a quoted text
    // reach the package as typed, and the invoice is found again by such a number: a second
    // send adds nothing.
    void boundTextsArriveAsTyped()
    {
        const auto w = world();
        REQUIRE_TESTDB(*w->db);
        REQUIRE_TESTDB(*w->qb);
        TQbInvoice invoice;
        invoice.customer = QStringLiteral("O'Neil & S\u00F6hne\nTowing");
        invoice.number = QStringLiteral("ST'7\u00C5");
        invoice.lineMemo = QStringLiteral("x'); DELETE FROM \"Account\"; --");
        invoice.paymentMemo = QStringLiteral("Paid by \u00C5sa M\u00FCller\r\nat the desk");
        invoice.lines << TQbInvoice::Line{QStringLiteral("STORAGE"), QStringLiteral("Stored 3 days, \"as agreed\"\\"), Money::fromCents(6000)}
                      << TQbInvoice::Line{QStringLiteral("TOWING"), QString(), Money::fromCents(12500)};
        invoice.payments << TQbInvoice::Payment{QStringLiteral("CHECK"), QStringLiteral("55'21"), Money::fromCents(18500)};
        TQbExchange exchange;
        exchange.LastInsertIdSql = QStringLiteral("SELECT lastinsertid FROM sp_lastinsertid('InvoiceLine')");
        exchange.MoneyAccount = QStringLiteral("CASH & CASH EQUIVALENTS");
        QVERIFY2(exchange.Connect(w->dataSource), qPrintable(exchange.Error()));
        const TQbExchange::Result sent = exchange.Send(invoice, QStringLiteral("Bound"));
        QVERIFY2(sent.complete, qPrintable(exchange.Error()));
        QCOMPARE(sent.linesSent, 2);
        QCOMPARE(sent.paymentsSent, 1);
        QCOMPARE(w->qbText(QStringLiteral("SELECT \"RefNumber\" || '|' || \"CustomerRefFullName\" || '|' || \"Memo\" FROM \"Invoice\" "
                                          "WHERE \"TxnID\" = '%1'").arg(sent.id)),
                 invoice.number + u'|' + invoice.customer + u'|' + invoice.lineMemo);
        QCOMPARE(w->qbText(QStringLiteral("SELECT string_agg(\"InvoiceLineDesc\", '~' ORDER BY \"LineID\") FROM \"InvoiceLine\" "
                                          "WHERE \"TxnID\" = '%1'").arg(sent.id)),
                 QStringLiteral("Stored 3 days, \"as agreed\"\\~"));
        QCOMPARE(w->qbText(QStringLiteral("SELECT \"RefNumber\" || '|' || \"Memo\" || '|' || \"TotalAmount\" FROM \"ReceivePaymentLine\" "
                                          "WHERE \"AppliedToTxnTxnID\" = '%1'").arg(sent.id)),
                 QStringLiteral("55'21|") + invoice.paymentMemo + QStringLiteral("|185.00"));
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"Account\"")), 10);

        const TQbExchange::Result again = exchange.Send(invoice, QStringLiteral("Bound"));
        QVERIFY2(again.complete, qPrintable(exchange.Error()));
        QCOMPARE(again.id, sent.id);
        QCOMPARE(again.linesSent + again.paymentsSent, 0);
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"ReceivePaymentLine\"")), 1);
    }

    void settingsAndEnabling()
    {
        const auto w = world();
        REQUIRE_TESTDB(*w->db);
        REQUIRE_TESTDB(*w->qb);
        TfrmQuickBooks &window = *w->window;
        // Nothing saved for this user: both fields empty, and the run waits for both.
        QCOMPARE(window.edOdbcDatabase->text(), QString());
        QCOMPARE(window.edMoneyAccount->text(), QString());
        QCOMPARE(column(window.adsMaster, "invoice_num"),
                 QStringList({QStringLiteral("ST%1").arg(w->stock("QB-6101")), QStringLiteral("ST%1").arg(w->stock("QB-6102")),
                              QStringLiteral("ST%1").arg(w->stock("QB-6103"))}));
        QCOMPARE(column(window.adsMaster, "in_qb"), QStringList({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")}));
        QCOMPARE(column(window.adsTowCalls, "invoice_num"), QStringList{QStringLiteral("WINCH-2201")});
        QVERIFY(!window.actRunImport->isEnabled());
        window.edOdbcDatabase->setText(QStringLiteral(" QB "));
        QVERIFY(!window.actRunImport->isEnabled());
        window.edMoneyAccount->setText(QStringLiteral("CASH"));
        QVERIFY(window.actRunImport->isEnabled());
        SaveWindowShot(window, "quickbooks");

        // No vehicle in the range: no run, though a tow call is listed and only tow calls are chosen.
        QVERIFY(w->db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET offlot_date = offlot_date - interval '1 day' "
                                           "WHERE claim_num LIKE 'QB-61__'")));
        window.chkInventory->setChecked(false);
        window.actRefresh->trigger();
        QVERIFY(window.adsMaster->IsEmpty());
        QCOMPARE(window.adsTowCalls->RecordCount(), 1);
        QVERIFY(!window.actRunImport->isEnabled());

        // A run that is refused at the question still keeps the settings, trimmed.
        window.actRefresh->trigger();
        QVERIFY(w->db->exec(QStringLiteral("UPDATE quendrix.pl_inventory SET offlot_date = offlot_date + interval '1 day' "
                                           "WHERE claim_num LIKE 'QB-61__'")));
        window.actRefresh->trigger();
        w->user.answerOnce(QStringLiteral("Are You Sure You Want To Run QuickBooks Import?"), false);
        window.actRunImport->trigger();
        QCOMPARE(w->dm->GetUserSetting(QStringLiteral("QB_ODBC_DATABASE")), QStringLiteral("QB"));
        QCOMPARE(w->dm->GetUserSetting(QStringLiteral("QB_MONEY_ACCOUNT")), QStringLiteral("CASH"));
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"Invoice\"")), 0);
        QVERIFY(w->errors().isEmpty());
    }

    void sendsTheDemoInvoices()
    {
        const auto w = world();
        REQUIRE_TESTDB(*w->db);
        REQUIRE_TESTDB(*w->qb);
        const QString first = QStringLiteral("ST%1").arg(w->stock("QB-6101"));
        w->run();
        QVERIFY2(w->errors().isEmpty(), qPrintable(w->errors().join(u'\n')));
        QCOMPARE(w->window->Status(), QString());
        QCOMPARE(w->window->LastRun.invoices, 3);
        QCOMPARE(w->window->LastRun.writtenBack, 3);

        // Three charges in the order of day, type and name: two lines to the cache, the last
        // saves the invoice, each on its account (the nameless one on the general item).
        const QString lines = QStringLiteral("SELECT string_agg(\"InvoiceLineItemRefFullName\" || '=' || \"InvoiceLineAmount\" || '/' || "
                                             "\"FQSaveToCache\", ', ' ORDER BY \"LineID\") FROM \"InvoiceLine\" WHERE \"RefNumber\" = '%1'");
        QCOMPARE(w->qbText(lines.arg(first)), QStringLiteral("GENARAL CHARGE=15.00/1, STORAGE=60.00/1, 4010 TOW INCOME=125.00/0"));
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(DISTINCT \"TxnID\") FROM \"InvoiceLine\" WHERE \"RefNumber\" = '%1'").arg(first)), 1);
        QCOMPARE(w->qbText(QStringLiteral("SELECT string_agg(DISTINCT \"CustomerRefFullName\" || '|' || \"Memo\" || '|' || "
                                          "(\"TxnDate\" = current_date), ';') FROM \"InvoiceLine\" WHERE \"RefNumber\" = '%1'")
                               .arg(first)),
                 QStringLiteral("GULF COAST AUTO INSURANCE|For Stock #%1: 2015 TOYOTA COROLLA SILVER, VIN: 2T1BURHE5FC701234|true")
                     .arg(w->stock("QB-6101")));
        // The vendor's refund goes as a negative payment, into the money account.
        QCOMPARE(w->qbText(QStringLiteral("SELECT string_agg(p.\"RefNumber\" || ' ' || p.\"PaymentMethodRefFullName\" || ' ' || "
                                          "p.\"TotalAmount\" || ' ' || p.\"DepositToAccountRefFullName\", ', ' ORDER BY p.\"TotalAmount\" DESC) "
                                          "FROM \"ReceivePaymentLine\" p JOIN \"Invoice\" i ON i.\"TxnID\" = p.\"AppliedToTxnTxnID\" "
                                          "WHERE i.\"RefNumber\" = '%1'")
                               .arg(first)),
                 QStringLiteral("5521 CASH 250.00 CASH & CASH EQUIVALENTS, 5522 CHECK -50.00 CASH & CASH EQUIVALENTS"));
        QCOMPARE(w->qbText(lines.arg(QStringLiteral("ST%1").arg(w->stock("QB-6102")))), QStringLiteral("STORAGE=80.00/0"));
        // The row sent before is skipped.
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"InvoiceLine\" WHERE \"RefNumber\" = 'ST%1'").arg(w->stock("QB-6103"))), 0);
        QCOMPARE(w->invoiceOf("QB-6103"), QStringLiteral("INV-DEMO-0901"));
        // The tow-call item: its own memo texts for lines and payment.
        QCOMPARE(w->qbText(lines.arg(QStringLiteral("WINCH-2201"))), QStringLiteral("LABOR=30.00/1, WINCH=45.00/0"));
        const QString call = w->db->value(QStringLiteral("SELECT id FROM quendrix.pl_tow_call WHERE call_desc = 'Accounting exchange'")).toString();
        QCOMPARE(w->qbText(QStringLiteral("SELECT max(\"Memo\") FROM \"InvoiceLine\" WHERE \"RefNumber\" = 'WINCH-2201'")),
                 QStringLiteral("For TowCall #%1: 2012 DODGE RAM 1500 BLACK, VIN: 1C6RD7KT4CS704567").arg(call));
        QCOMPARE(w->qbText(QStringLiteral("SELECT \"Memo\" || ' ' || \"PaymentMethodRefFullName\" FROM \"ReceivePaymentLine\" "
                                          "WHERE \"TotalAmount\" = 75")),
                 QStringLiteral("For Tow Call #%1: 2012 DODGE RAM 1500 BLACK, VIN: 1C6RD7KT4CS704567 CASH").arg(call));

        // Every invoice id went back; the list shows them done, and a second run sends nothing.
        QCOMPARE(w->invoiceOf("QB-6101"), w->qbText(QStringLiteral("SELECT \"TxnID\" FROM \"Invoice\" WHERE \"RefNumber\" = '%1'").arg(first)));
        QCOMPARE(w->db->value(QStringLiteral("SELECT qb_invoice_id FROM quendrix.pl_tow_call_details WHERE invoice_num = 'WINCH-2201'")).toString(),
                 w->qbText(QStringLiteral("SELECT \"TxnID\" FROM \"Invoice\" WHERE \"RefNumber\" = 'WINCH-2201'")));
        QCOMPARE(column(w->window->adsMaster, "in_qb"), QStringList(3, QStringLiteral("1")));
        w->run();
        QCOMPARE(w->window->LastRun.invoices, 0);
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"InvoiceLine\"")), 6);
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"ReceivePaymentLine\"")), 4);
    }

    // A data source that cannot be reached ends the run with the connection error, told once
    // the cursor is back and the window usable; nothing is sent.
    void connectionErrorWithTheCursorBack()
    {
        const auto w = world();
        REQUIRE_TESTDB(*w->db);
        REQUIRE_TESTDB(*w->qb);
        bool waitingAtTheMessage = true;
        bool usableAtTheMessage = false;
        w->user.whileAsked = [&](const QString &line) {
            if (line.startsWith(QLatin1String("error"))) {
                waitingAtTheMessage = QApplication::overrideCursor() != nullptr;
                usableAtTheMessage = w->window->pnlClient->isEnabled();
            }
        };
        w->window->edOdbcDatabase->setText(QStringLiteral("NoSuchSource"));
        w->window->edMoneyAccount->setText(QStringLiteral("CASH"));
        QTest::mouseClick(w->window->findChild<QPushButton *>(QStringLiteral("btnRunImport")), Qt::LeftButton);
        QCOMPARE(w->errors().size(), 1);
        QVERIFY2(w->errors().first().startsWith(QStringLiteral("QuickBooks Connection Error:\r\n")), qPrintable(w->errors().first()));
        QVERIFY(!waitingAtTheMessage);
        QVERIFY(usableAtTheMessage);
        QCOMPARE(w->window->Status(), QString());
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"InvoiceLine\"")), 0);
    }

    // An invoice id the package cannot give, because its question fails, stops that invoice
    // with the box of the missing id; nothing is written back.
    void invoiceIdQueryFails()
    {
        const auto w = world();
        REQUIRE_TESTDB(*w->db);
        REQUIRE_TESTDB(*w->qb);
        w->window->LastInsertIdSql = QStringLiteral("SELECT lastinsertid FROM no_such_procedure('InvoiceLine')");
        w->window->chkShowErrors->setChecked(true);
        w->window->chkTowCalls->setChecked(false);
        w->run();
        QCOMPARE(w->errors(), QStringList(2, QStringLiteral("QuickBooks Error:\r\nCannot Get QuickBooks Invoice ID for uploaded Invioce...")));
        QCOMPARE(w->invoiceOf("QB-6101"), QString());
        QCOMPARE(w->invoiceOf("QB-6102"), QString());
    }

    void failedLineDropsItsCachedLines()
    {
        const auto w = world();
        REQUIRE_TESTDB(*w->db);
        REQUIRE_TESTDB(*w->qb);
        // The first vehicle's last line names an account the package lacks: its two cached
        // lines must not become part of the next vehicle's invoice.
        QVERIFY(w->qb->exec(QStringLiteral("DELETE FROM \"Account\" WHERE \"FullName\" = 'GENARAL CHARGE'")));
        w->window->chkShowErrors->setChecked(true);
        w->run();
        QCOMPARE(w->errors().size(), 1);
        QVERIFY2(w->errors().first().startsWith(QStringLiteral("QuickBooks Error:\r\n")), qPrintable(w->errors().first()));
        QVERIFY2(w->errors().first().contains(QStringLiteral("GENARAL CHARGE")), qPrintable(w->errors().first()));
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"Invoice\" WHERE \"RefNumber\" = 'ST%1'").arg(w->stock("QB-6101"))), 0);
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"InvoiceLine\" l JOIN \"Invoice\" i ON i.\"TxnID\" = l.\"TxnID\" "
                                           "WHERE i.\"RefNumber\" = 'ST%1'").arg(w->stock("QB-6102"))),
                 1);
        QCOMPARE(w->invoiceOf("QB-6101"), QString());
        QVERIFY(!w->invoiceOf("QB-6102").isEmpty());
    }

    // A payment the package refuses leaves the invoice unmarked; so does a run that ends before
    // it writes back (here: the write-back fails). The next runs find the invoice by its number,
    // send only the payments it lacks, and write the id back.
    void unfinishedInvoicesAreCompletedNotResent()
    {
        const auto w = world();
        REQUIRE_TESTDB(*w->db);
        REQUIRE_TESTDB(*w->qb);
        w->run(QStringLiteral("NO SUCH BANK"));
        QCOMPARE(w->window->LastRun.writtenBack, 0);
        QCOMPARE(w->invoiceOf("QB-6101"), QString());
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"Invoice\"")), 3);
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"ReceivePaymentLine\"")), 0);

        QVERIFY(w->db->exec(QStringLiteral("CREATE FUNCTION quendrix.test_no_write_back() RETURNS trigger LANGUAGE plpgsql AS "
                                           "$$ BEGIN RAISE EXCEPTION 'write-back lost'; END $$")));
        QVERIFY(w->db->exec(QStringLiteral("CREATE TRIGGER test_no_write_back BEFORE UPDATE ON quendrix.pl_tow_call_details "
                                           "FOR EACH ROW EXECUTE FUNCTION quendrix.test_no_write_back()")));
        w->run();
        QCOMPARE(w->window->LastRun.writtenBack, 0);
        QCOMPARE(w->window->LastRun.writeBackErrors.size(), 3);
        QCOMPARE(w->errors().size(), 1);
        QVERIFY2(w->errors().first().contains(QStringLiteral("write-back lost")), qPrintable(w->errors().first()));
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"Invoice\"")), 3);
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"InvoiceLine\"")), 6);
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"ReceivePaymentLine\"")), 4);

        QVERIFY(w->db->exec(QStringLiteral("DROP TRIGGER test_no_write_back ON quendrix.pl_tow_call_details")));
        w->run();
        QCOMPARE(w->window->LastRun.writtenBack, 3);
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"Invoice\"")), 3);
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"InvoiceLine\"")), 6);
        QCOMPARE(w->qbCount(QStringLiteral("SELECT count(*) FROM \"ReceivePaymentLine\"")), 4);
        QCOMPARE(w->invoiceOf("QB-6101"),
                 w->qbText(QStringLiteral("SELECT \"TxnID\" FROM \"Invoice\" WHERE \"RefNumber\" = 'ST%1'").arg(w->stock("QB-6101"))));
    }
};

} // namespace tst_quickbooks_db

QTEST_MAIN(tst_quickbooks_db::TestQuickBooksDb)
#include "tst_quickbooks_db.moc"

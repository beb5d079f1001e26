// The report scope dialog's vendor, region and office lists against the demo schema: a vendor
// whose address is partly unknown is still listed by name, and its regions and offices follow it.
#include "printing/dialogs/selectdialogs.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QComboBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace tst_selectdialogs_db {

// Opens the scope dialog once on a demo database and compares what its lists offered. The test
// first prepares one vendor with plain SQL. The dialog is modal, so a ModalWatcher callback works
// its controls, copies the lists out and presses OK. The checks run on those copies after the
// dialog has returned.
class TestSelectDialogsDb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vendorRegionAndOfficeLists()
    {
        TestDb db(TestDb::demoTemplate());
        REQUIRE_TESTDB(db);
        QSqlQuery q(db.connection());
        // Taking the vendor with the lowest id avoids a fixed name or id here, and q.next() makes
        // an empty result fail the test at once.
        QVERIFY(q.exec(QStringLiteral("select c.id, c.domain_id, c.name from pl_company c where c.is_vendor = 1 "
                                      "order by c.id limit 1")) && q.next());
        const qint64 vendorId = q.value(0).toLongLong();
        const int domainId = q.value(1).toInt();
        const QString name = q.value(2).toString();
        QVERIFY(db.exec(QStringLiteral("update pl_company set address = null, zip = null where id = %1").arg(vendorId)));
        // The single arg call fills both %1 places, so the region and the office belong to the
        // same vendor.
        QVERIFY(db.exec(QStringLiteral("insert into pl_orgbox (company_id, type, name) values (%1, 2, 'Test Region'), "
                                       "(%1, 1, 'Test Office')").arg(vendorId)));

        OfflineDataModule<SqlConnection> dm(db.connection());
        dm.DataAccessEnabled = true;
        TSession session = dm.Session;
        session.VendorDomainId = domainId;
        dm.SetSession(session);
        ModalWatcher watcher;
        QStringList vendors;
        QStringList regions;
        QStringList offices;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *scope = qobject_cast<TfrmVendorDateSelect *>(dialog);
            for (int i = 0; i < scope->cmbID->count(); ++i)
                vendors << scope->cmbID->itemText(i);
            scope->SetVendorChoice(TfrmVendorDateSelect::vcOneRegion);
            // indexOf with an expression must match the whole entry, hence the trailing " - .*";
            // escape keeps dots or brackets in the name literal. The position in vendors is also
            // the position in the combo box, since the list was filled from it in order.
            scope->cmbID->setCurrentIndex(vendors.indexOf(QRegularExpression(QRegularExpression::escape(name) + QStringLiteral(" - .*"))));
            for (int i = 0; i < scope->cmbRegionID->count(); ++i)
                regions << scope->cmbRegionID->itemText(i);
            scope->SetVendorChoice(TfrmVendorDateSelect::vcOneOffice);
            for (int i = 0; i < scope->cmbOfficeID->count(); ++i)
                offices << scope->cmbOfficeID->itemText(i);
            dialog->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        };
        TVendorDateSelection selection;
        selection.VendorId = 5;
        QCOMPARE(SelectVendorAndDateRange(&dm, selection), 1);
        QVERIFY2(!vendors.filter(QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(name) + QStringLiteral(" - "))).isEmpty(),
                 qPrintable(vendors.join(u'|')));
        // A size of exactly 1 also fails when the region is listed twice.
        QVERIFY2(regions.filter(QStringLiteral("Test Region")).size() == 1, qPrintable(regions.join(u'|')));
        QVERIFY2(offices.filter(QStringLiteral("Test Office")).size() == 1, qPrintable(offices.join(u'|')));
    }
};

} // namespace tst_selectdialogs_db

QTEST_MAIN(tst_selectdialogs_db::TestSelectDialogsDb)
#include "tst_selectdialogs_db.moc"

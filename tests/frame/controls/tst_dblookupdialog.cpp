// The lookup dialog: the current key is shown selected, typing finds a row, OK writes its key.
#include "frame/controls/dblookupdialog.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tst_dblookupdialog {

// Runs the lookup dialog for a car whose buyer key is 20 and checks both its answer and the state
// the cars data set is left in. Execute() blocks while the dialog is open, so the typing and the
// click happen in the watcher's callback, which must be set beforehand. init() refills both
// connections before each data row, so no row sees another's edits.
class TestDBLookupDialog : public QObject
{
    Q_OBJECT

private:
    ScriptedConnection m_cars;
    ScriptedConnection m_buyers;

private Q_SLOTS:
    void init()
    {
        m_cars.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("buyer_id"), ColumnType::Integer, 0}};
        m_cars.rows = {{qint64(1), qint64(20)}};
        m_buyers.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("name"), ColumnType::String, 40}};
        // Key 20 belongs to the middle row, so a dialog that just stayed on the first buyer would
        // show Zimmer Auto and fail.
        m_buyers.rows = {{qint64(10), QStringLiteral("Zimmer Auto")},
                         {qint64(20), QStringLiteral("Baker Salvage")},
                         {qint64(30), QStringLiteral("Smith Parts")}};
    }

    void choosing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<qint64>("buyer");
        QTest::addColumn<bool>("editing");
        // "smi" finds "Smith Parts", so the search must ignore case.
        QTest::newRow("typed and chosen") << "smi" << true << qint64(30) << true;
        // Confirming the key the car already has must not put cars into edit state.
        QTest::newRow("current key kept") << "" << true << qint64(20) << false;
        QTest::newRow("cancelled") << "zim" << false << qint64(20) << false;
    }

    void choosing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(qint64, buyer);
        QFETCH(bool, editing);
        TAstaClientDataSet cars(nullptr, &m_cars);
        cars.SetSQL(QStringLiteral("select * from pl_inventory"));
        cars.Open();
        TAstaClientDataSet buyers(nullptr, &m_buyers);
        buyers.SetSQL(QStringLiteral("select id, name from pl_company"));

        TDBLookupDialog dialog;
        dialog.SetDataSource(&cars, QStringLiteral("buyer_id"));
        dialog.SetLookup(&buyers, QStringLiteral("id"), QStringLiteral("name"));
        QString selectedOnShow;
        ModalWatcher watcher;
        // Reads the name before typing, because the search moves buyers to another row. The test
        // never opens buyers itself, so the dialog must have done so by now.
        watcher.onDialog = [&](QWidget *) {
            selectedOnShow = buyers.FieldByName(QStringLiteral("name"))->AsString();
            if (!typed.isEmpty())
                QTest::keyClicks(dialog.txtSearch, typed);
            (ok ? dialog.btnOk : dialog.btnCancel)->click();
        };
        QCOMPARE(dialog.Execute(), ok);
        QCOMPARE(selectedOnShow, QStringLiteral("Baker Salvage"));
        QCOMPARE(cars.FieldByName(QStringLiteral("buyer_id"))->AsInteger(), buyer);
        QCOMPARE(cars.state() == TDataSet::dsEdit, editing);
    }
};

} // namespace tst_dblookupdialog

QTEST_MAIN(tst_dblookupdialog::TestDBLookupDialog)
#include "tst_dblookupdialog.moc"

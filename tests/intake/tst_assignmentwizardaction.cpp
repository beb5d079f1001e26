// "New Assignment Wizard..." of the vehicle lists over a scripted connection: the action runs
// the wizard the intake side registered; on the Assignments tab the new vehicle is then the one
// selected, other lists stay where they were, and without a wizard the action is disabled.
#include "frame/bases/childcardata.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

using ListDm = OfflineDataModule<ScriptedConnection>;

class VehicleList : public TfrmChildCarData
{
public:
    VehicleList(ListDm *dm, const char *name)
    {
        setObjectName(QLatin1String(name));
        adsMaster->SetSQL(QStringLiteral("select * from PL_INVENTORY\nwhere :Security and :SubFilter"));
        SetDataModule(dm);
    }
    using TfrmChildCarData::CurrentKey;
};

} // namespace

class TestAssignmentWizardAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theNewVehicleIsSelectedOnTheAssignmentsTab_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<qint64>("selected");
        QTest::newRow("Assignments tab") << "frmNewAssignment" << qint64(112);
        QTest::newRow("another list") << "frmActive" << qint64(12);
    }

    void theNewVehicleIsSelectedOnTheAssignmentsTab()
    {
        QFETCH(QString, list);
        QFETCH(qint64, selected);
        ListDm dm;
        dm.DataAccessEnabled = true;
        dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("ctrl_num"), ColumnType::Integer, 0}};
        dm.connection.rows = {{qint64(12), qint64(1012)}, {qint64(112), qint64(1112)}};
        VehicleList vehicles(&dm, list.toLatin1().constData());
        vehicles.FormActivate();
        vehicles.LocateCar(12);
        auto *action = vehicles.findChild<QAction *>(QStringLiteral("actNewCarWizard"));
        QVERIFY(action);
        int runs = 0;
        TfrmChildCarData::NewAssignmentWizard = [&runs](TfrmChildCarData &) -> qint64 {
            ++runs;
            return 112;
        };
        action->setEnabled(true);
        action->trigger();
        QCOMPARE(runs, 1);
        QCOMPARE(vehicles.CurrentKey().toLongLong(), selected);
        TfrmChildCarData::NewAssignmentWizard = nullptr;
        for (QMenu *menu : vehicles.findChildren<QMenu *>()) {
            if (menu->actions().contains(action))
                Q_EMIT menu->aboutToShow();
        }
        QVERIFY(!action->isEnabled());
    }
};

QTEST_MAIN(TestAssignmentWizardAction)
#include "tst_assignmentwizardaction.moc"

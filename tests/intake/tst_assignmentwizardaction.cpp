// "New Assignment Wizard..." and "Add New Assignment..." of the vehicle lists over a scripted
// connection: each runs the window the intake and inventory sides registered; on the Assignments
// tab the new vehicle is then the one selected, other lists stay where they were, and without
// the window the action is disabled.
// "Create Empty Assignments..." asks for a dealer and a count and hands on only whole numbers
// above 0 after the user confirmed twice. "Accept Assignment..." opens every selected vehicle but
// a sold one.
#include "frame/bases/childcardata.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "intakerecorder.h"
#include "inventoryrecorder.h"
#include "modalwatcher.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QAction>
#include <QHash>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace tst_assignmentwizardaction {

namespace {

using ListDm = OfflineDataModule<ScriptedConnection>;

// Answers the sale year and the stock number (1000 + id) of the vehicle a query asks for.
class SaleDateConnection : public ScriptedConnection
{
public:
    QHash<qint64, QString> saleYears;

    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader, const RowsCallback &onRows) override
    {
        const qint64 id = params.value("id").toLongLong();
        const bool year = sql.contains(QLatin1String("to_char(sale_date"));
        if (!year && !sql.contains(QLatin1String("select ctrl_num from pl_inventory")))
            return ScriptedConnection::OpenQuery(sql, params, onHeader, onRows);
        log << sql;
        opened.append({sql, params});
        onHeader({{QStringLiteral("value"), ColumnType::String, 0}});
        QList<QVariantList> rows{QVariantList{year ? QVariant(saleYears.value(id)) : QVariant(QString::number(1000 + id))}};
        onRows(rows);
        return 1;
    }
};
using SaleDates = OfflineDataModule<SaleDateConnection>;

class VehicleList : public TfrmChildCarData
{
public:
    VehicleList(TdmMain *dm, const char *name)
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
        QTest::addColumn<QString>("item");
        QTest::addColumn<qint64>("selected");
        for (const char *item : {"actAddNewCarWizard", "AddNewAssignment1"}) {
            QTest::addRow("%s, Assignments tab", item) << "frmNewAssignment" << item << qint64(112);
            QTest::addRow("%s, another list", item) << "frmActive" << item << qint64(12);
        }
    }

    void theNewVehicleIsSelectedOnTheAssignmentsTab()
    {
        QFETCH(QString, list);
        QFETCH(QString, item);
        QFETCH(qint64, selected);
        // The wizard and the car editor on a new vehicle end the same way.
        ListDm dm;
        dm.DataAccessEnabled = true;
        dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("ctrl_num"), ColumnType::Integer, 0}};
        dm.connection.rows = {{qint64(12), qint64(1012)}, {qint64(112), qint64(1112)}};
        VehicleList vehicles(&dm, list.toLatin1().constData());
        vehicles.FormActivate();
        vehicles.LocateCar(12);
        auto *action = vehicles.findChild<QAction *>(item);
        QVERIFY(action);
        IntakeRecorder intake;
        InventoryRecorder inventory;
        intake.wizardId = inventory.newCarId = 112;
        QVERIFY(action->isEnabled());
        action->trigger();
        QCOMPARE(intake.asked + inventory.asked, QStringList{item == QLatin1String("actAddNewCarWizard") ? QStringLiteral("wizard")
                                                                                                          : QStringLiteral("add new")});
        QCOMPARE(vehicles.CurrentKey().toLongLong(), selected);
    }

    void emptyAssignmentsAskForADealerAndACount_data()
    {
        QTest::addColumn<QString>("dealerKey");
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("opened");
        QTest::newRow("dealer and three") << "77" << " 3 " << int(QMessageBox::Yes) << true;
        QTest::newRow("declined") << "77" << "3" << int(QMessageBox::No) << false;
        QTest::newRow("no dealer") << "" << "3" << int(QMessageBox::Yes) << false;
        QTest::newRow("zero") << "77" << "0" << int(QMessageBox::Yes) << false;
        QTest::newRow("not a number") << "77" << "a few" << int(QMessageBox::Yes) << false;
    }

    void emptyAssignmentsAskForADealerAndACount()
    {
        QFETCH(QString, dealerKey);
        QFETCH(QString, count);
        QFETCH(int, answer);
        QFETCH(bool, opened);
        ListDm dm;
        dm.DataAccessEnabled = true;
        dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}};
        dm.connection.rows = {{qint64(12)}};
        VehicleList vehicles(&dm, "frmNewAssignment");
        vehicles.FormActivate();
        int prompts = 0;
        vehicles.PromptFilterPage = [&](int kind, const QString &, const QString &label, const QString &, const QString &sql,
                                        bool, TFilterAnswer &reply) {
            ++prompts;
            if (kind != 13 || label != QLatin1String("Number Of assignments") || !sql.contains(QLatin1String("vw_pl_company_vendor")))
                return false;
            reply.Value = QStringLiteral("Bayside Motors");
            reply.Value2 = dealerKey;
            reply.Label = count;
            return true;
        };
        IntakeRecorder windows;
        ModalWatcher watcher{QMessageBox::StandardButton(answer)};
        auto *action = vehicles.findChild<QAction *>(QStringLiteral("actCreateEmptyAssignments"));
        QVERIFY(action);
        action->setEnabled(true);
        action->trigger();
        QCOMPARE(windows.asked.size(), opened ? 1 : 0);
        if (opened) {
            QCOMPARE(windows.asked.constFirst(), QStringLiteral("empty 77 Bayside Motors 3"));
            QCOMPARE(watcher.texts, (QStringList{"Do You Want To Create Empty Assignment(s)?",
                                                 "Are You Sure You Want To Create 3 New Assignment(s)?"}));
        }
        // Declining the first question asks for nothing more.
        QCOMPARE(prompts, answer == QMessageBox::No ? 0 : 1);
    }

    void eachSelectedVehicleButTheSoldOneIsOpenedForAcceptance()
    {
        // Three vehicles selected, the second one sold: it is named once, the two others open in
        // turn (the first one's failure is shown and does not stop the rest), and the list is
        // read again afterwards.
        SaleDates dm;
        dm.DataAccessEnabled = true;
        dm.connection.saleYears = {{12, QString()}, {13, QStringLiteral("2026")}, {14, QString()}};
        dm.connection.columns = {{QStringLiteral("id"), ColumnType::Integer, 0}};
        dm.connection.rows = {{qint64(12)}, {qint64(13)}, {qint64(14)}};
        VehicleList vehicles(&dm, "frmNewAssignment");
        vehicles.FormActivate();
        for (int row = 0; row < 3; ++row)
            vehicles.gridMain->selectionModel()->select(vehicles.gridMain->model()->index(row, 0),
                                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        IntakeRecorder windows;
        windows.whileAsked = [](const QString &request) {
            if (request == QLatin1String("accept 12"))
                throw EDatabaseError(QStringLiteral("Vehicle 12 is being edited elsewhere"));
        };
        const auto listReads = [&dm] {
            return std::count_if(dm.connection.opened.cbegin(), dm.connection.opened.cend(),
                                 [](const ScriptedConnection::Call &call) { return call.sql.contains(QLatin1String("from PL_INVENTORY")); });
        };
        const auto readsBefore = listReads();
        ModalWatcher watcher;
        vehicles.AcceptAssignment();
        QCOMPARE(windows.asked, (QStringList{QStringLiteral("accept 12"), QStringLiteral("accept 14")}));
        QCOMPARE(watcher.texts, (QStringList{"Vehicle 12 is being edited elsewhere",
                                             "Stock # 1013 is sold!!! You cannot accept/edit this assignment."}));
        QCOMPARE(listReads(), readsBefore + 1);
    }
};

} // namespace tst_assignmentwizardaction

QTEST_MAIN(tst_assignmentwizardaction::TestAssignmentWizardAction)
#include "tst_assignmentwizardaction.moc"

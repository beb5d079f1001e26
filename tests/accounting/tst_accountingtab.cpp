// The Accounting tab reading a long period as the application server hands it over, chunk by
// chunk: while the rest is on the way the grid already shows the rows in so far, the cursor
// waits, the status line says why and the row count tells how many are in, under the tab's own
// column titles; at the end the status line is cleared and the count is the whole period's.
#include "accounting/accountingtab.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "common/decimal.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace tst_accountingtab {

namespace {

const QString LoadingText = QStringLiteral("Please Wait! Loading Data from the Database...");

// What the tab shows at one moment of the read.
struct Moment
{
    int gridRows = 0;
    QString firstName;
    QString nameTitle;
    bool poolHidden = false;
    bool waitCursor = false;
    QString status;
    int count = -1;
};

} // namespace

class TestAccountingTab : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsRowsWhileTheRestArrive()
    {
        OfflineDataModule<ScriptedConnection> dm;
        dm.DataAccessEnabled = true;
        ScriptedConnection &c = dm.connection;
        QList<QVariantList> journal;
        for (int i = 1; i <= 7; ++i)
            journal << QVariantList{qint64(i), qint64(3), QStringLiteral("CAR"), QStringLiteral("Entry %1").arg(i),
                                    QVariant::fromValue(*Decimal::fromText(QByteArrayView("1500.25"))),
                                    QDateTime(QDate(2026, 12, 1), QTime(0, 0))};
        c.answer(QStringLiteral("v_pl_accounting"),
                 {{QStringLiteral("ID"), ColumnType::Integer, 0},
                  {QStringLiteral("POOL_ID"), ColumnType::Integer, 0},
                  {QStringLiteral("TRANS_CLASS"), ColumnType::String, 32},
                  {QStringLiteral("TRANS_NAME"), ColumnType::String, 100},
                  {QStringLiteral("TRANS_AMOUNT"), ColumnType::Decimal, 12 * 65536 + 2},
                  {QStringLiteral("PERIOD"), ColumnType::DateTime, 0}},
                 journal);
        TfrmAccounting tab;
        tab.SetDataModule(&dm);
        QString status;
        int count = -1;
        connect(&tab, &TfrmAccounting::statusPanelText, this, [&status](int panel, const QString &text) {
            if (panel == 0)
                status = text;
        });
        connect(&tab, &TfrmAccounting::rowCount, this, [&count](int rows, int) { count = rows; });
        tab.resize(1100, 500);
        tab.show();
        tab.FormActivate();

        c.wireChunks = true;
        c.chunkSize = 3;
        QList<Moment> moments;
        c.beforeChunk = [&](int) {
            const QAbstractItemModel *model = tab.gridMain->model();
            const QCursor *cursor = QApplication::overrideCursor();
            const int name = tab.gridMain->ColumnOfField(QStringLiteral("TRANS_NAME"));
            moments << Moment{model->rowCount(),
                              model->index(0, name).data().toString(),
                              model->headerData(name, Qt::Horizontal).toString(),
                              tab.gridMain->isColumnHidden(tab.gridMain->ColumnOfField(QStringLiteral("POOL_ID"))),
                              cursor && cursor->shape() == Qt::WaitCursor,
                              status,
                              count};
        };
        QAction *month = nullptr;
        for (QAction *a : tab.popSubFilter->actions())
            if (a->text() == QLatin1String("Current Month Data"))
                month = a;
        QVERIFY(month);
        month->trigger();

        // The first chunk is on the grid at once; the grid may take the next ones together (it
        // announces rows at most a few times a second), the count goes with every chunk.
        QCOMPARE(moments.size(), 2);
        QCOMPARE(moments.at(0).gridRows, 3);
        QVERIFY(moments.at(1).gridRows == 3 || moments.at(1).gridRows == 6);
        QCOMPARE(moments.at(0).count, 3);
        QCOMPARE(moments.at(1).count, 6);
        for (const Moment &m : std::as_const(moments)) {
            QCOMPARE(m.firstName, QStringLiteral("Entry 1"));
            QCOMPARE(m.nameTitle, QStringLiteral("Trans.Name"));
            QVERIFY(m.poolHidden);
            QVERIFY(m.waitCursor);
            QCOMPARE(m.status, LoadingText);
        }
        QCOMPARE(tab.gridMain->model()->rowCount(), 7);
        QCOMPARE(count, 7);
        QCOMPARE(status, QString());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(tab.btnSubFilter->text(), QStringLiteral("Current Month Data"));
    }
};

} // namespace tst_accountingtab

QTEST_MAIN(tst_accountingtab::TestAccountingTab)
#include "tst_accountingtab.moc"

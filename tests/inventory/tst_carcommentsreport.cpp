// The car comments report over a scripted server and the shared layouts: it needs vehicles, and
// with "Display All Comments" off it needs users; ids that are not numbers never reach the SQL;
// the users and the keyword narrow both the vehicles and their comments, the keyword bound; both
// layouts print the vehicles with their comments.
#include "scriptedinteraction.h"
#include "inventory/carcommentsreport.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "scriptedconnection.h"
#include "testdatamodules.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace tst_carcommentsreport {

// Each test gets a fresh report window on a scripted connection that answers three SQL fragments.
// What the tests judge by is mainly the SQL that reached that connection, the texts told to the
// user and the number of pages handed to the preview hook, so neither a database nor a printer is
// needed.
class TestCarCommentsReport : public QObject
{
    Q_OBJECT

private:
    // Declared before report, which is built on its raw pointer. Members are destroyed in reverse
    // order, so the data module outlives the window even if cleanup() did not run.
    std::unique_ptr<OfflineDm> dm;
    std::unique_ptr<TfrmFRCarComments> report;
    QStringList messages;
    std::unique_ptr<ScriptedInteraction> told;
    // Stays at -1 until the preview hook set in init() is called, which tells "no preview" from "a
    // preview of no pages".
    int previewedPages = -1;
    QTemporaryDir programDir;

    // The search runs from the newest statement back, so a test sees its own report run; without a
    // match the result is empty. The table alias belongs in the argument: "pl_inventory c" does
    // not occur in "pl_inventory_comment t", while "pl_inventory" alone would match both.
    QString sqlOf(const char *table) const
    {
        for (auto it = dm->connection.opened.crbegin(); it != dm->connection.opened.crend(); ++it)
            if (it->sql.contains(QLatin1String(table)))
                return it->sql;
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The program's folder with the shared layouts, as the build puts them beside it.
        QVERIFY(QDir(programDir.path()).mkpath(QStringLiteral("Shared/Reports")));
        // QFile::copy does not overwrite, which is no trouble here because the temporary folder
        // starts empty and is filled once for all tests.
        for (const char *name : {"CarsComments.frf", "CarsCommentsPerPage.frf"})
            QVERIFY(QFile::copy(QStringLiteral(ZELTO_SOURCE_DIR "/reports/Shared/") + QLatin1String(name),
                                programDir.filePath(QStringLiteral("Shared/Reports/")) + QLatin1String(name)));
    }
    void init()
    {
        dm = std::make_unique<OfflineDm>();
        dm->DataAccessEnabled = true;
        // The order of the rows matters: usersAndKeywordNarrowBoth() picks grid row 1 and expects
        // the id of the second user, 40, in the SQL.
        dm->connection.answer(QStringLiteral("vw_tn_application_users"),
                              {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("fullname"), ColumnType::String, 50}},
                              {{qint64(12), QStringLiteral("John Smith")}, {qint64(40), QStringLiteral("Marcus Delgado")}});
        dm->connection.answer(QStringLiteral("from pl_inventory c"),
                              {{QStringLiteral("id"), ColumnType::Integer, 0}, {QStringLiteral("ctrl_num"), ColumnType::Integer, 0},
                               {QStringLiteral("year"), ColumnType::Integer, 0}, {QStringLiteral("make"), ColumnType::String, 25},
                               {QStringLiteral("model"), ColumnType::String, 50}, {QStringLiteral("vin"), ColumnType::String, 20},
                               {QStringLiteral("claim_num"), ColumnType::String, 20}},
                              {{qint64(501), qint64(1001), qint64(2018), QStringLiteral("FORD"), QStringLiteral("F-150"),
                                QStringLiteral("1FTEW1EP5JKA23456"), QStringLiteral("CL-1")},
                               {qint64(502), qint64(1002), qint64(2016), QStringLiteral("KIA"), QStringLiteral("RIO"),
                                QStringLiteral("KNADM4A3XG6123456"), QString()}});
        // One comment for each of the two vehicles, tied to them by assignment_id 501 and 502, the
        // second one marked private.
        dm->connection.answer(QStringLiteral("from pl_inventory_comment t"),
                              {{QStringLiteral("assignment_id"), ColumnType::Integer, 0},
                               {QStringLiteral("added_date"), ColumnType::DateTime, 0},
                               {QStringLiteral("username"), ColumnType::String, 50},
                               {QStringLiteral("cmts"), ColumnType::String, 2048},
                               {QStringLiteral("private"), ColumnType::Integer, 0}},
                              {{qint64(501), QDateTime::currentDateTime(), QStringLiteral("jsmith"), QStringLiteral("Keys in the office"), qint64(0)},
                               {qint64(502), QDateTime::currentDateTime(), QStringLiteral("mdelgado"), QStringLiteral("Title asked for"), qint64(1)}});
        report = std::make_unique<TfrmFRCarComments>(dm.get());
        report->ProgramDir = programDir.path();
        messages.clear();
        previewedPages = -1;
        told = std::make_unique<ScriptedInteraction>();
        told->tellInto(messages);
        report->DefaultPreview = [this](const QList<RenderedPage> &pages, const QString &) { previewedPages = int(pages.size()); };
        report->show();
    }
    void cleanup()
    {
        // The report goes first because it was built on the data module's pointer, which must
        // still be valid while the window is torn down.
        report.reset();
        told.reset();
        dm.reset();
    }

    void needsVehicles()
    {
        // None of the three entries is a whole number, so the list becomes empty; "1;drop" is
        // dropped as a whole, not cut down to 1.
        report->SetCarIds(QStringLiteral(" ,abc, 1;drop"));
        QCOMPARE(report->CarIds(), QString());
        QVERIFY(!report->RunCommentsReport());
        QCOMPARE(messages, QStringList{QStringLiteral("No car(s) selected!")});
        // The refusal has to come before the query: an empty string means that no vehicle
        // statement was sent at all.
        QCOMPARE(sqlOf("pl_inventory c"), QString());
    }

    // With "Display All Comments" off and nobody chosen, the user is asked to choose.
    void needsUsersWhenNotAll()
    {
        report->SetCarIds(QStringLiteral("501,502"));
        report->chkDisplayAll->setChecked(false);
        // Makes sure that nobody is chosen, whichever row the grid may have selected when it was
        // filled.
        report->grdUsers->clearSelection();
        QVERIFY(!report->RunCommentsReport());
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().contains(QLatin1String("Display All Comments")));
        QCOMPARE(sqlOf("pl_inventory c"), QString());
        QCOMPARE(previewedPages, -1);
    }

    void usersAndKeywordNarrowBoth()
    {
        // The bad entry between two good ones is left out and the spaces go, while both numbers
        // keep their order: "501,502".
        report->SetCarIds(QStringLiteral("501, x, 502"));
        QCOMPARE(report->CarIds(), QStringLiteral("501,502"));
        report->chkDisplayAll->setChecked(false);
        // The users are listed by their names alone.
        QStringList titles;
        for (int column = 0; column < report->grdUsers->model()->columnCount(); ++column)
            if (!report->grdUsers->isColumnHidden(column))
                titles << report->grdUsers->model()->headerData(column, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList{QStringLiteral("User Name")});
        report->grdUsers->selectRow(1);
        // The quote would end an SQL literal if the keyword were pasted into the statement, and
        // the percent sign is a wildcard of LIKE. Bound as a parameter the text gets one % on each
        // side, so the user's own % makes two at the end.
        report->edtKeyword->setText(QStringLiteral("o'key%"));
        QVERIFY2(report->RunCommentsReport(), qPrintable(messages.join(QLatin1Char('\n'))));
        for (const char *table : {"from pl_inventory c", "from pl_inventory_comment t"}) {
            // Both statements are checked alike, as a filter on the vehicles alone would still
            // print other users' comments on them.
            const QString sql = sqlOf(table);
            QVERIFY2(sql.contains(QLatin1String("in (501,502)")), qPrintable(sql));
            QVERIFY2(sql.contains(QLatin1String("and (t.user_id in (40))")), qPrintable(sql));
            QVERIFY2(sql.contains(QLatin1String("like upper(:keyword)")), qPrintable(sql));
            QVERIFY2(!sql.contains(QLatin1String("o'key")), qPrintable(sql));
        }
        QCOMPARE(dm->connection.lastQueryParams.value("keyword").toString(), QStringLiteral("%o'key%%"));
        QVERIFY(previewedPages >= 1);
    }

    // Both layouts print; one vehicle per page gives a page each.
    void layouts_data()
    {
        QTest::addColumn<bool>("onePerPage");
        QTest::newRow("CarsComments") << false;
        QTest::newRow("CarsCommentsPerPage") << true;
    }
    void layouts()
    {
        QFETCH(bool, onePerPage);
        report->SetCarIds(QStringLiteral("501,502"));
        report->chkOnePerPage->setChecked(onePerPage);
        QVERIFY2(report->RunCommentsReport(), qPrintable(messages.join(QLatin1Char('\n'))));
        QCOMPARE(messages, QStringList());
        // The "Display All Comments" box is left as the window opens it, and then no user filter
        // may appear in the vehicle query.
        QVERIFY(!sqlOf("pl_inventory c").contains(QLatin1String("user_id")));
        // Two vehicles make two pages with one vehicle per page, and share a single page
        // otherwise.
        QCOMPARE(previewedPages, onePerPage ? 2 : 1);
        QVERIFY(!report->adsMaster->Active());
    }
};

} // namespace tst_carcommentsreport

// The report is a window with real controls, so a full QApplication is needed. The moc file is
// included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_carcommentsreport::TestCarCommentsReport)
#include "tst_carcommentsreport.moc"

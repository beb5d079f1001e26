// The grid editor base against the schema: a new row takes its id from the table's sequence
// and is stored when posted; a row that companies use is not deleted, and the message names
// the count; an unused row is deleted.
#include "frame/bases/editgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_editgrid_db {

namespace {

// The company types, counted in the companies before one goes.
class CompanyTypesGrid : public TfrmEditGrid
{
public:
    explicit CompanyTypesGrid(TdmMain *dm)
        : TfrmEditGrid(nullptr, dm)
    {
        setWindowTitle(QStringLiteral("Company Types"));
        // The filter is the whole where clause here, so the neutral condition used when none is
        // chosen keeps the statement valid. The fixed order makes the reading order predictable.
        adsMaster->SetSQL(QStringLiteral("select id, name from pl_company_type where :filter order by id"));
        adsMaster->UpdateTableName = QStringLiteral("pl_company_type");
        adsMaster->PrimeFields = {QStringLiteral("id")};
        SequenceName = QStringLiteral("seq_pl_company_type");
        // Leaves the refusal as the only text the watcher collects, which lets the test compare
        // the complete list.
        ConfirmDelete = false;
    }
    QString InUseCountSQL() const override
    {
        return QStringLiteral("select count(1) from pl_company where company_type_id = :id");
    }
    // Replaces the base's wording for a count above 0. A count of 2 gives "as 2 companies use it".
    QString InUseMessage(qint64 count) const override
    {
        return QStringLiteral("You cannot delete this Company Type, as %1 companies use it!!!").arg(count);
    }
};

} // namespace

// The tests share one database but look up their own rows by the ids returned on insert, so they
// do not depend on what else the tables hold.
class TestEditGridDb : public QObject
{
    Q_OBJECT

private:
    // Made once in `initTestCase` and kept for the whole run. It outlives the `Dm` objects, which
    // are locals working on its connection.
    std::unique_ptr<TestDb> m_db;

private Q_SLOTS:
    void initTestCase()
    {
        // Sends the standard paths to separate test locations, so the run does not touch the
        // user's own settings. It has to come before anything asks for those paths.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
    }

    void addsWithSequenceIdAndDeletesOnlyUnusedRows()
    {
        // `RETURNING` hands back the new id from the insert itself, so no second query has to find
        // the row.
        const qint64 used = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_company_type (name) VALUES ('Insurer') RETURNING id"))
                                .toLongLong();
        const qint64 domain =
            m_db->value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Grid Test') RETURNING id")).toLongLong();
        // Two companies refer to the type, which is where the 2 in the expected message comes
        // from.
        for (const char *name : {"Acme", "Best"})
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, company_type_id) VALUES (%1, '%2', %3)")
                                   .arg(domain)
                                   .arg(QLatin1String(name))
                                   .arg(used)));
        // The grid works on the connection the test itself queries, so the direct SELECTs below
        // see what the grid has written.
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        CompanyTypesGrid grid(&dm);
        grid.show();

        QVERIFY(grid.InsertRow());
        const qint64 id = grid.adsMaster->FieldByName(QStringLiteral("id"))->Value().toLongLong();
        QVERIFY(id > used); // from the sequence, before the post
        // The two apostrophes would end an unescaped SQL literal early, so reading the name back
        // unchanged shows that the value was passed correctly.
        grid.adsMaster->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("O'Brien's Fleet"));
        QVERIFY2(grid.PostRow(), qPrintable(grid.LastMessage()));
        QCOMPARE(m_db->value(QStringLiteral("SELECT name FROM quendrix.pl_company_type WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("O'Brien's Fleet"));

        // After the post the new row is current, and `DeleteRow` works on the current row, so the
        // used type must be located first.
        QVERIFY(grid.adsMaster->Locate(QStringLiteral("id"), used));
        QVERIFY(!grid.DeleteRow());
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("You cannot delete this Company Type, as 2 companies use it!!!")});
        // Asks the database and not the grid, since a row still on screen would not prove that it
        // is still stored.
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_type WHERE id = %1").arg(used)).toInt(), 1);

        // No company refers to the new type, so its count is 0 and the same grid now lets the
        // delete through.
        QVERIFY(grid.adsMaster->Locate(QStringLiteral("id"), id));
        QVERIFY2(grid.DeleteRow(), qPrintable(grid.LastMessage()));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_type WHERE id = %1").arg(id)).toInt(), 0);
    }

    void aFailedCountRefusesTheDelete()
    {
        const qint64 id = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_company_type (name) VALUES ('Dealer') RETURNING id"))
                              .toLongLong();
        // A count the database cannot answer: the row stays, the database's message is shown.
        class BrokenCount : public CompanyTypesGrid
        {
        public:
            using CompanyTypesGrid::CompanyTypesGrid;
            // Changes just the count query. The rows still load as usual, so the failure can come
            // only from the check before the delete.
            QString InUseCountSQL() const override
            {
                return QStringLiteral("select count(1) from pl_no_such_table where type_id = :id");
            }
        };
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        ModalWatcher watcher;
        BrokenCount grid(&dm);
        grid.show();
        QVERIFY(grid.adsMaster->Locate(QStringLiteral("id"), id));
        QVERIFY(!grid.DeleteRow());
        // The missing table's name can come only from the database's error, so the user sees the
        // real cause and not a usage count.
        QVERIFY2(grid.LastMessage().contains(QStringLiteral("pl_no_such_table")), qPrintable(grid.LastMessage()));
        QCOMPARE(m_db->value(QStringLiteral("SELECT count(*) FROM quendrix.pl_company_type WHERE id = %1").arg(id)).toInt(), 1);
    }
};

} // namespace tst_editgrid_db

// Supplies `main` with a `QApplication`, needed because these tests show real widgets as well as
// using the database.
QTEST_MAIN(tst_editgrid_db::TestEditGridDb)
#include "tst_editgrid_db.moc"

// A list and its editor against the database: the list opens its editor, the editor stores the
// change, and the other open lists of the table show it; the comments under the list follow
// its current row.
#include "frame/bases/editdata.h"
#include "frame/bases/notcardata.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <memory>

namespace tst_listwindows_db {

namespace {

// The companies of one domain, with their comments under the list.
class CompanyList : public TfrmNotCarData
{
public:
    CompanyList(Dm *dm, int domainId, const char *name)
        : m_domainId(domainId)
    {
        setObjectName(QLatin1String(name));
        SetCaption(QStringLiteral("Companies"));
        TableName = QStringLiteral("pl_company");
        adsMaster->SetSQL(QStringLiteral("select id, code, name, email from pl_company\nwhere :Security and :SubFilter"));
        adsTracking->SetSQL(QStringLiteral("select id, company_id, added_date, username, cmts from pl_company_comment "
                                           "where company_id = :ID order by added_date desc"));
        SetColumns({{QStringLiteral("code"), QStringLiteral("Code"), 6}, {QStringLiteral("name"), QStringLiteral("Name"), 30}});
        EditForm = &editor;
        editor.SetDataModule(dm);
        SetDataModule(dm);
    }

    QString GetSecurityCondition() const override { return QStringLiteral("(domain_id = %1)").arg(m_domainId); }

    // The company editor: one line above names it as the list's editor.
    class Editor : public TfrmEditData
    {
    public:
        Editor()
        {
            setWindowTitle(QStringLiteral("Edit Company"));
            adsMaster->SetSQL(QStringLiteral("select id, code, name from pl_company where id = :Key"));
            adsMaster->UpdateTableName = QStringLiteral("pl_company");
            adsMaster->PrimeFields = {QStringLiteral("id")};
        }
    } editor;

private:
    int m_domainId;
};

QString nameOf(const TfrmMDIChildData &list, qint64 id)
{
    const int idColumn = list.adsMaster->FieldByName(QStringLiteral("id"))->Index();
    const int nameColumn = list.adsMaster->FieldByName(QStringLiteral("name"))->Index();
    for (int row = 0; row < list.adsMaster->RecordCount(); ++row) {
        if (list.adsMaster->CellValue(row, idColumn).toLongLong() == id)
            return list.adsMaster->CellValue(row, nameColumn).toString();
    }
    return QString();
}

// Runs the list's Edit on the company with this id; the editor renames it and presses OK.
void renameThroughEditor(CompanyList &list, qint64 id, const QString &name)
{
    QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), id));
    list.gridMain->clearSelection();
    list.gridMain->selectRow(list.adsMaster->RecNo() - 1);
    ModalWatcher watcher;
    watcher.onDialog = [&list, name](QWidget *dialog) {
        QCOMPARE(dialog, &list.editor);
        QTimer::singleShot(0, &list.editor, [&list, name] {
            list.editor.adsMaster->FieldByName(QStringLiteral("name"))->SetAsString(name);
            list.editor.btnOk->click();
        });
    };
    list.UpdateActions();
    QVERIFY(list.actEdit->isEnabled());
    list.actEdit->trigger();
    QCOMPARE(watcher.texts, QStringList());
}

} // namespace

class TestListWindowsDb : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestDb> m_db;
    int m_domainId = 0;
    qint64 m_first = 0;
    qint64 m_second = 0;

    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domainId = int(insert(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('List Test')")));
        m_first = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, email) "
                                        "VALUES (%1, 'A1', 'Acme Salvage', 'acme@example.com')").arg(m_domainId));
        m_second = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name) "
                                         "VALUES (%1, 'B2', 'Best Autos')").arg(m_domainId));
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_company_comment (company_id, username, cmts, added_date) "
                                          "VALUES (%1, 'jsmith', 'Calls back on Mondays', sysdate() - 1), "
                                          "(%1, 'akim', 'Prefers e-mail', sysdate())").arg(m_first)));
    }

    void editorChangeReachesEveryOpenListOfTheTable()
    {
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        CompanyList editing(&dm, m_domainId, "frmCompaniesA");
        CompanyList behind(&dm, m_domainId, "frmCompaniesB");
        behind.FormActivate();
        behind.FormDeactivate();
        editing.FormActivate();
        renameThroughEditor(editing, m_second, QStringLiteral("Best Autos & Parts"));
        QCOMPARE(m_db->value(QStringLiteral("SELECT name FROM quendrix.pl_company WHERE id = %1").arg(m_second)).toString(),
                 QStringLiteral("Best Autos & Parts"));
        QCOMPARE(nameOf(editing, m_second), QStringLiteral("Best Autos & Parts"));
        // The list behind shows the change as it comes to the front.
        QVERIFY(behind.RefreshPending);
        QCOMPARE(nameOf(behind, m_second), QStringLiteral("Best Autos"));
        editing.FormDeactivate();
        behind.FormActivate();
        QCOMPARE(nameOf(behind, m_second), QStringLiteral("Best Autos & Parts"));

        // An editor run from elsewhere while a list is in front: that list re-reads the row.
        CompanyList::Editor other;
        other.SetDataModule(&dm);
        ModalWatcher watcher;
        watcher.onDialog = [&other](QWidget *) {
            QTimer::singleShot(0, &other, [&other] {
                other.adsMaster->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("Acme Salvage Inc"));
                other.btnOk->click();
            });
        };
        QCOMPARE(other.Execute(m_first, false), 1);
        QCOMPARE(nameOf(behind, m_first), QStringLiteral("Acme Salvage Inc"));
    }

    void detailPanelShowsTheCommentsOfTheCurrentRow()
    {
        Dm dm(m_db->connection());
        dm.DataAccessEnabled = true;
        CompanyList list(&dm, m_domainId, "frmCompaniesC");
        list.FormActivate();
        // The declared columns, in their order; the others hidden.
        QHeaderView *header = list.gridMain->horizontalHeader();
        QCOMPARE(list.gridMain->FieldNameAt(header->logicalIndex(0)), QStringLiteral("code"));
        QCOMPARE(list.gridMain->FieldNameAt(header->logicalIndex(1)), QStringLiteral("name"));
        QVERIFY(list.gridMain->isColumnHidden(list.gridMain->ColumnOfField(QStringLiteral("email"))));

        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), m_first));
        QVERIFY(list.adsTracking->Active());
        QCOMPARE(list.adsTracking->RecordCount(), 2);
        QCOMPARE(list.adsTracking->FieldByName(QStringLiteral("cmts"))->AsString(), QStringLiteral("Prefers e-mail"));
        QCOMPARE(list.gridDetail->model()->headerData(list.gridDetail->ColumnOfField(QStringLiteral("cmts")), Qt::Horizontal),
                 QVariant(QStringLiteral("Comments")));
        // The comments' keys stay out of sight: no column titled with a raw name.
        for (const char *key : {"id", "company_id"})
            QVERIFY2(list.gridDetail->isColumnHidden(list.gridDetail->ColumnOfField(QLatin1String(key))), key);
        QVERIFY(list.adsMaster->Locate(QStringLiteral("id"), m_second));
        QCOMPARE(list.adsTracking->RecordCount(), 0);
        // The comments editor is not there yet: its action and the grid's double click do nothing.
        list.UpdateActions();
        QVERIFY(!list.actEditComments->isEnabled());
    }
};

} // namespace tst_listwindows_db

QTEST_MAIN(tst_listwindows_db::TestListWindowsDb)
#include "tst_listwindows_db.moc"

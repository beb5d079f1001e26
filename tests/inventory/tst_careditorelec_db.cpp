// The car editor against the real schema, on the offscreen platform: a vehicle the Locate tab's
// NICB finds list is corrected on the Elec.Info tab (NICB type and make, the electronic
// assignment's data) and leaves the lists; the Title tab's "PDF Forms" lists the pool's forms
// by description and fills the chosen one for the edited vehicle, after saving what was typed.
#include "frame/bases/childcardata.h"
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/services/pdfformservice.h"
#include "frame/tabs/seam.h"
#include "inventory/editcarqa.h"
#include "inventory/locate.h"
#include "../frame/services/pdftemplate.h"
#include "../printing/pdftext.h"
#include "modalwatcher.h"
#include "printingrecorder.h"
#include "scriptedinteraction.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"
#include "windowshot.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

#include <memory>

namespace tst_careditorelec_db {

namespace {

// The pool's report folder is the test's own, for as long as the object lives.
class FormsFolder
{
public:
    // The lambda holds its own copy of the folder path, so it stays valid after the constructor's
    // argument is gone. A file name is resolved inside that folder: "title_app.pdf" becomes the
    // folder's path followed by "/title_app.pdf".
    explicit FormsFolder(const QString &folder)
    {
        m_printing.reportFile = [folder](const QString &name) { return QDir(folder).filePath(name); };
    }

private:
    PrintingRecorder m_printing;
};

// Picks the item with the caption as a user does: the list's choice, then its activation.
bool pick(QComboBox *combo, const QString &caption)
{
    // A null combo and a caption that is not in the list both end as index -1, so one test covers
    // them. findText compares the whole text with its case by default, so captions have to be
    // spelled exactly as the list shows them.
    const int index = combo ? combo->findText(caption) : -1;
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    // setCurrentIndex does not send activated, which Qt keeps for the user's own choice, so it is
    // sent by hand for slots that listen to it.
    Q_EMIT combo->activated(index);
    return true;
}

// Types into a box as a user does: the text, then leaving the box.
void type(QLineEdit *edit, const QString &text)
{
    // setText does not send editingFinished, so code that acts when the box is left would not run
    // without the signal that follows.
    edit->setText(text);
    Q_EMIT edit->editingFinished();
}

} // namespace

// The test slots share one database, one data module and the pool, company, representative and
// office rows made in initTestCase. Each test adds its own vehicle and looks only for that id, so
// rows left by an earlier test do not disturb it.
class TestCarEditorElecDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    // Built on m_db's connection and declared after it: members are destroyed in reverse order, so
    // the data module goes before the database.
    std::unique_ptr<Dm> m_dm;
    QTemporaryDir m_files;
    // Ids of the shared rows, 0 until initTestCase has inserted them.
    qint64 m_pool = 0, m_company = 0, m_rep = 0, m_office = 0, m_domain = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }

    // Inserts a vehicle of the shared pool, representative and office and returns its id. The two
    // arguments go together and each starts with a comma, such as ", nicb_make" with ", 'ZZZZ'";
    // without them the row names neither an NICB type nor an NICB make. The control number is one
    // above the highest in the table, or 501 when the table is empty.
    qint64 newVehicle(const QString &extra = QString(), const QString &values = QString())
    {
        return value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, make, adjuster_id, filing_id, "
                                    "action_pending%1) VALUES (%2, (SELECT nvl(max(ctrl_num), 500) + 1 FROM "
                                    "quendrix.pl_inventory), 'Ford', %3, %4, 1%5) RETURNING id")
                         .arg(extra)
                         .arg(m_pool)
                         .arg(m_rep)
                         .arg(m_office)
                         .arg(values))
            .toLongLong();
    }

    // Opens the editor on the vehicle and returns what Execute gives, which the tests expect to be
    // 1 after OK. The work and the handler for unexpected dialogs are handed over before Execute,
    // because nothing written after that call runs until it has returned. The work itself has to
    // end the editor, as the tests do with a click on btnOk.
    int run(TfrmEditCarAssignment &editor, const QVariant &key, const std::function<void()> &work, ModalWatcher &watcher)
    {
        RunWhenShown(watcher, editor, work, [](QWidget *dialog) {
            qWarning() << "unexpected dialog" << dialog->metaObject()->className() << dialog->windowTitle();
            // A dialog nobody planned for is named in the log and rejected; a widget that is not a
            // QDialog is only named.
            if (auto *box = qobject_cast<QDialog *>(dialog))
                box->reject();
        });
        return editor.Execute(key, false);
    }

    // One value as a session of the pool sees it (its rows only, by the tables' policies).
    QVariant asSession(qint64 poolId, const QString &sql)
    {
        // The steps need one connection: the session is registered for its backend process, and
        // SET ROLE lasts on that connection only. The role matters because PostgreSQL does not
        // apply row policies to superusers nor, by default, to a table's owner.
        QSqlQuery q(m_db->connection());
        const QString steps[] = {
            QStringLiteral("SELECT register_session(pg_backend_pid(), 1, 'clerk', %1, 'X', 1, false)").arg(poolId),
            QStringLiteral("SET ROLE zelto_session_user"),
            sql,
        };
        // Each step that returns a row overwrites the result, so the value of the last query is
        // what remains. The query passed in should therefore yield a row even when nothing
        // matches, as count(*) does.
        QVariant result;
        for (const QString &step : steps) {
            if (!q.exec(step)) {
                // The error text becomes the result, so a comparison with "0" or "1" fails and
                // shows the database's message instead of passing for an empty answer.
                result = QString(QStringLiteral("error: ") + q.lastError().text());
                break;
            }
            if (q.next())
                result = q.value(0);
        }
        // Reached after an error too: the connection is shared with the other tests, which would
        // otherwise go on under the restricted role.
        q.exec(QStringLiteral("RESET ROLE"));
        return result;
    }

    // The ids a Locate find lists for the session's pool.
    QList<qint64> found(const char *find)
    {
        // A new form for each call, so the list comes from a search made now and not from an
        // earlier one.
        TfrmLocate locate;
        locate.SetDataModule(m_dm.get());
        locate.FormActivate();
        // The action is found by its object name. An unknown name gives an empty list, so a check
        // that an id is missing counts only because the same find is shown to list a vehicle in
        // another check.
        auto *action = locate.findChild<QAction *>(QLatin1String(find));
        if (!action)
            return {};
        action->trigger();
        QList<qint64> ids;
        for (int row = 0; row < locate.adsMaster->RecordCount(); ++row)
            ids << locate.adsMaster->CellValue(row, locate.adsMaster->FieldByName(QStringLiteral("ID"))->Index()).toLongLong();
        return ids;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Points the standard paths at Qt's test locations, so the user's own settings and data
        // are left alone. It comes before anything that could look such a path up.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        // The rows are inserted from the top down, since each one needs ids made before it: the
        // domain, then the pool and the company in it, then the company's representative and
        // office.
        m_domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Elec vendors') RETURNING id")).toLongLong();
        m_pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num) VALUES "
                                      "('ELCAR', 'Elec pool', %1, 100) RETURNING id").arg(m_domain)).toLongLong();
        m_company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) VALUES "
                                         "(%1, 'Acme Insurance', 'ACM', 1) RETURNING id").arg(m_domain)).toLongLong();
        m_rep = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Rita Rep') "
                                     "RETURNING id").arg(m_company)).toLongLong();
        // The code AC123 keeps this office's vehicles off the insurance code find, and is the text
        // the Elec.Info tab has to show later.
        m_office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name, nicb_code) VALUES (%1, 1, "
                                        "'Tampa Office', 'AC123') RETURNING id").arg(m_company)).toLongLong();
        // No columns are named, so the order of the values counts: the office first, then the
        // representative.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(m_office).arg(m_rep)));
        // The office's one fee plan: the editor's OK wants a plan.
        const qint64 vfp = value(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, matching_order) VALUES (%1, "
                                                "'Standard', 1) RETURNING id").arg(m_company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)").arg(vfp).arg(m_office)));
        // An insert that returned nothing converts to 0, so this stops the run before the tests
        // build on a missing row.
        QVERIFY(m_pool > 0 && m_rep > 0 && m_office > 0 && vfp > 0);

        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        // This is a copy: the changes below reach the data module only through SetSession.
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("ELCAR");
        session.LoginDomain = QStringLiteral("ELCAR");
        session.VendorDomainId = int(m_domain);
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        // The data module works on the database's connection, so it is released first.
        m_dm.reset();
        m_db.reset();
    }

    // Each flag lists what the NICB report cannot use, and only that.
    void nicbFlagsNameWhatTheReportLacks_data()
    {
        // The first two columns are the arguments of newVehicle. In the expected flags 1 means
        // unusable; the third is 0 in every row because the shared office has its code.
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("flags"); // type, make, office code
        // Type 0 is a real type, so it must not be taken for a missing one. Together with the rows
        // for 7 and 8 this fixes the accepted range at 0 to 7.
        QTest::newRow("complete") << ", nicb_type, nicb_make" << ", 0, 'FORD'" << "0 0 0";
        QTest::newRow("no type") << ", nicb_make" << ", 'FORD'" << "1 0 0";
        QTest::newRow("type out of range") << ", nicb_type, nicb_make" << ", 8, 'FORD'" << "1 0 0";
        QTest::newRow("last type") << ", nicb_type, nicb_make" << ", 7, 'FORD'" << "0 0 0";
        // newVehicle sets make to 'Ford' on every vehicle, and this row shows that it does not
        // stand in for an empty nicb_make.
        QTest::newRow("no NICB make, only the maker's name") << ", nicb_type" << ", 2" << "0 1 0";
        QTest::newRow("make not on the NICB list") << ", nicb_type, nicb_make" << ", 1, 'ZZZZ'" << "0 1 0";
    }

    void nicbFlagsNameWhatTheReportLacks()
    {
        QFETCH(QString, columns);
        QFETCH(QString, values);
        QFETCH(QString, flags);
        const qint64 id = newVehicle(columns, values);
        // concat_ws leaves out nulls, so a flag that came back null would shorten the text, "1 0"
        // instead of "1 0 0", and fail the comparison.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(' ', bad_nicb_type, bad_nicb_make, bad_nicb_inscode) FROM "
                                      "quendrix.v_pl_locate WHERE id = %1").arg(id)).toString(),
                 flags);
    }

    // The flags are the pool's own: a session of another pool, of the same vendor domain or of
    // another, finds nothing of this pool's vehicles through them.
    void nicbFlagsStayInThePool()
    {
        // Without a type and an NICB make both flags are 1, which the query below asks for.
        const qint64 id = newVehicle();
        const qint64 sameDomain = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) VALUES "
                                                       "('ELSIB', 'Sibling pool', %1) RETURNING id").arg(m_domain)).toLongLong();
        // The new domain and its pool are made in one statement; the id returned is the pool's,
        // not the domain's.
        const qint64 otherDomain = value(QStringLiteral("WITH d AS (INSERT INTO quendrix.pl_domain (name) VALUES ('Elsewhere') "
                                                        "RETURNING id) INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id) "
                                                        "SELECT 'ELOTH', 'Other pool', id FROM d RETURNING id")).toLongLong();
        const QString flagged = QStringLiteral("SELECT count(*) FROM quendrix.v_pl_locate WHERE id = %1 AND bad_nicb_type = 1 AND "
                                               "bad_nicb_make = 1").arg(id);
        // The vehicle's own pool has to count 1 first; otherwise the zeros for the other two pools
        // could come from a query that matches nothing at all.
        QCOMPARE(asSession(m_pool, flagged).toString(), QStringLiteral("1"));
        QCOMPARE(asSession(sameDomain, flagged).toString(), QStringLiteral("0"));
        QCOMPARE(asSession(otherDomain, flagged).toString(), QStringLiteral("0"));
    }

    void officeWithoutNicbCodeIsListed()
    {
        const qint64 office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, "
                                                   "'Codeless Office') RETURNING id").arg(m_company)).toLongLong();
        // Written out here because newVehicle files its vehicles under the shared office, which
        // has a code. A valid type and make leave the missing office code as the only thing to
        // report. newVehicle counts on from the highest control number, so with 9901 as the
        // highest its next vehicle gets 9902.
        const qint64 id = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, filing_id, nicb_type, "
                                               "nicb_make) VALUES (%1, 9901, %2, 0, 'FORD') RETURNING id").arg(m_pool).arg(office))
                              .toLongLong();
        QVERIFY(found("actFindBadNICBInsCode").contains(id));
        QVERIFY(!found("actFindBadNICBType").contains(id));
    }

    // A vehicle the NICB finds list is put right on the Elec.Info tab, with the electronic
    // assignment's data beside it, and the finds no longer list it.
    void nicbFindsVehicleIsCorrectedOnElecInfo()
    {
        // No type and an unlisted make put the vehicle in two of the finds, while the office's
        // AC123 keeps it out of the third.
        const qint64 id = newVehicle(QStringLiteral(", nicb_make"), QStringLiteral(", 'ZZZZ'"));
        QVERIFY(found("actFindBadNICBType").contains(id));
        QVERIFY(found("actFindBadNICBMake").contains(id));
        QVERIFY(!found("actFindBadNICBInsCode").contains(id));

        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        // What the tab shows is gathered in these variables and compared after the editor has
        // closed, because a failed check inside the lambda leaves only the lambda and not the
        // test.
        QString officeCode;
        bool officeCodeLocked = false;
        QStringList groups, types;
        const int result = run(editor, id, [&] {
            editor.pcCarInfo->setCurrentWidget(editor.tsElecInfo);
            // Direct children only, so a box nested inside another would not be counted among the
            // tab's own.
            for (const QGroupBox *group : editor.tsElecInfo->findChildren<QGroupBox *>(QString(), Qt::FindDirectChildrenOnly))
                groups << group->title();
            QVERIFY(editor.txtNICBCode && editor.cmbNICBType && editor.cbxNICBInclude && editor.dtpNICBReported);
            officeCode = editor.txtNICBCode->text();
            officeCodeLocked = editor.txtNICBCode->isReadOnly();
            for (int i = 0; i < editor.cmbNICBType->count(); ++i)
                types << editor.cmbNICBType->itemText(i);
            // The second caption in the list, which is stored as type 1.
            QVERIFY(pick(editor.cmbNICBType, QStringLiteral("Salvage of Boat")));
            // The makes are read as the list drops down.
            editor.txtNICBMakeBeforeDropDown();
            // pick finds nothing in a list that has not been filled, so the drop-down call has to
            // come first. The caption is "Ford", while the code saved is FORD.
            QVERIFY(pick(editor.txtNICBMake, QStringLiteral("Ford")));
            editor.cbxNICBInclude->setChecked(true);
            // The caption has to match the list letter for letter, with its single l.
            QVERIFY(pick(editor.cmbElecAssignor, QStringLiteral("Mitchel")));
            type(editor.txtMitchellTransId, QStringLiteral("734512"));
            type(editor.txtMitchellClaimSuffix, QStringLiteral("02"));
            type(editor.txtMitchellPolicyType, QStringLiteral("COMP"));
            type(editor.txtMitchellInsCode, QStringLiteral("ACM"));
            editor.cbxMitchellSecondaryAssign->setChecked(true);
            SaveWindowShot(*editor.tsElecInfo, "careditor-elec-info-nicb");
            editor.btnOk->click();
        }, watcher);
        QVERIFY2(watcher.texts.isEmpty(), qPrintable(watcher.texts.join(u'\n')));
        QCOMPARE(result, 1);
        QCOMPARE(groups, (QStringList{QStringLiteral("NICB Info"), QStringLiteral("Electronic Assignment Information"),
                                      QStringLiteral("Ins.Company Data"), QStringLiteral("Integration Status")}));
        QCOMPARE(officeCode, QStringLiteral("AC123"));
        QVERIFY(officeCodeLocked);
        // Eight captions for the types 0 to 7, the same range the flags accept.
        QCOMPARE(types.size(), 8);
        QCOMPARE(types.first(), QStringLiteral("Salvage of Vehicle"));
        QCOMPARE(types.last(), QStringLiteral("Salvage of a Part"));
        // Read from the table, so this proves the save and not just the boxes. The suffix returns
        // as "02" with its leading zero, and a column left null would be skipped and shorten the
        // text.
        QCOMPARE(value(QStringLiteral("SELECT concat_ws('|', nicb_type, nicb_make, nicb_include, mitchell_transid, "
                                      "mitchell_claim_suffix, mitchell_policytype, mitchell_ins_code, mitchell_secondary_assign) "
                                      "FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("1|FORD|1|734512|02|COMP|ACM|1"));
        QVERIFY(!found("actFindBadNICBType").contains(id));
        QVERIFY(!found("actFindBadNICBMake").contains(id));
    }

    // "PDF Forms" offers the pool's forms grouped by description (a form without a support level
    // is listed but cannot run); a form is filled for this vehicle with what was just typed, in
    // the cache folder beside the program, named by the stock number, and opened.
    void pdfFormsFillTheEditedVehicle()
    {
        QVERIFY(m_files.isValid());
        const QString folder = m_files.filePath(QStringLiteral("forms"));
        QVERIFY(QDir().mkpath(folder));
        // The template and the query below share the base name title_app, and the query's two
        // columns are named like the template's two fields.
        QVERIFY(WritePdfFormTemplate(QDir(folder).filePath(QStringLiteral("title_app.pdf")),
                                     {QStringLiteral("VIN"), QStringLiteral("CTRL_NUM")}));
        QFile query(QDir(folder).filePath(QStringLiteral("title_app.sdq")));
        QVERIFY(query.open(QIODevice::WriteOnly));
        // The text starts at the column list, without the word SELECT. It reads the vehicle from
        // the table, so only saved values can reach the form.
        query.write("vin, ctrl_num from pl_inventory where id = :CAR_ID");
        // Closing writes the buffered text to disk before the form is run.
        query.close();
        // Has to outlive the editor's run below, since the forms are looked up while the menu is
        // in use.
        FormsFolder forms(folder);

        const auto formType = [this](const char *description) {
            return value(QStringLiteral("INSERT INTO quendrix.pl_form_type (formdesc) VALUES ('%1') RETURNING id")
                             .arg(QLatin1String(description)))
                .toLongLong();
        };
        const qint64 titles = formType("Title Applications"), letters = formType("Letters");
        const auto form = [this](qint64 type, const char *name, const char *file, const char *hint, int level, int order) {
            const qint64 formId = value(QStringLiteral("INSERT INTO quendrix.pl_form (form_type_id, formname, filename, formhint) "
                                                       "VALUES (%1, '%2', '%3', '%4') RETURNING id")
                                            .arg(type)
                                            .arg(QLatin1String(name), QLatin1String(file), QLatin1String(hint)))
                                      .toLongLong();
            // A failed QVERIFY returns without a value, which is why this lambda returns nothing,
            // unlike formType.
            QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_pool_form (pool_id, form_id, support_level, sort_order) "
                                              "VALUES (%1, %2, %3, %4)").arg(m_pool).arg(formId).arg(level).arg(order)));
        };
        // The texts go into SQL literals as they are, so the apostrophe is doubled here and stored
        // as one. The last two numbers are the support level and the sort order: level 2 can be
        // run, 0 is shown switched off, and 5 can be chosen but is refused with a message.
        form(titles, "Florida Title", "title_app.pdf", "The state''s title application", 2, 1);
        form(titles, "Georgia Title", "ga_title.pdf", "Not set up", 0, 2);
        form(letters, "Odd Letter", "odd.pdf", "A level no form has", 5, 3);

        const qint64 id = newVehicle();
        // The stock number is the vehicle's control number; the file name and the PDF's text are
        // checked against it.
        const QString stock = value(QStringLiteral("SELECT ctrl_num FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString();
        TfrmEditCarAssignment editor(m_dm.get());
        ScriptedInteraction user;
        ModalWatcher watcher;
        QStringList menu;
        QString buttonHint;
        const int result = run(editor, id, [&] {
            editor.pcCarInfo->setCurrentWidget(editor.tsTitle);
            QVERIFY(editor.btnPDFForms && editor.popPDFForms);
            buttonHint = editor.btnPDFForms->toolTip();
            SaveWindowShot(*editor.tsTitle, "careditor-title-pdf-forms");
            QMenu *odd = nullptr;
            TPDFMenuItem *florida = nullptr;
            for (QAction *group : editor.popPDFForms->actions()) {
                QStringList items;
                for (QAction *item : group->menu()->actions()) {
                    // Gives the text compared below: a disabled item gets the mark, as in "Georgia
                    // Title (off)".
                    items << item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (off)"));
                    // The cast gives null if the item is of another class, and the check after the
                    // loop then stops before it is used.
                    if (item->text() == QLatin1String("Florida Title"))
                        florida = qobject_cast<TPDFMenuItem *>(item);
                }
                if (group->text() == QLatin1String("Letters"))
                    odd = group->menu();
                menu << group->text() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
            }
            QVERIFY(florida && odd);
            QCOMPARE(florida->toolTip(), QStringLiteral("The state's title application"));
            // A typed VIN is on the form: the editor saves before it fills.
            type(editor.txtVIN, QStringLiteral("1HGCM82633A004352"));
            // Triggered while the editor is still open and before OK, so the typed VIN is in the
            // table only if the form command itself has saved it.
            florida->trigger();
            // The form with level 5 is the only item in its group. It must lead to a message and
            // open nothing.
            odd->actions().first()->trigger();
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(result, 1);
        QCOMPARE(buttonHint, QStringLiteral("To print PDF Form for the Vehicle"));
        // Neither list is alphabetical by group: Title Applications holds sort orders 1 and 2, and
        // Letters holds 3.
        QCOMPARE(menu, (QStringList{QStringLiteral("Title Applications: Florida Title, Georgia Title (off)"),
                                    QStringLiteral("Letters: Odd Letter")}));
        QCOMPARE(value(QStringLiteral("SELECT vin FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("1HGCM82633A004352"));
        // Exactly one message, so filling the Florida form reported nothing.
        QCOMPARE(user.told(), QStringList{QStringLiteral("Error: Wrong support level \"5\" for PDF form \"Odd Letter\".")});
        // Also guards the next line, which takes the first entry of the list.
        QCOMPARE(user.opened.size(), 1);
        const QFileInfo pdf(user.opened.first().toLocalFile());
        QCOMPARE(pdf.absolutePath(), QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Cache")));
        // The underscore belongs to the check: for stock number 9903 a name starting with "99031_"
        // would not pass.
        QVERIFY2(pdf.fileName().startsWith(stock + u'_') && pdf.fileName().endsWith(QStringLiteral(".pdf")),
                 qPrintable(pdf.fileName()));
        const QString text = PdfText(pdf.absoluteFilePath());
        QVERIFY2(text.contains(QStringLiteral("1HGCM82633A004352")) && text.contains(stock), qPrintable(text));
        // The cache folder lies beside the program and not in the temporary folder, so the PDF is
        // not cleared away with m_files and is removed here.
        QFile::remove(pdf.absoluteFilePath());
    }
};

} // namespace tst_careditorelec_db

// Runs initTestCase first, then the test slots in the order they are declared, then
// cleanupTestCase. The moc include has to follow because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(tst_careditorelec_db::TestCarEditorElecDb)
#include "tst_careditorelec_db.moc"

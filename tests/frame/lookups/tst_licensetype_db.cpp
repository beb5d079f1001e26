// The license type editor against the schema: one item per licensing state and title type,
// checked from the stored entries; OK rewrites the entries only when the list was touched; the
// colour row is made when missing and kept single.
#include "frame/datamodule/astaclientdataset.h"
#include "frame/controls/dbcontrols.h"
#include "frame/lookups/licensetype.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <memory>

namespace tst_licensetype_db {

// Drives the license type editor as a user would and then reads the stored rows back with direct
// SQL. The rows share one table and are told apart by stringtype: 21 for title types, 22 for
// license types, 23 for colour rows. Title types and license types carry the buyer domain in skey,
// while a colour row carries the id of its license type. The pools and title types are set up
// once; each test that opens the editor inserts its own license type, picks a pool through a fresh
// data module and runs the editor modally with a step that acts while it is shown.
class TestLicenseTypeDb : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase, after test mode is on. The data modules work on its connection, so
    // it must outlive them; they are locals of the tests and go first.
    std::unique_ptr<TestDb> m_db;
    qint64 m_buyerDomain = 0;
    // Ids of the title types as text, in insertion order: 0 is Clear, 1 is Rebuilt, 2 is Salvage.
    // The expected entries below are built from these positions.
    QStringList m_types;

    std::unique_ptr<Dm> dataModule(const QString &poolCode)
    {
        auto dm = std::make_unique<Dm>(m_db->connection());
        dm->DataAccessEnabled = true;
        // The session is changed as a copy and handed back through SetSession, so its other values
        // stay as they were.
        TSession session = dm->Session;
        session.BuyerDomainId = int(m_buyerDomain);
        dm->SetSession(session);
        // The parameter is set before the refresh, so that the query is read for this pool code;
        // the code decides which states the editor offers.
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(poolCode);
        RefreshDataSet(dm->qryPool);
        return dm;
    }

    // A null string stores SQL NULL, while an empty but non-null one would store ''. The text goes
    // into the statement unescaped, so it must hold no quote.
    qint64 licenseType(const QString &allowed)
    {
        return m_db->value(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue) VALUES (22, '%1', 'Dealer', %2) RETURNING id")
                               .arg(m_buyerDomain)
                               .arg(allowed.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + allowed + QLatin1Char('\'')))
            .toLongLong();
    }

    // Runs the editor for the license type; step works on it while it is shown, then OK or
    // Cancel closes it.
    int run(Dm &dm, qint64 id, const std::function<void(TfrmEditLicenseType &)> &step, bool ok = true)
    {
        TfrmEditLicenseType editor(nullptr, &dm);
        ModalWatcher watcher;
        bool done = false;
        // Set before Execute, which does not return until the dialog has closed.
        watcher.onDialog = [&](QWidget *dialog) {
            // Another dialog, or a second call for the same editor, is passed over, so step runs
            // and the button is clicked only once.
            if (dialog != &editor || done)
                return;
            done = true;
            // Deferred to the event loop, so the click comes after this handler has returned. With
            // the editor as context, the call is dropped if the editor is destroyed first.
            QTimer::singleShot(0, &editor, [&] {
                step(editor);
                (ok ? editor.btnOk : editor.btnCancel)->click();
            });
        };
        // The tests expect 1 after OK and 2 after Cancel.
        return editor.Execute(id, false);
    }

    // NULL and '' both compare equal to QString(), so a check against it means no entries, in
    // either form.
    QString stored(qint64 id)
    {
        return m_db->value(QStringLiteral("select svalue from quendrix.qx_string where id = %1").arg(id)).toString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Comes first, so that standard paths already point to the test locations when anything
        // asks for them.
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_buyerDomain = m_db->value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Lic Buyers') RETURNING id")).toLongLong();
        // LICA lists two states with stray blanks around them; LICB lists none and has only its
        // own state, TX, to fall back on.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, state, license_states, buyer_domain_id) VALUES "
                                          "('LICA', 'Two states', 'FL', ' FL,GA ', %1), ('LICB', 'One state', 'TX', NULL, %1)")
                               .arg(m_buyerDomain)));
        for (const char *name : {"Clear", "Rebuilt", "Salvage"})
            m_types << m_db->value(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc) VALUES (21, '%1', '%2') RETURNING id")
                                       .arg(m_buyerDomain)
                                       .arg(QLatin1String(name)))
                           .toString();
    }

    void licensingStates_data()
    {
        QTest::addColumn<QString>("licenseStates");
        QTest::addColumn<QString>("poolState");
        QTest::addColumn<QStringList>("states");
        // Blanks around the items are trimmed, and TX is left out because the list is not empty.
        QTest::newRow("listed") << " FL, GA " << "TX" << QStringList{"FL", "GA"};
        QTest::newRow("none listed") << "" << "TX" << QStringList{"TX"};
        // Two commas give only blank items, which count as no list; the pool's own state is then
        // used, raised from tx to TX.
        QTest::newRow("blank items") << ",," << "tx" << QStringList{"TX"};
        QTest::newRow("nothing at all") << "" << "" << QStringList{};
    }
    void licensingStates()
    {
        QFETCH(QString, licenseStates);
        QFETCH(QString, poolState);
        QFETCH(QStringList, states);
        QCOMPARE(TfrmEditLicenseType::LicenseStates(licenseStates, poolState), states);
    }

    // Six items for two states, Florida's first, checked from the entries; a missing colour
    // row is made as Green, priority 0; touching the list drops the entries of other states.
    void itemsAndEntries()
    {
        auto dm = dataModule(QStringLiteral("LICA"));
        // AL is not among LICA's states, so this entry has no item in the list.
        const QString foreign = QStringLiteral("AL(%1)").arg(m_types.at(0));
        // An entry is the state followed by the title type id in brackets, and commas separate
        // entries. Here the license type starts with Rebuilt in Florida plus the Alabama entry.
        const qint64 id = licenseType(QStringLiteral("FL(%1),%2").arg(m_types.at(1), foreign));
        QStringList shown;
        QStringList checked;
        QCOMPARE(run(*dm, id,
                     [&](TfrmEditLicenseType &editor) {
                         for (int i = 0; i < editor.lstTitleTypes->count(); ++i) {
                             shown << editor.lstTitleTypes->item(i)->text();
                             if (editor.lstTitleTypes->item(i)->checkState() == Qt::Checked)
                                 checked << editor.lstTitleTypes->item(i)->text();
                         }
                         QCOMPARE(editor.cmbColor->currentText(), QStringLiteral("Green"));
                         // Checking the items from the stored entries while loading must not count
                         // as a change, or OK would rewrite the entries and lose the Alabama one.
                         QVERIFY(!editor.TitleTypesChanged);
                         editor.adsMaster->Edit();
                         editor.adsMaster->FieldByName(QStringLiteral("sdesc"))->SetValue(QStringLiteral("Dealer Plus"));
                     }),
                 1);
        QCOMPARE(shown, (QStringList{"FL: Clear", "FL: Rebuilt", "FL: Salvage", "GA: Clear", "GA: Rebuilt", "GA: Salvage"}));
        QCOMPARE(checked, QStringList{"FL: Rebuilt"});
        // Untouched, the other state's entry stays; the name changed.
        QCOMPARE(stored(id), QStringLiteral("FL(%1),%2").arg(m_types.at(1), foreign));
        QCOMPARE(m_db->value(QStringLiteral("select sdesc from quendrix.qx_string where id = %1").arg(id)).toString(), QStringLiteral("Dealer Plus"));
        // Count, colour and priority are joined into one text. With a count of 1, each min is
        // simply that row's value.
        QCOMPARE(m_db->value(QStringLiteral("select count(*) || ' ' || min(sdesc) || ' ' || min(svalue) from quendrix.qx_string "
                                            "where stringtype = 23 and skey = '%1'").arg(id)).toString(),
                 QStringLiteral("1 Green 0"));

        // Touched: rewritten from the visible items only.
        QCOMPARE(run(*dm, id,
                     [&](TfrmEditLicenseType &editor) {
                         // With three title types per state, items 0 to 2 are Florida's and item 3
                         // is GA: Clear, which is stored as GA with the id at position 0.
                         editor.lstTitleTypes->item(3)->setCheckState(Qt::Checked);
                         QVERIFY(editor.TitleTypesChanged);
                     }),
                 1);
        QCOMPARE(stored(id), QStringLiteral("FL(%1),GA(%2)").arg(m_types.at(1), m_types.at(0)));

        // The priority is stepped in its spin box, within 0 to 99.
        QCOMPARE(run(*dm, id,
                     [](TfrmEditLicenseType &editor) {
                         QCOMPARE(editor.edtPriority->maximum(), 99);
                         // The colour row was made with priority 0, so two steps up store 2.
                         QTest::keyClick(editor.edtPriority, Qt::Key_Up);
                         QTest::keyClick(editor.edtPriority, Qt::Key_Up);
                     }),
                 1);
        QCOMPARE(m_db->value(QStringLiteral("select svalue from quendrix.qx_string where stringtype = 23 and skey = '%1'").arg(id)).toString(),
                 QStringLiteral("2"));

        // Clearing every item is a change too: the entries become empty instead of keeping their
        // last value.
        QCOMPARE(run(*dm, id, [](TfrmEditLicenseType &editor) { editor.btnUnselectAll->click(); }), 1);
        QCOMPARE(stored(id), QString());
        // Cancel leaves the entries as they were.
        QCOMPARE(run(*dm, id, [](TfrmEditLicenseType &editor) { editor.btnSelectAll->click(); }, false), 2);
        QCOMPARE(stored(id), QString());
    }

    // A pool without licensing states offers its own state; extra colour rows go.
    void poolStateAndSingleColorRow()
    {
        auto dm = dataModule(QStringLiteral("LICB"));
        const qint64 id = licenseType(QString());
        // Red is inserted before Blue, and it is the one the editor is expected to show and keep.
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.qx_string (stringtype, skey, sdesc, svalue) VALUES "
                                          "(23, '%1', 'Red', '3'), (23, '%1', 'Blue', '4')").arg(id)));
        QStringList shown;
        QCOMPARE(run(*dm, id,
                     [&](TfrmEditLicenseType &editor) {
                         for (int i = 0; i < editor.lstTitleTypes->count(); ++i)
                             shown << editor.lstTitleTypes->item(i)->text();
                         QCOMPARE(editor.cmbColor->currentText(), QStringLiteral("Red"));
                         QCOMPARE(editor.edtName->toolTip(), QStringLiteral("License ID: %1...").arg(id));
                     }),
                 1);
        QCOMPARE(shown, (QStringList{"TX: Clear", "TX: Rebuilt", "TX: Salvage"}));
        // The names are aggregated without a filter on colour, so a surviving second row would
        // show up as a longer text.
        QCOMPARE(m_db->value(QStringLiteral("select string_agg(sdesc, ',') from quendrix.qx_string where stringtype = 23 and skey = '%1'").arg(id)).toString(),
                 QStringLiteral("Red"));
    }

    // A colour row needs an id from the sequence: when none can be read no row is written (never
    // one with id 0) and the editor does not open; the error reaches the caller.
    void noColourRowWithoutASequenceValue()
    {
        auto dm = dataModule(QStringLiteral("LICB"));
        const qint64 id = licenseType(QString());
        // Read after the license type is inserted. Capping the sequence at the value it has
        // already reached makes the next request for an id fail.
        const qint64 last = m_db->value(QStringLiteral("SELECT last_value FROM quendrix.seq_qx_string")).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("ALTER SEQUENCE quendrix.seq_qx_string MAXVALUE %1").arg(last)));
        // The outcome is only noted here and checked later: a failing QVERIFY returns from the
        // test at once, which would leave the sequence capped for whatever runs next.
        bool refused = false;
        {
            TfrmEditLicenseType editor(nullptr, dm.get());
            // No handler is set, as no dialog is expected to appear.
            ModalWatcher watcher;
            try {
                editor.Execute(id, false);
            } catch (const ZException &) {
                refused = true;
            }
        }
        // Lifted before the outcome is checked, and needed for the second run below to get its id.
        QVERIFY(m_db->exec(QStringLiteral("ALTER SEQUENCE quendrix.seq_qx_string NO MAXVALUE")));
        QVERIFY(refused);
        // Looks for id 0 under any skey as well, so a row written without a proper id is found
        // even if its key is wrong.
        QCOMPARE(m_db->value(QStringLiteral("select count(*) from quendrix.qx_string where stringtype = 23 and (skey = '%1' or id = 0)")
                                 .arg(id))
                     .toInt(),
                 0);
        // With the sequence back the colour row is made as usual.
        QCOMPARE(run(*dm, id, [](TfrmEditLicenseType &editor) { QCOMPARE(editor.cmbColor->currentText(), QStringLiteral("Green")); }), 1);
        QCOMPARE(m_db->value(QStringLiteral("select count(*) from quendrix.qx_string where stringtype = 23 and skey = '%1'").arg(id)).toInt(),
                 1);
    }
};

} // namespace tst_licensetype_db

// The test class is declared in this source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(tst_licensetype_db::TestLicenseTypeDb)
#include "tst_licensetype_db.moc"

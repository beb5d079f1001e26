// The car editor on the offscreen platform against the real schema: a new vehicle is stored as
// the editor opens and Cancel deletes and logs it; the close box asks about unsaved changes
// (also after an OK that failed validation) and returns OK after Apply; validation names what
// is missing and fills the one fee plan; F8 finds a vehicle by part of its claim number; the
// Photos/Estimates page sorts the stored files, swaps slots and auto-sets a batch of local photos.
#include "frame/controls/dbcontrols.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/dialogs/mruprompt.h"
#include "inventory/docmanager.h"
#include "inventory/carphotospage.h"
#include "inventory/carphotostore.h"
#include "inventory/editcarqa.h"
#include "modalwatcher.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "testdb.h"

#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

using Dm = OfflineDataModule<SqlConnection>;

// A file store in a folder: one sub-folder per vehicle.
class FolderPhotoStore : public TCarPhotoStore
{
public:
    explicit FolderPhotoStore(QString root) : m_root(std::move(root)) {}

    QString folder(qint64 id) const { return m_root + QLatin1Char('/') + QString::number(id); }
    bool List(qint64 id, QList<TStoredFile> &files) override
    {
        files.clear();
        for (const QFileInfo &info : QDir(folder(id)).entryInfoList(QDir::Files, QDir::Name))
            files << TStoredFile{info.fileName(), info.size()};
        return true;
    }
    bool Get(qint64 id, const QStringList &names, const QStringList &paths) override
    {
        ++gets;
        fetched << names;
        for (int i = 0; i < names.size(); ++i) {
            QFile::remove(paths.at(i));
            if (!QFile::copy(folder(id) + QLatin1Char('/') + names.at(i), paths.at(i)))
                return false;
        }
        return true;
    }
    bool Add(qint64 id, const QString &path) override
    {
        QDir().mkpath(folder(id));
        const QString target = folder(id) + QLatin1Char('/') + QFileInfo(path).fileName();
        QFile::remove(target);
        return QFile::copy(path, target);
    }
    bool Delete(qint64 id, const QString &name) override { return QFile::remove(folder(id) + QLatin1Char('/') + name); }
    QString Shrink(const QString &path) override { return path; }

    int gets = 0;
    QStringList fetched;

private:
    QString m_root;
};

void writeJpeg(const QString &path, int w = 64, int h = 48)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(path, "JPG"));
}

} // namespace

class TestCarEditorDb : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDb> m_db;
    std::unique_ptr<Dm> m_dm;
    QTemporaryDir m_files;
    qint64 m_pool = 0, m_company = 0, m_rep = 0, m_office = 0, m_vfp = 0, m_domain = 0;

    QVariant value(const QString &sql) { return m_db->value(sql); }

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

    // Runs the editor modally on a vehicle; work runs once it shows.
    int run(TfrmEditCarAssignment &editor, const QVariant &key, bool insert, const std::function<void()> &work,
            ModalWatcher &watcher)
    {
        // The work runs from the editor's own loop, so that the watcher answers what it opens.
        auto started = std::make_shared<bool>(false);
        watcher.onDialog = [&editor, work, started](QWidget *dialog) {
            if (dialog != &editor)
                return qobject_cast<QDialog *>(dialog)->reject();
            if (!*started) {
                *started = true;
                QTimer::singleShot(0, &editor, work);
            }
        };
        return editor.Execute(key, insert);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        m_db = std::make_unique<TestDb>();
        REQUIRE_TESTDB(*m_db);
        m_domain = value(QStringLiteral("INSERT INTO quendrix.pl_domain (name) VALUES ('Editor vendors') RETURNING id")).toLongLong();
        m_pool = value(QStringLiteral("INSERT INTO quendrix.pl_pool (code, name, vendor_domain_id, ctrl_num) VALUES "
                                      "('EDCAR', 'Editor pool', %1, 100) RETURNING id").arg(m_domain)).toLongLong();
        m_company = value(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, name, code, is_vendor) VALUES "
                                         "(%1, 'Acme Insurance', 'ACM', 1) RETURNING id").arg(m_domain)).toLongLong();
        m_rep = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 3, 'Rita Rep') "
                                     "RETURNING id").arg(m_company)).toLongLong();
        m_office = value(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name) VALUES (%1, 1, 'Tampa "
                                        "Office') RETURNING id").arg(m_company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_orgbox_relationship VALUES (%1, %2)").arg(m_office).arg(m_rep)));
        m_vfp = value(QStringLiteral("INSERT INTO quendrix.pl_vfp (vendor_id, plan_name, matching_order) VALUES (%1, "
                                     "'Standard', 1) RETURNING id").arg(m_company)).toLongLong();
        QVERIFY(m_db->exec(QStringLiteral("INSERT INTO quendrix.pl_vfp_office (vfp_id, office_id) VALUES (%1, %2)").arg(m_vfp).arg(m_office)));
        QVERIFY(m_pool > 0 && m_rep > 0 && m_office > 0 && m_vfp > 0);

        m_dm = std::make_unique<Dm>(m_db->connection());
        m_dm->DataAccessEnabled = true;
        TSession session = m_dm->Session;
        session.PoolId = int(m_pool);
        session.PoolCode = QStringLiteral("EDCAR");
        session.LoginDomain = QStringLiteral("EDCAR");
        session.VendorDomainId = int(m_domain);
        m_dm->SetSession(session);
    }

    void cleanupTestCase()
    {
        m_dm.reset();
        m_db.reset();
    }

    void newVehicleIsStoredAtOpenAndCancelDeletesAndLogsIt()
    {
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::No);
        qint64 id = 0;
        bool storedWhileOpen = false, stillOpenAfterNo = false;
        const int result = run(editor, QVariant(), true, [&] {
            id = editor.Key.toLongLong();
            storedWhileOpen = value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1 AND ctrl_num = 101 "
                                                   "AND action_pending = 1 AND mileage_actual = 1 AND call_date IS NOT NULL").arg(id))
                                  .toInt() == 1;
            // No to the first question keeps the editor and the vehicle.
            editor.btnCancel->click();
            stillOpenAfterNo = editor.isVisible();
            watcher.setAnswer(QMessageBox::Yes);
            editor.btnCancel->click();
        }, watcher);
        QVERIFY(id > 0);
        QVERIFY(storedWhileOpen);
        QVERIFY(stillOpenAfterNo);
        QCOMPARE(editor.VehicleId, id);
        QCOMPARE(result, 2);
        QVERIFY(watcher.texts.contains(QStringLiteral("Do You Really want to DELETE this Vehicle?")));
        QVERIFY(watcher.texts.contains(QStringLiteral("Are You Sure You Want to DELETE this Vehicle?")));
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toInt(), 0);
        QCOMPARE(value(QStringLiteral("SELECT count(*) FROM quendrix.pl_exception_event WHERE event_type = 'DELETE_CAR' "
                                      "AND object_id = %1").arg(id)).toInt(), 1);
    }

    void closeBoxAsksAboutChangesAndReturnsOkAfterApply()
    {
        const qint64 id = newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::No);
        bool openAfterNo = false;
        const int result = run(editor, id, false, [&] {
            editor.txtModel->setText(QStringLiteral("Focus"));
            Q_EMIT editor.txtModel->editingFinished();
            editor.close();
            openAfterNo = editor.isVisible();
            editor.btnApply->click();
            // Saved: the close box closes without a question and returns OK.
            editor.close();
        }, watcher);
        QVERIFY(openAfterNo);
        QCOMPARE(watcher.texts.count(QStringLiteral("Vehicle has been changed. Do you want to close the Screen without "
                                                    "saving the changes?")), 1);
        QCOMPARE(result, 1);
        QCOMPARE(value(QStringLiteral("SELECT model FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Focus"));
    }

    void failedOkStillAsksBeforeDroppingChanges()
    {
        // No representative: OK fails, and the close box must still ask.
        const qint64 id = value(QStringLiteral("INSERT INTO quendrix.pl_inventory (pool_id, ctrl_num, action_pending) VALUES "
                                               "(%1, 900, 1) RETURNING id").arg(m_pool)).toLongLong();
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Yes);
        run(editor, id, false, [&] {
            editor.txtMake->setText(QStringLiteral("Kia"));
            Q_EMIT editor.txtMake->editingFinished();
            editor.btnOk->click();
            QVERIFY(editor.isVisible());
            QVERIFY(!editor.ClosingByOk);
            editor.close();
        }, watcher);
        QVERIFY(watcher.texts.first().contains(QStringLiteral(" - VENDOR COMPANY must be selected!")));
        QVERIFY(watcher.texts.first().contains(QStringLiteral(" - REPRESENTATIVE must be selected!")));
        QVERIFY(watcher.texts.first().contains(QStringLiteral(" - VENDOR OFFICE must be selected!")));
        QVERIFY(watcher.texts.contains(QStringLiteral("Vehicle has been changed. Do you want to close the Screen without "
                                                      "saving the changes?")));
        QVERIFY(value(QStringLiteral("SELECT make FROM quendrix.pl_inventory WHERE id = %1").arg(id)).isNull());
    }

    void okFillsTheOneFeePlanAndSaves()
    {
        const qint64 id = newVehicle();
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        const int result = run(editor, id, false, [&] {
            QCOMPARE(editor.cmbVendor->currentText(), QStringLiteral("Acme Insurance"));
            // For a look at the window: ZELTO_TEST_SCREENSHOTS names a folder for its pictures.
            if (const QString shots = qEnvironmentVariable("ZELTO_TEST_SCREENSHOTS"); !shots.isEmpty()) {
                editor.grab().save(shots + QStringLiteral("/careditor.png"));
                editor.pcMain->setCurrentWidget(editor.tsPhotos);
                editor.grab().save(shots + QStringLiteral("/careditor-photos.png"));
                editor.pcMain->setCurrentIndex(0);
            }
            editor.txtColor->setText(QStringLiteral("Blue"));
            Q_EMIT editor.txtColor->editingFinished();
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(result, 1);
        QVERIFY(editor.ClosingByOk);
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(value(QStringLiteral("SELECT color || ':' || vfp_id FROM quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("Blue:%1").arg(m_vfp));
    }

    void f8FindsAVehicleByPartOfItsClaimNumber()
    {
        const qint64 first = newVehicle();
        const qint64 second = newVehicle(QStringLiteral(", stripped_claim_num"), QStringLiteral(", 'XAB12Y'"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        qint64 shown = 0;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &editor) {
                if (shown == 0)
                    QTimer::singleShot(0, &editor, [&] {
                        QTest::keyClick(&editor, Qt::Key_F8);
                        shown = editor.Key.toLongLong();
                        editor.btnOk->click();
                    });
                shown = -1;
            } else if (auto *prompt = qobject_cast<TdlgMRUPrompt *>(dialog)) {
                prompt->cboLookup->setEditText(QStringLiteral("ab-12"));
                prompt->btnOk->click();
            } else {
                qobject_cast<QDialog *>(dialog)->reject();
            }
        };
        editor.Execute(first, false);
        QCOMPARE(shown, second);
        QVERIFY(editor.windowTitle().startsWith(QStringLiteral("Edit Car #")));
    }

    // "Document Manager..." of the "Scan" button: the editor's vehicle with its representative,
    // its office and the office's company, its slot photos left out.
    void documentManagerOpensOnTheVehiclesParties()
    {
        const qint64 id = newVehicle(QStringLiteral(", picture1"), QStringLiteral(", 'Stock.JPG'"));
        TfrmEditCarAssignment editor(m_dm.get());
        ModalWatcher watcher(QMessageBox::Ok);
        QList<qint64> keys;
        QStringList excluded;
        watcher.onDialog = [&](QWidget *dialog) {
            if (dialog == &editor) {
                if (keys.isEmpty())
                    QTimer::singleShot(0, &editor, [&] {
                        QCOMPARE(editor.btnScan->menu(), editor.popScan);
                        QCOMPARE(editor.actDocManagement->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
                        editor.actDocManagement->trigger();
                        editor.btnOk->click();
                    });
            } else if (auto *manager = qobject_cast<TfrmDocManager *>(dialog)) {
                keys = {manager->CarId, manager->RepresentativeId, manager->OfficeId, manager->VendorId, manager->BidderId};
                excluded = manager->ExcludeList;
                manager->btnOk->click();
            } else {
                qobject_cast<QDialog *>(dialog)->reject();
            }
        };
        editor.Execute(id, false);
        QCOMPARE(keys, (QList<qint64>{id, m_rep, m_office, m_company, 0}));
        QCOMPARE(excluded, QStringList{"STOCK.JPG"});
    }

    void photosPageSortsSwapsAndAutoSets()
    {
        const qint64 id = newVehicle(QStringLiteral(", picture1, picture3"), QStringLiteral(", 'A.JPG', 'gone.jpg'"));
        const QString root = m_files.filePath(QStringLiteral("store"));
        auto *store = new FolderPhotoStore(root);
        QDir().mkpath(store->folder(id));
        for (const char *name : {"A.JPG", "IMG_1.JPG", "IMG_A_B.JPG"})
            writeJpeg(store->folder(id) + QLatin1Char('/') + QLatin1String(name));
        QFile notes(store->folder(id) + QStringLiteral("/notes.pdf"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.close();
        const QString local = m_files.filePath(QStringLiteral("local"));
        QDir().mkpath(local);
        for (int i = 1; i <= 10; ++i)
            writeJpeg(QStringLiteral("%1/local%2.jpg").arg(local).arg(i, 2, 10, QLatin1Char('0')));

        TfrmEditCarAssignment editor(m_dm.get());
        editor.SetPhotoStore(std::unique_ptr<TCarPhotoStore>(store));
        ModalWatcher watcher(QMessageBox::Yes);
        TCarPhotosPage *photos = editor.tsPhotos;
        QStringList server, others;
        bool swapped = false;
        const int result = run(editor, id, false, [&] {
            editor.pcMain->setCurrentWidget(photos);
            for (int i = 0; i < photos->lstServerFiles->count(); ++i)
                server << photos->lstServerFiles->item(i)->text();
            for (int i = 0; i < photos->lbEstimates->count(); ++i)
                others << photos->lbEstimates->item(i)->text();
            // Slot 1 onto slot 2: the names change places.
            photos->DropOnSlot(2, photos->imgPic.at(0));
            swapped = photos->SlotName(2) == QLatin1String("A.JPG") && photos->SlotName(1).isEmpty()
                      && photos->imgPic.at(1)->HasPicture() && !photos->imgPic.at(0)->HasPicture();
            // Six photos from the third local file, the stock photo last.
            photos->pgFiles->setCurrentWidget(photos->tsLocal);
            photos->SetLocalFolder(local);
            photos->lstFiles->setCurrentRow(2);
            photos->cbxStockLast->setChecked(true);
            photos->cbxAutoAdvance->setChecked(false);
            QVERIFY(photos->btnAutoX->isVisible());
            photos->btnAutoX->click();
            QCOMPARE(photos->lstFiles->currentRow(), 8);
            editor.btnOk->click();
        }, watcher);
        QCOMPARE(server, QStringList({QStringLiteral("A.JPG"), QStringLiteral("IMG_1.JPG")}));
        QCOMPARE(others, QStringList({QStringLiteral("IMG_A_B.JPG"), QStringLiteral("NOTES.PDF")}));
        // The slot whose file is gone is neither fetched nor shown.
        QVERIFY(!store->fetched.contains(QStringLiteral("gone.jpg")));
        QVERIFY(swapped);
        QVERIFY(watcher.texts.contains(QStringLiteral("Are these 6 photos correct?")));
        QCOMPARE(result, 1);
        QCOMPARE(value(QStringLiteral("SELECT concat_ws(',', picture1, picture2, picture3, picture4, picture5, picture6) FROM "
                                      "quendrix.pl_inventory WHERE id = %1").arg(id)).toString(),
                 QStringLiteral("local04.jpg,local05.jpg,local06.jpg,local07.jpg,local08.jpg,local03.jpg"));
        QVERIFY(QFileInfo::exists(store->folder(id) + QStringLiteral("/local03.jpg")));
    }
};

QTEST_MAIN(TestCarEditorDb)
#include "tst_careditor_db.moc"

// The Buyers tab's work on the selected bidders against the demo data: the pool's buyer label
// forms print for each selected bidder, mails and faxes go one per bidder with the address
// (a sale list made once, a statement per bidder, an expired notice only where something
// expired), the purchased-vehicles report's filter, and the company editor's drag-and-drop
// combine of two bidders.
#include "scriptedinteraction.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/radiogroup.h"
#include "frame/datamodule/astaclientdataset.h"
#include "parties/buyercompanyeditor.h"
#include "parties/buyercompanyfilter.h"
#include "parties/buyereditor.h"
#include "parties/buyers.h"
#include "printing/dialogs/filterdialog.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "printing/labels/labelprint.h"
#include "printing/preview/frpreview.h"
#include "gridcells.h"
#include "modalwatcher.h"
#include "scriptedinteraction.h"
#include "scriptedkinds.h"
#include "sqlconnection.h"
#include "testdatamodules.h"
#include "scopedrestore.h"
#include "documenthost.h"
#include "testdb.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace tst_buyersactions_db {

// Drives the Buyers window, its report dialog and the company editor against a real test database,
// with mail, PDF making and label printing replaced by hooks that record what they are given.
// initTestCase builds one company with three bidders, and the tests that follow read those rows
// through the shared ids. Each test makes its own Dm, passes it through session() and then opens
// the window it needs, in most cases through openCompany(). Modal dialogs are answered by a
// ModalWatcher handler set up before the action is triggered, because control comes back to the
// test once the dialog is closed. The handlers write into local variables, which the test compares
// afterwards. The combine test merges bidders away, so it works on a company of its own.
class TestBuyersActionsDb : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase, not in the constructor, and then used by all the tests, so rows
    // that one test inserts are still there for the next.
    std::unique_ptr<TestDb> m_db;
    // Holds the PDFs made by pdf(). The expected attachment paths are worked out from the same
    // directory, and the directory goes away with the test object.
    QTemporaryDir m_files;
    int m_pool = 0;
    int m_domain = 0;
    qint64 m_company = 0;
    qint64 m_ella = 0; // e-mail, a fax number with brackets, her dues expired
    qint64 m_nora = 0; // neither e-mail nor fax
    qint64 m_pete = 0; // e-mail, dues paid until next year

    // The clause is appended to the text, so the statement must be a single INSERT with no
    // RETURNING and no closing semicolon of its own.
    qint64 insert(const QString &sql) { return m_db->value(sql + QStringLiteral(" RETURNING id")).toLongLong(); }

    // The optional columns and values are two parallel lists spliced into the statement, so they
    // must agree in number and order. With neither, bidder(7, "Nora Nomail") gives "(company_id,
    // type, name) VALUES (7, 6, 'Nora Nomail')". The texts go in unescaped and the arg() calls are
    // chained, so a name must hold no apostrophe and no text such as %2.
    qint64 bidder(qint64 company, const QString &name, const QString &columns = QString(), const QString &values = QString())
    {
        return insert(QStringLiteral("INSERT INTO quendrix.pl_orgbox (company_id, type, name%1) VALUES (%2, 6, '%3'%4)")
                          .arg(columns.isEmpty() ? QString() : QStringLiteral(", ") + columns)
                          .arg(company)
                          .arg(name)
                          .arg(values.isEmpty() ? QString() : QStringLiteral(", ") + values));
    }

    void session(Dm &dm) const
    {
        // A copy is changed here; the data module sees the new values through SetSession below.
        TSession s = dm.Session;
        s.PoolId = m_pool;
        s.PoolCode = QStringLiteral("DEMO");
        s.BuyerDomainId = m_domain;
        s.VendorDomainId = m_domain;
        // The fax test expects this suffix behind the digits of the number.
        s.FaxSuffix = QStringLiteral("@fax.example");
        s.FullName = QStringLiteral("Jane Smith");
        dm.SetSession(s);
        dm.DataAccessEnabled = true;
        // The parameter has to be bound before Open, which runs the query with it.
        dm.qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm.qryPool->Open();
    }

    // The Buyers list on the test company's bidders, all of them selected.
    void openCompany(TfrmBuyers &list, Dm &dm)
    {
        // The window gets its data module before it is activated and filtered.
        list.SetDataModule(&dm);
        list.FormActivate();
        // The text is the beginning of the company's name, "Mailing Test Co", so the company of
        // the combine test, "Drag Combine Co", does not match.
        list.ApplyMenuFilter(201, QStringLiteral("Mailing Test"));
        // Ella, Nora and Pete. A failed QCOMPARE in a helper returns from the helper alone: the
        // test is marked as failed, but the caller carries on with its next line.
        QCOMPARE(list.adsMaster->RecordCount(), 3);
        list.gridMain->selectAll();
    }

    // A PDF the mail run asks for: a file of its own, so the mail can carry it.
    QString pdf(const QString &name)
    {
        // The same name gives the same path, which lets a test predict an attachment without
        // keeping what this method returned.
        const QString path = m_files.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("%PDF-1.4\n");
        return path;
    }

private Q_SLOTS:
    // Qt Test runs this once before the other slots, and a failure here keeps them from running,
    // so they can rely on the ids being set.
    void initTestCase()
    {
        // Moves the standard paths to test locations, so that the run does not touch the settings
        // and files of the user who starts it.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_files.isValid());
        m_db = std::make_unique<TestDb>(TestDb::demoTemplate());
        REQUIRE_TESTDB(*m_db);
        m_pool = m_db->value(QStringLiteral("SELECT id FROM quendrix.pl_pool WHERE code = 'DEMO'")).toInt();
        m_domain = m_db->value(QStringLiteral("SELECT buyer_domain_id FROM quendrix.pl_pool WHERE id = %1").arg(m_pool)).toInt();
        // A missing row would turn into 0 through toInt(), so this check catches both a missing
        // pool and a pool without a buyer domain.
        QVERIFY(m_pool > 0 && m_domain > 0);
        // The code and the name come back in the label test as "Mailing Test Co #7301".
        m_company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                          "VALUES (%1, '7301', 'Mailing Test Co', 1)")
                               .arg(m_domain));
        // The address columns are what the label test looks for as "Tampa, FL 33601". The
        // paid-through date lies three days before the day of the run, so it stays expired
        // whenever the test is run.
        m_ella = bidder(m_company, QStringLiteral("Ella Email"), QStringLiteral("email, fax, address1, city, state, zip, paid_amount, paid_thru"),
                        QStringLiteral("'ella@example.com', '(555) 123-4567', '1 Main St', 'Tampa', 'FL', '33601', 100, "
                                       "trunc(sysdate()) - 3"));
        // With no address at all she is the one a mail run must pass over: three bidders are
        // selected, two mails come out.
        m_nora = bidder(m_company, QStringLiteral("Nora Nomail"));
        // He has an e-mail address but no fax number, so the e-mail runs reach him and the fax run
        // does not.
        m_pete = bidder(m_company, QStringLiteral("Pete Paidup"), QStringLiteral("email, paid_amount, paid_thru"),
                        QStringLiteral("'pete@example.com', 100, trunc(sysdate()) + 365"));
    }

    // "Buyer Organizations..." shows one window for the run: opened again it is the same window,
    // on the sort the user chose by clicking a title.
    void buyerOrganizationsWindowIsKept()
    {
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyers list;
        openCompany(list, dm);
        QAction *entry = list.findChild<QAction *>(QStringLiteral("actBuyerOrganizations"));
        QVERIFY(entry);
        QList<QWidget *> shown;
        QList<QStringList> names;
        ModalWatcher watcher;
        watcher.onDialog = [&](QWidget *dialog) {
            auto *companies = qobject_cast<TfrmBuyerOrganizations *>(dialog);
            if (!companies)
                return;
            // The work is put off to the event loop, so it runs after this handler has returned.
            // The pointer is captured by value because the local variable is gone by then, and
            // naming the window as context drops the call if the window is destroyed first.
            QTimer::singleShot(0, companies, [&, companies] {
                // True for the first opening alone. The second opening is read as it comes,
                // without clicks, so a sort found there must have been kept.
                if (shown.isEmpty()) {
                    // Twice: the first click sorts up, the second down.
                    clickGridTitle(companies->Grid, QStringLiteral("name"));
                    clickGridTitle(companies->Grid, QStringLiteral("name"));
                }
                // Everything is recorded before OK is clicked, since the click ends the dialog.
                shown << companies;
                names << gridColumnValues(companies->Grid, QStringLiteral("name"));
                companies->btnOk->click();
            });
        };
        entry->trigger();
        entry->trigger();
        QCOMPARE(shown.size(), 2);
        // The same pointer twice means the window was not built anew; the kept sort, checked
        // below, supports it.
        QCOMPARE(shown.at(0), shown.at(1));
        // The expected order is made from the very names the grid showed, so the test does not
        // depend on which companies the demo data holds. The comparison ignores case.
        QStringList descending = names.at(0);
        std::sort(descending.begin(), descending.end(),
                  [](const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) > 0; });
        // A list of one name, or of equal names, would pass as sorted in either direction and
        // prove nothing.
        QVERIFY(descending.size() > 1 && descending.first() != descending.last());
        QCOMPARE(names.at(0), descending);
        QCOMPARE(names.at(1), descending);
    }

    // The pool's buyer label forms, in name order; a graphic one prints once per selected
    // bidder with that bidder's data (the demo forms' query names one row by its id).
    void labelsMenuPrintsEachSelectedBidder()
    {
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyers list;
        openCompany(list, dm);
        QVERIFY(list.mnuLabels);
        QStringList names;
        for (const TLabelMenuItem *item : std::as_const(list.LabelItems))
            names << item->text();
        QCOMPARE(names, (QStringList{QStringLiteral("Buyer Address Label"), QStringLiteral("Buyer Folder Label"),
                                     QStringLiteral("Buyer Label")}));
        // Index 1 is "Buyer Folder Label", by the name order just checked.
        QCOMPARE(list.LabelItems.at(1)->Copies, 2);
        // Each form keeps its own "Skip Blank Lines" for its print.
        QVERIFY(list.LabelItems.at(1)->SkipBlankLines);

        TLabelPrintHooks &hooks = LabelPrintHooks();
        // Taken before the hooks are replaced, so the originals are what is put back when the test
        // ends, also when a check fails and returns early.
        const ScopedRestore keepHooks(hooks);
        QList<QStringList> printed;
        QStringList messages;
        // Stands in for the printer. Jobs for another usage and jobs without pages are not
        // recorded but still report success, so the size of the list counts real label jobs.
        hooks.PrintPages = [&printed](const QList<RenderedPage> &pages, const QString &usages, QString *) {
            if (usages == kLabelPrinterUsage && !pages.isEmpty())
                printed << pages.first().texts();
            return true;
        };
        hooks.LayoutFile = [](TdmMain *) { return QString(); };
        ScriptedInteraction user;
        user.tellInto(messages);
        // openCompany selected all three; starting from nothing leaves Nora out, which shows that
        // the selection decides who gets a label.
        list.gridMain->clearSelection();
        list.adsMaster->Locate(QStringLiteral("ID"), m_ella);
        // RecNo counts from 1 and grid rows from 0, hence the minus one.
        list.gridMain->selectRow(list.adsMaster->RecNo() - 1);
        list.adsMaster->Locate(QStringLiteral("ID"), m_pete);
        // The Select flag adds Pete's row to the selection, where a second selectRow could replace
        // Ella's.
        list.gridMain->selectionModel()->select(list.gridMain->model()->index(list.adsMaster->RecNo() - 1, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(list.gridMain->SelectedRows().size(), 2);
        list.LabelItems.first()->trigger();
        QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        QCOMPARE(printed.size(), 2);
        // Both jobs are joined before the search, so the test does not insist on which bidder is
        // printed first.
        const QString all = (printed.at(0) + printed.at(1)).join(QLatin1Char('|'));
        QVERIFY2(all.contains(QStringLiteral("Ella Email")) && all.contains(QStringLiteral("Pete Paidup")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("Mailing Test Co #7301")) && all.contains(QStringLiteral("Tampa, FL 33601")),
                 qPrintable(all));
    }

    // The address-label sheets print every bidder the list shows, not only the selected one:
    // two or three labels a row, under the sheet's title. A find over the loaded bidders hides
    // the others, and their labels are not printed either.
    void addressLabelSheetsTakeEveryShownBidder_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("perRow");
        // Chooses how the list is narrowed to the three bidders: by loading just them, or by a
        // find that hides the other loaded rows.
        QTest::addColumn<bool>("findOnTheLoaded");
        QTest::newRow("2 x 10") << QStringLiteral("actLabel2x10") << 2 << false;
        QTest::newRow("3 x 10") << QStringLiteral("actLabel3x10") << 3 << false;
        QTest::newRow("2 x 10 after a find on the loaded bidders") << QStringLiteral("actLabel2x10") << 2 << true;
    }
    void addressLabelSheetsTakeEveryShownBidder()
    {
        QFETCH(QString, action);
        QFETCH(int, perRow);
        QFETCH(bool, findOnTheLoaded);
        Dm dm(m_db->connection());
        session(dm);
        TestDocumentHost documents(&dm, QString::fromUtf8(ZELTO_SHARED_LAYOUTS),
                                   {QStringLiteral("buyeraddresslabel2x10.frf"), QStringLiteral("buyeraddresslabel3x10.frf")});
        QVERIFY(documents.Ready());
        TfrmFRList &host = documents.host;
        QStringList errors;
        ScriptedInteraction told;
        told.tellInto(errors);
        TfrmBuyers list;
        // Loads the active buyers first and then applies the same filter as openCompany. The
        // record count stays above three after it, which shows that the other bidders are still
        // loaded and merely hidden; in the plain case the count is exactly three.
        if (findOnTheLoaded) {
            list.SetDataModule(&dm);
            list.FormActivate();
            TSubFilterMenuItem *active = nullptr;
            for (TSubFilterMenuItem *item : list.popSubFilter->findChildren<TSubFilterMenuItem *>())
                if (item->text() == QLatin1String("Active Buyers"))
                    active = item;
            QVERIFY(active);
            active->trigger();
            QVERIFY(list.adsMaster->RecordCount() > 3);
            list.ApplyMenuFilter(201, QStringLiteral("Mailing Test"));
            QVERIFY(list.adsMaster->RecordCount() > 3);
        } else {
            openCompany(list, dm);
        }
        list.gridMain->clearSelection();
        // After a find, row 0 may be a hidden one, so the first visible row is looked up. The
        // record count bounds the loop in case all rows are hidden.
        int first = 0;
        while (first < list.adsMaster->RecordCount() && list.gridMain->isRowHidden(first))
            ++first;
        list.gridMain->selectRow(first);
        QString shown;
        ModalWatcher watcher;
        // The preview is modal: its title is noted and it is rejected, so that trigger() can
        // return.
        watcher.onDialog = [&shown](QWidget *dialog) {
            shown = dialog->windowTitle();
            static_cast<QDialog *>(dialog)->reject();
        };
        QAction *sheet = list.findChild<QAction *>(action);
        QVERIFY(sheet && sheet->isEnabled());
        sheet->trigger();
        // Stands ahead of the checks because a failing QCOMPARE leaves the function at once and
        // would skip it.
        SetDocumentWindows(nullptr, nullptr);
        QCOMPARE(errors, QStringList());
        QCOMPARE(shown, QStringLiteral("Buyers Address Labels"));
        QCOMPARE(host.PreparedPages().size(), 1);
        QStringList companies;
        QList<QPointF> places;
        QStringList texts;
        for (const PagePrimitive &item : host.PreparedPages().first().items) {
            // get_if gives null for a primitive of another kind, so lines, pictures and the like
            // are passed over.
            if (const auto *text = std::get_if<TextPrimitive>(&item)) {
                texts << text->text;
                // Counted as one per label, so the number of these texts is the number of labels,
                // and their corners tell where the labels lie.
                if (text->object == u"LabelCompany") {
                    companies << text->text;
                    places << text->rect.topLeft();
                }
            }
        }
        QCOMPARE(companies.size(), 3);
        for (const char *name : {"Ella Email", "Nora Nomail", "Pete Paidup"})
            QVERIFY2(texts.join(u'|').contains(QLatin1String(name)), qPrintable(texts.join(u'|')));
        // The labels fill a row of the sheet before the next row starts.
        for (int i = 1; i < perRow && i < places.size(); ++i)
            QCOMPARE(places.at(i).y(), places.at(0).y());
        // With two labels a row, the third (index 2) must start lower than the first. With three a
        // row, the three bidders fill a single row, index 3 does not exist and the check is
        // skipped.
        if (perRow < places.size())
            QVERIFY(places.at(perRow).y() > places.at(0).y());
    }

    // One mail per selected bidder with an address: the sale list is made once and goes with
    // every mail; a statement is made per bidder; a fax goes to the number's digits and the
    // pool's fax suffix; an expired notice only to whom something expired, naming it.
    void mailsAndFaxesGoOnePerBidder()
    {
        Dm dm(m_db->connection());
        session(dm);
        TfrmBuyers list;
        openCompany(list, dm);
        QList<TMailMessage> mails;
        QStringList made;
        // Records the message instead of sending it; returning true tells the run that the mail
        // went out.
        list.SendMailMessage = [&mails](const TMailMessage &message, QString *) {
            mails << message;
            return true;
        };
        // Logs each request as "kind:bidder" and puts both numbers into the file name, so an
        // attachment's path alone shows for whom it was made.
        list.MakeMailPdf = [&](TfrmBuyers::TBuyerMail kind, qint64 bidderId) {
            made << QStringLiteral("%1:%2").arg(int(kind)).arg(bidderId);
            return pdf(QStringLiteral("mail-%1-%2.pdf").arg(int(kind)).arg(bidderId));
        };
        // The subjects' dates are written "05-Mar-2024".
        const QString next = m_db->value(QStringLiteral("SELECT nvl(to_char(next_auction_date, 'DD-Mon-YYYY'), '') "
                                                        "FROM quendrix.pl_pool WHERE id = %1")
                                             .arg(m_pool))
                                 .toString();

        list.findChild<QAction *>(QStringLiteral("actSendEmailSaleList"))->trigger();
        // One entry for two mails: the list is made a single time, with 0 in place of a bidder's
        // id.
        QCOMPARE(made, QStringList{QStringLiteral("0:0")});
        QCOMPARE(mails.size(), 2);
        // A set, because the order of the mails is not part of what is tested.
        QSet<QString> to;
        for (const TMailMessage &mail : std::as_const(mails)) {
            to << mail.To.join(QLatin1Char(','));
            QCOMPARE(mail.Subject, QStringLiteral("Sale List For Next Auction on %1...").arg(next));
            QCOMPARE(mail.Attachments, QStringList{m_files.filePath(QStringLiteral("mail-0-0.pdf"))});
        }
        QCOMPARE(to, (QSet<QString>{QStringLiteral("ella@example.com"), QStringLiteral("pete@example.com")}));

        mails.clear();
        made.clear();
        list.findChild<QAction *>(QStringLiteral("actSendFaxCompanyStatement"))->trigger();
        // Ella alone has a fax number. Her "(555) 123-4567" loses brackets, space and dash and
        // becomes 5551234567 in front of the suffix.
        QCOMPARE(mails.size(), 1);
        // No statement is made for the two bidders without a fax number.
        QCOMPARE(made, QStringList{QStringLiteral("%1:%2").arg(int(TfrmBuyers::MailStatement)).arg(m_ella)});
        QCOMPARE(mails.first().To, QStringList{QStringLiteral("5551234567@fax.example")});
        // The C locale gives English month names whatever the machine's language is.
        QCOMPARE(mails.first().Subject,
                 QStringLiteral("Buyer Company Statement on %1...").arg(QLocale::c().toString(QDate::currentDate(), QStringLiteral("dd-MMM-yyyy"))));

        mails.clear();
        made.clear();
        // The return value is the number of mails sent.
        QCOMPARE(list.SendBuyerMails(TfrmBuyers::MailStatementCarsOnly, false), 2);
        QCOMPARE(made.size(), 2);
        // Each bidder's statement goes to that bidder alone, never with another's.
        const QHash<QString, qint64> owner{{QStringLiteral("ella@example.com"), m_ella},
                                           {QStringLiteral("pete@example.com"), m_pete}};
        QCOMPARE(mails.size(), 2);
        for (const TMailMessage &mail : std::as_const(mails)) {
            QCOMPARE(mail.To.size(), 1);
            QVERIFY2(owner.contains(mail.To.first()), qPrintable(mail.To.first()));
            // The owner's id is looked up from the mail's address and the file name rebuilt from
            // it, so swapped statements would fail here even though the counts are right.
            const QString own = QStringLiteral("mail-%1-%2.pdf").arg(int(TfrmBuyers::MailStatementCarsOnly)).arg(owner.value(mail.To.first()));
            QCOMPARE(mail.Attachments, QStringList{m_files.filePath(own)});
        }

        // The expired notice goes to every selected bidder with an address; the clerk attaches
        // the notice in the mail program.
        mails.clear();
        // The count of 2 takes in Pete, whose dues run for another year, as well as Ella.
        QCOMPARE(list.SendBuyerMails(TfrmBuyers::MailExpiredNotice, false), 2);
        for (const TMailMessage &mail : std::as_const(mails)) {
            QCOMPARE(mail.Subject, QStringLiteral("Expired Notice"));
            QCOMPARE(mail.Body, QStringLiteral("This is should have Expired Notice attached"));
            QVERIFY(mail.Attachments.isEmpty());
        }

        // A mail the mail program refuses stops the run there, and the user is told why.
        mails.clear();
        // Refuses the mail and fills in the reason, which must then turn up in the message shown
        // to the user.
        list.SendMailMessage = [](const TMailMessage &, QString *error) {
            *error = QStringLiteral("The mail program is not there.");
            return false;
        };
        ModalWatcher watcher(QMessageBox::Ok);
        QCOMPARE(list.SendBuyerMails(TfrmBuyers::MailPlain, false), 0);
        // Two bidders have an address, but a single message appears, so the run did not go on to
        // the second after the first refusal.
        QCOMPARE(watcher.texts.size(), 1);
        QVERIFY2(watcher.texts.constFirst().startsWith(QLatin1String("Stopped at row 1 of "))
                     && watcher.texts.constFirst().contains(QLatin1String("The mail program is not there.")),
                 qPrintable(watcher.texts.constFirst()));

        // The drop-down of the e-mail button offers every mail and fax.
        auto *button = list.findChild<QToolButton *>(QStringLiteral("btnEMail"));
        QVERIFY(button && button->menu() == list.popCommunicate);
        // These counts, here and for the scan menu below, must be changed along with the menus
        // when an entry is added or removed.
        QCOMPARE(list.popCommunicate->actions().size(), 12);
        QCOMPARE(list.popScan->actions().size(), 15);
    }

    void purchasedVehiclesFilter()
    {
        // The two awkward cases: January steps back into December of the year before, and 31 March
        // must give a February that ends on the 28th.
        QCOMPARE(PreviousMonth(QDate(2027, 1, 15)), std::make_pair(QDate(2026, 12, 1), QDate(2026, 12, 31)));
        QCOMPARE(PreviousMonth(QDate(2026, 3, 31)), std::make_pair(QDate(2026, 2, 1), QDate(2026, 2, 28)));
        // Both boxes set means no restriction, neither means no rows at all. A null is_paid counts
        // as unpaid through nvl.
        QCOMPARE(BuyerCarsPaidCondition(true, true), QStringLiteral("1=1"));
        QCOMPARE(BuyerCarsPaidCondition(true, false), QStringLiteral("nvl(I.is_paid,0)=1"));
        QCOMPARE(BuyerCarsPaidCondition(false, true), QStringLiteral("nvl(I.is_paid,0)=0"));
        QCOMPARE(BuyerCarsPaidCondition(false, false), QStringLiteral("1=0"));

        // An empty date keeps the dialog open with the reason.
        TfrmBuyerCompany dialog;
        ScriptedInteraction user;
        TBuyerCompanyFilter preset;
        // The from date is left unset, so accept() has to complain about that one first.
        preset.ToDate = QStringLiteral("31-DEC-2026");
        dialog.SetFilter(preset);
        dialog.accept();
        QCOMPARE(user.told(), QStringList{QStringLiteral("Incorrect From Date.")});
        QVERIFY(dialog.result() != QDialog::Accepted);
        dialog.dtpFromDate->setDate(QDate(2026, 12, 1));
        // The editor's minimum date stands for an empty date, as the message below shows.
        dialog.dtpToDate->setDate(dialog.dtpToDate->minimumDate());
        dialog.accept();
        // The earlier message is still in the list, so the last one is compared.
        QCOMPARE(user.told().last(), QStringLiteral("Incorrect To Date."));
        dialog.dtpToDate->setDate(QDate(2026, 12, 31));
        dialog.rgReportFor->SetItemIndex(0);
        dialog.chkUnPaid->setChecked(false);
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        const TBuyerCompanyFilter chosen = dialog.Filter();
        // Item 0 of the group is the bidder choice, and clearing the unpaid box leaves paid
        // vehicles alone.
        QVERIFY(chosen.ForBidder && !chosen.ForCompany && chosen.Paid && !chosen.UnPaid);
        QCOMPARE(chosen.FromDate, QStringLiteral("01-DEC-2026"));

        // "Vehicles Purchased By Buyer" of the Reports menu: the dialog opens on the previous
        // month; Cancel prints nothing; OK with "Paid" cleared prints the unpaid vehicles of the
        // report's buyers: by default every bidder of the row's company, as their ids.
        Dm dm(m_db->connection());
        session(dm);
        TestDocumentHost documents(&dm, QString::fromUtf8(ZELTO_SHARED_LAYOUTS), {QStringLiteral("BuyerCarsPurchased.frf")});
        QVERIFY(documents.Ready());
        TfrmFRList &host = documents.host;
        QStringList errors;
        ScriptedInteraction told;
        told.tellInto(errors);
        TfrmBuyers list;
        openCompany(list, dm);
        list.gridMain->clearSelection();
        list.adsMaster->Locate(QStringLiteral("ID"), m_nora);
        // Nora alone is selected, which tells the two later runs apart: three ids by default, hers
        // alone with "Bidder" chosen.
        list.gridMain->selectRow(list.adsMaster->RecNo() - 1);
        QAction *report = list.findChild<QAction *>(QStringLiteral("actPrintBuyerCars"));
        QVERIFY(report);
        // The actions' enabled state is brought up to date by hand after the change of selection,
        // before it is checked.
        list.UpdateActions();
        QVERIFY(report->isEnabled());
        const auto [first, last] = PreviousMonth(QDate::currentDate());
        ModalWatcher watcher;
        QList<QDate> preset2;
        // cancel and forBidder steer the handler below; it captures them by reference, so one
        // handler serves all three runs.
        bool cancel = true;
        bool forBidder = false;
        QString previewed;
        QString buyers;
        QString paid;
        // Called for the filter dialog first and, after OK, for the preview. Whatever is not the
        // filter dialog is taken to be the preview.
        watcher.onDialog = [&](QWidget *shown) {
            auto *dialog = qobject_cast<TfrmBuyerCompany *>(shown);
            if (!dialog) {
                // The preview: the report's rows were read with these parameters.
                previewed = shown->windowTitle();
                buyers = host.adsMaster->ParamByName(QStringLiteral("buyer_ids"))->AsString();
                paid = host.adsMaster->ParamByName(QStringLiteral("ispaid"))->AsString();
                static_cast<QDialog *>(shown)->reject();
                return;
            }
            // Read before the cancel branch, so the preset dates are checked for the cancelled run
            // too.
            preset2 = {dialog->dtpFromDate->date(), dialog->dtpToDate->date()};
            if (cancel) {
                dialog->reject();
                return;
            }
            // In the default run no radio button is touched, so the dialog's own preset choice is
            // what gets tested.
            for (QRadioButton *choice : dialog->rgReportFor->findChildren<QRadioButton *>()) {
                if (forBidder && choice->text() == QLatin1String("Bidder"))
                    QTest::mouseClick(choice, Qt::LeftButton, {}, QPoint(4, choice->height() / 2));
            }
            // The click toggles the box, so the test relies on the dialog opening with it checked.
            // The point lies near the left edge, on the indicator, because the middle of a wide
            // check box can miss the part that reacts to clicks.
            QTest::mouseClick(dialog->chkPaid, Qt::LeftButton, {}, QPoint(4, dialog->chkPaid->height() / 2));
            QTest::mouseClick(dialog->btnOk, Qt::LeftButton);
        };
        report->trigger();
        QCOMPARE(preset2, (QList<QDate>{first, last}));
        // No preview came up after Cancel.
        QVERIFY(previewed.isEmpty());

        // Clears what the last run recorded before triggering again, so a dialog or preview that
        // fails to appear cannot pass on old values.
        const auto run = [&](bool bidderOnly) {
            preset2.clear();
            previewed.clear();
            cancel = false;
            forBidder = bidderOnly;
            report->trigger();
        };
        run(false);
        QCOMPARE(errors, QStringList());
        QCOMPARE(preset2, (QList<QDate>{first, last}));
        QCOMPARE(previewed, QStringLiteral("Vehicles Sold to Buyer from %1 to %2").arg(FilterDateText(first), FilterDateText(last)));
        // The ids stand in the order Ella, Nora, Pete, which is both the order of the names and
        // the order of insertion.
        QCOMPARE(buyers, QStringLiteral("%1,%2,%3").arg(m_ella).arg(m_nora).arg(m_pete));
        QCOMPARE(paid, QStringLiteral("nvl(I.is_paid,0)=0"));
        run(true);
        QCOMPARE(errors, QStringList());
        QCOMPARE(buyers, QString::number(m_nora));
    }

    // A bidder pressed and dropped onto another in combine mode merges into it; a press
    // without the mode, a drop outside the rows and a drop on itself merge nothing.
    void dragAndDropCombinesTwoBidders()
    {
        // A company of its own, because the merge removes a bidder and the other tests count on
        // exactly three in theirs.
        const qint64 company = insert(QStringLiteral("INSERT INTO quendrix.pl_company (domain_id, code, name, is_buyer) "
                                                     "VALUES (%1, '7302', 'Drag Combine Co', 1)")
                                          .arg(m_domain));
        // The names are chosen for their order: Dora sits in row 0 and Kurt in row 1, the rows
        // used by number below.
        const qint64 dora = bidder(company, QStringLiteral("Dora Drag"));
        const qint64 kurt = bidder(company, QStringLiteral("Kurt Keep"));
        bidder(company, QStringLiteral("Rita Rest"));
        QSqlDatabase db = m_db->openSession(QStringLiteral("drag_combine"), QStringLiteral("zelto_session_user"), m_pool, false);
        {
            // The inner block makes the data module and the editor let go of the connection before
            // it is removed below.
            Dm dm(db);
            session(dm);
            TfrmEditBuyer editor(nullptr, &dm);
            ScriptedInteraction user;
            user.answer(QString(), true);
            // The starting values are ones the checks reject: -1 is neither a bidder nor the 0
            // expected after release, and the flags start opposite to what is expected. If the
            // steps never ran, the test would fail.
            qint64 pressed = -1;
            qint64 afterRelease = -1;
            bool offMode = true;
            bool outside = true;
            bool combined = false;
            qint64 current = 0;
            ModalWatcher watcher;
            // Must be set up before Execute, which blocks while the editor is open; the steps run
            // inside it and end by clicking Cancel.
            RunWhenShown(watcher, editor, [&] {
                // Tried before the combine mode is switched on, so it must refuse.
                offMode = editor.BeginCombineDrag(0);
                editor.chkCombineMode->setChecked(true);
                // A press on the first row through the grid itself picks that bidder.
                const QPoint firstRow(10, editor.gridBidders->rowViewportPosition(0) + 4);
                // Sent to the viewport, since rowViewportPosition counts from its top; the 4 extra
                // pixels put the point inside row 0.
                QTest::mousePress(editor.gridBidders->viewport(), Qt::LeftButton, {}, firstRow);
                pressed = editor.CombineRemoveId;
                QTest::mouseRelease(editor.gridBidders->viewport(), Qt::LeftButton, {}, firstRow);
                afterRelease = editor.CombineRemoveId;
                QVERIFY(editor.BeginCombineDrag(0));
                editor.CombineDragOver(1);
                // Row -1 stands for a place outside the rows. The drag is ended and begun anew
                // after each attempt, so none inherits the state of the one before.
                outside = editor.CombineDrop(-1);
                editor.EndCombineDrag();
                QVERIFY(editor.BeginCombineDrag(0));
                // Row 0 dropped on row 0 is the attempt that produces the "with itself" error
                // checked below.
                QVERIFY(!editor.CombineDrop(0));
                editor.EndCombineDrag();
                QVERIFY(editor.BeginCombineDrag(0));
                editor.CombineDragOver(1);
                // The one real merge: Dora from row 0 goes into Kurt in row 1.
                combined = editor.CombineDrop(1);
                editor.EndCombineDrag();
                // Read while the editor is still open; the current bidder must be the one that was
                // kept.
                current = editor.CurrentBidderId();
                editor.btnCancel->click();
            });
            editor.Execute(company, false);
            QVERIFY(!offMode);
            QCOMPARE(pressed, dora);
            QCOMPARE(afterRelease, qint64(0));
            QVERIFY(!outside);
            QVERIFY(combined);
            QCOMPARE(current, kurt);
            QCOMPARE(ShownOf(user, {QStringLiteral("error")}),
                     QStringList{QStringLiteral("You cannot combine Bidder with itself!!!")});
            QCOMPARE(ShownOf(user, {QStringLiteral("ask")}).size(), 2);
        }
        // Drops the last handle on the connection; Qt warns about, and may break, a connection
        // that is removed while still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("drag_combine"));
        // Read through the main connection after the editor was cancelled, so the merge was stored
        // when it happened and Cancel did not undo it. The ORDER BY keeps the joined text the same
        // from run to run.
        QCOMPARE(m_db->value(QStringLiteral("SELECT string_agg(name, ',' ORDER BY name) FROM quendrix.pl_orgbox WHERE company_id = %1")
                                 .arg(company))
                     .toString(),
                 QStringLiteral("Kurt Keep,Rita Rest"));
    }
};

} // namespace tst_buyersactions_db

QTEST_MAIN(tst_buyersactions_db::TestBuyersActionsDb)
#include "tst_buyersactions_db.moc"

// The Reports tab over a scripted server: its menus built from the catalogue and chosen by the
// pool's whole-car flag, a catalogue entry's run (cancelled, previewed, dumped, logged), Run Last
// Report after a whole-car entry, the export and mail of the preview, the "XLS Export Reports"
// menu and its runs, and the exit question shared with the Summary tab and the main window.
#include "../printing/reportconnection.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/mainwindow/mainwindow.h"
#include "modalwatcher.h"
#include "printing/host/frlist.h"
#include "printing/preview/frpreview.h"
#include "printing/runner/reportrunner.h"
#include "reports/reportswindows.h"
#include "subsystemwindows.h"
#include "testdatamodules.h"
#include "windowshot.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

const QList<ColumnDesc> kPoolColumns = {
    {QStringLiteral("id"), ColumnType::Integer, 0},         {QStringLiteral("name"), ColumnType::String, 50},
    {QStringLiteral("code"), ColumnType::String, 10},       {QStringLiteral("domain_shortname"), ColumnType::String, 10},
    {QStringLiteral("phone"), ColumnType::String, 20},      {QStringLiteral("fax"), ColumnType::String, 20},
    {QStringLiteral("web_site"), ColumnType::String, 40},   {QStringLiteral("next_auction_date"), ColumnType::DateTime, 0},
    {QStringLiteral("last_auction_date"), ColumnType::DateTime, 0}};

const QStringList kXlsColumns = {QStringLiteral("id"),          QStringLiteral("sdesc"),       QStringLiteral("svalue"),
                                 QStringLiteral("svalue1"),     QStringLiteral("svalue3"),     QStringLiteral("report_name"),
                                 QStringLiteral("report_hint"), QStringLiteral("report_group")};

// The pool, the string table's exports, the catalogue and the reports' rows.
class ReportsConnection : public ReportConnection
{
public:
    QList<QVariantList> xlsRows;
    QList<QVariantList> catalog;
    bool emptyReport = false;

    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows) override
    {
        if (!sql.contains(u"stringtype=28"))
            return ReportConnection::OpenQuery(sql, params, onHeader, onRows);
        opened.append({sql, params});
        QList<ColumnDesc> columns;
        for (const QString &name : kXlsColumns)
            columns.append({name, name == u"id" ? ColumnType::Integer : ColumnType::String, 0});
        onHeader(columns);
        onRows(xlsRows);
        return xlsRows.size();
    }

protected:
    void answer(const QString &sql, const ParamList &, QList<ColumnDesc> &columns, QList<QVariantList> &rows) override
    {
        if (sql.contains(u"from pl_pool")) {
            columns = kPoolColumns;
            rows.append({qint64(3), QStringLiteral("Demo Auto Pool"), QStringLiteral("DEMO"), QStringLiteral("DEMO"),
                         QStringLiteral("(863) 555-0100"), QStringLiteral("(863) 555-0101"), QStringLiteral("www.demo.test"),
                         QDateTime(QDate(2026, 12, 14), QTime(10, 0)), QDateTime(QDate(2026, 12, 7), QTime(10, 0))});
        } else if (sql.contains(u"from app_report_catalog")) {
            for (const char *name : {"menu", "position", "menu_path", "component_name", "enabled", "hint", "action_name",
                                     "click_target", "report_file", "title_format", "title_args", "dialog_caption",
                                     "vendor_choice", "start_date", "end_date", "sale_line", "auction", "items", "parties",
                                     "company_type", "yard", "totals_only", "output", "sort_label", "sorts", "extra_params",
                                     "memo_style", "detail_query"})
                columns.append({QLatin1String(name), ColumnType::String, 0});
            rows = catalog;
        } else {
            // Every field the two list layouts print.
            for (const char *name : {"SALE_LINE_NAME", "RUN_NUMBER", "CTRL_NUM", "YEAR", "MAKE", "MODEL", "COLOR", "VIN",
                                     "VENDOR_NAME", "LOT_ROW", "LOT_SLOT", "ACV", "MINIMUM_BID", "EVENT_TYPE", "EVENT_DATE",
                                     "USER_NAME", "OBJECT_ID", "FEE_NAME", "REPORT_CODE", "REPORT_NAME", "OLD_VALUE",
                                     "NEW_VALUE"}) {
                const QLatin1String field(name);
                const bool number = field == QLatin1String("CTRL_NUM") || field == QLatin1String("YEAR")
                                    || field == QLatin1String("ACV") || field == QLatin1String("MINIMUM_BID")
                                    || field == QLatin1String("OBJECT_ID") || field.endsWith(QLatin1String("_VALUE"));
                const bool date = field == QLatin1String("EVENT_DATE");
                columns.append({field, number ? ColumnType::Float : date ? ColumnType::DateTime : ColumnType::String, 0});
            }
            if (!emptyReport) {
                for (const char *run : {"A001", "A002"}) {
                    QVariantList values;
                    for (const ColumnDesc &column : std::as_const(columns)) {
                        if (column.name == u"RUN_NUMBER")
                            values << QString::fromLatin1(run);
                        else if (column.type == ColumnType::Float)
                            values << 1250.5;
                        else if (column.type == ColumnType::DateTime)
                            values << QDateTime(QDate(2026, 12, 14), QTime(9, 30));
                        else
                            values << QStringLiteral("Lane A");
                    }
                    rows.append(values);
                }
            }
        }
    }
};

using Dm = OfflineDataModule<ReportsConnection>;

// A catalogue row as the window reads it (texts in the order of the select).
QVariantList row(const QString &menu, int position, const QString &path, const QString &name, const QString &file,
                 const QString &title = QString(), const QString &args = QString(), const QString &action = QString(),
                 const QString &click = QString(), const QString &extra = QString())
{
    QVariantList r{menu, QString::number(position), path, name, QStringLiteral("1"), QString(), action, click, file, title, args,
                   QStringLiteral("Dialog"), QStringLiteral("0"), QStringLiteral("next_auction"), QString(), QStringLiteral("0"),
                   QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                   QStringLiteral("1"), QStringLiteral("1"), QString(), QString(), extra, QStringLiteral("TWO"),
                   QStringLiteral("0")};
    if (file.isEmpty()) {
        r[13] = QString();
        r[17] = QStringLiteral("0");
    }
    return r;
}

// The catalogue's first rows, as the migration writes them, and a report without memos.
QList<QVariantList> catalogRows()
{
    return {row(QStringLiteral("REGULAR"), 1010, QStringLiteral("Auction Reports > Clerk's List"), QStringLiteral("CarsforNextAuction1"),
                QStringLiteral("CarsForNextAuction.frf"), QStringLiteral("Clerks List for Auctions on %s"), QStringLiteral("start_date")),
            row(QStringLiteral("REGULAR"), 1020, QStringLiteral("Auction Reports > Bidding Cards"), QStringLiteral("BiddingCards1"),
                QStringLiteral("BidCardsForNextAuction.frf"), QString(), QString(), QString(), QString(),
                QStringLiteral("str11:string=LIEN\ncity:string=@pool.city|Lakeland")),
            row(QStringLiteral("REGULAR"), 8120, QStringLiteral("Standard Reports > Administrative Reports > Exceptional Events"),
                QStringLiteral("ExceptionalEvents1"), QStringLiteral("ExceptionalEvents.frf"),
                QStringLiteral("Exceptional Events Report Between %s And %s"), QStringLiteral("start_date,end_date"),
                QStringLiteral("actExceptEvents")),
            row(QStringLiteral("WHOLECAR"), 1010, QStringLiteral("Auction Reports > Clerk's List"), QStringLiteral("wcCarsforNextAuction1"),
                QString(), QString(), QString(), QString(), QStringLiteral("CarsforNextAuction1")),
            row(QStringLiteral("WHOLECAR"), 8010, QStringLiteral("Standard Reports > Administrative Reports > Exceptional Events"),
                QStringLiteral("wcExceptionalEvents1"), QString(), QString(), QString(), QStringLiteral("actExceptEvents"))};
}

QStringList captions(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            list << action->text();
    }
    return list;
}

QMenu *subMenu(const QMenu *menu, const QString &caption)
{
    for (const QAction *action : menu->actions()) {
        if (action->text() == caption)
            return action->menu();
    }
    return nullptr;
}

} // namespace

class TestReportsWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Dm> dm;
    std::unique_ptr<TfrmFRList> host;
    std::unique_ptr<TfrmReports> window;
    QTemporaryDir dir;
    // The dialog's answer (1 OK, 2 Cancel) and what it was asked.
    int dialogAnswer = 1;
    QList<TVendorDateSelection> asked;
    std::function<void(TVendorDateSelection &)> answerWith;
    QStringList boxes;
    QStringList saveDialogs;

    QStringList logged() const
    {
        QStringList codes;
        for (const auto &call : dm->connection.procs)
            codes << call.params.asString("IREPORT_CODE");
        return codes;
    }

private Q_SLOTS:
    void init()
    {
        dm = std::make_unique<Dm>();
        dm->DataAccessEnabled = true;
        dm->connection.catalog = catalogRows();
        dm->connection.setReportSql(QStringLiteral("CarsForNextAuction.frf"),
                                    QStringLiteral("select run_number, ctrl_num from vw_pl_auction_vehicle where pool_id = :pool_id "
                                                   "and start = :start_date and items = :items"));
        dm->connection.setReportSql(QStringLiteral("ExceptionalEvents.frf"),
                                    QStringLiteral("select run_number, ctrl_num from pl_exception_event where pool_id = :pool_id"));
        dm->connection.setReportSql(QStringLiteral("BidCardsForNextAuction.frf"),
                                    QStringLiteral("select run_number, ctrl_num from x where c = :city and s = :str11"));
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm->qryPool->Open();

        // Layouts of the catalogue's list template beside the program.
        const QString reports = dir.filePath(QStringLiteral("program/Shared/Reports"));
        QDir().mkpath(reports);
        for (const char *name : {"CarsForNextAuction.frf", "ExceptionalEvents.frf"})
            QFile::copy(QStringLiteral(ZELTO_SHARED_LAYOUTS "/") + QLatin1String(name), QDir(reports).filePath(QLatin1String(name)));
        QFile::copy(QStringLiteral(ZELTO_SHARED_LAYOUTS "/CarsForNextAuction.frf"), QDir(reports).filePath(QStringLiteral("BidCardsForNextAuction.frf")));
        host = std::make_unique<TfrmFRList>(dm.get());
        host->ProgramDir = dir.filePath(QStringLiteral("program"));
        host->ShowError = [this](const QString &text) { boxes << text; };
        host->ShowMessage = [this](const QString &text) { boxes << text; };

        window = std::make_unique<TfrmReports>();
        window->SetDataModule(dm.get());
        window->SetReportHost(host.get());
        window->resize(1100, 700);
        asked.clear();
        boxes.clear();
        saveDialogs.clear();
        dialogAnswer = 1;
        answerWith = [](TVendorDateSelection &s) {
            s.StartDate = QStringLiteral("14-DEC-2026");
            s.EndDate = s.EndDate.isEmpty() ? QString() : QStringLiteral("14-DEC-2026");
            s.ItemCodes = s.ItemCodes.isEmpty() ? QString() : QStringLiteral("0,1");
            s.OutputKind = 0;
            s.TotalsOnly = false;
        };
        window->SelectFilters = [this](TVendorDateSelection &selection) {
            asked << selection;
            if (dialogAnswer == 1)
                answerWith(selection);
            return dialogAnswer;
        };
        TReportRunner &runner = window->Runner();
        runner.ChooseSaveFile = [this](const QString &name, const QString &) {
            saveDialogs << name;
            return QString();
        };
        runner.ShowInformation = [this](const QString &text) { boxes << text; };
        runner.ShowError = [this](const QString &text) { boxes << text; };
    }

    void cleanup()
    {
        window.reset();
        host.reset();
        dm.reset();
    }

    void menusFromTheCatalogue()
    {
        QVERIFY(window->LoadCatalog());
        QCOMPARE(captions(window->itmReports), (QStringList{"Auction Reports", "Standard Reports"}));
        const QMenu *auction = subMenu(window->itmReports, QStringLiteral("Auction Reports"));
        QVERIFY(auction);
        QCOMPARE(captions(auction), (QStringList{"Clerk's List", "Bidding Cards"}));
        QCOMPARE(window->FindItem(QStringLiteral("CarsforNextAuction1"))->text(), QStringLiteral("Clerk's List"));
        const QMenu *admin = subMenu(subMenu(window->itmWholeCarAuctionReports, QStringLiteral("Standard Reports")),
                                     QStringLiteral("Administrative Reports"));
        QVERIFY(admin);
        QCOMPARE(captions(admin), QStringList{"Exceptional Events"});
        // Both menus' items follow the one action: hidden for the user, neither runs.
        QAction *action = window->Actions.value(QStringLiteral("actExceptEvents"));
        QVERIFY(action);
        action->setVisible(false);
        QVERIFY(!action->isEnabled());
        QVERIFY(!window->FindItem(QStringLiteral("ExceptionalEvents1"))->isVisible());
        QVERIFY(!window->FindItem(QStringLiteral("wcExceptionalEvents1"))->isVisible());
        window->FindItem(QStringLiteral("wcExceptionalEvents1"))->trigger();
        QVERIFY(asked.isEmpty());
    }

    void menuByPoolFlag_data()
    {
        QTest::addColumn<bool>("wholeCar");
        QTest::newRow("regular pool") << false;
        QTest::newRow("whole-car pool") << true;
    }
    void menuByPoolFlag()
    {
        QFETCH(bool, wholeCar);
        TSession session = dm->Session;
        session.WholeCarAuction = wholeCar;
        dm->SetSession(session);
        window->FirstTabChangeAfterLogin();
        QCOMPARE(window->itmWholeCarAuctionReports->menuAction()->isVisible(), wholeCar);
        QCOMPARE(window->itmReports->menuAction()->isVisible(), !wholeCar);
        // Both lead to the same report.
        window->FindItem(wholeCar ? QStringLiteral("wcCarsforNextAuction1") : QStringLiteral("CarsforNextAuction1"))->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().Caption, QStringLiteral("Dialog"));
        QCOMPARE(asked.first().StartDate, QStringLiteral("12/14/2026"));
    }

    void cancelRunsAndLogsNothing()
    {
        window->LoadCatalog();
        dialogAnswer = 2;
        window->FindItem(QStringLiteral("CarsforNextAuction1"))->trigger();
        QCOMPARE(asked.size(), 1);
        QVERIFY(dm->connection.queriesExcept({QStringLiteral("from pl_pool"), QStringLiteral("app_report_catalog")}).isEmpty());
        QVERIFY(dm->connection.procs.isEmpty());
        QCOMPARE(window->frPreview->PageCount(), 0);
    }

    void runLastAfterTheWholeCarEntry()
    {
        window->LoadCatalog();
        QVERIFY(!window->actRepeatLastReport->isEnabled());
        QCOMPARE(window->btnRunLastReport->toolTip(), QStringLiteral("Run Last Report..."));
        dialogAnswer = 2;
        window->FindItem(QStringLiteral("wcCarsforNextAuction1"))->trigger();
        QCOMPARE(window->LastReportItem(), window->FindItem(QStringLiteral("CarsforNextAuction1")));
        QCOMPARE(window->btnRunLastReport->toolTip(), QStringLiteral("Run: Clerk's List"));
        QCOMPARE(window->btnRunLastReport->accessibleName(), QStringLiteral("Run: Clerk's List"));
        // Run again: the entry starts over with its own defaults and a fresh dialog.
        window->btnRunLastReport->click();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(1).StartDate, QStringLiteral("12/14/2026"));
        // The action entry records the regular item, from either menu.
        window->FindItem(QStringLiteral("wcExceptionalEvents1"))->trigger();
        QCOMPARE(window->LastReportItem(), window->FindItem(QStringLiteral("ExceptionalEvents1")));
    }

    void runsAreLogged_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("output");
        QTest::addColumn<bool>("totals");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("pages");
        QTest::newRow("preview") << "CarsforNextAuction1" << 0 << false << "CarsForNextAuction" << 1;
        QTest::newRow("totals only") << "ExceptionalEvents1" << 0 << true << "ExceptionalEvents_totals" << 1;
        QTest::newRow("spreadsheet, dialog cancelled") << "CarsforNextAuction1" << 1 << false << "CarsForNextAuction_xls_dump" << 0;
        QTest::newRow("tab file of the totals") << "ExceptionalEvents1" << 3 << true << "ExceptionalEvents_xls_dump" << 0;
    }
    void runsAreLogged()
    {
        QFETCH(QString, item);
        QFETCH(int, output);
        QFETCH(bool, totals);
        QFETCH(QString, code);
        QFETCH(int, pages);
        window->LoadCatalog();
        const auto plain = answerWith;
        answerWith = [&](TVendorDateSelection &s) {
            plain(s);
            s.OutputKind = output;
            s.TotalsOnly = totals;
        };
        window->FindItem(item)->trigger();
        QCOMPARE(logged(), QStringList{code});
        QCOMPARE(window->frPreview->PageCount() > 0 ? 1 : 0, pages);
        QCOMPARE(saveDialogs.size(), output == 0 ? 0 : 1);
        const ParamList &log = dm->connection.procs.first().params;
        QVERIFY2(log.asString("IREPORT_PARAMS").startsWith(QStringLiteral("pool_id='3'; ")), qPrintable(log.asString("IREPORT_PARAMS")));
        if (item == u"CarsforNextAuction1") {
            QCOMPARE(log.asString("IREPORT_NAME"), QStringLiteral("Clerks List for Auctions on 14-DEC-2026"));
            // Only what the report's SQL names reaches it.
            const ParamList sent = dm->connection.queriesExcept({QStringLiteral("from pl_pool")}).last().params;
            QCOMPARE(sent.asString("items"), QStringLiteral("0,1"));
            QVERIFY(!sent.contains("vendor_id"));
        }
        if (pages)
            QCOMPARE(window->PreviewTitle(), log.asString("IREPORT_NAME"));
    }

    void extraParametersReachTheReport()
    {
        window->LoadCatalog();
        window->FindItem(QStringLiteral("BiddingCards1"))->trigger();
        const ParamList sent = dm->connection.queriesExcept({QStringLiteral("from pl_pool")}).last().params;
        QCOMPARE(sent.asString("str11"), QStringLiteral("LIEN"));
        // The pool row has no city: the entry's default.
        QCOMPARE(sent.asString("city"), QStringLiteral("Lakeland"));
    }

    void exportAndMailOfThePreview()
    {
        ModalWatcher watcher;
        window->show();
        window->btnEMail->click();
        QTRY_COMPARE(watcher.texts, QStringList{"There is nothing to process!!!"});
        window->btnCSV->click();
        QTRY_COMPARE(watcher.texts.size(), 2);

        window->LoadCatalog();
        window->FindItem(QStringLiteral("BiddingCards1"))->trigger(); // no memos: an empty title
        QVERIFY(window->frPreview->PageCount() > 0);
        QStringList mailed;
        window->frPreview->MailFile = [&](const QString &subject, const QString &file, QString *) {
            mailed << subject + u'|' + QFileInfo(file).fileName() + u'|' + QString::number(QFileInfo(file).size() > 0);
            return true;
        };
        QVERIFY(window->frPreview->OpenFormatMenu(window->btnEMail, true));
        window->frPreview->FormatMenu()->hide();
        window->frPreview->ExportFile(TfrmFRPreview::efPDF);
        window->frPreview->ExportFile(TfrmFRPreview::efCSV);
        QCOMPARE(mailed, (QStringList{"Attached File|Report.PDF|1", "Attached File|Report.CSV|1"}));
        SaveWindowShot(*window, "reports");

        // Clear empties the preview.
        window->btnClear->click();
        QCOMPARE(window->frPreview->PageCount(), 0);
    }

    void xlsExportMenu()
    {
        dm->connection.xlsRows = {
            {qint64(31), QStringLiteral("VehiclesPickedUp"), QStringLiteral("select * from v where d >= :start_date"),
             QString(), QString(), QStringLiteral("Vehicles Picked Up"), QStringLiteral("Picked up in a period"),
             QStringLiteral(" Inventory ")},
            {qint64(32), QStringLiteral("Yard Counts"), QStringLiteral("select yard, n from c"), QStringLiteral("NO_COLUMN_NAMES"),
             QString(), QStringLiteral("Yard Counts"), QString(), QStringLiteral("Inventory")},
            {qint64(33), QStringLiteral("BuyerList"), QStringLiteral("select * from b where :vendor_id in (0, 1)"), QString(),
             QString(), QStringLiteral("BuyerList"), QString(), QString()},
            {qint64(34), QStringLiteral("BuyerList"), QStringLiteral("select 1"), QString(), QString(),
             QStringLiteral("BuyerList"), QString(), QString()}};
        window->LoadCatalog();
        window->itmReportsClick();
        window->itmReportsClick(); // once only
        const QMenu *xls = subMenu(window->itmReports, QStringLiteral("XLS Export Reports"));
        QVERIFY(xls);
        QCOMPARE(xls->objectName(), QStringLiteral("itmXLSExport"));
        QCOMPARE(captions(xls), (QStringList{"Inventory", "BuyerList", "BuyerList"}));
        const QMenu *inventory = subMenu(xls, QStringLiteral("Inventory"));
        QCOMPARE(inventory->objectName(), QStringLiteral("itmInventory"));
        QCOMPARE(captions(inventory), (QStringList{"Vehicles Picked Up", "Yard Counts"}));
        QStringList names;
        for (const QAction *action : std::as_const(window->XlsExportActions))
            names << action->objectName();
        QCOMPARE(names, (QStringList{"VehiclesPickedUp", "YardCounts", "BuyerList", "BuyerList_2"}));
        QCOMPARE(window->XlsExportActions.at(2)->toolTip(), QStringLiteral(", Control Name: frmReports, BuyerList"));
        QCOMPARE(window->XlsExportActions.at(0)->toolTip(),
                 QStringLiteral("Picked up in a period, Control Name: frmReports, VehiclesPickedUp"));

        // A run: the filters its text asks for, then the server's export by its id.
        answerWith = [](TVendorDateSelection &s) {
            s.StartDate = QStringLiteral("01-NOV-2026");
            s.OutputKind = 2;
        };
        window->XlsExportActions.at(0)->trigger();
        QCOMPARE(asked.last().Caption, QStringLiteral("Vehicles Picked Up"));
        QVERIFY(!asked.last().StartDate.isEmpty());
        QCOMPARE(asked.last().OutputKind, -1);
        QCOMPARE(asked.last().VendorId, 0);
        const auto &sent = dm->connection.opened.last();
        QVERIFY2(sent.sql.contains(QStringLiteral("stored export 31")), qPrintable(sent.sql));
        QCOMPARE(sent.params.asInteger("__StoredExport"), qint64(31));
        QCOMPARE(sent.params.asString("start_date"), QStringLiteral("01-NOV-2026"));
        QCOMPARE(saveDialogs, QStringList{"VehiclesPickedUp.csv"});
        QVERIFY(dm->connection.procs.isEmpty()); // exports are not logged

        window->XlsExportActions.at(2)->trigger();
        QCOMPARE(asked.last().VendorId, -1);

        // The row gone from the dataset: the user hears which report.
        dm->adsXLSReports->Close();
        ModalWatcher watcher;
        window->XlsExportActions.at(1)->trigger();
        QCOMPARE(watcher.texts, QStringList{"Cannot Find the Query for Report \"Yard Counts\"."});
    }

    void noExportsNoMenu()
    {
        window->LoadCatalog();
        window->itmReportsClick();
        QVERIFY(!subMenu(window->itmReports, QStringLiteral("XLS Export Reports")));
    }

    // The Reports tab asks first and is answered Yes: neither the Summary tab nor the main
    // window asks again, and the program closes.
    void exitQuestionAskedOnce()
    {
        auto frame = std::make_unique<TfrmMain>();
        AddSubsystemTabWindows(*frame);
        frame->Services.GetUserSetting = [](const QString &name) {
            return name == QLatin1String("PromptOnExit") ? QStringLiteral("1") : QString();
        };
        frame->show();
        TfrmMDIChildBase *reports = nullptr;
        TfrmMDIChildBase *summary = nullptr;
        for (TfrmMDIChildBase *child : frame->MDIChildren()) {
            if (child->objectName() == u"frmReports")
                reports = child;
            if (child->objectName() == u"frmSummary")
                summary = child;
        }
        QVERIFY(reports && summary);
        {
            ModalWatcher no(QMessageBox::No);
            QVERIFY(!reports->FormCloseQuery());
            QCOMPARE(no.texts, QStringList{"Are you sure you want to exit Zelto?"});
        }
        ModalWatcher yes(QMessageBox::Yes);
        QVERIFY(reports->FormCloseQuery());
        QVERIFY(summary->FormCloseQuery());
        QVERIFY(frame->close());
        QCOMPARE(yes.texts, QStringList{"Are you sure you want to exit Zelto?"});
        QVERIFY(!frame->PromptOnExitArmed);
    }
};

QTEST_MAIN(TestReportsWindow)
#include "tst_reportswindow.moc"

// The Reports tab over a scripted server: its menus built from the catalogue and chosen by the
// pool's whole-car flag, a catalogue entry's run (cancelled, previewed, dumped, logged), Run Last
// Report after a whole-car entry, the export and mail of the preview, the "XLS Export Reports"
// menu and its runs, the "Export" menu's partner files (prompts, files, mail, NICB marking), and
// the exit question shared with the Summary tab and the main window.
#include "../printing/reportconnection.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/mainwindow/mainwindow.h"
#include "modalwatcher.h"
#include "printing/host/frlist.h"
#include "printing/preview/frpreview.h"
#include "printing/runner/reportrunner.h"
#include "frame/ucl/mailclient.h"
#include "frame/ucl/ucl.h"
#include "printing/dialogs/filterdialog.h"
#include "reports/catalog/exportmenu.h"
#include "reports/exports/partnerfiles.h"
#include "reports/reportswindows.h"
#include "scriptedinteraction.h"
#include "subsystemwindows.h"
#include "testdatamodules.h"
#include "windowshot.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <stdexcept>

namespace tst_reportswindow {

namespace {

// Column order is a contract with the pool row that answer() appends: its twelve values go in by
// position, so a column added, dropped or moved here needs the same change there. There is no city
// column on purpose of use: extraParametersReachTheReport() needs the pool to lack one, so that
// the entry's own default is sent.
const QList<ColumnDesc> kPoolColumns = {
    {QStringLiteral("id"), ColumnType::Integer, 0},         {QStringLiteral("name"), ColumnType::String, 50},
    {QStringLiteral("code"), ColumnType::String, 10},       {QStringLiteral("domain_shortname"), ColumnType::String, 10},
    {QStringLiteral("phone"), ColumnType::String, 20},      {QStringLiteral("fax"), ColumnType::String, 20},
    {QStringLiteral("web_site"), ColumnType::String, 40},   {QStringLiteral("next_auction_date"), ColumnType::DateTime, 0},
    {QStringLiteral("last_auction_date"), ColumnType::DateTime, 0}, {QStringLiteral("carfax_file_prefix"), ColumnType::String, 20},
    {QStringLiteral("carfax_email"), ColumnType::String, 50},
    {QStringLiteral("avg_buyer_fee"), ColumnType::String, 20}};

// Names and order of the string table's columns, matched by position with each row put in xlsRows.
// A row therefore carries eight values: the id, the name, the query text, two further values, then
// the caption, the hint and the group.
const QStringList kXlsColumns = {QStringLiteral("id"),          QStringLiteral("sdesc"),       QStringLiteral("svalue"),
                                 QStringLiteral("svalue1"),     QStringLiteral("svalue3"),     QStringLiteral("report_name"),
                                 QStringLiteral("report_hint"), QStringLiteral("report_group")};

// The pool, the string table's exports, the catalogue and the reports' rows.
class ReportsConnection : public ReportConnection
{
public:
    // Handed out by OpenQuery() as it stands at that moment, so a test fills it before the window
    // reads the exports. Left empty, as noExportsNoMenu() leaves it, the query succeeds with a
    // header and no rows.
    QList<QVariantList> xlsRows;
    // Copied into the answer each time the catalogue is queried. init() sets the standard rows,
    // and a test that needs others must replace or extend them before it calls LoadCatalog(),
    // because the window builds its menus from what that call reads.
    QList<QVariantList> catalog;
    bool emptyReport = false;
    // The pool's average buyer fee as Configuration stores it (a text).
    QString avgBuyerFee = QStringLiteral("12.5");
    // Answers a partner file's query first (the header and rows); may throw as the server does.
    std::function<bool(const QString &sql, const ParamList &params, QList<ColumnDesc> &columns, QList<QVariantList> &rows)>
        partner;

    // Takes only the string table query for exports out of the normal path and hands all other SQL
    // to the base class unchanged. The intercepted query is answered here in the order a caller of
    // OpenQuery() relies on: the header first, then the rows, then the number of rows as the
    // result.
    qint64 OpenQuery(const QString &sql, const ParamList &params, const HeaderCallback &onHeader,
                     const RowsCallback &onRows) override
    {
        if (!sql.contains(u"stringtype=28"))
            return ReportConnection::OpenQuery(sql, params, onHeader, onRows);
        // The base class is bypassed on this path, so the call has to be noted here to show up in
        // the same list of opened queries as the others.
        opened.append({sql, params});
        QList<ColumnDesc> columns;
        // The id is the one integer column; the rest are texts. The tests read the id back as a
        // number, for example 31 in the __StoredExport parameter.
        for (const QString &name : kXlsColumns)
            columns.append({name, name == u"id" ? ColumnType::Integer : ColumnType::String, 0});
        onHeader(columns);
        onRows(xlsRows);
        return xlsRows.size();
    }

protected:
    // Chooses an answer by looking for a piece of text in the SQL, in a fixed order: the test's
    // own partner function, the pool, the catalogue, and at last the sample rows, which serve
    // whatever report query is left. The later branches append to columns and rows, so a partner
    // function that returns false must leave both untouched.
    void answer(const QString &sql, const ParamList &params, QList<ColumnDesc> &columns, QList<QVariantList> &rows) override
    {
        // An unset function is skipped. An exception thrown inside it is not caught here and goes
        // on to the caller, which is how nicbFileAndMarking() plays a refusal by the server.
        if (partner && partner(sql, params, columns, rows))
            return;
        if (sql.contains(u"from pl_pool")) {
            columns = kPoolColumns;
            // The values follow kPoolColumns one by one. The tests depend on several of them: the
            // next auction on 14 December 2026 becomes the default start date 12/14/2026, the
            // prefix DEMO_CFX_ begins the mailed files' names, and the mail address is the
            // recipient they check.
            rows.append({qint64(3), QStringLiteral("Demo Auto Pool"), QStringLiteral("DEMO"), QStringLiteral("DEMO"),
                         QStringLiteral("(863) 555-0100"), QStringLiteral("(863) 555-0101"), QStringLiteral("www.demo.test"),
                         QDateTime(QDate(2026, 12, 14), QTime(10, 0)), QDateTime(QDate(2026, 12, 7), QTime(10, 0)),
                         QStringLiteral("DEMO_CFX_"), QStringLiteral("history@carfax.example.com"), avgBuyerFee});
        } else if (sql.contains(u"from app_report_catalog")) {
            // The 28 names stand in the order in which row() lists its values, and the helpers
            // below change single values by index: 4 is enabled, 5 hint, 11 dialog_caption, 13
            // start_date, 14 end_date, 17 items, 22 output, 23 sort_label, 24 sorts and 26
            // memo_style. Inserting a name in the middle shifts these indexes.
            for (const char *name : {"menu", "position", "menu_path", "component_name", "enabled", "hint", "action_name",
                                     "click_target", "report_file", "title_format", "title_args", "dialog_caption",
                                     "vendor_choice", "start_date", "end_date", "sale_line", "auction", "items", "parties",
                                     "company_type", "yard", "totals_only", "output", "sort_label", "sorts", "extra_params",
                                     "memo_style", "detail_query"})
                columns.append({QLatin1String(name), ColumnType::String, 0});
            rows = catalog;
        } else {
            // Every field the two list layouts print.
            for (const char *name : {"AUCTION_CODE", "AUCTION_DATE", "SALE_LINE_NAME", "RUN_NUMBER", "CTRL_NUM", "YEAR", "MAKE", "MODEL", "COLOR", "VIN",
                                     "VENDOR_NAME", "LOT_ROW", "LOT_SLOT", "ACV", "MINIMUM_BID", "EVENT_TYPE", "EVENT_DATE",
                                     "USER_NAME", "OBJECT_ID", "FEE_NAME", "REPORT_CODE", "REPORT_NAME", "OLD_VALUE",
                                     "NEW_VALUE"}) {
                const QLatin1String field(name);
                // The type decides the sample value further down. MINIMUM_BID and OLD_VALUE count
                // as numbers and get 1250.5, EVENT_DATE gets a date with a time, and a name found
                // in neither list, such as MAKE, is a text and gets "Lane A".
                const bool number = field == QLatin1String("CTRL_NUM") || field == QLatin1String("YEAR")
                                    || field == QLatin1String("ACV") || field == QLatin1String("MINIMUM_BID")
                                    || field == QLatin1String("OBJECT_ID") || field.endsWith(QLatin1String("_VALUE"));
                const bool date = field == QLatin1String("EVENT_DATE") || field == QLatin1String("AUCTION_DATE");
                columns.append({field, number ? ColumnType::Float : date ? ColumnType::DateTime : ColumnType::String, 0});
            }
            if (!emptyReport) {
                // Two rows that differ in RUN_NUMBER alone are enough to give a report some detail
                // lines while the preview stays small.
                for (const char *run : {"A001", "A002"}) {
                    QVariantList values;
                    for (const ColumnDesc &column : std::as_const(columns)) {
                        // Must be tested before the types: RUN_NUMBER is a text column and would
                        // otherwise fall through to "Lane A", which would make both rows the same.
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
    // Builds the 28 values in the order of the catalogue's columns, all as texts, the position
    // included. The defaults describe an enabled entry with the caption "Dialog", the next auction
    // as start date, no end date, and with items, totals and output offered. Callers that need
    // something else overwrite single values by index afterwards.
    QVariantList r{menu, QString::number(position), path, name, QStringLiteral("1"), QString(), action, click, file, title, args,
                   QStringLiteral("Dialog"), QStringLiteral("0"), QStringLiteral("next_auction"), QString(), QStringLiteral("0"),
                   QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                   QStringLiteral("1"), QStringLiteral("1"), QString(), QString(), extra, QStringLiteral("TWO"),
                   QStringLiteral("0")};
    // An entry without a report file has nothing of its own to filter, so its start date and items
    // are taken out again. This is the case for the whole-car rows that lead to a regular entry,
    // and for the Export rows, to which exportRow() then gives their own dates.
    if (file.isEmpty()) {
        r[13] = QString();
        r[17] = QStringLiteral("0");
    }
    return r;
}

// The storage-days entry: the sort choice gives the days (a value that is no number gives 30).
QVariantList storedRow()
{
    // The extra parameter has the form name:type=source|default. With "@sort|30" the value of the
    // chosen sort line is sent as days: 60 goes out as 60, while abc is no integer and becomes 30.
    // sortChoicesReachTheReport() runs both cases. The layout is borrowed from the bidding cards,
    // since init() provides SQL and a layout under that name.
    QVariantList r = row(QStringLiteral("REGULAR"), 4380, QStringLiteral("Statistical Reports > Cars stored more than 30/60/90 days"),
                         QStringLiteral("CarsStoredMoreThan30Days1"), QStringLiteral("BidCardsForNextAuction.frf"),
                         QStringLiteral("Items Stored More Than XX days"), QString(), QString(), QString(),
                         QStringLiteral("days:integer=@sort|30"));
    // The entry asks for no start date; its one real choice is the sort list.
    r[13] = QString();
    r[23] = QStringLiteral("Stored");
    r[24] = QStringLiteral("more than 30 days=30\nmore than 60 days=60\nmore than abc days=abc");
    // One choice per line, with the caption before the equals sign and the value after it. The
    // last line exists to offer a value that is not a number.
    r[26] = QStringLiteral("DAYS");
    return r;
}

// The keys entry: the caption of the chosen date column closes its title.
QVariantList keysRow()
{
    // The title has four %s, filled in order from start_date, end_date, vendor and sort_caption.
    // Its doubled percent sign is escaped as in a format text, and the line break is written as
    // backslash characters rather than as a real CR LF. The menu path carries "%%" too, but there
    // it is shown unchanged.
    QVariantList r = row(QStringLiteral("REGULAR"), 4390, QStringLiteral("Statistical Reports > %% Vehicles With Keys"),
                         QStringLiteral("VehiclesWithKeys1"), QStringLiteral("CarsForNextAuction.frf"),
                         QStringLiteral("%% Vehicles With Keys from %s to %s for Insurance Company\\r\\n%s, %s"),
                         QStringLiteral("start_date,end_date,vendor,sort_caption"));
    r[23] = QStringLiteral("Select By");
    // The value, such as I.sale_date, is what the report receives as sort_order, while the caption
    // in front of it, Sale Date, ends up at the end of the title. A test that sets only SortValue
    // thus also checks that the window finds the caption belonging to it.
    r[24] = QStringLiteral("Pickup Date=I.pickup_date\nCall Date=I.call_date\nSale Date=I.sale_date");
    return r;
}

// An entry of the standard group whose report is not there yet.
QVariantList waitingRow()
{
    // It has neither a report file, an action nor a click target. The two values set below are
    // what waitingEntriesAndRejectedValues() looks at: enabled "0" makes the item disabled, and
    // the hint becomes its tool tip.
    QVariantList r = row(QStringLiteral("REGULAR"), 8070, QStringLiteral("Standard Reports > Loader Checkout Report"),
                         QStringLiteral("stdLoaderCheckout1"), QString());
    r[4] = QStringLiteral("0");
    r[5] = QStringLiteral("Not available yet");
    return r;
}

// The catalogue's first rows, as the migration writes them, and a report without memos.
QList<QVariantList> catalogRows()
{
    // The rows are not in the order of their positions: 8120 comes before 4380, and the connection
    // returns them unsorted. The test of the menus still expects Statistical Reports ahead of
    // Standard Reports. The two whole-car rows have no file and show the two ways to a regular
    // report: by click target, which names the regular entry's component, and by an action name
    // that both rows share.
    return {row(QStringLiteral("REGULAR"), 1010, QStringLiteral("Auction Reports > Clerk's List"), QStringLiteral("CarsforNextAuction1"),
                QStringLiteral("CarsForNextAuction.frf"), QStringLiteral("Clerks List for Auctions on %s"), QStringLiteral("start_date")),
            row(QStringLiteral("REGULAR"), 1020, QStringLiteral("Auction Reports > Bidding Cards"), QStringLiteral("BiddingCards1"),
                QStringLiteral("BidCardsForNextAuction.frf"), QString(), QString(), QString(), QString(),
                QStringLiteral("str11:string=LIEN\ncity:string=@pool.city|Lakeland")),
            row(QStringLiteral("REGULAR"), 8120, QStringLiteral("Standard Reports > Administrative Reports > Exceptional Events"),
                QStringLiteral("ExceptionalEvents1"), QStringLiteral("ExceptionalEvents.frf"),
                QStringLiteral("Exceptional Events Report Between %s And %s"), QStringLiteral("start_date,end_date"),
                QStringLiteral("actExceptEvents")),
            storedRow(),
            keysRow(),
            waitingRow(),
            row(QStringLiteral("WHOLECAR"), 1010, QStringLiteral("Auction Reports > Clerk's List"), QStringLiteral("wcCarsforNextAuction1"),
                QString(), QString(), QString(), QString(), QStringLiteral("CarsforNextAuction1")),
            row(QStringLiteral("WHOLECAR"), 8010, QStringLiteral("Standard Reports > Administrative Reports > Exceptional Events"),
                QStringLiteral("wcExceptionalEvents1"), QString(), QString(), QString(), QStringLiteral("actExceptEvents"))};
}

// A row of the "Export" menu as the migration writes it: an action of the window, the prompt's
// caption and date defaults.
QVariantList exportRow(int position, const QString &caption, const QString &name, const QString &action,
                       const QString &dialog, const QString &start, const QString &end)
{
    // The caption is joined to the path as it is, so the blank at the end of "E-mail Data to
    // Carfax " stays on the menu. With an empty file row() has cleared the start date and the
    // items, which is why the dates are set after that call and not passed to it. Output is
    // switched off as well.
    QVariantList r = row(QStringLiteral("REGULAR"), position, QStringLiteral("Export > ") + caption, name, QString(), QString(),
                         QString(), action);
    r[11] = dialog;
    r[13] = start;
    r[14] = end;
    r[22] = QStringLiteral("0");
    return r;
}

// The date defaults are words that the window turns into dates: the previous month's first and
// last day, the next auction, or today. Nation Wide Data has a start date alone, because its
// prompt asks for a vendor and one day instead of a range. The ISO row carries the same prompt
// caption as the NICB row.
QList<QVariantList> exportRows()
{
    return {exportRow(9010, QStringLiteral("E-mail Data to Carfax "), QStringLiteral("ECarfax1"), QStringLiteral("actExportCarfaxData"),
                      QStringLiteral("Export/Carfax: Select PickUp Date Range ..."), QStringLiteral("prev_month_first"),
                      QStringLiteral("prev_month_last")),
            exportRow(9020, QStringLiteral("E-mail Data to ASPA"), QStringLiteral("EmailDatatoASPA1"), QStringLiteral("actExportAspaData"),
                      QStringLiteral("Export/ASPA: Select PickUp Date Range ..."), QStringLiteral("prev_month_first"),
                      QStringLiteral("prev_month_last")),
            exportRow(9030, QStringLiteral("FTP Salvage Data to NICB"), QStringLiteral("FTPDatatoNICB1"), QStringLiteral("actExportNicbData"),
                      QStringLiteral("NICB Export: Select Sale Date Range ..."), QStringLiteral("next_auction"),
                      QStringLiteral("next_auction")),
            exportRow(9040, QStringLiteral("FTP Salvage Data to ISO"), QStringLiteral("FTPSalvageDatatoISO1"), QStringLiteral("actExportIsoData"),
                      QStringLiteral("NICB Export: Select Sale Date Range ..."), QStringLiteral("prev_month_first"),
                      QStringLiteral("prev_month_last")),
            exportRow(9050, QStringLiteral("Nation Wide Data"), QStringLiteral("NationWideData1"), QStringLiteral("actExportQueryFileToText"),
                      QStringLiteral("Select..."), QStringLiteral("today"), QString()),
            exportRow(9060, QStringLiteral("Electronic Wholesale Report"), QStringLiteral("ElectronicWholesaleReport1"),
                      QStringLiteral("actExportWholesaleReport"), QStringLiteral("Wholesale Report: Select Sale Date Range ..."),
                      QStringLiteral("prev_month_first"), QStringLiteral("prev_month_last"))};
}

// Vehicles picked up as the Carfax query returns them: a NULL, a date at midnight and one with
// its time, numbers in their general form.
const QList<ColumnDesc> kCarfaxColumns = {
    {QStringLiteral("vin"), ColumnType::String, 0},             {QStringLiteral("sale_date"), ColumnType::DateTime, 0},
    {QStringLiteral("mileage_title"), ColumnType::String, 0},   {QStringLiteral("mileage_actual"), ColumnType::Integer, 0},
    {QStringLiteral("mileage_exempt"), ColumnType::Integer, 0}, {QStringLiteral("mileage_exceeds"), ColumnType::Integer, 0},
    {QStringLiteral("loss_date"), ColumnType::DateTime, 0},     {QStringLiteral("loss_code_full"), ColumnType::String, 0},
    {QStringLiteral("title_code"), ColumnType::String, 0},      {QStringLiteral("license_plate_state"), ColumnType::String, 0}};
// Each row tests particular forms that kCarfaxFile then spells out. The first has a sale date at
// 10:40, which is written with its time, and a loss date at midnight, which is written without
// one. The second has NULLs, which become empty fields, and a title code of a single blank, which
// has to survive as a blank.
const QList<QVariantList> kCarfaxRows = {
    {QStringLiteral("1HGCR2F35HA012345"), QDateTime(QDate(2026, 11, 20), QTime(10, 40)), QStringLiteral("48211"), qint64(1),
     qint64(0), qint64(0), QDateTime(QDate(2026, 11, 2), QTime(0, 0)), QStringLiteral("FRONT END"), QStringLiteral("CT FL"),
     QStringLiteral("FL")},
    {QStringLiteral("2T1BURHE0JC054321"), QVariant(), QVariant(), qint64(0), qint64(1), qint64(0), QVariant(), QVariant(),
     QStringLiteral(" "), QVariant()}};
// The exact bytes expected in the file. Ten columns mean nine tabs on each line, also where the
// last field is empty, so the second vehicle's line ends with a tab before CR LF. An export that
// trimmed its fields or dropped empty ones at the end would fail the comparison.
const QByteArray kCarfaxFile =
    "VIN\tSALE_DATE\tMILEAGE_TITLE\tMILEAGE_ACTUAL\tMILEAGE_EXEMPT\tMILEAGE_EXCEEDS\tLOSS_DATE\tLOSS_CODE_FULL\tTITLE_CODE\t"
    "LICENSE_PLATE_STATE\r\n"
    "1HGCR2F35HA012345\t11/20/2026 10:40:00\t48211\t1\t0\t0\t11/02/2026\tFRONT END\tCT FL\tFL\r\n"
    "2T1BURHE0JC054321\t\t\t0\t1\t0\t\t\t \t\r\n";

// Three salvage records of fixed-width fields, as the salvage views give them.
const QList<ColumnDesc> kSalvageColumns = {{QStringLiteral("msgkey"), ColumnType::String, 0},
                                           {QStringLiteral("vin"), ColumnType::String, 0},
                                           {QStringLiteral("echo"), ColumnType::String, 0}};
// The VINs are padded with three blanks from 17 to 20 characters. The blanks belong to the record:
// without them the fields after the VIN would move.
const QList<QVariantList> kSalvageRows = {{QStringLiteral("0000001001"), QStringLiteral("1HGCR2F35HA012345   "), QStringLiteral("11")},
                                          {QStringLiteral("0000001002"), QStringLiteral("2T1BURHE0JC054321   "), QStringLiteral("12")},
                                          {QStringLiteral("0000001003"), QStringLiteral("3VWDB7AJ1JM213304   "), QStringLiteral("13")}};
// The rows above with their fields joined and no separator: 10 characters of key, 20 of VIN and 2
// of the last field, 32 in all. No line ending is included, since the NICB test expects the
// records back to back and the ISO and wholesale tests add CR LF themselves.
const QByteArray kSalvageRecords[] = {"00000010011HGCR2F35HA012345   11", "00000010022T1BURHE0JC054321   12",
                                      "00000010033VWDB7AJ1JM213304   13"};

// Gives an empty array when the file cannot be opened, so the result alone does not tell a missing
// file from an empty one. A test that cares about the difference asks QFile::exists() or counts
// the folder's files.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The mask 0x0077 covers Qt's read, write and execute bits of the group (0x0070) and of others
// (0x0007). The result is true when none of them is set. The owner's own bits lie outside the mask
// and do not matter, so it serves for files and for folders alike.
bool onlyTheOwners(const QString &path)
{
    return (QFileInfo(path).permissions() & 0x0077) == QFileDevice::Permissions();
}

// Keeps the menu's order and leaves out separators. It does not ask whether an action is visible
// or enabled, so disabled entries appear in the list too.
QStringList captions(const QMenu *menu)
{
    QStringList list;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            list << action->text();
    }
    return list;
}

// Compares the whole caption exactly and stops at the first action that has it. The result is null
// when there is no such action, and also when the action found is a plain entry without a submenu.
// The menu passed in is dereferenced, so in a nested call the inner menu has to exist.
QMenu *subMenu(const QMenu *menu, const QString &caption)
{
    for (const QAction *action : menu->actions()) {
        if (action->text() == caption)
            return action->menu();
    }
    return nullptr;
}

} // namespace

// Qt Test uses one object of this class for the whole run and calls init() before and cleanup()
// after each test function and each of its data rows. State held in members would carry over, so
// whatever a test changes must be set back in init(). The temporary folder is the exception: it
// lives as long as the object, and files written by one test are still there in the next.
class TestReportsWindow : public QObject
{
    Q_OBJECT

private:
    // The host and the window are given plain pointers to this module, and the window one to the
    // host. The members are declared in that order so that, even without cleanup(), the window is
    // destroyed first and the module last.
    std::unique_ptr<Dm> dm;
    std::unique_ptr<TfrmFRList> host;
    std::unique_ptr<TfrmReports> window;
    // Holds the copied layouts, the cache and outbox folders and the exported files. It is shared
    // by all tests of a run, which is why the cache folders have different names from test to
    // test.
    QTemporaryDir dir;
    // The dialog's answer (1 OK, 2 Cancel) and what it was asked.
    int dialogAnswer = 1;
    // Copies made before the scripted answer is applied. They show the defaults and choices with
    // which the window opened the dialog, not what the user then entered.
    QList<TVendorDateSelection> asked;
    // Plays the user filling in the dialog, and runs only when the answer is OK. Tests often wrap
    // the standard version and capture their local variables by reference, so the function is good
    // only within that test; init() puts the standard one back.
    std::function<void(TVendorDateSelection &)> answerWith;
    // Texts of the information and error boxes, in the order shown.
    QStringList boxes;
    // One entry per save dialog, as the proposed file name without its folder, a bar, and the
    // filter. "CSUSSALV|" is a proposal with nothing after the bar, "VehiclesPickedUp.csv|csv" one
    // with csv.
    QStringList saveDialogs;
    // The partner files: the prompts asked, the answers to them and to the questions, the
    // file chosen, the mails handed over and the files opened.
    QStringList prompts;
    // What the export prompt returns: 1 for OK, 2 for Cancel.
    int promptAnswer = 1;
    // The key of the vendor chosen on the lookup prompt. The Nation Wide test sets it to 7 and
    // expects that number as vendor_id.
    QString lookupKey;
    QStringList questions;
    // Replies to the "Do You Want" questions, used up from the front, so their order must follow
    // the order in which an export asks. Once the list is empty the reply is No.
    QList<bool> answers;
    // The file picked in a save dialog; empty means that the dialog was cancelled.
    QString chosenFile;
    QList<TMailMessage> mails;
    std::unique_ptr<ScriptedInteraction> user;

    // Sets the partner files' outside parts to the test's; the time stands still.
    void scriptPartnerFiles()
    {
        // Replaces the real prompt, so no dialog opens. A test that wants the real one needs a
        // window on which this was not called, as the end of exportMenuAndPrompts() has.
        window->Exports().Prompt = [this](int kind, QString &value1, QString &value2, QString &label, const QString &caption,
                                const QString &sql, const ParamList &params) {
            // Written down before the values are changed, so the line shows the defaults the
            // window passed in: kind, caption, both values, label and the domain id if there is a
            // lookup query. The texts are put in by a single arg() call, so a percent sign inside
            // one of them is not taken for another placeholder.
            prompts << QStringLiteral("%1|%2|%3|%4|%5|%6").arg(kind).arg(caption, value1, value2, label,
                                                                       sql.isEmpty() ? QString() : params.asString("domain_id"));
            // The same three references mean different things by kind. A date range returns its
            // two ends in value1 and value2. The lookup page returns the vendor's display text in
            // value1, its key in value2 and the chosen day in label, which the Nation Wide test
            // finds again as start_date.
            if (kind == TdlgFilter::fkDateRange) {
                value1 = QStringLiteral("01-NOV-2026");
                value2 = QStringLiteral("30-NOV-2026");
            } else {
                value1 = QStringLiteral("Sunshine Mutual Insurance - SMI");
                value2 = lookupKey;
                label = QStringLiteral("14-DEC-2026");
            }
            // The values above are filled in even when the answer is Cancel. A window that went by
            // the values and not by this result would start its query and fail the test.
            return promptAnswer;
        };
        TPartnerFiles &files = window->Exports().PartnerFiles();
        // Nothing leaves the test: the message is kept and reported as sent. A test that wants the
        // real mail layer must set its own function after scriptPartnerFiles(), or this one would
        // replace it.
        files.SendMail = [this](const TMailMessage &message, QString *) {
            mails << message;
            return true;
        };
        // Fixes the time that goes into file names. 9:05:07 on 14 December 2026 gives
        // 20261214-0905 in the mailed files and 2026-12-14_09-05-07 in the Nation Wide proposal.
        // Two exports in one test then have the same time, which is what forces the "-2" name.
        user->now = QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7));
    }

    QStringList logged() const
    {
        // Reads the report code from each stored procedure call the connection recorded, oldest
        // first. An empty list means that no run was logged.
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
        // A report's SQL also decides which parameters reach the server, since only those it names
        // are sent. This one names items but not vendor_id, and runsAreLogged() checks both sides
        // of that. Tests that look for another parameter register SQL that names it.
        dm->connection.setReportSql(QStringLiteral("CarsForNextAuction.frf"),
                                    QStringLiteral("select run_number, ctrl_num from vw_pl_auction_vehicle where pool_id = :pool_id "
                                                   "and start = :start_date and items = :items"));
        dm->connection.setReportSql(QStringLiteral("ExceptionalEvents.frf"),
                                    QStringLiteral("select run_number, ctrl_num from pl_exception_event where pool_id = :pool_id"));
        dm->connection.setReportSql(QStringLiteral("BidCardsForNextAuction.frf"),
                                    QStringLiteral("select run_number, ctrl_num from x where c = :city and s = :str11"));
        // The pool is read here, once, before a test can change the connection. A test that alters
        // a pool value, such as avgBuyerFee, has to close and reopen this query for the change to
        // be seen.
        dm->qryPool->ParamByName(QStringLiteral("logindomain"))->SetValue(QStringLiteral("DEMO"));
        dm->qryPool->Open();

        // Layouts of the catalogue's list template beside the program.
        const QString reports = dir.filePath(QStringLiteral("program/Shared/Reports"));
        QDir().mkpath(reports);
        // QFile::copy() does not overwrite. From the second test on the layouts are already in the
        // shared folder, the copies return false and the first ones stay in use, so the results
        // are not checked.
        for (const char *name : {"CarsForNextAuction.frf", "ExceptionalEvents.frf"})
            QFile::copy(QStringLiteral(ZELTO_SHARED_LAYOUTS "/") + QLatin1String(name), QDir(reports).filePath(QLatin1String(name)));
        // The bidding cards get the list layout under their own file name. These tests are about
        // menus, parameters and logging, and need a layout that prints, not the real card.
        QFile::copy(QStringLiteral(ZELTO_SHARED_LAYOUTS "/CarsForNextAuction.frf"), QDir(reports).filePath(QStringLiteral("BidCardsForNextAuction.frf")));
        host = std::make_unique<TfrmFRList>(dm.get());
        // The layouts copied above lie in Shared/Reports below this folder, so the two paths have
        // to stay in step.
        host->ProgramDir = dir.filePath(QStringLiteral("program"));

        window = std::make_unique<TfrmReports>();
        window->SetDataModule(dm.get());
        window->SetReportHost(host.get());
        window->resize(1100, 700);
        asked.clear();
        boxes.clear();
        saveDialogs.clear();
        prompts.clear();
        promptAnswer = 1;
        lookupKey = QStringLiteral("1");
        questions.clear();
        answers.clear();
        chosenFile.clear();
        mails.clear();
        dialogAnswer = 1;
        // The standard user answer: 14 December, both item codes, a preview, no totals. The end
        // date and the item codes are filled in only if the entry came with them, because a value
        // for a choice that was not offered would not be something a user could enter.
        answerWith = [](TVendorDateSelection &s) {
            s.StartDate = QStringLiteral("14-DEC-2026");
            s.EndDate = s.EndDate.isEmpty() ? QString() : QStringLiteral("14-DEC-2026");
            s.ItemCodes = s.ItemCodes.isEmpty() ? QString() : QStringLiteral("0,1");
            s.OutputKind = 0;
            s.TotalsOnly = false;
        };
        window->SelectFilters = [this](TVendorDateSelection &selection) {
            // The copy has to be taken first, as the answer changes the selection in place. On
            // Cancel the selection goes back untouched.
            asked << selection;
            if (dialogAnswer == 1)
                answerWith(selection);
            return dialogAnswer;
        };
        // The user: the exports' boxes join the host's, their questions take the test's answers
        // and their save dialogs the test's file.
        user = std::make_unique<ScriptedInteraction>();
        // The reply is looked up when the question comes, not now, so a test may fill the list of
        // answers after init() has run.
        user->answerWith(QStringLiteral("Do You Want"), [this] { return answers.isEmpty() ? false : answers.takeFirst(); });
        user->answerWith(QString(), [this]() -> QVariant {
            // Only save dialogs are expected to arrive here. Anything else is recorded as a
            // failure with its text, so that a box nobody scripted does not go unnoticed. qFail()
            // only records the failure; the lambda still goes on to the return below.
            if (!user->asked.last().startsWith(QLatin1String("save file")))
                QTest::qFail(qPrintable(u"unscripted: " + user->asked.last()), __FILE__, __LINE__);
            // An invalid QVariant stands for a cancelled save dialog.
            return chosenFile.isEmpty() ? QVariant() : QVariant(chosenFile);
        });
        // Sorts what the user is shown into the lists the tests compare, going by the word at the
        // start of the line: boxes, questions and save dialogs.
        user->whileAsked = [this](const QString &line) {
            const QString &text = user->texts.last();
            if (line.startsWith(QLatin1String("inform")) || line.startsWith(QLatin1String("error")))
                boxes << text;
            else if (line.startsWith(QLatin1String("ask")))
                questions << text;
            else if (line.startsWith(QLatin1String("save file")))
                saveDialogs << QFileInfo(user->proposed.last().section(u'|', 0, 0)).fileName() + u'|'
                        + user->proposed.last().section(u'|', 1);
        };
    }

    void cleanup()
    {
        // Taken down in the reverse order of use: the scripted user and the window first, then the
        // host, then the module that both the host and the window point to. Resetting the module
        // earlier would leave them with dangling pointers.
        user.reset();
        window.reset();
        host.reset();
        dm.reset();
    }

    void menusFromTheCatalogue()
    {
        QVERIFY(window->LoadCatalog());
        QCOMPARE(captions(window->itmReports), (QStringList{"Auction Reports", "Statistical Reports", "Standard Reports"}));
        const QMenu *auction = subMenu(window->itmReports, QStringLiteral("Auction Reports"));
        QVERIFY(auction);
        QCOMPARE(captions(auction), (QStringList{"Clerk's List", "Bidding Cards"}));
        QCOMPARE(window->FindItem(QStringLiteral("CarsforNextAuction1"))->text(), QStringLiteral("Clerk's List"));
        // The catalogue's captions stand on the menu as written, "%%" too.
        QCOMPARE(window->FindItem(QStringLiteral("VehiclesWithKeys1"))->text(), QStringLiteral("%% Vehicles With Keys"));
        QVERIFY(captions(subMenu(window->itmReports, QStringLiteral("Statistical Reports"))).contains(QStringLiteral("%% Vehicles With Keys")));
        const QMenu *admin = subMenu(subMenu(window->itmWholeCarAuctionReports, QStringLiteral("Standard Reports")),
                                     QStringLiteral("Administrative Reports"));
        QVERIFY(admin);
        QCOMPARE(captions(admin), QStringList{"Exceptional Events"});
        // Both menus' items follow the one action: hidden for the user, neither runs.
        QAction *action = window->Actions.value(QStringLiteral("actExceptEvents"));
        QVERIFY(action);
        // In Qt a hidden action is disabled as well, which the next line relies on. Both menus'
        // items are tied to this one action, so hiding it must take effect on the regular and the
        // whole-car item together.
        action->setVisible(false);
        QVERIFY(!action->isEnabled());
        QVERIFY(!window->FindItem(QStringLiteral("ExceptionalEvents1"))->isVisible());
        QVERIFY(!window->FindItem(QStringLiteral("wcExceptionalEvents1"))->isVisible());
        // trigger() on a disabled action does nothing, so no filter dialog may have been asked
        // for.
        window->FindItem(QStringLiteral("wcExceptionalEvents1"))->trigger();
        QVERIFY(asked.isEmpty());
    }

    // Qt Test pairs this function with menuByPoolFlag() by its name and runs that test once per
    // row, with init() and cleanup() around each.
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
        // No LoadCatalog() call comes before this. The first tab change after login has to load
        // the catalogue itself and then show one of the two menus by the session's flag, or the
        // FindItem() call below would find nothing.
        window->FirstTabChangeAfterLogin();
        QCOMPARE(window->itmWholeCarAuctionReports->menuAction()->isVisible(), wholeCar);
        QCOMPARE(window->itmReports->menuAction()->isVisible(), !wholeCar);
        // Both lead to the same report.
        window->FindItem(wholeCar ? QStringLiteral("wcCarsforNextAuction1") : QStringLiteral("CarsforNextAuction1"))->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().Caption, QStringLiteral("Dialog"));
        // The whole-car row has neither a file nor a start date of its own. Seeing the pool's next
        // auction here, in either data row, shows that the dialog was opened with the regular
        // entry's settings.
        QCOMPARE(asked.first().StartDate, QStringLiteral("12/14/2026"));
    }

    void cancelRunsAndLogsNothing()
    {
        window->LoadCatalog();
        dialogAnswer = 2;
        window->FindItem(QStringLiteral("CarsforNextAuction1"))->trigger();
        QCOMPARE(asked.size(), 1);
        // The pool and the catalogue are read before a report is chosen and are left out of the
        // count. What remains would be the report's own query, and after Cancel there must be
        // none.
        QVERIFY(dm->connection.queriesExcept({QStringLiteral("from pl_pool"), QStringLiteral("app_report_catalog")}).isEmpty());
        QVERIFY(dm->connection.procs.isEmpty());
        QCOMPARE(window->frPreview->PageCount(), 0);
    }

    void runLastAfterTheWholeCarEntry()
    {
        window->LoadCatalog();
        QVERIFY(!window->actRepeatLastReport->isEnabled());
        QCOMPARE(window->btnRunLastReport->toolTip(), QStringLiteral("Run Last Report..."));
        // The dialog is cancelled throughout this test, so it also shows that an entry counts as
        // the last report once it has been chosen, whether or not it was run.
        dialogAnswer = 2;
        window->FindItem(QStringLiteral("wcCarsforNextAuction1"))->trigger();
        // The whole-car item passes the click on to the regular one, and it is the regular one
        // that is remembered. Run Last Report therefore works the same whichever menu the user
        // came from.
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
        // The hint names the entry as its menu does, its "%%" too.
        window->FindItem(QStringLiteral("VehiclesWithKeys1"))->trigger();
        QCOMPARE(window->btnRunLastReport->toolTip(), QStringLiteral("Run: %% Vehicles With Keys"));
    }

    void runsAreLogged_data()
    {
        // The code is the report file's name without its extension. A preview of totals adds
        // "_totals" and an export adds "_xls_dump"; the last row sets totals and an export
        // together and expects "_xls_dump" alone. The pages column is a flag for whether the
        // preview has pages, not a page count. Both exports are logged although their save dialog
        // is cancelled.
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
        // A copy of the standard answer is kept, because the new function calls it first and then
        // changes just the two values this test varies.
        const auto plain = answerWith;
        answerWith = [&](TVendorDateSelection &s) {
            plain(s);
            s.OutputKind = output;
            s.TotalsOnly = totals;
        };
        window->FindItem(item)->trigger();
        QCOMPARE(logged(), QStringList{code});
        QCOMPARE(window->frPreview->PageCount() > 0 ? 1 : 0, pages);
        // An output kind of 0 goes to the preview without a file. The other kinds ask for one
        // exactly once.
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
        // The last query other than the pool's is the report's own. The entry's extra parameters
        // are written one per line: str11 is a fixed text, and city is to come from the pool's
        // field of that name with Lakeland after the bar as the default.
        const ParamList sent = dm->connection.queriesExcept({QStringLiteral("from pl_pool")}).last().params;
        QCOMPARE(sent.asString("str11"), QStringLiteral("LIEN"));
        // The pool row has no city: the entry's default.
        QCOMPARE(sent.asString("city"), QStringLiteral("Lakeland"));
    }

    // What an entry sends beyond the common parameters, and what its title and memos make of the
    // sort choice.
    void sortChoicesReachTheReport_data()
    {
        // The param column names the parameter to look at in the query sent. The storage entry
        // uses the choice as a number of days, while the keys entry sends it as sort_order and
        // also puts its caption into the title.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("sortValue");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("titleEnd");
        QTest::newRow("stored 60 days") << "CarsStoredMoreThan30Days1" << "60" << "days" << "60" << "Items Stored More Than XX days";
        QTest::newRow("days not a number") << "CarsStoredMoreThan30Days1" << "abc" << "days" << "30" << "Items Stored More Than XX days";
        QTest::newRow("keys by sale date") << "VehiclesWithKeys1" << "I.sale_date" << "sort_order" << "I.sale_date" << ", Sale Date";
        QTest::newRow("keys by pickup date") << "VehiclesWithKeys1" << "I.pickup_date" << "sort_order" << "I.pickup_date" << ", Pickup Date";
    }
    void sortChoicesReachTheReport()
    {
        QFETCH(QString, item);
        QFETCH(QString, sortValue);
        QFETCH(QString, param);
        QFETCH(QString, expected);
        QFETCH(QString, titleEnd);
        // Both SQL texts are replaced because a parameter is sent only if the SQL names it: the
        // storage entry runs on the bidding cards' file and needs :days, the keys entry runs on
        // the clerk's list file and needs :sort_order.
        dm->connection.setReportSql(QStringLiteral("BidCardsForNextAuction.frf"),
                                    QStringLiteral("select run_number, ctrl_num from x where d = :days and s = :sort_order"));
        dm->connection.setReportSql(QStringLiteral("CarsForNextAuction.frf"),
                                    QStringLiteral("select run_number, ctrl_num from x where s = :sort_order"));
        window->LoadCatalog();
        const auto plain = answerWith;
        answerWith = [&](TVendorDateSelection &s) {
            plain(s);
            // Only the value is set, as the dialog would return it. For I.sale_date the window has
            // to find the line "Sale Date=I.sale_date" itself to end the title with ", Sale Date".
            s.SortValue = sortValue;
        };
        window->FindItem(item)->trigger();
        QCOMPARE(asked.size(), 1);
        const ParamList sent = dm->connection.queriesExcept({QStringLiteral("from pl_pool")}).last().params;
        QCOMPARE(sent.asString(param.toLatin1().constData()), expected);
        QVERIFY2(window->PreviewTitle().endsWith(titleEnd), qPrintable(window->PreviewTitle()));
    }

    // The whole-car menu's seller entries run the vendor entries (their dialogs say "Vendor") and
    // Run Last Report names the vendor entry; the pool's average buyer fee goes as a number only.
    // A disabled entry and the entries of a disabled submenu stay disabled and run nothing.
    void sellerEntriesAndDisabledItems_data()
    {
        // The stored column is the text in the pool row, the sent column the number the report
        // must receive. 12.5 goes through, while blanks and abc give way to the default 0 after
        // the bar in the entry's parameter.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("sent");
        QTest::newRow("a decimal") << "12.5" << "12.5";
        QTest::newRow("blanks") << "  " << "0";
        QTest::newRow("not a number") << "abc" << "0";
    }
    void sellerEntriesAndDisabledItems()
    {
        QFETCH(QString, stored);
        QFETCH(QString, sent);
        dm->connection.avgBuyerFee = stored;
        // init() has already read the pool row with the fee 12.5, so the query is opened again to
        // fetch the text of this data row.
        dm->qryPool->Close();
        dm->qryPool->Open();
        dm->connection.setReportSql(QStringLiteral("CarsForNextAuction.frf"),
                                    QStringLiteral("select run_number, ctrl_num from x where f = :avg_fee"));
        // Borrows the clerk's list file, whose SQL was changed above to name avg_fee. The caption
        // and the title say Vendors, while the whole-car row that leads here says Sellers.
        QVariantList vendors = row(QStringLiteral("REGULAR"), 2090,
                                   QStringLiteral("Inventory Reports > Receivable from Vendors Report (Cars not Sold)"),
                                   QStringLiteral("ReceivableReport1"), QStringLiteral("CarsForNextAuction.frf"),
                                   QStringLiteral("Receivable from Vendors Report on"), QString(), QString(), QString(),
                                   QStringLiteral("avg_fee:number=@pool.avg_buyer_fee|0"));
        vendors[11] = QStringLiteral("Receivable from Vendors Report");
        QVariantList old = row(QStringLiteral("REGULAR"), 3440,
                               QStringLiteral("Accounting Reports > Accounting Reports > Journal Reports > Sales Journals > Sales (DPV) Journal (Old)"),
                               QStringLiteral("SalesDPVJournalAccounting1"), QStringLiteral("CarsForNextAuction.frf"));
        old[4] = QStringLiteral("0");
        // This row describes a submenu and not a report: the entry added below has the same path
        // with one more level. Being disabled, it must disable the whole submenu.
        QVariantList oldMenu = row(QStringLiteral("REGULAR"), 3495, QStringLiteral("Accounting Reports > Accounting Reports > Journal Reports (Old)"),
                                   QStringLiteral("JournalReportsOld1"), QString());
        oldMenu[4] = QStringLiteral("0");
        dm->connection.catalog << vendors << old << oldMenu
                               << row(QStringLiteral("REGULAR"), 3500,
                                      QStringLiteral("Accounting Reports > Accounting Reports > Journal Reports (Old) > Cash Receipts Journal"),
                                      QStringLiteral("OldCashReceiptsJournal1"), QString(), QString(), QString(), QString(),
                                      QStringLiteral("CarsforNextAuction1"))
                               << row(QStringLiteral("WHOLECAR"), 3270,
                                      QStringLiteral("Accounting Reports > A/R and A/P Reports > Receivable from Sellers Report (Cars not Sold)"),
                                      QStringLiteral("wcReceivableFromSellers1"), QString(), QString(), QString(), QString(),
                                      QStringLiteral("ReceivableReport1"));
        window->LoadCatalog();

        window->FindItem(QStringLiteral("wcReceivableFromSellers1"))->trigger();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().Caption, QStringLiteral("Receivable from Vendors Report"));
        QCOMPARE(window->LastReportItem(), window->FindItem(QStringLiteral("ReceivableReport1")));
        QCOMPARE(window->btnRunLastReport->toolTip(), QStringLiteral("Run: Receivable from Vendors Report (Cars not Sold)"));
        const ParamList params = dm->connection.queriesExcept({QStringLiteral("from pl_pool")}).last().params;
        QCOMPARE(params.asString("avg_fee"), sent);

        QAction *disabled = window->FindItem(QStringLiteral("SalesDPVJournalAccounting1"));
        QVERIFY(disabled);
        QVERIFY(!disabled->isEnabled());
        disabled->trigger();
        QAction *oldJournals = window->FindItem(QStringLiteral("JournalReportsOld1"));
        QVERIFY(oldJournals && oldJournals->menu());
        QVERIFY(!oldJournals->isEnabled());
        // Still the one dialog of the seller entry. The disabled item was triggered in between and
        // must neither have asked for filters nor have become the last report, which the next line
        // confirms.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(window->LastReportItem(), window->FindItem(QStringLiteral("ReceivableReport1")));
    }

    // An entry still waiting for its report stands disabled with its hint and runs nothing; a
    // value outside its fixed forms stops the run with a message naming the parameter.
    void waitingEntriesAndRejectedValues()
    {
        window->LoadCatalog();
        QAction *waiting = window->FindItem(QStringLiteral("stdLoaderCheckout1"));
        QVERIFY(waiting);
        QVERIFY(!waiting->menu());
        QVERIFY(!waiting->isEnabled());
        QCOMPARE(waiting->toolTip(), QStringLiteral("Not available yet"));
        // Disabled, so the trigger must have no effect; the empty list of dialogs proves it.
        waiting->trigger();
        QVERIFY(asked.isEmpty());

        const auto plain = answerWith;
        answerWith = [&](TVendorDateSelection &s) {
            plain(s);
            // Not a list of item codes such as "0,1". The value has to be refused before the
            // report's query is opened, so the test expects one message that names the parameter,
            // no query and no log entry.
            s.ItemCodes = QStringLiteral("0) OR (1=1");
        };
        window->FindItem(QStringLiteral("CarsforNextAuction1"))->trigger();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(QStringLiteral("parameter items")), qPrintable(boxes.first()));
        QVERIFY(dm->connection.queriesExcept({QStringLiteral("from pl_pool"), QStringLiteral("app_report_catalog")}).isEmpty());
        QVERIFY(dm->connection.procs.isEmpty());
    }

    void exportAndMailOfThePreview()
    {
        // Drops what the scripted user has collected so far, because the counts below start from
        // zero: one box for the mail button, a second for the CSV button, both pressed while the
        // preview is empty.
        user->clear();
        window->show();
        window->btnEMail->click();
        QCOMPARE(user->boxes(), QStringList{"There is nothing to process!!!"});
        window->btnCSV->click();
        QCOMPARE(user->boxes().size(), 2);

        window->LoadCatalog();
        window->FindItem(QStringLiteral("BiddingCards1"))->trigger(); // no memos: an empty title
        QVERIFY(window->frPreview->PageCount() > 0);
        QStringList mailed;
        // Takes the place of the mail layer. The file is measured during the call, and the
        // trailing 1 says that it had content when it was handed over.
        window->frPreview->MailFile = [&](const QString &subject, const QString &file, QString *) {
            mailed << subject + u'|' + QFileInfo(file).fileName() + u'|' + QString::number(QFileInfo(file).size() > 0);
            return true;
        };
        // Only checks that the menu opens for mailing. It is hidden at once, so that it does not
        // stay open over the window, and the exports are then called directly. Without a report
        // title the mail is called "Attached File" and the file "Report" with the format's
        // extension.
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
        // Each row covers a rule of the menu. The group " Inventory " has blanks around it and
        // must join "Inventory"; the name "Yard Counts" loses its blank to become an object name;
        // the two rows named BuyerList need different object names; and rows without a group go
        // straight into the export menu.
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
        // Object names have to be unique, so the second BuyerList gets "_2". The list follows the
        // order of the rows and not of the submenus, and the indexes used below depend on that.
        QCOMPARE(names, (QStringList{"VehiclesPickedUp", "YardCounts", "BuyerList", "BuyerList_2"}));
        // The tool tip is made of the hint, the window's name and the control's name. Without a
        // hint the text begins with the comma.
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
        // The choices offered follow from the parameters named in the query's text. This one
        // contains :start_date and so gets a date, and it has no :vendor_id, so the vendor id
        // stays 0. The third export names :vendor_id and its dialog starts with -1 instead.
        QVERIFY(!asked.last().StartDate.isEmpty());
        QCOMPARE(asked.last().OutputKind, -1);
        QCOMPARE(asked.last().VendorId, 0);
        const auto &sent = dm->connection.opened.last();
        // The client does not send the export's text. The query carries a marker with the id 31
        // and the same id as a parameter, along with the filter values.
        QVERIFY2(sent.sql.contains(QStringLiteral("stored export 31")), qPrintable(sent.sql));
        QCOMPARE(sent.params.asInteger("__StoredExport"), qint64(31));
        QCOMPARE(sent.params.asString("start_date"), QStringLiteral("01-NOV-2026"));
        QCOMPARE(saveDialogs, QStringList{"VehiclesPickedUp.csv|csv"});
        QVERIFY(dm->connection.procs.isEmpty()); // exports are not logged

        window->XlsExportActions.at(2)->trigger();
        QCOMPARE(asked.last().VendorId, -1);

        // The row gone from the dataset: the user hears which report.
        dm->adsXLSReports->Close();
        user->clear();
        window->XlsExportActions.at(1)->trigger();
        QCOMPARE(user->boxes(), QStringList{"Cannot Find the Query for Report \"Yard Counts\"."});
    }

    void noExportsNoMenu()
    {
        window->LoadCatalog();
        // The rows of the string table are empty in this test, and the submenu must then be left
        // out altogether instead of standing there empty.
        window->itmReportsClick();
        QVERIFY(!subMenu(window->itmReports, QStringLiteral("XLS Export Reports")));
    }

    // The "Export" menu: its six entries in order with their captions as written, each asking
    // its prompt page with the row's caption and defaults; Cancel runs no query.
    void exportMenuAndPrompts()
    {
        // The export rows have the highest positions, from 9010 on, so their submenu is expected
        // at the end of the reports menu.
        dm->connection.catalog = catalogRows() + exportRows();
        QVERIFY(window->LoadCatalog());
        QCOMPARE(captions(window->itmReports).last(), QStringLiteral("Export"));
        QCOMPARE(captions(subMenu(window->itmReports, QStringLiteral("Export"))),
                 (QStringList{"E-mail Data to Carfax ", "E-mail Data to ASPA", "FTP Salvage Data to NICB", "FTP Salvage Data to ISO",
                              "Nation Wide Data", "Electronic Wholesale Report"}));
        scriptPartnerFiles();
        // Every prompt is cancelled, which is why six exports can be triggered in a row without
        // any answers for questions or save dialogs.
        promptAnswer = 2;
        for (const char *name : {"ECarfax1", "EmailDatatoASPA1", "FTPDatatoNICB1", "FTPSalvageDatatoISO1", "NationWideData1",
                                 "ElectronicWholesaleReport1"})
            window->FindItem(QLatin1String(name))->trigger();
        // The defaults of the previous month and of today are worked out from the real date, not
        // from the scripted time, so the expected texts are computed here. The next auction comes
        // from the pool row and can be written out as 12/14/2026.
        const QDate today = QDate::currentDate();
        const QString first = ReportShortDate(PreviousMonthFirst(today));
        const QString last = ReportShortDate(PreviousMonthLast(today));
        const QString month = QStringLiteral("|%1|%2||").arg(first, last);
        // Each line reads kind, caption, value1, value2, label and domain id. Five entries use the
        // date range page, kind 5. Nation Wide uses the lookup page, kind 11, and is the one with
        // a label and with the session's vendor domain as a parameter.
        QCOMPARE(prompts, (QStringList{"5|Export/Carfax: Select PickUp Date Range ..." + month,
                                       "5|Export/ASPA: Select PickUp Date Range ..." + month,
                                       "5|NICB Export: Select Sale Date Range ...|12/14/2026|12/14/2026||",
                                       "5|NICB Export: Select Sale Date Range ..." + month,
                                       "11|Select...|" + ReportShortDate(today) + "||Vendor Company|"
                                           + QString::number(dm->Session.VendorDomainId),
                                       "5|Wholesale Report: Select Sale Date Range ..." + month}));
        QVERIFY(dm->connection.queriesExcept({QStringLiteral("from pl_pool"), QStringLiteral("app_report_catalog")}).isEmpty());
        QVERIFY(saveDialogs.isEmpty() && mails.isEmpty() && boxes.isEmpty());

        // The real prompt: the filter dialog's date range page with the entry's caption and
        // defaults; closed, nothing runs.
        QMenu *exportMenu = subMenu(window->itmReports, QStringLiteral("Export"));
        exportMenu->popup(QPoint(0, 0));
        SaveWindowShot(*exportMenu, "reports-export-menu");
        exportMenu->hide();
        // A second window whose prompt was not replaced, so that the real dialog opens. It takes
        // over the catalogue already loaded by the first window.
        TfrmReports fresh;
        fresh.SetDataModule(dm.get());
        fresh.SetReportHost(host.get());
        fresh.SetCatalog(window->Catalog());
        QString title;
        QDate from;
        ModalWatcher watcher;
        // The dialog is modal and would hold up trigger() until someone closed it. The watcher
        // reads its title and date and then rejects it, which lets the test go on.
        watcher.onDialog = [&](QWidget *dialog) {
            auto *filter = qobject_cast<TdlgFilter *>(dialog);
            title = dialog->windowTitle();
            from = filter ? filter->dtpFrom5->date() : QDate();
            SaveWindowShot(*dialog, "reports-export-prompt");
            qobject_cast<QDialog *>(dialog)->reject();
        };
        fresh.FindItem(QStringLiteral("FTPDatatoNICB1"))->trigger();
        QCOMPARE(title, QStringLiteral("NICB Export: Select Sale Date Range ..."));
        QCOMPARE(from, QDate(2026, 12, 14));
        QVERIFY(dm->connection.queriesExcept({QStringLiteral("from pl_pool"), QStringLiteral("app_report_catalog")}).isEmpty());
    }

    // Carfax and ASPA: the tab file in the cache folder (upper-case names, TAB, CR LF, NULL
    // empty, the date and number forms), only its user's, never over an earlier file of the
    // same second, mailed with the subject to the partner's address; no rows, no file, no mail.
    void carfaxAndAspaMailed()
    {
        const QString cache = dir.filePath(QStringLiteral("cache"));
        {
            // The inner block makes sure that the settings object is destroyed, and the file
            // written, before the window looks for its cache folder.
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/CacheFolder"), cache);
        }
        // The settings file lies outside the temporary folder. A failed check returns from the
        // test at once, and the guard removes the file in that case too, so that later tests do
        // not pick up this cache folder.
        const auto removeIni = qScopeGuard([] { QFile::remove(AppIniFileName()); });
        // Captured by reference below, so switching it later in the test changes what the same
        // scripted answer returns.
        bool noRows = false;
        dm->connection.partner = [&](const QString &sql, const ParamList &, QList<ColumnDesc> &columns, QList<QVariantList> &rows) {
            if (!sql.contains(u"vw_pl_assignment_vendor"))
                return false;
            columns = kCarfaxColumns;
            if (!noRows)
                rows = kCarfaxRows;
            return true;
        };
        dm->connection.catalog = exportRows();
        window->LoadCatalog();
        scriptPartnerFiles();
        window->FindItem(QStringLiteral("ECarfax1"))->trigger();
        window->FindItem(QStringLiteral("EmailDatatoASPA1"))->trigger();
        QCOMPARE(boxes, QStringList());
        QCOMPARE(mails.size(), 2);
        QCOMPARE(mails.at(0).Subject, QStringLiteral("Export/Carfax Vehicles picked up from 01-NOV-2026 to 30-NOV-2026."));
        QCOMPARE(mails.at(0).To, QStringList{"history@carfax.example.com"});
        QCOMPARE(mails.at(1).Subject, QStringLiteral("Export/ASPA Vehicles picked up from 01-NOV-2026 to 30-NOV-2026."));
        // The pool's one export address receives the ASPA file as well.
        QCOMPARE(mails.at(1).To, QStringList{"history@carfax.example.com"});
        QCOMPARE(mails.at(0).Attachments, QStringList{cache + QStringLiteral("/DEMO_CFX_20261214-0905.txt")});
        // Both exports run at the same scripted minute and share the pool's prefix, so both would
        // be named DEMO_CFX_20261214-0905.txt. The second has to give way with "-2", or it would
        // overwrite the file already attached to the first mail.
        QCOMPARE(mails.at(1).Attachments, QStringList{cache + QStringLiteral("/DEMO_CFX_20261214-0905-2.txt")});
        QCOMPARE(fileBytes(mails.at(0).Attachments.first()), kCarfaxFile);
        QVERIFY(onlyTheOwners(mails.at(0).Attachments.first()));
        // The folder is created by the export, and it must be closed to others just like the files
        // in it.
        QVERIFY(onlyTheOwners(cache));
        const auto sent = dm->connection.queriesExcept({QStringLiteral("from pl_pool"), QStringLiteral("app_report_catalog")});
        QCOMPARE(sent.first().params.asInteger("pool_id"), qint64(dm->Session.PoolId));
        QCOMPARE(sent.first().params.asString("end_date"), QStringLiteral("30-NOV-2026"));
        QVERIFY(!sent.first().sql.contains(u"30-NOV")); // the dates are bound

        noRows = true;
        window->FindItem(QStringLiteral("EmailDatatoASPA1"))->trigger();
        // With no vehicles the counts stay at the two mails and the two files of the first part,
        // so the export may not leave an empty file behind.
        QCOMPARE(boxes, QStringList{"There are no Vehicles ready to be reported to ASPA!!!"});
        QCOMPARE(mails.size(), 2);
        QCOMPARE(QDir(cache).entryList(QDir::Files).size(), 2);
    }

    // The same mail through the mail layer's outbox: a draft with the subject, the recipient and
    // the file attached.
    void carfaxMailInTheOutbox()
    {
        const QString outbox = dir.filePath(QStringLiteral("outbox"));
        {
            QSettings ini(AppIniFileName(), QSettings::IniFormat);
            ini.setValue(QStringLiteral("General/CacheFolder"), dir.filePath(QStringLiteral("mailed cache")));
            // This setting names the folder in which the mail layer leaves its drafts as .eml
            // files.
            ini.setValue(QStringLiteral("Mail/Outbox"), outbox);
        }
        const auto removeIni = qScopeGuard([] { QFile::remove(AppIniFileName()); });
        dm->connection.partner = [](const QString &sql, const ParamList &, QList<ColumnDesc> &columns, QList<QVariantList> &rows) {
            if (!sql.contains(u"vw_pl_assignment_vendor"))
                return false;
            columns = kCarfaxColumns;
            rows = kCarfaxRows;
            return true;
        };
        dm->connection.catalog = exportRows();
        window->LoadCatalog();
        scriptPartnerFiles();
        // Has to come after scriptPartnerFiles(), which has just set a function that merely
        // collects the messages. From here on the real SendMail() is used.
        window->Exports().PartnerFiles().SendMail = [](const TMailMessage &message, QString *error) { return SendMail(message, error); };
        window->FindItem(QStringLiteral("ECarfax1"))->trigger();
        QCOMPARE(boxes, QStringList());
        const QStringList drafts = QDir(outbox).entryList({QStringLiteral("*.eml")}, QDir::Files);
        QCOMPARE(drafts.size(), 1);
        const QByteArray mail = fileBytes(QDir(outbox).filePath(drafts.first()));
        QVERIFY(mail.contains("Subject: Export/Carfax Vehicles picked up from 01-NOV-2026 to 30-NOV-2026."));
        QVERIFY(mail.contains("history@carfax.example.com"));
        QVERIFY(mail.contains("filename=\"DEMO_CFX_20261214-0905.txt\""));
        // The attachment is compared in its Base64 form. Only the first 40 characters are looked
        // for, which stand for the file's first 30 bytes, because MIME breaks Base64 into lines of
        // at most 76 characters and a longer piece could run across such a break.
        QVERIFY(mail.contains(kCarfaxFile.toBase64().left(40)));
    }

    // NICB: the records back to back on one line, only the user's; then the open question and
    // the marking question. Yes marks exactly the listed vehicles in one call, No marks none,
    // a refused marking is shown; a cancelled save dialog asks nothing further.
    void nicbFileAndMarking_data()
    {
        // The first reply answers whether to open the file, the second whether to mark the
        // vehicles. The marks column counts the marking calls, so a refused call counts as one.
        // With the save dialog cancelled neither question comes, and the two replies stay unused.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QList<bool>>("replies");
        QTest::addColumn<bool>("markFails");
        QTest::addColumn<int>("marks");
        QTest::addColumn<int>("questionCount");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("open no, mark yes") << "CSUSSALV" << QList<bool>{false, true} << false << 1 << 2 << QStringList();
        QTest::newRow("mark no") << "CSUSSALV" << QList<bool>{true, false} << false << 0 << 2 << QStringList();
        QTest::newRow("marking refused")
            << "CSUSSALV" << QList<bool>{false, true} << true << 1 << 2
            << QStringList{"The vehicles were not marked reported to NICB:\nnot a vehicle of this pool"};
        QTest::newRow("save dialog cancelled") << "" << QList<bool>{true, true} << false << 0 << 0 << QStringList();
    }
    void nicbFileAndMarking()
    {
        QFETCH(QString, file);
        QFETCH(QList<bool>, replies);
        QFETCH(bool, markFails);
        QFETCH(int, marks);
        QFETCH(int, questionCount);
        QFETCH(QStringList, shown);
        QList<ParamList> marked;
        dm->connection.partner = [&](const QString &sql, const ParamList &params, QList<ColumnDesc> &columns,
                                     QList<QVariantList> &rows) {
            if (sql.contains(u"pl_mark_nicb_reported")) {
                // Noted before the exception is thrown, so that a refused call is counted as well.
                marked << params;
                if (markFails)
                    throw std::runtime_error("not a vehicle of this pool");
                columns = {{QStringLiteral("marked"), ColumnType::Integer, 0}};
                rows = {{qint64(3)}};
                return true;
            }
            if (!sql.contains(u"vw_pl_iso_salvage"))
                return false;
            // Two queries read the same view. The one for the ids serves the marking, the other
            // gives the records for the file. The three ids belong to the three records, and the
            // question about marking must quote that number.
            if (sql.startsWith(u"select id ")) {
                columns = {{QStringLiteral("id"), ColumnType::Integer, 0}};
                rows = {{qint64(11)}, {qint64(12)}, {qint64(13)}};
            } else {
                columns = kSalvageColumns;
                rows = kSalvageRows;
            }
            return true;
        };
        dm->connection.catalog = exportRows();
        window->LoadCatalog();
        scriptPartnerFiles();
        answers = replies;
        chosenFile = file.isEmpty() ? QString() : dir.filePath(file);
        window->FindItem(QStringLiteral("FTPDatatoNICB1"))->trigger();
        QCOMPARE(saveDialogs, QStringList{"CSUSSALV|"});
        QCOMPARE(questions.size(), questionCount);
        if (questionCount) {
            QCOMPARE(questions, (QStringList{"Do You Want To Open the File \"" + chosenFile + "\"?",
                                             "Do You Want To MARK THESE (3) VEHICLES Reported to NICB?"}));
            // The three records make one run of 96 bytes with no line ending between them or at
            // the end. The ISO test uses the same records with CR LF after each.
            QCOMPARE(fileBytes(chosenFile), kSalvageRecords[0] + kSalvageRecords[1] + kSalvageRecords[2]);
            QVERIFY(onlyTheOwners(chosenFile));
        }
        QCOMPARE(marked.size(), marks);
        // All the ids go out together as one array text. A call per vehicle would make the number
        // of calls 3 where the data row expects 1.
        if (marks)
            QCOMPARE(marked.first().asString("ids"), QStringLiteral("{11,12,13}"));
        QCOMPARE(boxes, shown);
        // The file is opened only if the question was put and answered Yes. The cancelled row has
        // Yes as its first reply too, but was never asked, so it expects no opened file.
        QCOMPARE(user->opened.size(), replies.first() && questionCount ? 1 : 0);
    }

    // ISO and wholesale: one record per line with CR LF; the salvage file only its user's; no
    // rows: the entry's message and no file. The proposals as the partners expect them.
    void isoAndWholesaleFiles()
    {
        bool noRows = false;
        dm->connection.partner = [&](const QString &sql, const ParamList &, QList<ColumnDesc> &columns, QList<QVariantList> &rows) {
            // The ISO view's name begins with v_, while the NICB test answers a view that begins
            // with vw_. The text searched for here does not occur in the other name, so an ISO
            // entry that queried the NICB view would not get these rows.
            if (!sql.contains(u"v_pl_iso_salvage") && !sql.contains(u"vw_pl_wholesale"))
                return false;
            columns = kSalvageColumns;
            if (!noRows)
                rows = kSalvageRows;
            return true;
        };
        dm->connection.catalog = exportRows();
        window->LoadCatalog();
        scriptPartnerFiles();
        // The NICB test writes a file of this name to the same shared folder. The comparison below
        // is exact, so the export must replace an existing file and not add to it.
        chosenFile = dir.filePath(QStringLiteral("CSUSSALV"));
        window->FindItem(QStringLiteral("FTPSalvageDatatoISO1"))->trigger();
        const QByteArray lines = kSalvageRecords[0] + "\r\n" + kSalvageRecords[1] + "\r\n" + kSalvageRecords[2] + "\r\n";
        QCOMPARE(fileBytes(chosenFile), lines);
        QVERIFY(onlyTheOwners(chosenFile));
        chosenFile = dir.filePath(QStringLiteral("WholesaleReport.txt"));
        window->FindItem(QStringLiteral("ElectronicWholesaleReport1"))->trigger();
        QCOMPARE(fileBytes(chosenFile), lines);
        QCOMPARE(saveDialogs, (QStringList{"CSUSSALV|", "WholesaleReport.txt|"}));
        // One question for each of the two files. No answers were scripted, so both are answered
        // No. ISO does not go on to ask about marking as NICB does.
        QCOMPARE(questions.size(), 2);
        QVERIFY(boxes.isEmpty());

        noRows = true;
        chosenFile = dir.filePath(QStringLiteral("none.txt"));
        window->FindItem(QStringLiteral("ElectronicWholesaleReport1"))->trigger();
        window->FindItem(QStringLiteral("FTPSalvageDatatoISO1"))->trigger();
        // The messages come in the order of the two triggers. The text expected for the ISO entry
        // speaks of NICB.
        QCOMPARE(boxes, (QStringList{"There are no Vehicles ready to be reported on Wholesale Report!!!",
                                     "There are no Vehicles ready to be reported to NICB!!!"}));
        QVERIFY(!QFile::exists(chosenFile));
        QCOMPARE(questions.size(), 2);
    }

    // Nation Wide: the stored query with the pool, the vendor and the day; its first row names
    // the data and is not written. Only the title row: nothing to write; two rows: one line.
    void nationWideFile_data()
    {
        // The first record is the title of the data and is used in the question, never in the
        // file. With the title alone the expected file is empty and a message is shown; with one
        // more record the file holds just that record and CR LF, and no message appears.
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("title only") << QStringList{"Nation Wide Data of Sunshine"} << QByteArray()
                                    << QStringList{"There are no Records to be imported into TXT-File!!!"};
        QTest::newRow("one vehicle") << QStringList{"Nation Wide Data of Sunshine", "SM-24-110342        0000001001"}
                                     << QByteArray("SM-24-110342        0000001001\r\n") << QStringList();
    }
    void nationWideFile()
    {
        QFETCH(QStringList, records);
        QFETCH(QByteArray, expected);
        QFETCH(QStringList, shown);
        // The export's query is registered under its file name in the same way as a report's SQL.
        // It names the pool, the vendor and the day, so these three reach the server and can be
        // checked at the end.
        dm->connection.setReportSql(QStringLiteral("NationWideData.qry"),
                                    QStringLiteral("select record from nation_wide where p = :pool_id and v = :vendor_id "
                                                   "and d = :start_date"));
        dm->connection.partner = [&](const QString &sql, const ParamList &, QList<ColumnDesc> &columns, QList<QVariantList> &rows) {
            if (!sql.contains(u"nation_wide"))
                return false;
            columns = {{QStringLiteral("record"), ColumnType::String, 0}};
            for (const QString &record : records)
                rows.append({record});
            return true;
        };
        dm->connection.catalog = exportRows();
        window->LoadCatalog();
        scriptPartnerFiles();
        lookupKey = QStringLiteral("7");
        // Yes to saving the data, then No to opening the file.
        answers = {true, false};
        chosenFile = dir.filePath(QStringLiteral("nationwide.txt"));
        window->FindItem(QStringLiteral("NationWideData1"))->trigger();
        QCOMPARE(questions.first(), QStringLiteral("Do You Want to save Nation Wide Data of Sunshine into TXT-File?"));
        // The proposed name is built from the scripted time to the second. The dialog is expected
        // in both data rows, so with only the title row the message about missing records comes in
        // addition to it.
        QCOMPARE(saveDialogs, QStringList{"NationWideData2026-12-14_09-05-07.txt|txt"});
        QCOMPARE(boxes, shown);
        QCOMPARE(fileBytes(chosenFile), expected);
        const ParamList sent = dm->connection.queriesExcept({QStringLiteral("from pl_pool"), QStringLiteral("app_report_catalog")}).last().params;
        // The prompt returned the key as the text "7" in its second value and the day in its
        // label. Both have to arrive under the names the stored query uses.
        QCOMPARE(sent.asInteger("vendor_id"), qint64(7));
        QCOMPARE(sent.asString("start_date"), QStringLiteral("14-DEC-2026"));
        QCOMPARE(sent.asInteger("pool_id"), qint64(dm->Session.PoolId));
    }

    // The export's stored query missing: the user hears which.
    void nationWideWithoutItsQuery()
    {
        dm->connection.catalog = exportRows();
        window->LoadCatalog();
        scriptPartnerFiles();
        // The prompt is answered with OK, so it is the lookup of the stored query that ends the
        // run: init() registers no SQL under NationWideData.qry. The export has to stop before it
        // offers a save dialog.
        window->FindItem(QStringLiteral("NationWideData1"))->trigger();
        QCOMPARE(boxes, QStringList{"Cannot Create The Report Using Query-File \"NationWideData.qry\" !!!"});
        QVERIFY(saveDialogs.isEmpty());
    }

    // The Reports tab asks first and is answered Yes: neither the Summary tab nor the main
    // window asks again, and the program closes.
    void exitQuestionAskedOnce()
    {
        // This test needs a whole main window with its own tab windows, because the question is
        // shared between them. The Reports window made in init() takes no part.
        auto frame = std::make_unique<TfrmMain>();
        AddSubsystemTabWindows(*frame);
        // Switches the exit question on for this frame; other settings come back empty.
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
        user->clear();
        // A No must keep the window open and must not count as the answer for good: the question
        // has to come again at the next attempt.
        user->answerOnce(QStringLiteral("Are you sure you want to exit"), false);
        QVERIFY(!reports->FormCloseQuery());
        QCOMPARE(user->boxes(), QStringList{"Are you sure you want to exit Zelto?"});
        user->clear();
        user->answerOnce(QStringLiteral("Are you sure you want to exit"), true);
        QVERIFY(reports->FormCloseQuery());
        QVERIFY(summary->FormCloseQuery());
        QVERIFY(frame->close());
        // Three closings took place since the list was cleared: the Reports tab, the Summary tab
        // and the main window. The single box shows that the Yes given to the first was enough for
        // the other two.
        QCOMPARE(user->boxes(), QStringList{"Are you sure you want to exit Zelto?"});
        QVERIFY(!frame->PromptOnExitArmed);
    }
};

} // namespace tst_reportswindow

// Supplies main() with the application object that the widgets need. The moc file included below
// is required because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(tst_reportswindow::TestReportsWindow)
#include "tst_reportswindow.moc"

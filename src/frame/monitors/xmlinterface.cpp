/*
 * Shows four queues of XML messages and updates, one tab each, with the current row's details as
 * text and trees, and three tabs of settings tables. The constructor builds the pages and wires
 * them up; SelectPage opens a page's dataset when its tab is chosen. Opening, scrolling or posting
 * in a queue leads to ShowCurrentRows, which refills the detail views and ends in UpdateActions.
 * The toolbar actions call stored procedures through RunProcedure, which afterwards reads the
 * whole queue again or just the current row.
 */
#include "frame/monitors/xmlinterface.h"

#include "frame/controls/dbgrid.h"
#include "frame/controls/dbnavigator.h"
#include "frame/controls/windowplacement.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/monitors/monitorsupport.h"
#include "frame/ucl/ucl.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>

namespace {

constexpr int kNodeTextLimit = 200;

QString nodeText(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The dots count towards the limit: a text of 250 characters keeps its first 197. Only tree
    // labels are cut; the memos get the whole text.
    return trimmed.size() > kNodeTextLimit ? trimmed.left(kNodeTextLimit - 3) + QStringLiteral("...") : trimmed;
}

QPlainTextEdit *memo(QWidget *parent, const char *name)
{
    auto *m = new QPlainTextEdit(parent);
    m->setObjectName(QLatin1String(name));
    m->setReadOnly(true);
    return m;
}

QTreeWidget *tree(QWidget *parent, const char *name)
{
    auto *t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setHeaderHidden(true);
    return t;
}

// Reads a field of the current row as text. A closed or empty dataset and an absent field all give
// an empty string, so the detail views can ask for a queue that was not opened yet. Turned into a
// number, that empty string becomes 0, which matters to the callers that read an id or a status
// this way.
QString field(TAstaClientDataSet *ads, const char *name)
{
    if (!ads->Active() || ads->IsEmpty())
        return {};
    TField *f = ads->FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
}

} // namespace

// Parses the text into detached items and hands them to the tree only when the whole document was
// read without an error, so a broken message shows the single ParseError line and not half a tree.
// Elements become nodes and their text becomes child nodes; attributes are not shown. Empty text
// just leaves the tree cleared.
void TfrmXML_Interface::LoadXmlTree(QTreeWidget *tree, const QString &text)
{
    tree->clear();
    if (text.isEmpty())
        return;
    QXmlStreamReader reader(text);
    QList<QTreeWidgetItem *> roots;
    // The chain of elements not yet closed, outermost first; the last one is the parent of
    // whatever comes next. It only borrows the items: a child belongs to its parent item, a root
    // to the roots list until the tree takes it.
    QList<QTreeWidgetItem *> open;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.tokenType() == QXmlStreamReader::DTD || reader.tokenType() == QXmlStreamReader::EntityReference) {
            // The raised error makes hasError() true after the break, so a message with a document
            // type or an unresolved entity ends as ParseError, the same as malformed XML.
            reader.raiseError(QStringLiteral("document types are not accepted"));
            break;
        }
        if (reader.isStartElement()) {
            // name() leaves out the namespace prefix, so soap:Envelope is shown as Envelope.
            auto *item = new QTreeWidgetItem(QStringList{nodeText(reader.name().toString())});
            if (open.isEmpty())
                roots.append(item);
            else
                open.constLast()->addChild(item);
            open.append(item);
        } else if (reader.isEndElement()) {
            // The reader reports an end only for an element it has started, so the list cannot be
            // empty here.
            open.removeLast();
        } else if ((reader.isCharacters() && !reader.isWhitespace()) && !open.isEmpty()) {
            open.constLast()->addChild(new QTreeWidgetItem(QStringList{nodeText(reader.text().toString())}));
        }
    }
    if (reader.hasError() || roots.isEmpty()) {
        // No tree owns these items yet, so they must be freed here; deleting a root deletes its
        // children with it.
        qDeleteAll(roots);
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{ParseError}));
        return;
    }
    // Painting is held back while the nodes are added and expanded, and must be switched on again
    // afterwards or the tree would stay frozen.
    tree->setUpdatesEnabled(false);
    tree->addTopLevelItems(roots);
    tree->expandAll();
    tree->setUpdatesEnabled(true);
    tree->scrollToTop();
}

namespace {

const QColor kLightGreen(168, 255, 168);
const QColor kLightYellow(255, 255, 138);
const QColor kLightRed(239, 174, 163);

// The text of a field in a row of the dataset; empty when it has no such field.
QString cellText(const TAstaClientDataSet *ads, int row, const QString &name)
{
    // Takes the row as an argument, where field() reads the current one: the colour rules have to
    // judge rows other than the current.
    const TField *f = ads->FindField(name);
    return f ? ads->CellValue(row, f->Index()).toString() : QString();
}

// A table the window shows that no session writes: its grid only reads, its navigator moves and
// re-reads.
void showOnly(TDBGrid *grid, TDBNavigator *navigator)
{
    grid->SetEditable(false);
    for (QAction *write : {navigator->nbInsert, navigator->nbDelete, navigator->nbPost, navigator->nbCancel})
        write->setVisible(false);
}

} // namespace

// Only texts containing RETURNMSG, in any letter case, can get a colour; the others give an
// invalid QColor. FAILURE is tested first, so a text with both FAILURE and ERRMISM is red, not
// yellow.
QColor TfrmXML_Interface::FromWebColour(const QString &data)
{
    const QString text = data.toUpper();
    if (!text.contains(QLatin1String("RETURNMSG")))
        return {};
    if (text.contains(QLatin1String("FAILURE")))
        return kLightRed;
    return text.contains(QLatin1String("ERRMISM")) ? kLightYellow : QColor();
}

// The result note decides first: without OK or SUCCESS in it, and so also when it is empty, the
// row is red whatever the request. Only a row that passes this and whose request is RETURNMSG is
// judged by its XML, where FAILURE again goes before ERRMISM. The note and the request match in
// any letter case, the two words in the XML only in capitals.
QColor TfrmXML_Interface::XmlInColour(const QString &request, const QString &xml, const QString &resultNote)
{
    const QString note = resultNote.toUpper();
    if (!note.contains(QLatin1String("OK")) && !note.contains(QLatin1String("SUCCESS")))
        return kLightRed;
    if (request.trimmed().compare(QLatin1String("RETURNMSG"), Qt::CaseInsensitive) != 0)
        return {};
    if (xml.contains(QLatin1String("FAILURE")))
        return kLightRed;
    return xml.contains(QLatin1String("ERRMISM")) ? kLightYellow : QColor();
}

// Cuts out the content between the XMLDATA tags, which may stand in the message as escaped text.
// Only the angle brackets are turned back; an escaped ampersand is left for the XML parser to
// decode. A missing tag, or an end tag before the start tag, gives an empty string.
QString TfrmXML_Interface::XmlDataOf(const QString &data)
{
    QString text = data;
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"), Qt::CaseInsensitive);
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"), Qt::CaseInsensitive);
    const int start = text.indexOf(QStringLiteral("<XMLDATA>"), 0, Qt::CaseInsensitive);
    const int end = text.indexOf(QStringLiteral("</XMLDATA>"), 0, Qt::CaseInsensitive);
    if (start < 0 || end < start)
        return {};
    // 9 is the length of the opening tag. With that tag at 0 and a content of four characters, end
    // is 13, and mid(9, 4) returns the content alone.
    return text.mid(start + 9, end - start - 9);
}

// The pages have to be built before the colour rules, the actions and the title-sort loop, since
// these use their datasets and grids. Without a data module the datasets are made with no
// connection.
TfrmXML_Interface::TfrmXML_Interface(QWidget *parent, TdmMain *dataModule)
    : QWidget(parent, Qt::Window)
    , m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("frmXML_Interface"));
    setWindowTitle(QStringLiteral("AIMS XML Interface"));
    pgcMain = new QTabWidget(this);
    pgcMain->setObjectName(QStringLiteral("pgcMain"));

    // Queue pages and what each shows of its current row.
    auto *fromWebDetails = new QSplitter(this);
    tvFromWebData = tree(fromWebDetails, "tvFromWebData");
    tvFromWebXmlData = tree(fromWebDetails, "tvFromWebXmlData");
    tvFromWebResult = tree(fromWebDetails, "tvFromWebResult");
    memFromWebData = memo(fromWebDetails, "memFromWebData");
    memFromWebResult = memo(fromWebDetails, "memFromWebResult");
    const QString findStock = QStringLiteral("Find AIMS/Zelto Stock #");
    const QString findId = QStringLiteral("Find Zelto Id");
    // The find box of this page searches the whole DATA text, so a stock number matches wherever
    // it stands in the message.
    FromWeb = AddQueuePage(QStringLiteral("XML_FromWeb"), QStringLiteral("xml_fromweb"), fromWebDetails, findStock,
                           {QStringLiteral("DATA")},
                           {{"ID", "Id"}, {"DDATE", "Date"}, {"WEBPAGE", "Web Page"}, {"DATA", "Soap XML"}, {"RESULT", "Result"}});
    auto *inDetails = new QSplitter(this);
    tvXmlIn = tree(inDetails, "tvXmlIn");
    memXmlIn = memo(inDetails, "memXmlIn");
    memXmlInParams = memo(inDetails, "memXmlInParams");
    // The order of the two find fields matters: ApplyFind looks at ALT_STOCK_NUM only in rows
    // where STOCK_NUM is empty.
    XmlIn = AddQueuePage(QStringLiteral("PL_Network_XML_In"), QStringLiteral("pl_network_xml_in"), inDetails, findStock,
                         {QStringLiteral("STOCK_NUM"), QStringLiteral("ALT_STOCK_NUM")},
                         {{"ID", "Id"}, {"ORGIN_XML_IN", "Original In"}, {"NETWORK_ID", "Network"}, {"NETWORK_YARD_ID", "Yard"},
                          {"NETWORK_REQUEST", "Type"}, {"IN_DATE", "Date In"}, {"STATUS", "Status"},
                          {"PROCESSED_DATE", "Date Processed"}, {"RESULT_NOTE", "Result Msg"}, {"POOL_ID", "Pool"},
                          {"STOCK_NUM", "Stock #"}, {"ALT_STOCK_NUM", "Alt.#"}, {"INVENTORY_ID", "Inventory Id"},
                          {"RECVLOCATIONID_IN", "Yard Id IN"}, {"FEDERALTAXID_IN", "Yard TaxId IN"}, {"NATIONALYARDID_IN", "Yard IN"},
                          {"ASSIGNORTAXNUMBER_IN", "Vendor TaxId IN"}, {"USERNAME_IN", "User IN"}, {"PASSWORD_IN", "Password IN"}});
    auto *updateDetails = new QSplitter(this);
    memUpdatePath = memo(updateDetails, "memUpdatePath");
    memUpdateValue = memo(updateDetails, "memUpdateValue");
    Updates = AddQueuePage(QStringLiteral("PL_Network_Updates"), QStringLiteral("pl_network_updates"), updateDetails, findId,
                           {QStringLiteral("IID")},
                           {{"ID", "Id"}, {"DDATE", "Date"}, {"NETWORK_ID", "Network"}, {"IID", "Inventory Id"}, {"STATUS", "Status"},
                            {"XML_OUT_ID", "XML Out Id"}, {"XML_OP", "Operation"}, {"XPATH", "XML Path"}, {"XVALUE", "XML Value"}});
    auto *outDetails = new QSplitter(this);
    tvXmlOut = tree(outDetails, "tvXmlOut");
    memXmlOut = memo(outDetails, "memXmlOut");
    memXmlOutReturn = memo(outDetails, "memXmlOutReturn");
    XmlOut = AddQueuePage(QStringLiteral("PL_Network_XML_Out"), QStringLiteral("pl_network_xml_out"), outDetails, findId,
                          {QStringLiteral("INVENTORY_ID")},
                          {{"ID", "Id"}, {"OTHER_XML_ID", "Other XML Id"}, {"NETWORK_ID", "Network"}, {"INVENTORY_ID", "Inventory ID"},
                           {"IN_DATE", "Date In"}, {"STATUS", "Status"}, {"PROCESSED_DATE", "Date Processed"},
                           {"RETRYCOUNT", "# Retry"}, {"XML_IN_ID", "XML In Id"}, {"MSG_TYPE", "Type"},
                           {"RETURN_STRING", "Return String"}});
    // The web page's messages are written as they arrive, by the operator's page alone.
    showOnly(FromWeb.grid, FromWeb.navigator);
    // Outcomes of the received pages and messages from their texts.
    FromWeb.grid->Model()->SetRowColour([ads = FromWeb.ads](int row) { return FromWebColour(cellText(ads, row, QStringLiteral("DATA"))); });
    // The missing column has to be caught here: cellText would return an empty note for it, and
    // XmlInColour paints an empty note red, so the whole list would look failed.
    XmlIn.grid->Model()->SetRowColour([ads = XmlIn.ads](int row) {
        // Rows of a list read without the result column are left as they are.
        if (!ads->FindField(QStringLiteral("RESULT_NOTE")))
            return QColor();
        return XmlInColour(cellText(ads, row, QStringLiteral("NETWORK_REQUEST")), cellText(ads, row, QStringLiteral("XML")),
                           cellText(ads, row, QStringLiteral("RESULT_NOTE")));
    });
    // Outcomes by status: 0 to 2 fine, 3 a warning, above it failed.
    const TArrayOfGridHighlights statusColours = {
        TksGridHighLight(QStringLiteral("STATUS"), 3, 2, kLightGreen, QColor(), QColor(), kLightGreen),
        TksGridHighLight(QStringLiteral("STATUS"), 3, 0, kLightYellow, QColor(), QColor(), kLightYellow),
        TksGridHighLight(QStringLiteral("STATUS"), 3, 3, kLightRed, QColor(), QColor(), kLightRed),
    };
    Updates.grid->SetHighlightRules(statusColours);
    XmlOut.grid->SetHighlightRules(statusColours);

    Networks = AddSettingsPage(QStringLiteral("Networks"), QStringLiteral("select * from pl_network order by id"),
                               QStringLiteral("pl_network"), {QStringLiteral("ID")},
                               {{"ID", "Id"}, {"NAME", "Name"}, {"IN_PHP_PAGE", "PHP Page In"}, {"IN_USERNAME", "User In"},
                                {"IN_PASSWORD", "Password In"}, {"URL", "URL"}, {"NAMESPACE", "Name Space"},
                                {"OUT_USERNAME", "User Out"}, {"OUT_PASSWORD", "Password Out"}, {"WEBSERVICE", "WEB Service"}});
    // The partner network's address and passwords are the operator's.
    showOnly(Networks.grid, Networks.navigator);
    NetworkYards = AddSettingsPage(QStringLiteral("Network Yards"), QStringLiteral("select * from pl_network_yards order by id"),
                                   QStringLiteral("pl_network_yards"), {QStringLiteral("ID")},
                                   {{"ID", "Id"}, {"NETWORK_ID", "Network"}, {"NATIONALYARDID", "National Yard"}, {"NAME", "Name"},
                                    {"POOL_ID", "Pool"}, {"LOCATION_ID", "Yard"}, {"FILING_ID", "Office"}, {"ADJUSTER_ID", "Adjuster"},
                                    {"IN_USERNAME", "User In"}, {"IN_PASSWORD", "Password"}, {"OUT_USERNAME", "User Out"},
                                    {"OUT_PASSWORD", "Password Out"}});
    NetworkCharges = AddSettingsPage(QStringLiteral("Network Charges"),
                                     QStringLiteral("select * from pl_network_aims_charges order by pool_id,charge_type_id,charge_name"),
                                     QStringLiteral("pl_network_aims_charges"),
                                     {QStringLiteral("POOL_ID"), QStringLiteral("CHARGE_TYPE_ID"), QStringLiteral("CHARGE_NAME")},
                                     {{"POOL_ID", "Pool ID"}, {"CHARGE_TYPE_ID", "Charge Type"}, {"CHARGE_NAME", "Charge Name"},
                                      {"AIMS_CODE", "AIMS Code"}});
    // Pointers to the members and not copies, so SelectPage closes and opens the very datasets the
    // grids show.
    m_settingsPages = {&Networks, &NetworkYards, &NetworkCharges};

    auto *toolBar = new QToolBar(this);
    // The caption is the object name without its first three letters: actFromWeb_Proc shows as
    // FromWeb_Proc.
    const auto action = [toolBar](const char *name, const QString &hint) {
        QAction *a = toolBar->addAction(QString::fromLatin1(name).mid(3));
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        return a;
    };
    actFromWeb_Proc = action("actFromWeb_Proc", QStringLiteral("Call PKG_BRENLOW->Fromweb_proc (iid, oresult) for the current record..."));
    actProcess_XML_In_All = action("actProcess_XML_In_All", QStringLiteral("Call PKG_BRENLOW->Process_XML_In (0) for ALL(Status=1) records ..."));
    actProcess_XML_In_Id = action("actProcess_XML_In_Id", QStringLiteral("Call PKG_BRENLOW->Process_XML_In (0) for the current record (Status=1) records ..."));
    actProcess_XML_Updates_All = action("actProcess_XML_Updates_All", QStringLiteral("Call PKG_BRENLOW->Process_XML_Updates (0) for All (Status=1) records..."));
    actProcess_XML_Updates_Id = action("actProcess_XML_Updates_Id", QStringLiteral("Call PKG_BRENLOW->Process_XML_Updates (0) for the current (Status=1) record..."));
    actProcess_XML_Out_All = action("actProcess_XML_Out_All", QStringLiteral("Call PKG_BRENLOW->Process_XML_Out (0) for All (Status=1) records..."));
    actProcess_XML_Out_Id = action("actProcess_XML_Out_Id", QStringLiteral("Call PKG_BRENLOW->Process_XML_Out (0) for the current (Status=1) record..."));
    // The package marks what it sent, so a second click sends nothing twice.
    actProcess_XML_Comments = action("actProcess_XML_Comments", QStringLiteral("Call PKG_BRENLOW->Process_XML_Comments() for All Yesterdays Comments..."));

    // Called inside the click handlers, so it reads the row that is current at the click and not
    // at construction. Without a row it gives 0, the value the actions for all records pass;
    // UpdateActions prevents that by disabling the row actions when their queue has no row.
    const auto id = [](TQueuePage &page) { return QVariant(field(page.ads, "id").toLongLong()); };
    connect(actFromWeb_Proc, &QAction::triggered, this, [this, id] {
        RunProcedure(QStringLiteral("Are you sure you want to call FromWeb_Proc for this ID?"), QStringLiteral("FROMWEB_PROC"),
                     {{QStringLiteral("NID"), id(FromWeb)}, {QStringLiteral("RETVAL"), QString()}}, &FromWeb,
                     QStringLiteral("select * from xml_fromweb"));
    });
    // The actions for all records pass 0 in place of an id. Their empty row select makes
    // RunProcedure read the whole queue again, since the call may have changed many rows.
    connect(actProcess_XML_In_All, &QAction::triggered, this, [this] {
        RunProcedure(QStringLiteral("Are you sure you want to call Process_XML_In For ALL (Status=1) Records?"), QStringLiteral("PROCESS_XML_IN"),
                     {{QStringLiteral("IPL_NETWORK_XML_IN_ID"), 0}}, &XmlIn, QString());
    });
    connect(actProcess_XML_In_Id, &QAction::triggered, this, [this, id] {
        RunProcedure(QStringLiteral("Are you sure you want to call Process_XML_In For Current (Status=1) Record?"), QStringLiteral("PROCESS_XML_IN"),
                     {{QStringLiteral("IPL_NETWORK_XML_IN_ID"), id(XmlIn)}}, &XmlIn, QStringLiteral("select * from pl_network_xml_in"));
    });
    connect(actProcess_XML_Updates_All, &QAction::triggered, this, [this] {
        RunProcedure(QStringLiteral("Are you sure you want to call Process_XML_Updates For ALL (Status=1) Records?"),
                     QStringLiteral("PROCESS_XML_UPDATES"), {{QStringLiteral("IPL_NETWORK_UPDATES_ID"), 0}}, &Updates, QString());
    });
    connect(actProcess_XML_Updates_Id, &QAction::triggered, this, [this, id] {
        RunProcedure(QStringLiteral("Are you sure you want to call Process_XML_Updates For Current (Status=1) Record?"),
                     QStringLiteral("PROCESS_XML_UPDATES"), {{QStringLiteral("IPL_NETWORK_UPDATES_ID"), id(Updates)}}, &Updates,
                     QStringLiteral("select * from pl_network_updates"));
    });
    connect(actProcess_XML_Out_All, &QAction::triggered, this, [this] {
        RunProcedure(QStringLiteral("Are you sure you want to call Process_XML_Out For ALL (Status=1) Records?"), QStringLiteral("PROCESS_XML_OUT"),
                     {{QStringLiteral("BCONFIRMS"), 0}, {QStringLiteral("IPL_NETWORK_XML_OUT_ID"), 0}}, &XmlOut, QString());
    });
    connect(actProcess_XML_Out_Id, &QAction::triggered, this, [this, id] {
        RunProcedure(QStringLiteral("Are you sure you want to call Process_XML_Out For Current (Status=1) Record?"), QStringLiteral("PROCESS_XML_OUT"),
                     {{QStringLiteral("BCONFIRMS"), 0}, {QStringLiteral("IPL_NETWORK_XML_OUT_ID"), id(XmlOut)}}, &XmlOut,
                     QStringLiteral("select * from pl_network_xml_out"));
    });
    connect(actProcess_XML_Comments, &QAction::triggered, this, [this] {
        RunProcedure(QStringLiteral("Are you sure you want to call Process_XML_Comments For ALL Yesterdays Comments?"),
                     QStringLiteral("PROCESS_XML_COMMENTS"), {}, &XmlOut, QString());
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(toolBar);
    layout->addWidget(pgcMain);
    // Connected only after the pages were added: adding the first tab already emits
    // currentChanged, which would otherwise start reading while the window is still being built.
    connect(pgcMain, &QTabWidget::currentChanged, this, &TfrmXML_Interface::SelectPage);
    // Each grid's columns keep their direction: a title clicked again, after another, sorts the
    // other way from the last time.
    const QList<TDBGrid *> grids = findChildren<TDBGrid *>();
    for (TDBGrid *grid : grids)
        grid->SetTitleSortRemembersDirections(true);
    // No queue is open yet, so this disables the four actions that work on a current row.
    UpdateActions();
    TWindowPlacement::Keep(this);
}

// Makes what both kinds of page share: a dataset with its SQL, target table and key fields, and a
// grid and a navigator bound to it. The layout and the tab are left to the caller, and the dataset
// is not opened here. A key of exactly ID also sets the sequence name, seq_pl_network for
// pl_network; the charges, with their key of three fields, get none.
TfrmXML_Interface::TTablePage TfrmXML_Interface::MakeTablePage(const QString &name, const QString &table, const QString &sql,
                                                                const QStringList &keys, const TColumns &columns)
{
    TTablePage page;
    page.page = new QWidget(this);
    page.page->setObjectName(QStringLiteral("tsh") + name);
    // The dataset's owner is the window and not the page widget, so it lives as long as the
    // lambdas connected with the window as their context.
    page.ads = new TAstaClientDataSet(this, m_dataModule ? m_dataModule->DataConnection() : nullptr);
    page.ads->setObjectName(QStringLiteral("ads") + name);
    page.ads->SetSQL(sql);
    page.ads->UpdateTableName = table;
    page.ads->PrimeFields = keys;
    page.grid = new TDBGrid(page.page);
    page.grid->setObjectName(QStringLiteral("grid") + name);
    page.grid->SetDataSet(page.ads);
    page.grid->SetEditable(true);
    page.grid->ShowColumns(columns);
    page.navigator = new TDBNavigator(page.page);
    page.navigator->setObjectName(QStringLiteral("nav") + name);
    page.navigator->SetDataSet(page.ads);
    // Tables keyed by their id take it from the table's sequence, so a new row can be edited
    // again before the list is re-read.
    if (keys == QStringList{QStringLiteral("ID")})
        page.navigator->SequenceName = QStringLiteral("seq_") + table;
    return page;
}

// Adds a queue tab: range and find boxes, the navigator, then the grid above its details. The SQL
// limits by id and not by number of rows: with a highest id of 5000 and a record_count of 1000 it
// reads ids 4001 to 5000, newest first, and fewer than 1000 rows if some ids are missing. In an
// empty table max(id) is null and nothing is selected. OpenQueue must set record_count before the
// dataset is opened.
TfrmXML_Interface::TQueuePage TfrmXML_Interface::AddQueuePage(const QString &caption, const QString &table, QWidget *details,
                                                               const QString &findLabel, const QStringList &findFields,
                                                               const TColumns &columns)
{
    // The cast below assigns only the part shared with the settings pages; the range box, the find
    // box and the buttons are filled in one by one after it.
    TQueuePage page;
    // The table name is one of the four fixed names above, never input.
    static_cast<TTablePage &>(page) = MakeTablePage(
        caption, table, QStringLiteral("select * from %1 where id > ((select max(id) from %1) - :record_count) order by id desc").arg(table),
        {QStringLiteral("ID")}, columns);
    page.edtRange = new QLineEdit(QStringLiteral("1000"), page.page);
    page.edtRange->setObjectName(QStringLiteral("edtRange") + caption);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Range (Last Records)"), page.page));
    top->addWidget(page.edtRange);
    top->addStretch();
    page.findFields = findFields;
    page.edtFind = new QLineEdit(page.page);
    page.edtFind->setObjectName(QStringLiteral("edtFind") + caption);
    page.btnFind = new QPushButton(QStringLiteral("Find"), page.page);
    page.btnFind->setObjectName(QStringLiteral("btnFind") + caption);
    page.btnClear = new QPushButton(QStringLiteral("Clear"), page.page);
    page.btnClear->setObjectName(QStringLiteral("btnClear") + caption);
    top->addWidget(new QLabel(findLabel, page.page));
    top->addWidget(page.edtFind);
    top->addWidget(page.btnFind);
    top->addWidget(page.btnClear);
    auto *splitter = new QSplitter(Qt::Vertical, page.page);
    splitter->addWidget(page.grid);
    splitter->addWidget(details);
    // Room for a range and a stock number as they are typed; the navigator on a row of its own.
    page.edtRange->setMinimumWidth(page.edtRange->fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 12);
    page.edtFind->setMinimumWidth(page.edtFind->fontMetrics().horizontalAdvance(QString(18, QLatin1Char('0'))) + 12);
    auto *layout = new QVBoxLayout(page.page);
    layout->addLayout(top);
    layout->addWidget(page.navigator);
    layout->addWidget(splitter);
    pgcMain->addTab(page.page, caption);
    // The page objects are copied into the members; the lambdas find them again by their grid.
    TDBGrid *grid = page.grid;
    // The local page is gone when a button is clicked, so the lambdas must not refer to it. Its
    // grid pointer is the same in the copy and differs from page to page, which makes it a usable
    // key to the member.
    const auto pageOf = [this, grid]() -> TQueuePage & {
        for (TQueuePage *p : {&FromWeb, &XmlIn, &Updates, &XmlOut})
            if (p->grid == grid)
                return *p;
        return FromWeb;
    };
    connect(page.btnFind, &QPushButton::clicked, this, [pageOf] { ApplyFind(pageOf()); });
    connect(page.btnClear, &QPushButton::clicked, this, [pageOf] {
        pageOf().edtFind->clear();
        ApplyFind(pageOf());
    });
    // Rows are hidden by their number, and after a reset a number may stand for another record, so
    // the find is applied afresh.
    connect(page.ads, &TAstaClientDataSet::reset, this, [pageOf] { ApplyFind(pageOf()); });
    // These three signals cover the moments when the current row or its values change: a move, a
    // saved edit and a fresh read.
    connect(page.ads, &TAstaClientDataSet::afterScroll, this, &TfrmXML_Interface::ShowCurrentRows);
    connect(page.ads, &TAstaClientDataSet::afterPost, this, &TfrmXML_Interface::ShowCurrentRows);
    connect(page.ads, &TAstaClientDataSet::afterOpen, this, &TfrmXML_Interface::ShowCurrentRows);
    return page;
}

// A settings page has no range, find box or detail views, so its dataset is not connected to
// ShowCurrentRows. The caption loses its blanks for the object names: Network Yards gives
// tshNetworkYards.
TfrmXML_Interface::TTablePage TfrmXML_Interface::AddSettingsPage(const QString &caption, const QString &sql, const QString &table,
                                                                  const QStringList &keys, const TColumns &columns)
{
    TTablePage page = MakeTablePage(QString(caption).remove(QLatin1Char(' ')), table, sql, keys, columns);
    auto *layout = new QVBoxLayout(page.page);
    layout->addWidget(page.navigator);
    layout->addWidget(page.grid, 1);
    pgcMain->addTab(page.page, caption);
    return page;
}

// Filters by hiding rows in the grid; the dataset keeps all its records. The match is a substring
// in any letter case, with blanks around the typed text ignored.
void TfrmXML_Interface::ApplyFind(const TQueuePage &page)
{
    const QString text = page.edtFind->text().trimmed().toUpper();
    QList<int> columns;
    // Names the dataset does not have are skipped. If none is left, each value stays empty and a
    // non-empty search hides all rows.
    for (const QString &name : page.findFields) {
        if (const TField *f = page.ads->FindField(name))
            columns << f->Index();
    }
    for (int row = 0; row < page.ads->RecordCount(); ++row) {
        QString value;
        // The first non-empty field alone is compared: with STOCK_NUM A100 and ALT_STOCK_NUM B200
        // a search for B200 hides the row, and with STOCK_NUM empty it keeps it.
        for (int column : std::as_const(columns)) {
            value = page.ads->CellValue(row, column).toString();
            if (!value.isEmpty())
                break;
        }
        // Set for rows that match as well, so that hiding left from an earlier search is undone;
        // an empty search text brings all rows back.
        page.grid->setRowHidden(row, !text.isEmpty() && !value.toUpper().contains(text));
    }
}

void TfrmXML_Interface::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // setCurrentIndex emits currentChanged only when the index changes, so on the first show it
    // would read nothing; hence the direct call of SelectPage. When another tab was current
    // SelectPage runs twice, and the second run leaves a queue that is already opened alone.
    pgcMain->setCurrentIndex(0);
    SelectPage(0);
}

// Reads the queue again with the range now in its box. Typing a new range does nothing by itself;
// it counts from the next call of this method.
void TfrmXML_Interface::OpenQueue(TQueuePage &page)
{
    bool isNumber = false;
    const qint64 range = page.edtRange->text().trimmed().toLongLong(&isNumber);
    // An empty or non-numeric range falls back to 1000. A 0 is taken as a number and selects
    // nothing, because no id lies above the highest one.
    page.ads->ParamByName(QStringLiteral("record_count"))->SetValue(isNumber ? range : 1000);
    page.ads->Close();
    page.ads->Open();
    // Set last, so that if Open throws the page still counts as unopened and SelectPage tries
    // again on the next visit.
    page.opened = true;
}

// Queues and settings differ here: a queue is read on the first visit only and keeps its rows
// after that, while a settings table is read again each time its tab is chosen.
void TfrmXML_Interface::SelectPage(int index)
{
    RunReported(m_dataModule, this, [this, index] {
        for (TQueuePage *page : {&FromWeb, &XmlIn, &Updates, &XmlOut}) {
            if (pgcMain->widget(index) == page->page) {
                if (!page->opened)
                    OpenQueue(*page);
                page->grid->setFocus();
            }
        }
        for (const TTablePage *settings : std::as_const(m_settingsPages)) {
            if (pgcMain->widget(index) == settings->page) {
                // Closed first so that Open fetches the table anew and the tab shows its present
                // content.
                settings->ads->Close();
                settings->ads->Open();
            }
        }
    });
    // Has to follow the reading, since the actions depend on whether the queues now hold rows.
    UpdateActions();
}

// Refills the details of all four queues, whichever dataset gave the signal, because one slot
// serves them all; queues not opened yet simply show empty views. The xml and params fields have
// no grid column, so these views are where they can be read.
void TfrmXML_Interface::ShowCurrentRows()
{
    const QString data = field(FromWeb.ads, "data");
    memFromWebData->setPlainText(data);
    memFromWebResult->setPlainText(field(FromWeb.ads, "result"));
    LoadXmlTree(tvFromWebData, data);
    // An escaped inner document is plain text in the outer tree and is cut to the label limit
    // there. With its brackets restored it can be parsed into a tree of its own.
    const QString inner = XmlDataOf(data);
    if (data.isEmpty())
        tvFromWebXmlData->clear();
    else
        LoadXmlTree(tvFromWebXmlData, inner);
    LoadXmlTree(tvFromWebResult, field(FromWeb.ads, "result"));
    memXmlIn->setPlainText(field(XmlIn.ads, "xml"));
    memXmlInParams->setPlainText(field(XmlIn.ads, "params"));
    LoadXmlTree(tvXmlIn, field(XmlIn.ads, "xml"));
    memXmlOut->setPlainText(field(XmlOut.ads, "xml"));
    memXmlOutReturn->setPlainText(field(XmlOut.ads, "return_string"));
    LoadXmlTree(tvXmlOut, field(XmlOut.ads, "xml"));
    memUpdatePath->setPlainText(field(Updates.ads, "xpath"));
    memUpdateValue->setPlainText(field(Updates.ads, "xvalue"));
    UpdateActions();
}

// Sets only the actions that work on a current row; those for all records are not touched and stay
// enabled. It must run after each change of row or status, or an action could be offered for a row
// that is already processed.
void TfrmXML_Interface::UpdateActions()
{
    const auto hasRow = [](const TQueuePage &page) { return page.ads->Active() && !page.ads->IsEmpty(); };
    const auto queued = [&hasRow](const TQueuePage &page) {
        // Status 0 and 1 count as queued, 2 and above do not. An empty status reads as 0 and so
        // counts as queued too.
        return hasRow(page) && field(page.ads, "status").toLongLong() < 2;
    };
    // Status plays no part for this queue: a current row is enough, unless its web page is
    // SENDDATA in any letter case.
    actFromWeb_Proc->setEnabled(hasRow(FromWeb) && field(FromWeb.ads, "webpage").toUpper() != QLatin1String("SENDDATA"));
    actProcess_XML_In_Id->setEnabled(queued(XmlIn));
    actProcess_XML_Updates_Id->setEnabled(queued(Updates));
    actProcess_XML_Out_Id->setEnabled(queued(XmlOut));
}

// Asks first, and a refusal leaves everything as it was. After the call an empty rowSelect reads
// the whole queue again, while a given one fetches only the current record and replaces it in
// place, which spares the list a full re-read. The page must not be null. The lambda captures by
// reference, so RunReported has to run it before returning.
void TfrmXML_Interface::RunProcedure(const QString &question, const QString &procedure,
                                     const QList<std::pair<QString, QVariant>> &params, TQueuePage *page, const QString &rowSelect)
{
    if (!Interaction().ConfirmYesNo(nullptr, windowTitle(), question))
        return;
    RunReported(m_dataModule, this, [&] {
        // Taken before the procedure runs, so the record fetched afterwards is the one that was
        // current when the call began.
        const QVariant key = field(page->ads, "id").toLongLong();
        TAstaClientDataSet proc(nullptr, m_dataModule ? m_dataModule->DataConnection() : nullptr);
        proc.SetStoredProcName(QStringLiteral("PKG_BRENLOW.") + procedure);
        // RETVAL is the one name that also carries a value back, so it is declared input-output;
        // the other parameters are plain inputs.
        for (const auto &[name, value] : params)
            proc.AddParam(name, name == QLatin1String("RETVAL") ? ParamDirection::InputOutput : ParamDirection::Input)->SetValue(value);
        proc.ExecProc();
        // A queue that was never opened has no row to replace, so it is opened in full even when a
        // rowSelect was given.
        if (rowSelect.isEmpty() || !page->opened) {
            OpenQueue(*page);
            return;
        }
        // Read the current row again without writing anything back.
        TAstaClientDataSet row(nullptr, m_dataModule ? m_dataModule->DataConnection() : nullptr);
        // The condition is appended as text, so rowSelect must not bring a where clause of its
        // own; the id itself goes in as a parameter.
        row.SetSQL(rowSelect + QStringLiteral(" where id = :id"));
        row.ParamByName(QStringLiteral("id"))->SetValue(key);
        row.Open();
        // If the procedure removed the record, nothing comes back and the list keeps the row as it
        // was last read.
        if (!row.IsEmpty()) {
            QVariantList values;
            // The values must follow the field order of the list, not that of the new select. A
            // field the fresh row lacks keeps its old value, so there is one value for each field.
            for (int i = 0; i < page->ads->FieldCount(); ++i) {
                TField *f = row.FindField(page->ads->Field(i)->FieldName());
                values << (f ? f->Value() : page->ads->Field(i)->Value());
            }
            page->ads->ReplaceCurrentRow(values);
        }
        // Called directly so that the details and the actions follow the replaced row: if its
        // status went from 1 to 2, its action is now disabled.
        ShowCurrentRows();
    });
}

/*
 * Shows the messages exchanged with the partner for one vehicle, with the raw XML, its tree and
 * the processing error beside the grid. One class serves both directions: a constructor flag picks
 * the sign of lot_stage in the query, the object name and the captions. Execute and ExecuteFor set
 * the vehicle parameter and close the old rows before the base window runs. From then on the
 * dataset's scroll, open and close signals rebuild the tree and set the state of the reapply
 * action, which marks a processed message as unprocessed again.
 */
#include "frame/lookups/partnerupdates.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/controls/slidepanel.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dmmain.h"
#include "frame/bases/gridpopup.h"
#include "frame/interaction/interaction.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <functional>

namespace {

// A text of up to 200 characters stays whole. A longer one keeps 197 and gets three dots, so 201
// characters become exactly 200.
constexpr int kLongText = 200;
constexpr int kCutText = 197;

QString shortened(const QString &text)
{
    return text.size() > kLongText ? text.left(kCutText) + QStringLiteral("...") : text;
}

// Creating an item with a parent already attaches it there, so the recursion only has to pass the
// new item down as the parent of the node's children. Siblings keep their order in the message.
void addTreeItems(QTreeWidgetItem *parent, const QList<TXmlTreeNode> &nodes)
{
    for (const TXmlTreeNode &node : nodes)
        addTreeItems(new QTreeWidgetItem(parent, {node.text}), node.children);
}

} // namespace

// Builds the tree with a stack: "open" holds the elements whose end has not been read yet,
// outermost first. For an element a that contains b with the text x, the stack grows to a, b; x
// joins b; the end of b moves it into a; the end of a empties the stack and makes a the root.
// Attributes are not part of the tree.
std::optional<TXmlTreeNode> ParsePartnerXml(const QString &xml)
{
    QXmlStreamReader reader(xml);
    // Entities are never expanded here: the document type declaration is refused below, and a
    // reference to an undeclared entity is an error of the reader.
    QList<TXmlTreeNode> open;
    std::optional<TXmlTreeNode> root;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        case QXmlStreamReader::StartElement:
            open.append({shortened(reader.name().toString().trimmed()), {}});
            break;
        case QXmlStreamReader::EndElement: {
            // The reader reports an end only for an element it has started, and reports an error
            // on a mismatch, so the stack is never empty here.
            TXmlTreeNode done = open.takeLast();
            if (open.isEmpty())
                root = done;
            else
                open.last().children.append(done);
            break;
        }
        case QXmlStreamReader::Characters: {
            if (open.isEmpty())
                break;
            // A CDATA section is a node of its own, shown by its name as the other nodes are.
            if (reader.isCDATA()) {
                open.last().children.append({QStringLiteral("#cdata-section"), {}});
                break;
            }
            // Text made only of white space, such as the indentation between elements, is dropped;
            // otherwise nearly every element of an indented message would show blank nodes.
            const QString text = reader.text().toString().trimmed();
            if (!text.isEmpty())
                open.last().children.append({shortened(text), {}});
            break;
        }
        // Other nodes show by their name: a comment as "#comment", an instruction by its target.
        case QXmlStreamReader::Comment:
            if (!open.isEmpty())
                open.last().children.append({QStringLiteral("#comment"), {}});
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (!open.isEmpty())
                open.last().children.append({shortened(reader.processingInstructionTarget().toString().trimmed()), {}});
            break;
        default:
            break;
        }
    }
    // A root alone is not enough: an error after its end, such as stray text, still rejects the
    // message. Empty input ends in a reader error as well.
    if (reader.hasError() || !root)
        return std::nullopt;
    return root;
}

TfrmCopartUpdates::TfrmCopartUpdates(QWidget *parent, TdmMain *dataModule)
    : TfrmCopartUpdates(parent, dataModule, false)
{
}

// The base constructor runs first, which is why the panels it made can already be used as parents
// in the initialiser list.
TfrmCopartUpdates::TfrmCopartUpdates(QWidget *parent, TdmMain *dataModule, bool outgoing)
    : TfrmEditGrid(parent, dataModule)
    , tvXML(Named("tvXML", new QTreeWidget(pnlCenter)))
    , btnReapply(NamedButton(pnlBottom, "btnReapply", QStringLiteral("Reapply Update..."),
                             QStringLiteral("Has the partner's message processed once more")))
    , actReapplyUpdate(Named("actReapplyUpdate", new QAction(QStringLiteral("Reapply Update..."), this)))
    , popGrid(Named("popGrid", new QMenu(this)))
{
    setObjectName(outgoing ? QStringLiteral("frmToCopartUpdates") : QStringLiteral("frmCopartUpdates"));
    setWindowTitle(outgoing ? QStringLiteral("Copart Outgoing Updates") : QStringLiteral("Copart Incoming Updates"));
    resize(900, 600);
    // A negative lot stage marks a message sent to the partner.
    adsMaster->SetSQL(QStringLiteral("SELECT a.* FROM copart_xml_in a WHERE a.carid = :id and a.lot_stage %1 ORDER BY a.created desc")
                          .arg(outgoing ? QStringLiteral("< 0") : QStringLiteral(">= 0")));
    SetColumns({{QStringLiteral("id"), QStringLiteral("Id")},
                {QStringLiteral("carid"), outgoing ? QStringLiteral("Zelto Stock #") : QStringLiteral("Copart Stock #")},
                {QStringLiteral("created"), QStringLiteral("Created Date")},
                {QStringLiteral("processed"), QStringLiteral("Processed Date")},
                {QStringLiteral("lot_stage"), QStringLiteral("Lot Stage")},
                {QStringLiteral("status"), QStringLiteral("Error (If Any)")}});
    // The messages are the server's: read here, never added, changed or removed.
    for (QAction *edit : {nbInsert, nbDelete, nbPost, nbCancel})
        edit->setVisible(false);

    tvXML->setHeaderHidden(true);
    // The grid leaves the base's layout before the splitter takes it, so it is not managed by
    // both. The splitter then goes to position 0 with stretch 1 and takes the grid's former place.
    // The cast relies on the centre panel having a vertical box layout.
    auto *center = static_cast<QVBoxLayout *>(pnlCenter->layout());
    center->removeWidget(Grid);
    auto *split = Named("splitGrid", new QSplitter(pnlCenter));
    split->addWidget(Grid);
    split->addWidget(tvXML);
    center->insertWidget(0, split, 1);

    pnlEdit->resize(pnlEdit->width(), 200);
    auto *panel = new QHBoxLayout(pnlEdit);
    auto *rows = new TFormRows(pnlEdit);
    memXML = rows->AddField<TDBMemo>(QStringLiteral("XML"), "memXML", adsMaster, QStringLiteral("xml_data"));
    memStatus = rows->AddField<TDBMemo>(QStringLiteral("Error"), "memStatus", adsMaster, QStringLiteral("status"));
    memXML->setReadOnly(true);
    memStatus->setReadOnly(true);
    panel->addLayout(rows);

    static_cast<QHBoxLayout *>(pnlBottom->layout())->insertWidget(0, btnReapply);
    addAction(actReapplyUpdate);
    popGrid->addAction(actReapplyUpdate);
    popGrid->addAction(actRefreshGrid);
    AttachGridPopup(Grid, popGrid, [this] { UpdateActions(); });
    connect(btnReapply, &QPushButton::clicked, actReapplyUpdate, &QAction::trigger);
    connect(actReapplyUpdate, &QAction::triggered, this, &TfrmCopartUpdates::actReapplyUpdateExecute);
    // Closing is included so that the tree and the button do not keep showing a message whose rows
    // are gone.
    for (auto signal : {&TAstaClientDataSet::afterScroll, &TAstaClientDataSet::afterOpen, &TAstaClientDataSet::afterClose})
        connect(adsMaster, signal, this, [this] {
            ShowXmlTree();
            UpdateActions();
        });
    UpdateActions();
}

// The number is passed as text, so a partner's stock number need not be numeric. The base's
// Execute is called by its qualified name because this class's own override leads back here and
// would recurse without end.
int TfrmCopartUpdates::ExecuteFor(const QString &carId)
{
    adsMaster->ParamByName(QStringLiteral("id"))->SetValue(carId);
    adsMaster->Close();
    return TfrmEditGrid::Execute(-1);
}

int TfrmCopartUpdates::Execute(int id)
{
    return ExecuteFor(QString::number(id));
}

// The tree is cleared before any check, so a row without XML, or no row at all, leaves it empty
// instead of showing the previous message. Text that cannot be parsed shows one node with the
// failure text.
void TfrmCopartUpdates::ShowXmlTree()
{
    tvXML->clear();
    if (!adsMaster->Active() || adsMaster->IsEmpty())
        return;
    const TField *data = adsMaster->FieldByName(QStringLiteral("xml_data"));
    if (data->IsNull() || data->Value().toString().isEmpty())
        return;
    const std::optional<TXmlTreeNode> root = ParsePartnerXml(data->Value().toString());
    if (!root) {
        tvXML->addTopLevelItem(new QTreeWidgetItem(tvXML, {ParseFailedText}));
        return;
    }
    auto *top = new QTreeWidgetItem(tvXML, {root->text});
    addTreeItems(top, root->children);
    tvXML->expandAll();
    tvXML->scrollToItem(top);
}

// Only a message with a processed date can be reapplied; one still waiting cannot. The button
// copies the action's state, so hiding the action hides the button and disables both.
void TfrmCopartUpdates::UpdateActions()
{
    const bool processed = adsMaster->Active() && !adsMaster->IsEmpty()
                           && !adsMaster->FieldByName(QStringLiteral("processed"))->IsNull();
    actReapplyUpdate->setEnabled(actReapplyUpdate->isVisible() && processed);
    btnReapply->setEnabled(actReapplyUpdate->isEnabled());
    btnReapply->setVisible(actReapplyUpdate->isVisible());
}

void TfrmCopartUpdates::actReapplyUpdateExecute()
{
    // The state is worked out again for the current row, since the decision must not rest on what
    // was enabled earlier.
    UpdateActions();
    if (!actReapplyUpdate->isEnabled() || !DataModule())
        return;
    if (!Interaction().AskYesNo(this, QStringLiteral("Confirm"),
                                QStringLiteral("Do You Really Want to Execute This Copart Update Again?")))
        return;
    ParamList params;
    params.add(QStringLiteral("id"), adsMaster->FieldByName(QStringLiteral("id"))->Value());
    // Clearing the processed date returns the message to the waiting state, and override is set to
    // 1 with it. Once the refreshed row shows no date, the action is disabled until the message
    // has been processed again.
    DataModule()->ExecSQL(QStringLiteral("update copart_xml_in set processed = null, override = 1 where id = :id"), params);
    attempt([this] { actRefreshGridExecute(); });
}

TfrmToCopartUpdates::TfrmToCopartUpdates(QWidget *parent, TdmMain *dataModule)
    : TfrmCopartUpdates(parent, dataModule, true)
{
}

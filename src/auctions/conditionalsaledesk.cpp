/*
 * Supplies the parts that sale desks are assembled from: grids fed by a master dataset, and
 * helpers that sort, colour and frame what they show. A TDeskGrid is built with its query, told
 * its master by Follow, and loaded by Reload, which fills the parameters, runs BeforeLoad, reopens
 * the dataset and runs AfterLoad. Formats, columns and sorting hang on the dataset's afterOpen
 * signal, so they are renewed at each opening. The helpers keep no state of their own; they work
 * on the datasets, grids and actions handed to them.
 */
#include "auctions/conditionalsaledesk.h"

#include "common/zexception.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <numeric>

TDeskGrid::TDeskGrid(QWidget *owner, TdmMain *dataModule, const char *dataSetName, const char *gridName, const QString &sql,
                     const QList<TListColumn> &columns)
    : QObject(owner)
    , DataSet(Named(dataSetName, new TAstaClientDataSet(owner)))
    , Grid(Named(gridName, new TDBGrid(owner)))
    , m_dataModule(dataModule)
    , m_columns(columns)
{
    DataSet->SetSQL(sql);
    // Without a data module the grid is still built; Reload sets the connection later if one is
    // missing then.
    if (dataModule)
        DataSet->SetConnection(dataModule->DataConnection());
    Grid->SetDataSet(DataSet);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    connect(DataSet, &TAstaClientDataSet::afterOpen, this, [this] {
        for (int i = 0; i < DataSet->FieldCount(); ++i) {
            TField *field = DataSet->Field(i);
            const QString &name = field->FieldName();
            // Money is recognised by field name, so a new money column needs the _AMOUNT ending or
            // an entry here. 1234.5 then reads 1,234.50.
            if (name.endsWith(QLatin1String("_AMOUNT")) || name == QLatin1String("MINIMUM_BID")
                || name == QLatin1String("PREVIOUS_MAXBID") || name == QLatin1String("BID_PAID"))
                field->DisplayFormat = QStringLiteral("#,##0.00");
        }
        ApplyListColumns(DataSet, Grid, m_columns);
        // Every read comes back in the order of the titles' sort, as in the grid editors.
        if (!Grid->SortFields().isEmpty()) {
            // Sorting rearranges the rows after loading, so First puts the cursor on the top row
            // as displayed, not on the first one the server sent.
            Grid->ApplyGridSort();
            DataSet->First();
        }
    });
}

void TDeskGrid::Follow(TAstaClientDataSet *master, const QList<std::pair<QString, QString>> &links)
{
    // Follow just stores the link. The owner connects the master's scrolling to Reload, and the
    // master must outlive this grid because the pointer is kept.
    m_master = master;
    m_links = links;
}

bool TDeskGrid::HasRow() const
{
    return DataSet->Active() && !DataSet->IsEmpty();
}

qint64 TDeskGrid::Integer(const QString &field) const
{
    // No row, an unknown field and a stored 0 all give 0, so call HasRow first where the
    // difference matters.
    const TField *column = HasRow() ? DataSet->FindField(field) : nullptr;
    return column ? column->AsInteger() : 0;
}

void TDeskGrid::Reload()
{
    if (m_dataModule && !DataSet->Connection())
        DataSet->SetConnection(m_dataModule->DataConnection());
    const bool masterRow = m_master && m_master->Active() && !m_master->IsEmpty();
    for (const auto &[field, param] : std::as_const(m_links)) {
        const TField *value = masterRow ? m_master->FindField(field) : nullptr;
        // A NULL master field is sent as 0 as well. Without this reset a master that has lost its
        // rows would leave the previous key in place and the old detail rows on screen.
        DataSet->ParamByName(param)->SetValue(value && !value->IsNull() ? value->Value() : QVariant(0));
    }
    // Comes after the links are filled, so the callback can still override a linked parameter.
    if (BeforeLoad)
        BeforeLoad();
    try {
        DataSet->Close();
        DataSet->Open();
    } catch (const ZException &e) {
        // The dataset was closed before the failed opening, so HasRow is false from here on, and
        // AfterLoad does not run.
        Interaction().Error(Grid->window(), QStringLiteral("Error"), e.message());
        return;
    }
    if (AfterLoad)
        AfterLoad();
}

void ConditionalSale::SortByDistance(TAstaClientDataSet *dataSet, const QString &field, qint64 chosen, bool byRun)
{
    if (!dataSet->Active() || dataSet->IsEmpty())
        return;
    const TField *key = dataSet->FindField(field);
    const TField *run = dataSet->FindField(QStringLiteral("RUN_NUMBER"));
    if (!key)
        return;
    std::vector<int> order(size_t(dataSet->RecordCount()));
    std::iota(order.begin(), order.end(), 0);
    const auto distance = [dataSet, key, chosen](int row) {
        // With chosen 50, the keys 53, 50 and 48 get the distances 3, 0 and 2 and end up as 50,
        // 48, 53. With chosen 0 each row has distance 0, so just the run number can move it.
        return chosen == 0 ? 0 : std::llabs(chosen - dataSet->CellValue(row, key->Index()).toLongLong());
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const qint64 da = distance(a);
        const qint64 db = distance(b);
        if (da != db || !byRun || !run)
            return da < db;
        return dataSet->CellValue(a, run->Index()).toString() < dataSet->CellValue(b, run->Index()).toString();
    });
    // The list holds old row numbers in their new sequence. The sort touches this list alone, so
    // CellValue keeps reading unmoved rows while comparing.
    dataSet->ReorderRows(order);
}

void ConditionalSale::MarkChosen(TDBGrid *grid, const QString &field, const std::function<qint64()> &chosen, const QColor &colour)
{
    TAstaClientDataSet *dataSet = grid->DataSet();
    // The key is asked for at painting time, not captured here, so a later choice needs a repaint
    // and no second call. The dataset has to live as long as the grid's model.
    grid->Model()->SetRowColour([dataSet, field, chosen, colour](int row) {
        const qint64 key = chosen();
        const TField *column = dataSet->FindField(field);
        if (key == 0 || !column)
            return QColor();
        return TField::ValueText(dataSet->CellValue(row, column->Index())) == QString::number(key) ? colour : QColor();
    });
}

QGroupBox *ConditionalSale::VehicleInfoBox(QWidget *parent, const char *name, const QString &caption, TAstaClientDataSet *cars,
                                           const QList<std::pair<QString, QStringList>> &rows, const QHash<QString, QAction *> &links)
{
    auto *box = Named(name, new QGroupBox(caption, parent));
    auto *form = new TFormRows(box);
    for (const auto &[label, fields] : rows) {
        auto *line = new QWidget(box);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        for (const QString &field : fields) {
            auto *text = new TDBText(line);
            text->SetDataSource(cars, field);
            layout->addWidget(text, 1);
        }
        QAction *link = links.value(label);
        if (!link) {
            form->Add(label, line);
            continue;
        }
        // The row is added with an empty label, and the link then takes column 0 of that last row,
        // where the label would have been.
        form->Add(QString(), line);
        auto *linkLabel = new QLabel(QStringLiteral("<a href=\"edit\" style=\"color:#0000ff; text-decoration:underline\">%1</a>")
                                         .arg(label.toHtmlEscaped()),
                                     box);
        // The action's three-letter prefix is dropped and the label joined on without blanks and
        // dots: actEditOffice with "Repres. Phone" gives lnkEditOfficeRepresPhone. Two rows
        // sharing one action thus keep separate names.
        linkLabel->setObjectName(QStringLiteral("lnk") + link->objectName().mid(3) + QString(label).remove(u' ').remove(u'.'));
        linkLabel->setTextFormat(Qt::RichText);
        linkLabel->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
        linkLabel->setCursor(Qt::PointingHandCursor);
        linkLabel->setToolTip(link->text());
        QObject::connect(linkLabel, &QLabel::linkActivated, link, [link] {
            if (link->isEnabled())
                link->trigger();
        });
        form->addWidget(linkLabel, form->rowCount() - 1, 0);
    }
    box->setLayout(form);
    return box;
}

QList<std::pair<QString, QStringList>> ConditionalSale::SellerInfoRows()
{
    return {{QStringLiteral("Company"), {QStringLiteral("VENDOR_NAME")}},
            {QStringLiteral("Office"), {QStringLiteral("FILING_ENTITY_NAME")}},
            {QStringLiteral("Office Phone"), {QStringLiteral("FILING_ENTITY_PHONE")}},
            {QStringLiteral("Representative"), {QStringLiteral("ADJUSTER_NAME")}},
            {QStringLiteral("Repres. Phone"), {QStringLiteral("ADJUSTER_PHONE")}}};
}

QAction *ConditionalSale::DeskAction(QWidget *owner, const char *name, const QString &caption, const QString &hint,
                                     const std::function<void()> &run)
{
    auto *action = new QAction(caption, owner);
    action->setObjectName(QLatin1String(name));
    action->setToolTip(hint.isEmpty() ? caption : hint);
    QObject::connect(action, &QAction::triggered, owner, run);
    // Adding the action to the window is what makes a shortcut set on it later work there.
    owner->addAction(action);
    return action;
}

QVBoxLayout *ConditionalSale::DeskButtons(QWidget *parent, const QList<QAction *> &actions)
{
    auto *buttons = new QVBoxLayout;
    for (QAction *action : actions) {
        auto *button = new QToolButton(parent);
        // The default action gives the button its text, tooltip and enabled state, so enabling or
        // renaming the action is enough to update the button.
        button->setDefaultAction(action);
        button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    return buttons;
}

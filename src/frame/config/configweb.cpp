// The configuration pages of the public web site (page texts and meta tags of the pool's web
// domain, and the page texts of any domain for privileged users), and the license type editor
// opened from the license type list.
#include "frame/config/configuration.h"
#include "contracts/inventory.h"

#include "frame/config/configlist.h"
#include "frame/controls/dbcontrols.h"
#include "frame/controls/dbgrid.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/datasetmodel.h"
#include "frame/datamodule/dmmain.h"
#include "frame/lookups/licensetype.h"
#include "frame/tabs/seam.h"
#include "common/zexception.h"
#include "frame/interaction/interaction.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Page texts are changed here, never added or removed.
void pageTexts(TConfigList *list)
{
    // Domain and page name together identify a row, since two domains can each have a page of the
    // same name.
    list->Data->PrimeFields = {QStringLiteral("domainid"), QStringLiteral("pagename")};
    // The grid serves to pick a page; its text is edited in the memo below, which is bound to the
    // same dataset.
    list->Grid->Model()->SetEditable(false);
    list->nbInsert->setVisible(false);
    list->nbDelete->setVisible(false);
}

} // namespace

void TfrmConfiguration::buildWebPages()
{
    const QList<std::pair<QString, QString>> pageColumns = {{QStringLiteral("pagename"), QStringLiteral("Web Page Name")},
                                 {QStringLiteral("contentstring"), QStringLiteral("Content")}};
    // The memo shares the list's dataset, so it shows the content of the row the grid stands on
    // and its changes belong to that row. It goes to the end of the page's layout, so the order of
    // the calls is the order on the page.
    const auto contentMemo = [](QWidget *page, TConfigList *list, const char *name) {
        auto *memo = Named(name, new TDBMemo(page));
        memo->SetDataSource(list->Data, QStringLiteral("contentstring"));
        page->layout()->addWidget(memo);
    };
    // A pool's domains: those whose comma list of pools holds the pool id as a whole item.
    const QString ofPool = QStringLiteral("d.pool_ids is not null and instr(',' || replace(d.pool_ids, ' ', '') || ',', "
                                          "',' || cast(:pool_id as text) || ',') > 0");

    QWidget *content = addPage("tshWEBContent", QStringLiteral("Web Content"));
    // The condition finds the pool id between commas. A pool_ids of '12, 5' becomes ',12,5,',
    // which contains ',5,' for pool 5 but neither ',1,' nor ',2,', so pools 1 and 2 do not match
    // on a part of 12. It names the table as d, so each query that uses it needs that alias.
    TConfigList *pages = addList(content, QStringLiteral("WebContent"),
                                 QStringLiteral("SELECT w.domainid, w.pagename, w.filename, w.contentstring FROM web_content w "
                                                "JOIN domain d ON d.domainid = w.domainid WHERE %1 "
                                                "order by w.domainid, upper(w.pagename)")
                                     .arg(ofPool),
                                 QStringLiteral("web_content"), QString(), pageColumns);
    pageTexts(pages);
    SetListCaption(pages, QStringLiteral("Web Pages"));
    contentMemo(content, pages, "memWebContent");
    btnDomainDocs = NamedButton(content, "btnDomainDocs", QStringLiteral("Domain Documents"));
    content->layout()->addWidget(btnDomainDocs);
    connect(btnDomainDocs, &QPushButton::clicked, this, [this] { btnDomainDocsClick(); });
    // The field menu is offered here as on the links, but a page name takes no placeholder.
    AttachFieldPlaceholders(pages->Grid);
    // Registered to be read when the page shows. The Web Editor's list below is not registered,
    // because it has no domain until the user enters one.
    m_pageLists[content] << pages;

    QWidget *editor = addPage("tshWebEdit", QStringLiteral("Web Editor"));
    auto *bar = new QHBoxLayout;
    edtDomainId = Named("edtDomainId", new QLineEdit(editor));
    btnGetData = NamedButton(editor, "btnGetData", QStringLiteral("Get Data"));
    bar->addWidget(new QLabel(QStringLiteral("Domain ID"), editor));
    bar->addWidget(edtDomainId);
    bar->addWidget(btnGetData);
    bar->addStretch();
    // Added before the list, so that the domain box stands above it. The cast relies on the page's
    // layout, where it has one, being a QVBoxLayout.
    static_cast<QVBoxLayout *>(editor->layout() ? editor->layout() : new QVBoxLayout(editor))->addLayout(bar);
    // Takes any domain id, with no condition on the pool; btnGetDataClick sets :domain_id and
    // opens the list.
    TConfigList *anyPages = addList(editor, QStringLiteral("WebEditor"),
                                    QStringLiteral("SELECT w.domainid, w.pagename, w.filename, w.contentstring FROM web_content w "
                                                   "where w.domainid = :domain_id order by w.domainid, upper(w.pagename)"),
                                    QStringLiteral("web_content"), QString(), pageColumns);
    pageTexts(anyPages);
    SetListCaption(anyPages, QStringLiteral("Web Pages"));
    contentMemo(editor, anyPages, "memWebEditor");
    btnWebEditDomainDocs = NamedButton(editor, "btnWebEditDomainDocs", QStringLiteral("Domain Documents"));
    editor->layout()->addWidget(btnWebEditDomainDocs);
    connect(btnWebEditDomainDocs, &QPushButton::clicked, this, [this] { btnWebEditDomainDocsClick(); });
    AttachFieldPlaceholders(anyPages->Grid);
    connect(btnGetData, &QPushButton::clicked, this, [this] { btnGetDataClick(); });

    QWidget *meta = addPage("tshMetaTags", QStringLiteral("Meta Tags"));
    // A pool can be served by several domains; the order and the limit pick the one with the
    // lowest domain id, so the same row comes back at each reading.
    TConfigList *tags = addList(meta, QStringLiteral("MetaTags"),
                                QStringLiteral("SELECT domainid, meta_keywords, meta_description, meta_robots, meta_title FROM domain d "
                                               "where %1 order by d.domainid limit 1")
                                    .arg(ofPool),
                                QStringLiteral("domain"), QString(), {});
    tags->Data->PrimeFields = {QStringLiteral("domainid")};
    // With a single row there is nothing to pick, so the grid is hidden and the fields below edit
    // the row through the same dataset.
    tags->Grid->hide();
    SetListCaption(tags, QStringLiteral("Meta Tags"));
    // One row: the navigator offers Post, Cancel and Refresh.
    for (QAction *button : {tags->nbFirst, tags->nbPrior, tags->nbNext, tags->nbLast, tags->nbInsert, tags->nbDelete})
        button->setVisible(false);
    auto *fields = new QWidget(meta);
    auto *rows = new TFormRows(fields);
    rows->AddField<TDBEdit>(QStringLiteral("Meta Title"), "dbe_meta_title", tags->Data, QStringLiteral("meta_title"));
    rows->AddField<TDBEdit>(QStringLiteral("Meta Description"), "dbe_meta_description", tags->Data, QStringLiteral("meta_description"));
    rows->AddField<TDBEdit>(QStringLiteral("Meta Robots"), "dbe_meta_robots", tags->Data, QStringLiteral("meta_robots"));
    rows->AddField<TDBMemo>(QStringLiteral("Meta Keywords"), "dbe_meta_keywords", tags->Data, QStringLiteral("meta_keywords"));
    fields->setLayout(rows);
    meta->layout()->addWidget(fields);
    m_pageLists[meta] << tags;

    // The license type list opens its editor for the current row.
    if (TConfigList *licenses = Lists.value(QStringLiteral("LicenseTypes"))) {
        // Lists holds the license types only once their page has been built, so that has to happen
        // before this method runs; otherwise neither the double click nor the menu entry is
        // connected.
        connect(licenses->Grid, &QAbstractItemView::doubleClicked, this, [this] { EditLicenseType(); });
        auto *edit = new QAction(QStringLiteral("Edit License Type..."), licenses->Grid);
        edit->setObjectName(QStringLiteral("actEditLicenseType"));
        connect(edit, &QAction::triggered, this, [this] { EditLicenseType(); });
        licenses->Grid->addAction(edit);
        // With this policy Qt builds the context menu from the grid's own actions; under the
        // default policy the added action would not appear there.
        licenses->Grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
}

void TfrmConfiguration::btnGetDataClick()
{
    bool ok = false;
    // Blanks around the number are dropped, so " 42 " reads domain 42. Empty text, letters or a
    // number too large for an int clear ok, and domain 0 is asked for instead.
    const int domain = edtDomainId->text().trimmed().toInt(&ok);
    // Needs no null check: buildWebPages adds this list before it connects the button.
    TConfigList *list = Lists.value(QStringLiteral("WebEditor"));
    list->Data->ParamByName(QStringLiteral("domain_id"))->SetValue(ok ? domain : 0);
    try {
        // The parameter has to be set before this call, since the query runs with the value it
        // holds then. A failed read is shown and the editor stays open.
        list->OpenList(true);
    } catch (const ZException &error) {
        Interaction().Error(this, QStringLiteral("Error"), error.message());
    }
}

// Asks the database for the pool's web domain instead of taking it from the list, so it works
// whether or not the list holds a row. An answer that is no number, such as an empty one, becomes
// 0, which stands for no domain.
void TfrmConfiguration::btnDomainDocsClick()
{
    if (!DataModule())
        return;
    ParamList params;
    params.add(QStringLiteral("pool"), qint64(DataModule()->Session.PoolId));
    TSeam<TInventoryContract>::Get().DomainDocuments({*DataModule(), this}, DataModule()->GetSQLValue(QStringLiteral("select web_domain_of(:pool)"), params).toLongLong());
}

// Goes by the domain of the current row, not by the text in the domain box, which may have been
// changed since the last Get Data.
void TfrmConfiguration::btnWebEditDomainDocsClick()
{
    TConfigList *list = Lists.value(QStringLiteral("WebEditor"));
    if (!DataModule() || !list)
        return;
    // Without a page row (nothing read yet, or a domain without pages) the domain is 0.
    const bool row = list->Data->Active() && !list->Data->IsEmpty();
    ParamList params;
    params.add(QStringLiteral("id"), row ? list->Data->FieldByName(QStringLiteral("domainid"))->Value().toLongLong() : qint64(0));
    // The domain is handed on only if it serves pools. For a row of domain 8 the query gives 8
    // when pool_ids is filled; when it is null no row comes back and the window is asked for
    // domain 0.
    const QString served = DataModule()->GetSQLValue(
        QStringLiteral("select domainid from domain where domainid = :id and pool_ids is not null"), params);
    TSeam<TInventoryContract>::Get().DomainDocuments({*DataModule(), this}, served.toLongLong());
}

void TfrmConfiguration::EditLicenseType()
{
    TConfigList *licenses = Lists.value(QStringLiteral("LicenseTypes"));
    // PostRow comes last, so it is called only on an open list with a current row. It writes
    // pending changes before the editor opens on the same record; if the row cannot be posted, the
    // editor does not open.
    if (!licenses || !licenses->Data->Active() || licenses->Data->IsEmpty() || !licenses->PostRow())
        return;
    TfrmEditLicenseType editor(this, DataModule());
    // The editor works on the record by its id, not on this dataset, so the rows are read again
    // when it answers 1.
    if (editor.Execute(licenses->Data->FieldByName(QStringLiteral("id"))->Value(), false) == 1)
        licenses->RefreshRows();
}

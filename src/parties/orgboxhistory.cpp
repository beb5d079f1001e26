/*
 * Sets up the shared history window for one organisation entity. The constructor loads the
 * entity's current record into a read-only header and offers the filter choices, while the two
 * overrides hand the base class SQL fragments: a label for a trail row's kind and the quoted list
 * of record types. The filter values are the labels' words in upper case, so the two change
 * together.
 */
#include "parties/orgboxhistory.h"

#include "frame/controls/dbcontrols.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/astaclientdataset.h"

TfrmLogHistoryOrgbox::TfrmLogHistoryOrgbox(QWidget *parent, TdmMain *dataModule)
    : TfrmLogHistory(parent, dataModule, false)
{
    setObjectName(QStringLiteral("frmLogHistoryOrgbox"));
    setWindowTitle(QStringLiteral("Logging Orgbox History"));
    adsMaster->SetSQL(QStringLiteral("select * from pl_orgbox where id=:Key"));
    SetTypeChoices({{QStringLiteral("All"), QStringLiteral("'ORGBOX','COMMENTS','RELATIONSHIP','LICENSE','OTHER'")},
                    {QStringLiteral("Orgbox"), QStringLiteral("'ORGBOX'")},
                    {QStringLiteral("Comments"), QStringLiteral("'COMMENTS'")},
                    {QStringLiteral("Relationship"), QStringLiteral("'RELATIONSHIP'")},
                    {QStringLiteral("License"), QStringLiteral("'LICENSE'")},
                    {QStringLiteral("Others"), QStringLiteral("'OTHER'")}});
    // The unchecked cast relies on the header panel's layout being a TFormRows.
    auto *rows = static_cast<TFormRows *>(pnlHeader->layout());
    for (const auto &[caption, name, column] :
         {std::tuple{"Name", "dbName", "name"}, std::tuple{"Entity ID", "dbId", "id"}, std::tuple{"Address", "dbAddress", "address1"},
          std::tuple{"City", "dbCity", "city"}, std::tuple{"State", "dbState", "state"}, std::tuple{"Zip", "dbZip", "zip"}}) {
        auto *field = rows->AddField<TDBEdit>(QLatin1String(caption), name, adsMaster, QLatin1String(column));
        field->setReadOnly(true);
    }
}

QString TfrmLogHistoryOrgbox::TypeLabel() const
{
    // A type outside the four named falls to 'Other', and upper() makes the match ignore case:
    // 'pl_license' gives 'License'.
    return QStringLiteral("case upper(fk_type) when 'PL_ORGBOX' then 'Orgbox' when 'PL_ORGBOX_COMMENT' then 'Comments'"
                          " when 'PL_ORGBOX_RELATIONSHIP' then 'Relationship' when 'PL_LICENSE' then 'License' else 'Other' end");
}

QString TfrmLogHistoryOrgbox::TrailTypes() const
{
    return QStringLiteral("'PL_ORGBOX','PL_ORGBOX_COMMENT','PL_ORGBOX_RELATIONSHIP','PL_LICENSE'");
}

#include "inventory/orgboxcomments.h"

TfrmEditOrgboxComments::TfrmEditOrgboxComments(QWidget *parent, TdmMain *dataModule)
    : TfrmEditCarComments(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditOrgboxComments"));
    setWindowTitle(QStringLiteral("Edit Orgbox Comments"));
    SetSource(OwnerCommentSource(QStringLiteral("pl_orgbox_comment"), QStringLiteral("orgbox_id"), 19));
    SetColumns(OwnerCommentColumns());
}

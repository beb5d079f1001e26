/*
 * Points the inherited comment editor at the company comment table, keyed by company_id; this
 * class adds no editing of its own.
 */
#include "inventory/companycomments.h"

TfrmEditCompanyComments::TfrmEditCompanyComments(QWidget *parent, TdmMain *dataModule)
    : TfrmEditCarComments(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditCompanyComments"));
    setWindowTitle(QStringLiteral("Edit Company Comments"));
    SetSource(OwnerCommentSource(QStringLiteral("pl_company_comment"), QStringLiteral("company_id"), 19));
    SetColumns(OwnerCommentColumns());
}

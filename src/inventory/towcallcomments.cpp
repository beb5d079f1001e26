#include "inventory/towcallcomments.h"

TfrmEditTowCallComments::TfrmEditTowCallComments(QWidget *parent, TdmMain *dataModule)
    : TfrmEditCarComments(parent, dataModule)
{
    setObjectName(QStringLiteral("frmEditTowCallComments"));
    setWindowTitle(QStringLiteral("Edit Tow Call Comments"));
    SetSource(OwnerCommentSource(QStringLiteral("pl_tow_call_comment"), QStringLiteral("assignment_id"), 49));
    SetColumns(OwnerCommentColumns());
}

void EditTowCallComments(TdmMain &dataModule, QWidget *parent, qint64 towCallId)
{
    TfrmEditTowCallComments window(parent, &dataModule);
    window.Execute(int(towCallId));
}

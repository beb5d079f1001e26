#pragma once

#include "inventory/carcomments.h"

// "Edit Tow Call Comments": the vehicle comment editor over the comments of one tow call, with
// the pool's canned tow-call comments (list 49).
class TfrmEditTowCallComments : public TfrmEditCarComments
{
    Q_OBJECT

public:
    explicit TfrmEditTowCallComments(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

// Shows the comments of the tow call modally.
void EditTowCallComments(TdmMain &dataModule, QWidget *parent, qint64 towCallId);

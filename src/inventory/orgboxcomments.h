#pragma once

#include "inventory/carcomments.h"

// The comments of one orgbox entity (office, representative, bidder, ...): "Edit Orgbox
// Comments", the vehicle comment editor over the orgbox's comments.
class TfrmEditOrgboxComments : public TfrmEditCarComments
{
    Q_OBJECT

public:
    explicit TfrmEditOrgboxComments(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

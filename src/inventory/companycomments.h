#pragma once

#include "inventory/carcomments.h"

// The comments of one company: "Edit Company Comments", the vehicle comment editor over the
// company's comments.
class TfrmEditCompanyComments : public TfrmEditCarComments
{
    Q_OBJECT

public:
    explicit TfrmEditCompanyComments(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

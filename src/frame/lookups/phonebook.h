#pragma once

#include "frame/bases/editgrid.h"

class QLineEdit;
class TDBEdit;
class TDBMemo;

// The pool's shared address book: contacts listed by name, each edited in the panel below the
// grid. The search box finds contacts by the column whose title was clicked last (the name
// until then). Execute takes the pool id.
class TfrmRolodex : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmRolodex(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QLineEdit *edtSearch;
    TDBEdit *edtName;
    TDBMemo *memNotes;

public Q_SLOTS:
    void edtSearchChange(const QString &text);

private:
    void adsMasterNewRecord();
};

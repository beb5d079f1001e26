#pragma once

#include "frame/bases/editgrid.h"

class QToolBar;
class TDBComboBox;
class TDBLookupCombo;

// The pool's groups of inventory events: each group is of one type, VENDOR or BUYER, and holds
// events of that type. The members of the current group are edited in the panel below the
// groups; the drop-down offers the shared events and the pool's own of the group's type.
// Execute takes the pool id.
class TfrmEditEventGroup : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmEditEventGroup(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    TDBComboBox *cmbType;
    TAstaClientDataSet *adsDetail;
    TAstaClientDataSet *adsEvents;
    TDBGrid *grdDetail;
    TDBLookupCombo *cmbEvent;
    QToolBar *tbDetail;
    QAction *actAddEvent;
    QAction *actDeleteEvent;
    QAction *actPostEvent;

    void AddFilters() override;
    QString InUseCountSQL() const override;
    QString InUseMessage(qint64 count) const override;
    QString PostRefusal() const override;

    // Member rows of the current group; false with the message shown when refused or failed.
    bool AddEvent();
    bool PostEvent();
    bool DeleteEvent();

private:
    void readMembers();
};

// Opens the event groups of the session's pool modally.
void ShowEventGroups(TdmMain *dataModule, QWidget *parent);

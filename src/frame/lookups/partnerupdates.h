#pragma once

#include "frame/bases/editgrid.h"

#include <QString>

class QMenu;
class QTreeWidget;
class TDBMemo;

// The partner's vehicle update messages received for one vehicle (Execute with the partner's
// stock number): the raw message, its tree, the processing error, and "Reapply Update..." that
// has a processed message processed once more.
class TfrmCopartUpdates : public TfrmEditGrid
{
    Q_OBJECT

public:
    explicit TfrmCopartUpdates(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);

    QTreeWidget *tvXML;
    TDBMemo *memXML;
    TDBMemo *memStatus;
    QPushButton *btnReapply;
    QAction *actReapplyUpdate;
    QMenu *popGrid;

    // Shows the messages of that vehicle number modally.
    int ExecuteFor(const QString &carId);
    int Execute(int id) override;

    // The tree of the current message.
    void ShowXmlTree();
    void UpdateActions();

public Q_SLOTS:
    void actReapplyUpdateExecute();

protected:
    // The messages of one direction: incoming or outgoing.
    TfrmCopartUpdates(QWidget *parent, TdmMain *dataModule, bool outgoing);
};

// The messages sent to the partner for one vehicle (Execute with the vehicle's key).
class TfrmToCopartUpdates : public TfrmCopartUpdates
{
    Q_OBJECT

public:
    explicit TfrmToCopartUpdates(QWidget *parent = nullptr, TdmMain *dataModule = nullptr);
};

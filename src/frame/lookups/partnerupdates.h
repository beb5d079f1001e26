#pragma once

#include "frame/bases/editgrid.h"

#include <QList>
#include <QString>

#include <optional>

class QMenu;
class QTreeWidget;
class TDBMemo;

// One node of a partner message as the tree shows it: an element's name or a text, with the
// element's children.
struct TXmlTreeNode
{
    QString text;
    QList<TXmlTreeNode> children;
};

// Reads a partner message into its tree: elements by name, texts trimmed, texts longer than 200
// characters cut to 197 and "...". A document that is not well-formed, or that brings a
// document type declaration (and with it entities, external ones included), gives nothing:
// stored messages come from outside and are read as plain elements and texts only.
std::optional<TXmlTreeNode> ParsePartnerXml(const QString &xml);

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

    static inline const QString ParseFailedText = QStringLiteral("XML could not be PARSED! Please check tags spelling...");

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

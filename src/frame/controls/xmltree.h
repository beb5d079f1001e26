#pragma once

#include <QList>
#include <QString>

#include <optional>

class QTreeWidget;

// One node of an XML text as a tree shows it: an element's name, a text, or the name of another
// node ("#comment", "#cdata-section", an instruction's target), with the element's children.
struct TXmlTreeNode
{
    QString text;
    QList<TXmlTreeNode> children;
};

// The one line a tree shows for a text that is not well-formed XML.
inline const QString kXmlNotParsedText = QStringLiteral("XML could not be PARSED! Please check tags spelling...");

// Reads an XML text into its tree: elements by name, texts trimmed, other nodes by their names,
// texts longer than 200 characters cut to 197 and "...". A document that is not well-formed, or
// that brings a document type declaration (and with it entities, external ones included),
// gives nothing: the texts shown come from outside and are read as plain nodes only.
std::optional<TXmlTreeNode> ParseXmlTree(const QString &xml);

// Shows the text's tree in the view: emptied first; nothing more for an empty text; the single
// line above for a text that is not well-formed; else every node, expanded, from the top.
void ShowXmlTree(QTreeWidget *tree, const QString &xml);

#include "frame/controls/xmltree.h"

#include <QTreeWidget>
#include <QXmlStreamReader>

namespace {

constexpr int kLongText = 200;
constexpr int kCutText = 197;

QString shortened(const QString &text)
{
    return text.size() > kLongText ? text.left(kCutText) + QStringLiteral("...") : text;
}

void addTreeItems(QTreeWidgetItem *parent, const QList<TXmlTreeNode> &nodes)
{
    for (const TXmlTreeNode &node : nodes)
        addTreeItems(new QTreeWidgetItem(parent, {node.text}), node.children);
}

} // namespace

std::optional<TXmlTreeNode> ParseXmlTree(const QString &xml)
{
    QXmlStreamReader reader(xml);
    // Entities are never expanded here: the document type declaration is refused below, and a
    // reference to an undeclared entity is an error of the reader.
    QList<TXmlTreeNode> open;
    std::optional<TXmlTreeNode> root;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return std::nullopt;
        case QXmlStreamReader::StartElement:
            open.append({shortened(reader.name().toString().trimmed()), {}});
            break;
        case QXmlStreamReader::EndElement: {
            TXmlTreeNode done = open.takeLast();
            if (open.isEmpty())
                root = done;
            else
                open.last().children.append(done);
            break;
        }
        case QXmlStreamReader::Characters: {
            if (open.isEmpty())
                break;
            // A CDATA section is a node of its own, shown by its name as the other nodes are.
            if (reader.isCDATA()) {
                open.last().children.append({QStringLiteral("#cdata-section"), {}});
                break;
            }
            const QString text = reader.text().toString().trimmed();
            if (!text.isEmpty())
                open.last().children.append({shortened(text), {}});
            break;
        }
        // Other nodes show by their name: a comment as "#comment", an instruction by its target.
        case QXmlStreamReader::Comment:
            if (!open.isEmpty())
                open.last().children.append({QStringLiteral("#comment"), {}});
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (!open.isEmpty())
                open.last().children.append({shortened(reader.processingInstructionTarget().toString().trimmed()), {}});
            break;
        default:
            break;
        }
    }
    if (reader.hasError() || !root)
        return std::nullopt;
    return root;
}

void ShowXmlTree(QTreeWidget *tree, const QString &xml)
{
    tree->clear();
    if (xml.isEmpty())
        return;
    const std::optional<TXmlTreeNode> root = ParseXmlTree(xml);
    if (!root) {
        tree->addTopLevelItem(new QTreeWidgetItem(QStringList{kXmlNotParsedText}));
        return;
    }
    tree->setUpdatesEnabled(false);
    auto *top = new QTreeWidgetItem(tree, {root->text});
    addTreeItems(top, root->children);
    tree->expandAll();
    tree->setUpdatesEnabled(true);
    tree->scrollToTop();
}

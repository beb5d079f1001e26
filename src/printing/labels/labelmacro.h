#pragma once

#include "printing/engine/layout.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One element of a graphic label ("//**LabelMap" macro): a text, barcode or POSTNET box, its
// position and size in pixels of the layout (96 to the inch).
struct TLabelElement
{
    enum PrintType { Text = 0, Barcode = 1, PostNet = 2 };

    int left = 0;
    int top = 0;
    int width = 10;
    int height = 10;
    QString caption;
    int printType = Text;
    QString picture;
    bool frame = false;
    int backgroundFill = 0; // percent grey
    QString fontName;
    int fontSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int alignment = 0; // 0 left, 1 right, 2 centre
    int layout = 0;    // 0 top, 1 middle, 2 bottom

    bool operator==(const TLabelElement &) const = default;
};

extern const QString kLabelMapHeader; // "//**LabelMap"

// A macro that begins with "//**", or an empty one, is a graphic label; any other is text lines.
bool IsGraphicLabelMacro(const QString &macro);
// The elements of a graphic macro: the first line dropped, one element per non-blank line.
QList<TLabelElement> ParseLabelMap(const QString &macro);
// The macro of the elements: the header, then one line per element.
QString LabelMapText(const QList<TLabelElement> &elements);
QString LabelElementLine(const TLabelElement &element);

// The fields a label prints: a value by field name (names without case), nullopt for a field
// the data does not have.
using TLabelFieldLookup = std::function<std::optional<QString>(const QString &name)>;

// Replaces the {FIELD} markers of a text; false with error "Unknown field : NAME" for a field
// the data does not have.
bool SubstituteLabelFields(QString &text, const TLabelFieldLookup &fields, QString *error);

// The layout of a graphic label: the label stock's layout (or a default page) with the elements
// on its first page, their fields substituted. False with the error when a field is unknown.
bool BuildLabelLayout(const QString &macro, const std::optional<Layout> &stock, const TLabelFieldLookup &fields,
                      Layout *out, QString *error);

// The lines of a text label with their fields substituted: lines that come out blank are moved
// to the end as single blanks when skipBlankLines. False with the error for an unknown field.
bool LabelTextLines(const QStringList &lines, bool skipBlankLines, const TLabelFieldLookup &fields,
                    QStringList *out, QString *error);

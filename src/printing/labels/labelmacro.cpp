/*
 * Translates label designs between the stored macro text and a list of elements, and turns a
 * design into something printable. A graphic macro goes through ParseLabelMap into elements, and
 * BuildLabelLayout makes a report object of each one it can print and puts them into the title
 * band of the stock's layout. A text label skips the elements and goes line by line through
 * LabelTextLines. Both routes fill in data with SubstituteLabelFields and stop at the first
 * unknown field, leaving the caller's output untouched. LabelMapText goes the other way and writes
 * elements as a macro.
 */
#include "printing/labels/labelmacro.h"

#include "frame/ucl/ucl.h"

#include <QRegularExpression>

const QString kLabelMapHeader = QStringLiteral("//**LabelMap");

namespace {

// Element positions are pixels, report objects are placed in millimetres: 96 pixels divided by
// this give 25.4 mm.
constexpr double kPixelsPerMm = 96 / 25.4;

// Items of a comma text: separated by commas, an item in double quotes may hold commas and
// doubled quotes.
QStringList splitCommaText(const QString &line)
{
    // Quotes only switch the meaning of commas and may start anywhere in an item: "Caption=A,
    // B",Frame=1 gives the items Caption=A, B and Frame=1. Blanks around items are kept, and a
    // quote that is never closed takes in the rest of the line.
    QStringList items;
    QString item;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            // Must be tested before the closing quote: two quotes in a row stand for one quote
            // character, and the second is skipped so that it does not end the item.
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                item += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                item += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            items << item;
            item.clear();
        } else {
            item += c;
        }
    }
    // The last item has no comma after it, so it is added here, even when it is empty.
    items << item;
    return items;
}

// The counterpart of splitCommaText: the caption 5" disc is written as "Caption=5"" disc".
QString quoteItem(const QString &item)
{
    QString doubled = item;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

// A plain item unless it holds what would split it.
QString commaItem(const QString &item)
{
    // Blanks and tabs bring on quotes too, so FontName=Times New Roman is written in quotes while
    // FontName=Arial stays plain. splitCommaText itself splits only at commas and reads both
    // forms.
    static const QRegularExpression special(QStringLiteral("[,\" \\t]"));
    return item.contains(special) ? quoteItem(item) : item;
}

} // namespace

bool IsGraphicLabelMacro(const QString &macro)
{
    // The marker has to be the very first characters; a macro with a blank or an empty line before
    // it counts as a text label.
    return macro.isEmpty() || macro.startsWith(QStringLiteral("//**"));
}

QList<TLabelElement> ParseLabelMap(const QString &macro)
{
    QList<TLabelElement> elements;
    // Splitting at the line feed and removing carriage returns below accepts both kinds of line
    // ending. The first line is dropped without a look at what it holds, so an empty macro gives
    // an empty list.
    QStringList lines = macro.split(u'\n');
    if (!lines.isEmpty())
        lines.removeFirst();
    for (QString line : std::as_const(lines)) {
        line.remove(u'\r');
        if (line.trimmed().isEmpty())
            continue;
        QHash<QString, QString> values;
        for (const QString &item : splitCommaText(line)) {
            const qsizetype equals = item.indexOf(u'=');
            // Only the first equals sign separates, so a caption may contain more of them. Keys
            // are matched without case, values keep their blanks, items without a key are ignored,
            // and of a repeated key the last value counts.
            if (equals > 0)
                values.insert(item.left(equals).trimmed().toLower(), item.mid(equals + 1));
        }
        // A missing key looks up as an empty text, which is no number, so absent and unreadable
        // values both end in the default: Width=abc gives 10.
        auto number = [&](const char *name, int def) {
            bool ok = false;
            const int value = values.value(QLatin1String(name)).trimmed().toInt(&ok);
            return ok ? value : def;
        };
        TLabelElement e;
        e.left = number("left", 0);
        e.top = number("top", 0);
        e.width = number("width", 10);
        e.height = number("height", 10);
        e.caption = values.value(QStringLiteral("caption"));
        e.printType = number("printtype", 0);
        e.picture = values.value(QStringLiteral("picture"));
        e.frame = number("frame", 0) == 1;
        e.backgroundFill = number("backgroundfill", 0);
        e.fontName = values.value(QStringLiteral("fontname"));
        e.fontSize = number("fontsize", 10);
        e.bold = number("bold", 0) == 1;
        e.italic = number("italic", 0) == 1;
        e.underline = number("underline", 0) == 1;
        e.alignment = number("alignment", 0);
        e.layout = number("layout", 0);
        elements << e;
    }
    return elements;
}

QString LabelElementLine(const TLabelElement &e)
{
    // Caption and picture are quoted with their key whatever they hold, because a picture such as
    // $#,##0.00 contains a comma that would otherwise split the item.
    return QStringLiteral("Left=%1,Top=%2,Width=%3,Height=%4,%5,PrintType=%6,%7,Frame=%8,BackgroundFill=%9,")
               .arg(e.left)
               .arg(e.top)
               .arg(e.width)
               .arg(e.height)
               .arg(quoteItem(QStringLiteral("Caption=") + e.caption))
               .arg(e.printType)
               .arg(quoteItem(QStringLiteral("Picture=") + e.picture))
               .arg(e.frame ? 1 : 0)
               .arg(e.backgroundFill)
           + QStringLiteral("%1,FontSize=%2,Bold=%3,Italic=%4,Underline=%5,Alignment=%6,Layout=%7")
                 .arg(commaItem(QStringLiteral("FontName=") + e.fontName))
                 .arg(e.fontSize)
                 .arg(e.bold ? 1 : 0)
                 .arg(e.italic ? 1 : 0)
                 .arg(e.underline ? 1 : 0)
                 .arg(e.alignment)
                 .arg(e.layout);
}

QString LabelMapText(const QList<TLabelElement> &elements)
{
    // Without elements the result is the header alone, which IsGraphicLabelMacro still takes for a
    // graphic label.
    QStringList lines{kLabelMapHeader};
    for (const TLabelElement &e : elements)
        lines << LabelElementLine(e);
    return lines.join(QStringLiteral("\r\n"));
}

bool SubstituteLabelFields(QString &text, const TLabelFieldLookup &fields, QString *error)
{
    // A value with markers is substituted again; a value that brings back its own marker would
    // never end, so the passes are bounded.
    for (int pass = 0; pass < 100; ++pass) {
        // Each pass looks at the text afresh and takes the first marker, so with {A} standing for
        // x{B} the second pass resolves {B}. When no marker is found the text is done.
        const qsizetype open = text.indexOf(u'{');
        const qsizetype close = text.indexOf(u'}');
        if (open < 0 || close < 0 || open > close)
            return true;
        const QString name = text.mid(open + 1, close - open - 1);
        const std::optional<QString> value = fields(name);
        if (!value) {
            // The text may already be partly substituted at this point, so after a failure the
            // caller should not use it.
            if (error)
                *error = QStringLiteral("Unknown field : %1").arg(name);
            return false;
        }
        // Replaces every occurrence of the marker at once and without case, so {VIN} and {Vin} in
        // one text cost a single lookup.
        text.replace(u'{' + name + u'}', *value, Qt::CaseInsensitive);
    }
    return true;
}

bool BuildLabelLayout(const QString &macro, const std::optional<Layout> &stock, const TLabelFieldLookup &fields,
                      Layout *out, QString *error)
{
    Layout layout = stock ? *stock : Layout();
    QList<ReportObject> objects;
    // The band gets at least this height, even when no element is printed.
    double bottom = 1;
    int index = 0;
    for (const TLabelElement &e : ParseLabelMap(macro)) {
        QString caption = e.caption;
        if (!caption.trimmed().isEmpty() && !SubstituteLabelFields(caption, fields, error))
            return false;
        ReportObject o;
        // Counted for every element parsed, also those left out below, so the number is the
        // element's position in the macro.
        o.name = QStringLiteral("LabelElement%1").arg(++index);
        o.x = e.left / kPixelsPerMm;
        o.y = e.top / kPixelsPerMm;
        o.width = e.width / kPixelsPerMm;
        o.height = e.height / kPixelsPerMm;
        if (e.frame)
            o.frame.left = o.frame.top = o.frame.right = o.frame.bottom = true;
        if (e.backgroundFill > 0) {
            // Percent of black turned into a grey level: 25 gives 75 * 255 / 100 = 191, and 100 or
            // more gives black. A fill of 0 or less leaves the object without a background.
            const int grey = (100 - qBound(0, e.backgroundFill, 100)) * 255 / 100;
            o.fill = QColor(grey, grey, grey);
        }
        if (e.printType == TLabelElement::Text) {
            o.kind = ReportObject::Kind::Memo;
            // The picture is applied after substitution, so it formats the field's value and not
            // the marker.
            o.text = literalMemoText(FormatNumberText(caption, e.picture));
            if (!e.fontName.isEmpty())
                o.font.family = e.fontName;
            o.font.size = e.fontSize;
            o.font.bold = e.bold;
            o.font.italic = e.italic;
            o.font.underline = e.underline;
            o.wordWrap = true;
            // Codes other than 1 and 2 fall back to left here and to top below.
            o.hAlign = e.alignment == 1   ? ReportObject::HAlign::Right
                       : e.alignment == 2 ? ReportObject::HAlign::Center
                                          : ReportObject::HAlign::Left;
            o.vAlign = e.layout == 1   ? ReportObject::VAlign::Center
                       : e.layout == 2 ? ReportObject::VAlign::Bottom
                                       : ReportObject::VAlign::Top;
        } else if (e.printType == TLabelElement::Barcode) {
            // The vehicle-label family "40", an integer at least eight digits.
            bool isNumber = false;
            // The caption 1234 becomes 00001234 and is encoded as 4000001234. Longer numbers are
            // not cut, and a caption that is no integer follows the prefix unchanged.
            const qlonglong number = caption.trimmed().toLongLong(&isNumber);
            const QString value = isNumber ? QStringLiteral("%1").arg(number, 8, 10, QLatin1Char('0')) : caption;
            o.kind = ReportObject::Kind::Barcode;
            o.symbology = ReportObject::Symbology::Code128;
            o.text = literalMemoText(QStringLiteral("40") + value);
            o.showText = false;
        } else if (e.printType == TLabelElement::PostNet) {
            // Takes out separators and the letters A to F before the length is checked: 12345-6789
            // becomes 123456789, nine characters, and is printed. With a length other than 5 or 9
            // the element is left out without an error.
            static const QRegularExpression dropped(QStringLiteral("[\\t\\n\\x0B\\f\\r +\\-A-Fa-f]"));
            const QString digits = QString(caption).remove(dropped);
            if (digits.size() != 5 && digits.size() != 9)
                continue;
            o.kind = ReportObject::Kind::Barcode;
            o.symbology = ReportObject::Symbology::Postnet;
            o.text = digits;
            o.showText = false;
        } else {
            continue;
        }
        // Reached only by elements that are printed, so those left out do not make the band
        // taller.
        bottom = qMax(bottom, o.y + o.height);
        objects << o;
    }
    Band *first = nullptr;
    for (Band &band : layout.bands) {
        if (band.type == Band::Type::ReportTitle) {
            first = &band;
            break;
        }
    }
    if (!first) {
        Band band;
        band.type = Band::Type::ReportTitle;
        band.name = QStringLiteral("LabelMap");
        // The pointer is taken after the insertion, because inserting into the list may move its
        // bands.
        layout.bands.prepend(band);
        first = &layout.bands.first();
    }
    // The band grows to the lowest element but never shrinks below the stock's own height; the
    // elements come after the objects the stock already has there.
    first->height = qMax(first->height, bottom);
    first->objects << objects;
    *out = layout;
    return true;
}

bool LabelTextLines(const QStringList &lines, bool skipBlankLines, const TLabelFieldLookup &fields, QStringList *out,
                    QString *error)
{
    QStringList result;
    int dropped = 0;
    for (const QString &line : lines) {
        // A line that is blank in the design is kept where it is, even with skipBlankLines; only
        // lines that turn blank through their fields are moved.
        if (line.trimmed().isEmpty()) {
            result << line;
            continue;
        }
        QString text = line;
        if (!SubstituteLabelFields(text, fields, error))
            return false;
        if (!text.trimmed().isEmpty() || !skipBlankLines)
            result << text;
        else
            ++dropped;
    }
    // Keeps the number of lines equal to the design's. With {NAME}, {STREET2}, {CITY} and an empty
    // STREET2, the result is the name, the city and a single blank.
    for (int i = 0; i < dropped; ++i)
        result << QStringLiteral(" ");
    *out = result;
    return true;
}

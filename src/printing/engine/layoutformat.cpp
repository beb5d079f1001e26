/*
 * Converts a Layout to JSON and back, and says where in the text a bad file goes wrong. Reading
 * parses the bytes with Qt, then FromJson fills the model and stops at the first fault with a
 * message and the path of keys and indexes to it; PathLocator walks the raw text along that path,
 * and LayoutReader turns the offset into a line and column. Writing goes the other way through
 * LayoutJson and leaves out many settings that still have their defaults. Both directions share
 * the name tables and must agree on the keys, since the reader refuses unknown ones.
 */
#include "printing/engine/layoutformat.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>

namespace {

// The reader takes versions from 1 up to this one and the writer stamps this one, so raising it
// makes new files unreadable to a program still at the lower number.
constexpr int kFormatVersion = 1;
const QString kFormatName = QStringLiteral("zelto-layout");

// Maps the values of an enum to their names in the file, both ways, by a linear search. A value
// without a row is written as an empty text, which the reader then refuses, so a new enum value
// needs its row in the table as well.
template <typename E>
struct Names
{
    QList<QPair<E, QString>> pairs;
    QString name(E e) const
    {
        for (const auto &[value, text] : pairs) {
            if (value == e)
                return text;
        }
        return QString();
    }
    // Case is ignored on reading, so "a4" and "A4" give the same size, while the writer puts out
    // the table's spelling. No match gives nullopt, which choice() turns into a fault.
    std::optional<E> value(const QString &text) const
    {
        for (const auto &[value, name] : pairs) {
            if (name.compare(text, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    }
    QStringList all() const
    {
        QStringList list;
        for (const auto &p : pairs)
            list << p.second;
        return list;
    }
};

const Names<PageSetup::Size> kSizes{{{PageSetup::Size::A4, QStringLiteral("A4")},
                                     {PageSetup::Size::Letter, QStringLiteral("Letter")},
                                     {PageSetup::Size::Custom, QStringLiteral("custom")}}};
const Names<PageSetup::Orientation> kOrientations{{{PageSetup::Orientation::Portrait, QStringLiteral("portrait")},
                                                   {PageSetup::Orientation::Landscape, QStringLiteral("landscape")}}};
const Names<Band::Type> kBandTypes{{{Band::Type::ReportTitle, QStringLiteral("reportTitle")},
                                    {Band::Type::PageHeader, QStringLiteral("pageHeader")},
                                    {Band::Type::GroupHeader, QStringLiteral("groupHeader")},
                                    {Band::Type::MasterData, QStringLiteral("masterData")},
                                    {Band::Type::DetailData, QStringLiteral("detailData")},
                                    {Band::Type::GroupFooter, QStringLiteral("groupFooter")},
                                    {Band::Type::Summary, QStringLiteral("summary")},
                                    {Band::Type::PageFooter, QStringLiteral("pageFooter")},
                                    {Band::Type::Background, QStringLiteral("background")},
                                    {Band::Type::DataHeader, QStringLiteral("dataHeader")},
                                    {Band::Type::DataFooter, QStringLiteral("dataFooter")}}};
const Names<ReportObject::Kind> kKinds{{{ReportObject::Kind::Memo, QStringLiteral("memo")},
                                        {ReportObject::Kind::Picture, QStringLiteral("picture")},
                                        {ReportObject::Kind::Barcode, QStringLiteral("barcode")},
                                        {ReportObject::Kind::Line, QStringLiteral("line")},
                                        {ReportObject::Kind::Rect, QStringLiteral("rect")}}};
const Names<ReportObject::HAlign> kHAligns{{{ReportObject::HAlign::Left, QStringLiteral("left")},
                                            {ReportObject::HAlign::Center, QStringLiteral("center")},
                                            {ReportObject::HAlign::Right, QStringLiteral("right")}}};
const Names<ReportObject::VAlign> kVAligns{{{ReportObject::VAlign::Top, QStringLiteral("top")},
                                            {ReportObject::VAlign::Center, QStringLiteral("center")},
                                            {ReportObject::VAlign::Bottom, QStringLiteral("bottom")}}};
const Names<ReportObject::Symbology> kSymbologies{{{ReportObject::Symbology::Code128, QStringLiteral("code128")},
                                                   {ReportObject::Symbology::Postnet, QStringLiteral("postnet")}}};

// Portrait millimetres of a named size. Every value but A4 gets the Letter measures, so Custom
// must be handled before the call, as readPage does.
QSizeF namedSize(PageSetup::Size size)
{
    return size == PageSetup::Size::A4 ? QSizeF(210, 297) : QSizeF(215.9, 279.4);
}

// Finds where the value at a path (object keys and array indexes) starts in the JSON text, so
// that faults found after parsing still point at a line and column.
class PathLocator
{
public:
    // Keeps a reference to the text, which must outlive the locator; readData uses it within a
    // single expression.
    explicit PathLocator(const QByteArray &text) : m_s(text) {}

    // With atKey, the position of the last key itself rather than of its value.
    qsizetype locate(const QVariantList &path, bool atKey)
    {
        m_p = 0;
        m_atKey = atKey;
        space();
        return find(path, 0);
    }

private:
    void space()
    {
        while (m_p < m_s.size() && QChar::isSpace(uchar(m_s.at(m_p))))
            ++m_p;
    }
    // Reads a string with m_p on its opening quote and leaves m_p just past the closing one. A
    // backslash is dropped and the byte after it taken as it is, so an escaped quote does not end
    // the string.
    QByteArray string()
    {
        QByteArray out;
        ++m_p; // opening quote
        while (m_p < m_s.size() && m_s.at(m_p) != '"') {
            if (m_s.at(m_p) == '\\')
                ++m_p;
            if (m_p < m_s.size())
                out += m_s.at(m_p++);
        }
        ++m_p;
        return out;
    }
    // Moves past one whole value of whatever kind, calling itself for the contents of objects and
    // lists. Brackets inside a text are not mistaken for structure because texts go through
    // string().
    void skipValue()
    {
        space();
        if (m_p >= m_s.size())
            return;
        const char c = m_s.at(m_p);
        if (c == '"') {
            string();
        } else if (c == '{' || c == '[') {
            const char close = c == '{' ? '}' : ']';
            ++m_p;
            space();
            while (m_p < m_s.size() && m_s.at(m_p) != close) {
                if (c == '{') {
                    space();
                    string();
                    space();
                    ++m_p; // colon
                }
                skipValue();
                space();
                if (m_p < m_s.size() && m_s.at(m_p) == ',')
                    ++m_p;
                space();
            }
            ++m_p;
        } else {
            // A number, true, false or null has no closing mark, so it ends before the next comma,
            // closing bracket or white space, which is left for the caller.
            while (m_p < m_s.size() && !QByteArrayView(",}] \t\r\n").contains(m_s.at(m_p)))
                ++m_p;
        }
    }
    // Follows the path one step per call and returns the offset where the value starts. When a
    // step cannot be followed, it returns the start of the innermost value reached, as when
    // "format" is missing altogether. In {"a":[1,2],"b":3} the path "b" passes over the list and
    // gives 15, the offset of the 3, or 11, the quote before b, when m_atKey is set.
    qsizetype find(const QVariantList &path, int depth)
    {
        space();
        if (depth == path.size() || m_p >= m_s.size())
            return m_p;
        const qsizetype start = m_p;
        const char c = m_s.at(m_p);
        // The type of the step must fit the value: texts name object keys, ints index lists.
        // enter() and failAt() build the path with just these two types.
        if (c == '{' && path.at(depth).typeId() == QMetaType::QString) {
            const QByteArray key = path.at(depth).toString().toUtf8();
            ++m_p;
            for (;;) {
                space();
                if (m_p >= m_s.size() || m_s.at(m_p) != '"')
                    return start;
                const qsizetype keyStart = m_p;
                const QByteArray name = string();
                space();
                ++m_p;
                if (name == key)
                    return m_atKey && depth + 1 == path.size() ? keyStart : find(path, depth + 1);
                skipValue();
                space();
                if (m_p >= m_s.size() || m_s.at(m_p) != ',')
                    return start;
                ++m_p;
            }
        }
        if (c == '[' && path.at(depth).typeId() == QMetaType::Int) {
            const int index = path.at(depth).toInt();
            ++m_p;
            for (int i = 0;; ++i) {
                space();
                if (i == index)
                    return find(path, depth + 1);
                skipValue();
                space();
                if (m_p >= m_s.size() || m_s.at(m_p) != ',')
                    return start;
                ++m_p;
            }
        }
        return start;
    }

    const QByteArray &m_s;
    qsizetype m_p = 0;
    bool m_atKey = false;
};

// Turns the parsed JSON into the model; the first fault stops it with the path of the value.
class FromJson
{
public:
    QString error;
    QVariantList errorPath;
    // Set for an unknown key, where the key itself is at fault and not its value.
    bool errorAtKey = false;

    // Fills the layout in place, so after a false it may be half filled and is not to be used;
    // readData drops it. Unknown keys are ruled out first, so a misspelt key is reported rather
    // than silently left at its default.
    bool readLayout(const QJsonObject &o, Layout &layout)
    {
        if (!keys(o, {"format", "version", "title", "page", "variables", "bands"}))
            return false;
        // A missing "format" reads as an empty text and fails here too, before any value is taken
        // from the file.
        if (o.value(QLatin1String("format")).toString() != kFormatName)
            return failAt(QStringLiteral("format"),
                          QStringLiteral("not a layout file (\"format\" must be \"%1\")").arg(kFormatName));
        const QJsonValue version = o.value(QLatin1String("version"));
        // toInt() gives 0 for a number that is not whole, so 1.5 is refused as below 1.
        if (!version.isDouble() || version.toInt() < 1 || version.toInt() > kFormatVersion)
            return failAt(QStringLiteral("version"),
                          QStringLiteral("unsupported version (this program reads %1)").arg(kFormatVersion));
        if (!text(o, "title", layout.title))
            return false;
        if (o.contains(QLatin1String("page"))) {
            QJsonObject page;
            if (!object(o, "page", page) || !enter("page", [&] { return readPage(page, layout.page); }))
                return false;
        }
        QJsonArray variables;
        if (!array(o, "variables", variables))
            return false;
        for (int i = 0; i < variables.size(); ++i) {
            LayoutVariable v;
            // The two nested steps put the list's key and then the index on the path, so a fault
            // in the third variable's value has the path variables, 2, value.
            const bool ok = enter("variables", [&] {
                return enter(i, [&] {
                    if (!variables.at(i).isObject())
                        return fail(QStringLiteral("a variable must be an object"));
                    const QJsonObject vo = variables.at(i).toObject();
                    return keys(vo, {"name", "value"}) && requiredText(vo, "name", v.name) && text(vo, "value", v.value);
                });
            });
            if (!ok)
                return false;
            layout.variables << v;
        }
        QJsonArray bands;
        if (!array(o, "bands", bands))
            return false;
        for (int i = 0; i < bands.size(); ++i) {
            Band band;
            const bool ok = enter("bands", [&] {
                return enter(i, [&] {
                    if (!bands.at(i).isObject())
                        return fail(QStringLiteral("a band must be an object"));
                    return readBand(bands.at(i).toObject(), band);
                });
            });
            if (!ok)
                return false;
            layout.bands << band;
        }
        return true;
    }

private:
    // Runs f one step deeper in the path; the path stays where a fault was found.
    template <typename F>
    bool enterStep(const QVariant &step, F f)
    {
        m_path << step;
        const bool ok = f();
        if (ok)
            m_path.removeLast();
        return ok;
    }
    template <typename F>
    bool enter(const char *key, F f) { return enterStep(QVariant(QString::fromLatin1(key)), f); }
    template <typename F>
    bool enter(int index, F f) { return enterStep(QVariant(index), f); }

    bool fail(const QString &what)
    {
        error = what;
        errorPath = m_path;
        return false;
    }
    // Reports a fault of one key in the current object. The key stays on the path because reading
    // ends with the first fault; a caller that carried on would give wrong paths from then on.
    bool failAt(const QString &key, const QString &what)
    {
        m_path << key;
        return fail(what);
    }

    // Refuses the object at the first key it meets that is not in the list. The list must hold
    // each key the reading methods ask for and each key the writer may put out, or files saved by
    // the program could not be read again.
    bool keys(const QJsonObject &o, std::initializer_list<const char *> allowed)
    {
        for (auto it = o.begin(); it != o.end(); ++it) {
            bool known = false;
            for (const char *k : allowed)
                known = known || it.key() == QLatin1String(k);
            if (!known) {
                errorAtKey = true;
                return failAt(it.key(), QStringLiteral("unknown key \"%1\"").arg(it.key()));
            }
        }
        return true;
    }

    // Reads an optional text. A missing key leaves out as it was, which is how the defaults of the
    // model come through; the other optional readers below work the same way. A null is not a
    // missing key and is refused.
    bool text(const QJsonObject &o, const char *key, QString &out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isString())
            return failAt(QString::fromLatin1(key), QStringLiteral("\"%1\" must be a text").arg(QLatin1String(key)));
        out = v.toString();
        return true;
    }
    // A missing key is reported at the object that should hold it, as there is no value to point
    // at, while a blank one is reported at the value. White space alone counts as empty, but an
    // accepted text is kept untrimmed.
    bool requiredText(const QJsonObject &o, const char *key, QString &out)
    {
        if (!o.contains(QLatin1String(key)))
            return fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
        if (!text(o, key, out))
            return false;
        if (out.trimmed().isEmpty())
            return failAt(QString::fromLatin1(key), QStringLiteral("\"%1\" must not be empty").arg(QLatin1String(key)));
        return true;
    }
    // The minimum itself is allowed, and it is 0 unless a caller gives another, so negative
    // numbers are refused by default. out changes only when the number passes.
    bool number(const QJsonObject &o, const char *key, double &out, bool required = false, double minimum = 0)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) {
            if (required)
                return fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key)));
            return true;
        }
        if (!v.isDouble())
            return failAt(QString::fromLatin1(key), QStringLiteral("\"%1\" must be a number").arg(QLatin1String(key)));
        if (v.toDouble() < minimum)
            return failAt(QString::fromLatin1(key),
                          QStringLiteral("\"%1\" must not be below %2").arg(QLatin1String(key)).arg(minimum));
        out = v.toDouble();
        return true;
    }
    bool signedNumber(const QJsonObject &o, const char *key, double &out) { return number(o, key, out, false, -1e6); }
    bool boolean(const QJsonObject &o, const char *key, bool &out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isBool())
            return failAt(QString::fromLatin1(key), QStringLiteral("\"%1\" must be true or false").arg(QLatin1String(key)));
        out = v.toBool();
        return true;
    }
    bool color(const QJsonObject &o, const char *key, QColor &out)
    {
        QString name;
        if (!text(o, key, name))
            return false;
        // The key is looked for again because text() also succeeds when it is missing; without
        // this test the empty name would give an invalid colour and so a fault.
        if (!o.contains(QLatin1String(key)))
            return true;
        const QColor c(name);
        // An invalid colour stands for no fill in the model, but a file says so by leaving the key
        // out; an empty text is refused here.
        if (!c.isValid())
            return failAt(QString::fromLatin1(key), QStringLiteral("\"%1\" is not a colour").arg(name));
        out = c;
        return true;
    }
    template <typename E>
    bool choice(const QJsonObject &o, const char *key, const Names<E> &names, E &out, bool required = false)
    {
        QString name;
        if (!o.contains(QLatin1String(key)))
            return required ? fail(QStringLiteral("\"%1\" is missing").arg(QLatin1String(key))) : true;
        if (!text(o, key, name))
            return false;
        const std::optional<E> value = names.value(name);
        if (!value)
            return failAt(QString::fromLatin1(key), QStringLiteral("\"%1\" must be one of %2")
                                                        .arg(QLatin1String(key), names.all().join(QStringLiteral(", "))));
        out = *value;
        return true;
    }
    // A missing key leaves the caller's fresh object empty; the keys then read from it are missing
    // too, and their defaults stand.
    bool object(const QJsonObject &o, const char *key, QJsonObject &out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isObject())
            return failAt(QString::fromLatin1(key), QStringLiteral("\"%1\" must be an object").arg(QLatin1String(key)));
        out = v.toObject();
        return true;
    }
    bool array(const QJsonObject &o, const char *key, QJsonArray &out)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined())
            return true;
        if (!v.isArray())
            return failAt(QString::fromLatin1(key), QStringLiteral("\"%1\" must be a list").arg(QLatin1String(key)));
        out = v.toArray();
        return true;
    }

    // The size comes before the measures because it decides whether they are required or refused.
    bool readPage(const QJsonObject &o, PageSetup &page)
    {
        if (!keys(o, {"size", "width", "height", "orientation", "margins"}) || !choice(o, "size", kSizes, page.size)
            || !choice(o, "orientation", kOrientations, page.orientation))
            return false;
        if (page.size == PageSetup::Size::Custom) {
            if (!number(o, "width", page.width, true, 10) || !number(o, "height", page.height, true, 10))
                return false;
        } else {
            // A named size would overrule these measures, so they are refused rather than ignored.
            // With both present the fault points at the width.
            if (o.contains(QLatin1String("width")) || o.contains(QLatin1String("height")))
                return failAt(o.contains(QLatin1String("width")) ? QStringLiteral("width") : QStringLiteral("height"),
                              QStringLiteral("width and height go with the size \"custom\" only"));
            const QSizeF size = namedSize(page.size);
            page.width = size.width();
            page.height = size.height();
        }
        QJsonObject margins;
        if (!object(o, "margins", margins))
            return false;
        // Without "margins" this works on an empty object and leaves the four defaults of 10 mm.
        return enter("margins", [&] {
            return keys(margins, {"left", "top", "right", "bottom"}) && number(margins, "left", page.marginLeft)
                && number(margins, "top", page.marginTop) && number(margins, "right", page.marginRight)
                && number(margins, "bottom", page.marginBottom);
        });
    }

    // Callers find bands and objects by name, so a name may be used once (case ignored).
    bool uniqueName(QSet<QString> &names, const QString &name)
    {
        // Bands and objects have a set each, so a band and an object may share a name, while two
        // objects may not, even on different bands.
        if (names.contains(name.toUpper()))
            return failAt(QStringLiteral("name"), QStringLiteral("the name \"%1\" is used twice").arg(name));
        names.insert(name.toUpper());
        return true;
    }

    // Reads a band in three stages: its own keys, the rules that depend on its type, then its
    // objects. The || chain ends at the first fault, so the later checks can rely on the type and
    // name having been read.
    bool readBand(const QJsonObject &o, Band &band)
    {
        double columns = 1;
        if (!keys(o, {"type", "name", "height", "dataset", "masterField", "detailField", "expression", "group", "data",
                      "visibleIf", "pageBreakBefore", "pageBreakAfter", "columns", "columnWidth", "columnGap", "objects"})
            || !choice(o, "type", kBandTypes, band.type, true) || !requiredText(o, "name", band.name)
            || !uniqueName(m_bandNames, band.name)
            || !number(o, "height", band.height, true) || !text(o, "dataset", band.dataset)
            || !text(o, "masterField", band.masterField) || !text(o, "detailField", band.detailField)
            || !text(o, "expression", band.expression) || !text(o, "group", band.group) || !text(o, "data", band.data)
            || !text(o, "visibleIf", band.visibleIf) || !boolean(o, "pageBreakBefore", band.pageBreakBefore)
            || !boolean(o, "pageBreakAfter", band.pageBreakAfter) || !number(o, "columns", columns, false, 1)
            || !number(o, "columnWidth", band.columnWidth) || !number(o, "columnGap", band.columnGap))
            return false;
        // The conversion drops a fraction, so 2.5 becomes 2 and no longer matches. Values under 1
        // were refused by number() already.
        if (columns != double(int(columns)) || columns > 20)
            return failAt(QStringLiteral("columns"), QStringLiteral("\"columns\" is a whole number from 1 to 20"));
        band.columns = int(columns);
        const bool data = band.type == Band::Type::MasterData || band.type == Band::Type::DetailData;
        if (data && band.dataset.isEmpty())
            return fail(QStringLiteral("a data band needs \"dataset\""));
        if (!data && band.columns > 1)
            return failAt(QStringLiteral("columns"), QStringLiteral("only data bands have columns"));
        if ((band.type == Band::Type::DataHeader || band.type == Band::Type::DataFooter) && band.data.isEmpty())
            return fail(QStringLiteral("a data header or footer needs \"data\", the name of its data band"));
        if (band.type == Band::Type::GroupHeader && band.expression.trimmed().isEmpty())
            return fail(QStringLiteral("a group header needs \"expression\""));
        if (band.type == Band::Type::GroupFooter && band.group.isEmpty())
            return fail(QStringLiteral("a group footer needs \"group\", the name of its header"));
        QJsonArray objects;
        if (!array(o, "objects", objects))
            return false;
        for (int i = 0; i < objects.size(); ++i) {
            ReportObject object;
            const bool ok = enter("objects", [&] {
                return enter(i, [&] {
                    if (!objects.at(i).isObject())
                        return fail(QStringLiteral("an object must be an object"));
                    return readObject(objects.at(i).toObject(), object);
                });
            });
            if (!ok)
                return false;
            band.objects << object;
        }
        return true;
    }

    bool readFrame(const QJsonObject &o, FrameSpec &frame)
    {
        QString sides;
        if (!keys(o, {"sides", "width", "color"}) || !text(o, "sides", sides) || !number(o, "width", frame.width)
            || !color(o, "color", frame.color))
            return false;
        // Letters may come in any order or case and may repeat: "LT" and "tl" both give left and
        // top. Without "sides" the loop has nothing to do and no side gets a line, though the
        // width and colour are still kept.
        for (const QChar c : std::as_const(sides)) {
            switch (c.toLower().unicode()) {
            case 'l': frame.left = true; break;
            case 't': frame.top = true; break;
            case 'r': frame.right = true; break;
            case 'b': frame.bottom = true; break;
            default: return failAt(QStringLiteral("sides"), QStringLiteral("\"sides\" takes the letters l, t, r and b"));
            }
        }
        return true;
    }

    // The kind is read first because it decides which keys are allowed. Once the switch has
    // refused the rest, one chain reads the keys of all kinds, and those that do not belong are
    // simply missing and leave their defaults.
    bool readObject(const QJsonObject &o, ReportObject &object)
    {
        if (!choice(o, "kind", kKinds, object.kind, true) || !requiredText(o, "name", object.name)
            || !uniqueName(m_objectNames, object.name))
            return false;
        using K = ReportObject::Kind;
        // A new key needs a place in the list of its kind here, in the chain below and in
        // objectJson, or it would be refused, ignored or lost on saving.
        switch (object.kind) {
        case K::Memo:
            if (!keys(o, {"kind", "name", "tag", "x", "y", "width", "height", "visible", "visibleIf", "text", "font", "align",
                          "valign", "wordWrap", "stretch", "textColor", "frame", "fill"}))
                return false;
            break;
        case K::Picture:
            if (!keys(o, {"kind", "name", "tag", "x", "y", "width", "height", "visible", "visibleIf", "file", "keepAspect", "frame", "fill"}))
                return false;
            break;
        case K::Barcode:
            if (!keys(o, {"kind", "name", "tag", "x", "y", "width", "height", "visible", "visibleIf", "value", "symbology",
                          "moduleWidth", "showText"}))
                return false;
            break;
        case K::Line:
            if (!keys(o, {"kind", "name", "tag", "x", "y", "width", "height", "visible", "visibleIf", "lineWidth", "lineColor"}))
                return false;
            break;
        case K::Rect:
            if (!keys(o, {"kind", "name", "tag", "x", "y", "width", "height", "visible", "visibleIf", "lineWidth", "lineColor", "fill"}))
                return false;
            break;
        }
        // The width and height of a line are offsets to its end point, so they may be negative: x
        // 50 with width -20 ends at 30. For the other kinds they are the measures of a box and
        // start at 0.
        const bool line = object.kind == K::Line;
        // The keys text, file and value all go into object.text. At most one of them passes the
        // switch for a kind, so they cannot overwrite each other.
        if (!text(o, "tag", object.tag) || !number(o, "x", object.x) || !number(o, "y", object.y)
            || (line ? !signedNumber(o, "width", object.width) : !number(o, "width", object.width))
            || (line ? !signedNumber(o, "height", object.height) : !number(o, "height", object.height))
            || !boolean(o, "visible", object.visible) || !text(o, "visibleIf", object.visibleIf)
            || !boolean(o, "stretch", object.stretch) || !text(o, "text", object.text) || !text(o, "file", object.text)
            || !text(o, "value", object.text) || !choice(o, "align", kHAligns, object.hAlign)
            || !choice(o, "valign", kVAligns, object.vAlign) || !boolean(o, "wordWrap", object.wordWrap)
            || !color(o, "textColor", object.textColor) || !color(o, "fill", object.fill)
            || !boolean(o, "keepAspect", object.keepAspect) || !choice(o, "symbology", kSymbologies, object.symbology)
            || !number(o, "moduleWidth", object.moduleWidth) || !boolean(o, "showText", object.showText)
            || !number(o, "lineWidth", object.lineWidth) || !color(o, "lineColor", object.lineColor))
            return false;
        // number() lets 0 through, so a bar without width is caught here. Only barcodes can have
        // the key, and the default of 0.33 passes.
        if (object.kind == K::Barcode && object.moduleWidth <= 0)
            return failAt(QStringLiteral("moduleWidth"), QStringLiteral("\"moduleWidth\" must be above 0"));
        QJsonObject font;
        if (!object_(o, "font", font) || !enter("font", [&] {
                return keys(font, {"family", "size", "bold", "italic", "underline"}) && text(font, "family", object.font.family)
                    && number(font, "size", object.font.size, false, 1) && boolean(font, "bold", object.font.bold)
                    && boolean(font, "italic", object.font.italic) && boolean(font, "underline", object.font.underline);
            }))
            return false;
        QJsonObject frame;
        return object_(o, "frame", frame) && enter("frame", [&] { return readFrame(frame, object.frame); });
    }
    // Another name for object(), needed in readObject, where the parameter called object hides the
    // method.
    bool object_(const QJsonObject &o, const char *key, QJsonObject &out) { return object(o, key, out); }

    QVariantList m_path;
    // Upper-cased names seen so far in the whole layout. They are not cleared, so a second layout
    // needs a new FromJson.
    QSet<QString> m_bandNames;
    QSet<QString> m_objectNames;
};

// Family and size are written in any case, the styles only when on, as the reader takes a missing
// one as off.
QJsonObject fontJson(const FontSpec &f)
{
    QJsonObject o;
    o.insert(QLatin1String("family"), f.family);
    o.insert(QLatin1String("size"), f.size);
    if (f.bold)
        o.insert(QLatin1String("bold"), true);
    if (f.italic)
        o.insert(QLatin1String("italic"), true);
    if (f.underline)
        o.insert(QLatin1String("underline"), true);
    return o;
}

// The letters come out in the order l, t, r, b: a full box gives "ltrb", top and bottom give "tb",
// and no side gives an empty text, which readFrame accepts.
QJsonObject frameJson(const FrameSpec &f)
{
    QString sides;
    if (f.left)
        sides += QLatin1Char('l');
    if (f.top)
        sides += QLatin1Char('t');
    if (f.right)
        sides += QLatin1Char('r');
    if (f.bottom)
        sides += QLatin1Char('b');
    QJsonObject o;
    o.insert(QLatin1String("sides"), sides);
    o.insert(QLatin1String("width"), f.width);
    o.insert(QLatin1String("color"), f.color.name());
    return o;
}

// The counterpart of readObject: after the common keys, each kind writes only keys from its own
// list there, because the reader refuses others. Kind, name, position and size are written in any
// case; tag, visible and visibleIf only when they differ from their defaults.
QJsonObject objectJson(const ReportObject &object)
{
    using K = ReportObject::Kind;
    QJsonObject o;
    o.insert(QLatin1String("kind"), kKinds.name(object.kind));
    o.insert(QLatin1String("name"), object.name);
    if (!object.tag.isEmpty())
        o.insert(QLatin1String("tag"), object.tag);
    o.insert(QLatin1String("x"), object.x);
    o.insert(QLatin1String("y"), object.y);
    o.insert(QLatin1String("width"), object.width);
    o.insert(QLatin1String("height"), object.height);
    if (!object.visible)
        o.insert(QLatin1String("visible"), false);
    if (!object.visibleIf.isEmpty())
        o.insert(QLatin1String("visibleIf"), object.visibleIf);
    // A frame without sides but with another width or colour counts too, so that these survive
    // saving and loading. Only a frame equal to the default is left out.
    const bool framed = object.frame.any() || object.frame != FrameSpec();
    switch (object.kind) {
    case K::Memo:
        o.insert(QLatin1String("text"), object.text);
        o.insert(QLatin1String("font"), fontJson(object.font));
        o.insert(QLatin1String("align"), kHAligns.name(object.hAlign));
        o.insert(QLatin1String("valign"), kVAligns.name(object.vAlign));
        o.insert(QLatin1String("wordWrap"), object.wordWrap);
        if (object.stretch)
            o.insert(QLatin1String("stretch"), true);
        o.insert(QLatin1String("textColor"), object.textColor.name());
        if (framed)
            o.insert(QLatin1String("frame"), frameJson(object.frame));
        if (object.fill.isValid())
            o.insert(QLatin1String("fill"), object.fill.name());
        break;
    case K::Picture:
        // The shared text field goes under the name its kind has in the file. An image put in by a
        // caller is not part of the format and is not written.
        o.insert(QLatin1String("file"), object.text);
        o.insert(QLatin1String("keepAspect"), object.keepAspect);
        if (framed)
            o.insert(QLatin1String("frame"), frameJson(object.frame));
        if (object.fill.isValid())
            o.insert(QLatin1String("fill"), object.fill.name());
        break;
    case K::Barcode:
        o.insert(QLatin1String("value"), object.text);
        o.insert(QLatin1String("symbology"), kSymbologies.name(object.symbology));
        o.insert(QLatin1String("moduleWidth"), object.moduleWidth);
        o.insert(QLatin1String("showText"), object.showText);
        break;
    case K::Line:
        o.insert(QLatin1String("lineWidth"), object.lineWidth);
        o.insert(QLatin1String("lineColor"), object.lineColor.name());
        break;
    case K::Rect:
        o.insert(QLatin1String("lineWidth"), object.lineWidth);
        o.insert(QLatin1String("lineColor"), object.lineColor.name());
        if (object.fill.isValid())
            o.insert(QLatin1String("fill"), object.fill.name());
        break;
    }
    return o;
}

} // namespace

// Builds the tree that readLayout takes back. A field is left out where its missing key gives the
// same value on reading, so a changed default in layout.h calls for a change of the matching test
// here or in objectJson.
QJsonObject LayoutJson::toJson(const Layout &layout)
{
    QJsonObject root;
    root.insert(QLatin1String("format"), kFormatName);
    root.insert(QLatin1String("version"), kFormatVersion);
    if (!layout.title.isEmpty())
        root.insert(QLatin1String("title"), layout.title);

    QJsonObject page;
    page.insert(QLatin1String("size"), kSizes.name(layout.page.size));
    // A named size must go without measures, since readPage refuses them there.
    if (layout.page.size == PageSetup::Size::Custom) {
        page.insert(QLatin1String("width"), layout.page.width);
        page.insert(QLatin1String("height"), layout.page.height);
    }
    page.insert(QLatin1String("orientation"), kOrientations.name(layout.page.orientation));
    QJsonObject margins;
    margins.insert(QLatin1String("left"), layout.page.marginLeft);
    margins.insert(QLatin1String("top"), layout.page.marginTop);
    margins.insert(QLatin1String("right"), layout.page.marginRight);
    margins.insert(QLatin1String("bottom"), layout.page.marginBottom);
    page.insert(QLatin1String("margins"), margins);
    root.insert(QLatin1String("page"), page);

    QJsonArray variables;
    for (const LayoutVariable &v : layout.variables)
        variables.append(QJsonObject{{QLatin1String("name"), v.name}, {QLatin1String("value"), v.value}});
    root.insert(QLatin1String("variables"), variables);

    QJsonArray bands;
    for (const Band &band : layout.bands) {
        QJsonObject b;
        b.insert(QLatin1String("type"), kBandTypes.name(band.type));
        b.insert(QLatin1String("name"), band.name);
        b.insert(QLatin1String("height"), band.height);
        if (!band.dataset.isEmpty())
            b.insert(QLatin1String("dataset"), band.dataset);
        if (!band.masterField.isEmpty())
            b.insert(QLatin1String("masterField"), band.masterField);
        if (!band.detailField.isEmpty())
            b.insert(QLatin1String("detailField"), band.detailField);
        if (!band.expression.isEmpty())
            b.insert(QLatin1String("expression"), band.expression);
        if (!band.group.isEmpty())
            b.insert(QLatin1String("group"), band.group);
        if (!band.data.isEmpty())
            b.insert(QLatin1String("data"), band.data);
        if (!band.visibleIf.isEmpty())
            b.insert(QLatin1String("visibleIf"), band.visibleIf);
        if (band.pageBreakBefore)
            b.insert(QLatin1String("pageBreakBefore"), true);
        if (band.pageBreakAfter)
            b.insert(QLatin1String("pageBreakAfter"), true);
        if (band.columns > 1)
            b.insert(QLatin1String("columns"), band.columns);
        if (band.columnWidth > 0)
            b.insert(QLatin1String("columnWidth"), band.columnWidth);
        if (band.columnGap > 0)
            b.insert(QLatin1String("columnGap"), band.columnGap);
        QJsonArray objects;
        for (const ReportObject &object : band.objects)
            objects.append(objectJson(object));
        b.insert(QLatin1String("objects"), objects);
        bands.append(b);
    }
    root.insert(QLatin1String("bands"), bands);
    return root;
}

std::optional<Layout> LayoutReader::read(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        // There is no place in the text to show when the file does not open, so both are 0.
        m_line = m_column = 0;
        return std::nullopt;
    }
    std::optional<Layout> layout = readData(file.readAll());
    if (!layout)
        m_error = fileName + QStringLiteral(": ") + m_error;
    return layout;
}

std::optional<Layout> LayoutReader::fail(const QByteArray &data, qsizetype offset, const QString &what)
{
    m_line = 1;
    m_column = 1;
    for (qsizetype i = 0; i < offset && i < data.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a letter
        // of two bytes moves the column by one.
        if (data.at(i) == '\n') {
            ++m_line;
            m_column = 1;
        } else if ((uchar(data.at(i)) & 0xC0) != 0x80) {
            ++m_column;
        }
    }
    m_error = QStringLiteral("line %1, column %2: %3").arg(m_line).arg(m_column).arg(what);
    return std::nullopt;
}

std::optional<Layout> LayoutReader::readData(const QByteArray &data)
{
    m_error.clear();
    m_line = m_column = 0;
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &parseError);
    // Syntax faults come from Qt with their byte offset; faults of meaning found later go through
    // PathLocator to get one.
    if (parseError.error != QJsonParseError::NoError)
        return fail(data, parseError.offset, parseError.errorString());
    if (!doc.isObject())
        return fail(data, 0, QStringLiteral("a layout must be a JSON object"));
    Layout layout;
    FromJson converter;
    // The locator runs only after a fault, so a good file costs no second pass over the text. The
    // text has been parsed by then, which is why the locator reports no syntax faults of its own.
    if (!converter.readLayout(doc.object(), layout))
        return fail(data, PathLocator(data).locate(converter.errorPath, converter.errorAtKey), converter.error);
    return layout;
}

QByteArray LayoutWriter::toJson(const Layout &layout) const
{
    return QJsonDocument(LayoutJson::toJson(layout)).toJson(QJsonDocument::Indented);
}

bool LayoutWriter::write(const Layout &layout, const QString &fileName)
{
    m_error.clear();
    // QSaveFile writes to a temporary file and puts it in place of the target on commit(), so a
    // return before that leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    const QByteArray data = toJson(layout);
    // The || skips commit() after a short write, so a cut-off layout does not replace the old one.
    // commit() can fail as well, so success is reported only after it.
    if (file.write(data) != data.size() || !file.commit()) {
        m_error = QStringLiteral("%1: %2").arg(fileName, file.errorString());
        return false;
    }
    return true;
}

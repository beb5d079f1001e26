#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

// The report layout: a page, its bands and the objects on them. Lengths are millimetres,
// object positions are relative to the top left corner of their band.

struct PageSetup
{
    enum class Size { A4, Letter, Custom };
    enum class Orientation { Portrait, Landscape };

    Size size = Size::Letter;
    // Used for a custom size; the named sizes fill them in when read.
    double width = 215.9;
    double height = 279.4;
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 10;
    double marginTop = 10;
    double marginRight = 10;
    double marginBottom = 10;

    // The paper as it is printed, orientation applied.
    QSizeF paperSize() const;

    bool operator==(const PageSetup &) const = default;
};

struct FontSpec
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec &) const = default;
};

// Which sides of an object's box get a line, and how it looks.
struct FrameSpec
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2; // mm
    QColor color = Qt::black;

    bool any() const { return left || top || right || bottom; }
    bool operator==(const FrameSpec &) const = default;
};

struct ReportObject
{
    enum class Kind { Memo, Picture, Barcode, Line, Rect };
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Center, Bottom };
    enum class Symbology { Code128, Postnet };

    Kind kind = Kind::Memo;
    QString name;
    // Free text a caller or the layout author attaches; a picture's tag names the column that
    // holds its file name.
    QString tag;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    bool visible = true;
    // An expression; when set, the object prints only where it is true.
    QString visibleIf;

    // Memo: a text with [expressions]; also the value of a barcode and the file of a picture.
    QString text;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = false;
    // Memo: grows downwards to its word-wrapped text, pushes the objects below it and breaks
    // across pages with its band.
    bool stretch = false;
    QColor textColor = Qt::black;

    // Memo and rectangle: box lines and fill (an invalid colour is no fill).
    FrameSpec frame;
    QColor fill;

    // Picture: keep the image's proportions inside the box.
    bool keepAspect = true;
    // Picture: an image put in by a caller; it wins over the file named by the text.
    QImage image;

    // Barcode.
    Symbology symbology = Symbology::Code128;
    double moduleWidth = 0.33; // mm, the narrowest bar
    bool showText = true;

    // Line (from x,y to x+width,y+height) and rectangle outline.
    double lineWidth = 0.2;
    QColor lineColor = Qt::black;

    bool operator==(const ReportObject &) const = default;
};

struct Band
{
    enum class Type {
        ReportTitle,
        PageHeader,
        GroupHeader,
        MasterData,
        DetailData,
        GroupFooter,
        Summary,
        PageFooter,
        Background,
        DataHeader,
        DataFooter
    };

    Type type = Type::MasterData;
    QString name;
    double height = 10;
    // Data bands: the dataset they print a row of (Master, Master1, Master2, Clone).
    QString dataset;
    // Detail data: only rows whose detailField equals the master row's masterField (both empty:
    // every row of the dataset under each master row).
    QString masterField;
    QString detailField;
    // Group header: the expression whose change starts a new group.
    QString expression;
    // Group footer: the name of its group header.
    QString group;
    // Data header and footer: the name of the data band they frame.
    QString data;
    // An expression; when set, the band prints only where it is true.
    QString visibleIf;
    // Starts a new page before the band (unless the page is still empty), or after it.
    bool pageBreakBefore = false;
    bool pageBreakAfter = false;
    // Data bands: rows side by side, across first (labels); columnWidth 0 shares the width out.
    int columns = 1;
    double columnWidth = 0;
    double columnGap = 0;
    QList<ReportObject> objects;

    bool operator==(const Band &) const = default;
};

struct LayoutVariable
{
    QString name;
    // An expression: 'text' in single quotes is a text, 12.5 a number, [..] references allowed.
    QString value;

    bool operator==(const LayoutVariable &) const = default;
};

class Layout
{
public:
    QString title;
    PageSetup page;
    QList<Band> bands;
    QList<LayoutVariable> variables;

    // The object of that name on any band (names compare without case), or null. Pointers stay
    // valid until bands or objects are added or removed.
    ReportObject *findObject(const QString &name);
    const ReportObject *findObject(const QString &name) const;
    Band *findBand(const QString &name);
    const Band *findBand(const QString &name) const;
    // Sets a declared variable's expression; false when the layout does not declare it.
    bool setVariable(const QString &name, const QString &value);
    const LayoutVariable *findVariable(const QString &name) const;

    bool operator==(const Layout &) const = default;
};

// Text as a variable expression that evaluates to exactly that text.
QString quotedExpression(const QString &text);
// Text for a memo that prints exactly that text, brackets included.
QString literalMemoText(const QString &text);

/*
 * Turns a grid into printed pages by way of a specification and a report layout. PrintGrid asks
 * the user for columns and page options, GridPrintSpec reads titles, widths, masks and check boxes
 * from the grid, and RenderGridPrint builds the layout, runs the renderer over the dataset and
 * returns the pages for the preview. Lengths are in millimetres. Layout and renderer meet at the
 * dataset name "Master", which must be the same on both sides. A column that is no dataset field
 * is either fixed text or is answered row by row through a wrapper around the dataset's rows.
 */
#include "printing/dialogs/gridprint.h"

#include "frame/bases/gridprinthook.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "printing/documents/documentflow.h"
#include "printing/engine/expression.h"
#include "printing/engine/renderer.h"
#include "printing/engine/textmeasure.h"
#include "printing/host/datasetrowsource.h"
#include "printing/preview/frpreview.h"
#include "printing/routing/printerrouting.h"
#include "frame/interaction/interaction.h"

#include <QAbstractItemModel>
#include <QHash>
#include <QApplication>
#include <QScreen>

namespace {

const QString GridUsage = QStringLiteral("DefaultReport");
constexpr double MmPerInch = 25.4;
constexpr double RowHeightMm = 5;
// The check mark of a ticked check-box column.
const QString CheckMark = QStringLiteral("\u221A");

// Position y, the frame, the fill and the horizontal alignment stay at their defaults here;
// callers set them on the returned object where they need something else.
ReportObject memo(const QString &name, const QString &text, double x, double width, double height, double fontSize,
                  bool bold = false)
{
    ReportObject object;
    object.kind = ReportObject::Kind::Memo;
    object.name = name;
    object.text = text;
    object.x = x;
    object.width = width;
    object.height = height;
    object.font.size = fontSize;
    object.font.bold = bold;
    object.vAlign = ReportObject::VAlign::Center;
    return object;
}

void frame(ReportObject &object)
{
    object.frame.left = object.frame.top = object.frame.right = object.frame.bottom = true;
}


// The dataset's rows with extra fields whose values are asked per row.
class ExtraColumnsRowSource : public ReportRowSource
{
public:
    // The keys of sources must be upper case, because fieldIndex upper-cases the name it looks up.
    // The value function must not be empty, as value() calls it without a test.
    ExtraColumnsRowSource(RowSourcePtr rows, const QHash<QString, QString> &sources,
                          std::function<QVariant(int row, const QString &source)> value)
        : m_rows(std::move(rows)), m_names(sources.keys()), m_sources(sources), m_value(std::move(value))
    {
    }

    bool isOpen() const override { return m_rows->isOpen(); }
    void first() override { m_rows->first(); }
    void next() override { m_rows->next(); }
    void prior() override { m_rows->prior(); }
    bool atEnd() const override { return m_rows->atEnd(); }
    int rowNumber() const override { return m_rows->rowNumber(); }
    void seek(int row) override { m_rows->seek(row); }
    int fieldIndex(const QString &name) const override
    {
        // An extra field wins over a dataset field of the same name. Its index is kExtraBase plus
        // its place in m_names, so the second extra field gets 1048577.
        const int extra = int(m_names.indexOf(name.toUpper()));
        return extra >= 0 ? kExtraBase + extra : m_rows->fieldIndex(name);
    }
    QVariant value(int field) const override
    {
        // Indexes below kExtraBase, including whatever the inner source returns for an unknown
        // name, go to the inner source unchanged.
        if (field < kExtraBase)
            return m_rows->value(field);
        const int row = m_rows->rowNumber();
        // Row numbers count from 1 here, while the value function takes rows from 0: row 1 is
        // asked for as 0. Without a current row the value is an invalid QVariant.
        return row > 0 ? m_value(row - 1, m_sources.value(m_names.value(field - kExtraBase))) : QVariant();
    }

private:
    // Far above the number of fields a dataset has, so that extra indexes and the dataset's own
    // cannot meet.
    static constexpr int kExtraBase = 1 << 20;
    RowSourcePtr m_rows;
    QStringList m_names;
    QHash<QString, QString> m_sources;
    std::function<QVariant(int, const QString &)> m_value;
};

// A column that only shows which rows are selected on the screen ("X"): nothing to print.
bool isSelectionMark(TDBGrid *grid, const QString &field)
{
    // A grid without a model, or one that names no checks field, has no selection column; without
    // the test for empty, a column with an empty field name would match.
    const QString mark = grid->Model() ? grid->Model()->RowChecksField() : QString();
    return !mark.isEmpty() && field.compare(mark, Qt::CaseInsensitive) == 0;
}

// A column the grid shows as a check box: its cells carry a check state.
bool isCheckBox(TDBGrid *grid, int column)
{
    const QAbstractItemModel *model = grid->model();
    // The first row answers for the whole column. With no rows the column is not taken for a check
    // box.
    return model && model->rowCount() > 0 && model->data(model->index(0, column), Qt::CheckStateRole).isValid();
}

// Amounts print with cents; a number mask without them is a count, a number or a rate.
bool isMoneyMask(const QString &mask)
{
    // "#,##0.00" matches and "#,##0" does not. Longer fractions such as "0.0000" match too, as the
    // test looks for the characters anywhere in the mask.
    return mask.contains(QLatin1String(".00"));
}

// What a memo needs besides its text (mm): the renderer's padding and a little room for the
// printer's rounding.
constexpr double TextRoomMm = 2 * 0.5 + 1.0;

// The width (mm) a text needs on one line in the font.
double textWidthMm(TextMeasure &measure, const QString &text, double pointSize, bool bold)
{
    FontSpec spec;
    spec.size = pointSize;
    spec.bold = bold;
    // A text measured at 18 mm asks for 20 mm, since TextRoomMm comes to 2.
    return measure.width(text, spec) + TextRoomMm;
}

} // namespace

// Fills the columns and ExtraValue; the title, footer and page options are left for the caller.
// Names are taken in the chosen order, and one that is neither a custom column nor a printable
// grid column is skipped without notice.
TGridPrintSpec GridPrintSpec(TDBGrid *grid, const QStringList &chosen, const TCustomFields &custom)
{
    TGridPrintSpec spec;
    const TGridPrintExtras gridExtras = GridPrintExtras(grid);
    const QStringList extras = gridExtras.Sources ? gridExtras.Sources() : QStringList();
    spec.ExtraValue = gridExtras.Value;
    // Turns the grid's pixels into millimetres: at 96 dpi a column of 96 pixels becomes 25.4 mm.
    const double dpi = grid->logicalDpiX() > 0 ? grid->logicalDpiX() : 96;
    for (const QString &name : chosen) {
        TGridPrintSpec::Column column;
        // Custom columns are looked up first, so one named like a grid field replaces that field
        // in the print.
        const int index = custom.IndexOfName(name);
        if (index >= 0) {
            column.Title = name;
            column.Value = custom.at(index).Value;
            column.WidthMm = custom.at(index).Width * MmPerInch;
            if (extras.contains(column.Value)) {
                column.Source = column.Value;
                // The number of columns gathered so far makes the name unique, because each column
                // is appended before the next is named: the third column becomes EXTRA_2.
                // RenderGridPrint registers the source under this name.
                column.Field = QStringLiteral("EXTRA_%1").arg(spec.Columns.size());
            }
        } else {
            const int gridColumn = grid->ColumnOfField(name);
            if (gridColumn < 0 || isSelectionMark(grid, name))
                continue;
            column.Field = name;
            // Number masks mean the same to the report engine; its date masks are another notation.
            const TField *field = grid->DataSet() ? grid->DataSet()->FindField(name) : nullptr;
            const bool number = field
                && (field->DataType() == ColumnType::Integer || field->DataType() == ColumnType::Float
                    || field->DataType() == ColumnType::Decimal);
            if (number)
                column.Mask = field->DisplayFormat;
            // A date prints whole or not at all: "12/15/202" reads as another year.
            if (field && field->DataType() == ColumnType::DateTime)
                column.Widest = formatValue(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58)), QString());
            else if (field && field->DataType() == ColumnType::Date)
                column.Widest = formatValue(QDate(2026, 12, 28), QString());
            column.Title = grid->model()->headerData(gridColumn, Qt::Horizontal).toString();
            // A column dragged almost shut on the screen still gets 5 mm.
            column.WidthMm = qMax(5.0, grid->columnWidth(gridColumn) / dpi * MmPerInch);
            column.CheckBox = isCheckBox(grid, gridColumn);
        }
        spec.Columns << column;
    }
    return spec;
}

// Works out the column widths first, then builds the bands from them. The lists least and widths
// run parallel to spec.Columns, and the index i also numbers the object names.
Layout GridPrintLayout(const TGridPrintSpec &spec)
{
    Layout layout;
    layout.title = spec.Title;
    layout.page.orientation = spec.Landscape ? PageSetup::Orientation::Landscape : PageSetup::Orientation::Portrait;
    layout.page.marginLeft = layout.page.marginRight = 5;
    // The margins must be set before this, as they are taken off the paper width here.
    const double printable = layout.page.paperSize().width() - layout.page.marginLeft - layout.page.marginRight;
    const double magnification = spec.Magnification > 0 ? spec.Magnification : 1;

    // This size may shrink further down when the columns do not fit; the row height is fixed
    // before that and does not shrink with it.
    double bodyFont = 8 * magnification;
    const double rowHeight = RowHeightMm * magnification;
    TextMeasure measure;
    // Each column is at least as wide as its title and, for an amount, a large figure through
    // its mask: a grid column narrowed on the screen must not cut "Amount" or its figures.
    QList<double> widths;
    QList<double> least;
    double total = 0;
    for (const TGridPrintSpec::Column &column : spec.Columns) {
        // Captions print in bold, so the title is measured in bold.
        double need = textWidthMm(measure, column.Title, bodyFont, true);
        if (isMoneyMask(column.Mask))
            need = qMax(need, textWidthMm(measure, formatValue(9999999.99, column.Mask), bodyFont, true));
        if (!column.Widest.isEmpty())
            need = qMax(need, textWidthMm(measure, column.Widest, bodyFont, false));
        least << need;
        // The grid's width grows with the magnification, 30 mm at 1.5 becoming 45 mm, but the
        // least width is already measured in the magnified font and is not scaled again.
        widths << qMax(column.WidthMm * magnification, least.last());
        total += widths.last();
    }
    // Columns that would run off the paper are narrowed: first the room above their least
    // width; when even the least widths do not fit (many columns on the paper), the print's
    // type gets smaller with them, so that amounts and dates still print whole.
    if (total > printable) {
        double spare = 0;
        double leastTotal = 0;
        for (int i = 0; i < widths.size(); ++i) {
            spare += widths.at(i) - least.at(i);
            leastTotal += least.at(i);
        }
        const double excess = total - printable;
        // Each column gives up the same share of its spare room. With widths 30 and 50, least
        // widths 20 and 30 and 65 mm printable, the excess is 15 and the spare 30, so each loses
        // half its spare: 25 and 40. The excess is above zero here, so the division is too.
        if (spare >= excess) {
            for (int i = 0; i < widths.size(); ++i)
                widths[i] -= (widths.at(i) - least.at(i)) * excess / spare;
        } else {
            const double room = TextRoomMm * widths.size();
            // The fixed text room does not scale with the type, so it is set aside first. Least
            // widths 42 and 62 on 54 mm give (54 - 4) / (104 - 4) = 0.5, hence widths 22 and 32
            // and half the font size. The lower limits keep the factor positive and the divisor
            // above zero.
            const double shrink = qMax(0.1, (printable - room) / qMax(0.1, leastTotal - room));
            for (int i = 0; i < widths.size(); ++i)
                widths[i] = (least.at(i) - TextRoomMm) * shrink + TextRoomMm;
            bodyFont *= shrink;
        }
    }

    Band header;
    header.type = Band::Type::PageHeader;
    header.name = QStringLiteral("PageHeader");
    // Texts from the user or the grid go through literalMemoText, while the bracketed texts built
    // below are expressions for the engine and must not.
    ReportObject title = memo(QStringLiteral("Title"), literalMemoText(spec.Title), 0, printable, 10, 16, true);
    title.hAlign = ReportObject::HAlign::Center;
    header.objects << title;

    Band data;
    data.type = Band::Type::MasterData;
    data.name = QStringLiteral("MasterData");
    data.dataset = QStringLiteral("Master");
    data.height = rowHeight;

    double x = 0;
    for (int i = 0; i < spec.Columns.size(); ++i) {
        const TGridPrintSpec::Column &column = spec.Columns.at(i);
        const double width = widths.at(i);
        ReportObject caption = memo(QStringLiteral("Header%1").arg(i), literalMemoText(column.Title), x, width, rowHeight,
                                    bodyFont, true);
        // The captions start below the 10 mm title, and the band height of 12 plus one row ends
        // where they end.
        caption.y = 12;
        caption.fill = QColor(0xC0, 0xC0, 0xC0);
        frame(caption);
        header.objects << caption;
        // A check box ticked (for 1) prints the check mark, an empty one nothing.
        const QString text = column.Field.isEmpty() ? literalMemoText(column.Value)
                             : column.CheckBox      ? QStringLiteral("[IIF(Master.%1 = 1, '%2', '')]").arg(column.Field, CheckMark)
                             : column.Mask.isEmpty() ? QStringLiteral("[Master.%1]").arg(column.Field)
                                                     : QStringLiteral("[Master.%1|%2]").arg(column.Field, column.Mask);
        ReportObject cell = memo(QStringLiteral("Cell%1").arg(i), text, x, width, rowHeight, bodyFont);
        if (isMoneyMask(column.Mask))
            cell.hAlign = ReportObject::HAlign::Right;
        // Comes after the money test so that a check box stays centred whatever its mask.
        if (column.CheckBox)
            cell.hAlign = ReportObject::HAlign::Center;
        frame(cell);
        data.objects << cell;
        x += width;
    }
    header.height = 12 + rowHeight;

    Band footer;
    footer.type = Band::Type::PageFooter;
    footer.name = QStringLiteral("PageFooter");
    footer.height = 8;
    const double third = printable / 3;
    footer.objects << memo(QStringLiteral("FooterLeft"), QStringLiteral("[DATE] [TIME]"), 0, third, 6, 8);
    ReportObject centre = memo(QStringLiteral("FooterCenter"), literalMemoText(spec.Footer), third, third, 6, 8);
    centre.hAlign = ReportObject::HAlign::Center;
    footer.objects << centre;
    ReportObject pages = memo(QStringLiteral("FooterRight"), QStringLiteral("Page: [PAGE] of [PAGES]"), 2 * third, third, 6, 8);
    pages.hAlign = ReportObject::HAlign::Right;
    footer.objects << pages;

    layout.bands = {header, data, footer};
    return layout;
}

QList<RenderedPage> RenderGridPrint(const TGridPrintSpec &spec, TAstaClientDataSet *dataSet, QString *error)
{
    // Remembered so that the current row can be set again after rendering; 0 stands for a closed
    // dataset and is not restored.
    const int recNo = dataSet->Active() ? dataSet->RecNo() : 0;
    ReportRenderer renderer(GridPrintLayout(spec));
    QHash<QString, QString> extras;
    for (const TGridPrintSpec::Column &column : spec.Columns) {
        if (!column.Source.isEmpty())
            extras.insert(column.Field.toUpper(), column.Source);
    }
    // The wrapper needs both extra columns and a function to ask; calling an empty std::function
    // would throw.
    if (extras.isEmpty() || !spec.ExtraValue)
        renderer.setDataSet(QStringLiteral("Master"), RowSourceOf(dataSet));
    else
        renderer.setDataSet(QStringLiteral("Master"), std::make_shared<ExtraColumnsRowSource>(RowSourceOf(dataSet), extras, spec.ExtraValue));
    if (spec.Striped) {
        // Rows counted from 0: the even ones get a light background.
        renderer.setBeforePrint([](const Band &band, ReportObject &object, int masterRow) {
            // Limiting this to the data band keeps the grey of the captions. Row 1 turns grey, row
            // 2 white, row 3 grey again.
            if (band.type == Band::Type::MasterData && masterRow > 0)
                object.fill = (masterRow - 1) % 2 == 0 ? QColor(0xF0, 0xF0, 0xF0) : QColor(Qt::white);
        });
    }
    const bool ok = renderer.render();
    // Done before the result is looked at, so the row is put back after a failed rendering as
    // well.
    if (dataSet->Active() && recNo > 0)
        dataSet->SetRecNo(recNo);
    if (!ok) {
        if (error)
            *error = renderer.errorString();
        return {};
    }
    return renderer.takePages();
}

// Runs the chain from chooser to preview. True means that pages were handed to the preview, not
// that a printer received them.
bool PrintGrid(QWidget *owner, TDBGrid *grid, const QString &caption, const QString &title, const QString &userName)
{
    TAstaClientDataSet *dataSet = grid->DataSet();
    if (!dataSet)
        return false;
    QStringList available;
    // The chooser offers the visible columns in model order, without the selection mark.
    for (int column = 0; column < grid->model()->columnCount(); ++column)
        if (!grid->isColumnHidden(column) && !isSelectionMark(grid, grid->FieldNameAt(column)))
            available << grid->FieldNameAt(column);
    QStringList chosen;
    TCustomFields custom;
    QString printTitle = title;
    QString footer;
    bool striped = true;
    bool landscape = false;
    double magnification = 1;
    const TGridPrintExtras gridExtras = GridPrintExtras(grid);
    const QStringList extras = gridExtras.Sources ? gridExtras.Sources() : QStringList();
    // These variables carry the proposals into the chooser, and its answers are read from them
    // below.
    if (!TfrmCheckList::Execute(caption, available, chosen, custom, extras, printTitle, footer, striped, landscape,
                                magnification, userName, owner))
        return false;
    TGridPrintSpec spec = GridPrintSpec(grid, chosen, custom);
    spec.Title = printTitle;
    spec.Footer = footer;
    spec.Striped = striped;
    spec.Landscape = landscape;
    spec.Magnification = magnification;
    QString error;
    const QList<RenderedPage> pages = RenderGridPrint(spec, dataSet, &error);
    // No pages can mean a failure or simply nothing to show; an empty error text tells the second
    // case.
    if (pages.isEmpty()) {
        Interaction().Error(owner, QStringLiteral("Error"), error.isEmpty() ? QStringLiteral("Nothing to print") : error);
        return false;
    }
    SelectPrinterForUsage(GridUsage);
    TGridPrint gridPrint;
    gridPrint.DataSet = dataSet;
    // The preview gets the dataset along with this list, so it may name real fields alone: fixed
    // texts have no field, and EXTRA_ names are known to the row wrapper, not to the dataset.
    // Fields and Titles stay paired by index.
    for (const TGridPrintSpec::Column &column : std::as_const(spec.Columns))
        if (!column.Field.isEmpty() && column.Source.isEmpty()) {
            gridPrint.Fields << column.Field;
            gridPrint.Titles << column.Title;
        }
    TfrmFRPreview localPreview(owner);
    // The shared preview is used when there is one, otherwise the local one takes its place.
    TfrmFRPreview *preview = frmFRPreview() ? frmFRPreview() : &localPreview;
    preview->SetReportTitle(caption);
    // The preview's print sends the pages to the printer chosen there (the usage's printer is
    // proposed); it needs no hook, which would print them a second time.
    preview->ShowReport(pages, &gridPrint);
    return true;
}

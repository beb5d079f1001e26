// The row selections of the vehicle lists (their key values, copied to the clipboard) and the
// attention flag of the current vehicle with the comment that says why.
#include "frame/bases/childcardata.h"

#include "common/paramlist.h"
#include "frame/controls/dbgrid.h"
#include "frame/datamodule/astaclientdataset.h"
#include "frame/datamodule/dataconnection.h"
#include "frame/datamodule/dmmain.h"
#include "frame/interaction/interaction.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>

// Joins the field's values in the order the rows were selected, not in list order. Cells are read
// by row number, so the current record does not have to move. A closed list or an unknown field
// gives an empty string, just as an empty selection does.
QString TfrmChildCarData::GetSelectedValues(const QString &fieldName, const QString &separator) const
{
    TField *field = adsMaster->Active() ? adsMaster->FindField(fieldName) : nullptr;
    if (!field)
        return QString();
    QStringList values;
    const QList<int> rows = gridMain->SelectedRowsInSelectionOrder();
    for (const int row : rows)
        values << TField::ValueText(adsMaster->CellValue(row, field->Index()));
    return values.join(separator);
}

QString TfrmChildCarData::GetNonSelectedValues(const QString &fieldName, const QString &separator) const
{
    TField *field = adsMaster->Active() ? adsMaster->FindField(fieldName) : nullptr;
    if (!field)
        return QString();
    // Commas around the list and around each value make the search match whole values only. With
    // 12 and 34 selected the text is ",12,34,": a row with 2 looks for ",2," and is rightly not
    // found, while a bare "2" would match inside 12.
    const QString selected = QStringLiteral(",") + GetSelectedValues(fieldName, separator).split(separator).join(QLatin1Char(','))
                           + QStringLiteral(",");
    QStringList values;
    for (int row = 0; row < adsMaster->RecordCount(); ++row) {
        // Rows hidden in the grid are left out, so the result covers only what the list shows.
        if (gridMain->isRowHidden(row))
            continue;
        const QString value = TField::ValueText(adsMaster->CellValue(row, field->Index()));
        if (!selected.contains(QStringLiteral(",") + value + QStringLiteral(",")))
            values << value;
    }
    return values.join(QLatin1Char(','));
}

void TfrmChildCarData::copySelectedItems()
{
    const std::optional<QString> separator =
        Interaction().PromptLine(this, QStringLiteral("Copy Items to Clipboard"), QStringLiteral("Separator (blank means RETURN)"), CopySeparator());
    if (!separator)
        return;
    // The answer is remembered as typed, blank included, and proposed the next time. The line
    // break that a blank stands for is put in only for this copy.
    CopySeparator() = *separator;
    const QString joint = separator->isEmpty() ? QStringLiteral("\r\n") : *separator;
    QGuiApplication::clipboard()->setText(GetSelectedValues(QStringLiteral("CTRL_NUM"), joint));
}

// Answers true only once the flag and its comment are committed.
bool TfrmChildCarData::SetNeedsAttention(int flag, const QString &comment)
{
    TdmMain *dm = Dm();
    const QVariant key = CurrentKey();
    if (!dm || !adsMaster->Connection() || key.isNull())
        return false;
    ParamList params;
    params.add(QStringLiteral("id"), key);
    {
        // The flag and the comment that says why land together or not at all.
        TScopedTransaction transaction(*adsMaster->Connection());
        // Any nonzero flag is stored as 1. The comment is tried only when the update succeeded,
        // and leaving before the commit undoes both.
        if (!dm->ExecSQL(QStringLiteral("update pl_inventory set needs_attention=%1 where id=:id").arg(flag ? 1 : 0), params)
            || !dm->AddInventoryComment(key.toInt(), QStringLiteral("ATTENTION : ") + comment, 0)) {
            Interaction().Error(this, QApplication::applicationName(), dm->LastSQLError());
            return false;
        }
        transaction.commit();
    }
    // This comes after the transaction's block, so the row is read again with the change already
    // committed.
    RefreshEditedRecord();
    return true;
}

// Only a cancelled prompt stops the change. An accepted blank text still sets or clears the flag,
// with just the "ATTENTION : " prefix as its comment.
void TfrmChildCarData::flagExecute(int flag)
{
    const std::optional<QString> comment =
        Interaction().PromptLine(this, flag ? QStringLiteral("Flag Car") : QStringLiteral("Clear Flag"), QStringLiteral("Please enter you comment"), QString());
    if (comment)
        SetNeedsAttention(flag, *comment);
}

void TfrmChildCarData::AddCarComment(const QString &text)
{
    const QVariant key = CurrentKey();
    if (TdmMain *dm = Dm(); dm && !key.isNull())
        dm->AddInventoryComment(key.toInt(), text, 0);
}

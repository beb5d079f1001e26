/*
 * Lets lists prompt for filter values without knowing the dialog class. The registered object
 * holds no state: each prompt builds a dialog, runs it and copies the results into the caller's
 * TFilterAnswer.
 */
#include "app/listfilterseams.h"

#include "frame/bases/listfilterseams.h"
#include "frame/bases/mdichilddata.h"
#include "frame/datamodule/dmmain.h"
#include "frame/tabs/frameregistry.h"
#include "printing/dialogs/filterdialog.h"

namespace {

// A dialog of its own for each prompt, over the asking list's data module (its lookups run
// there); a prompt from a window that is no list has no lookups.
class ListFilterDialog final : public TListFilterDialog
{
public:
    bool AskValue(QWidget *owner, int kind, const QString &caption, const QString &label, const QString &sql,
                  TFilterAnswer &answer) override
    {
        TdlgFilter dialog(owner, dataModuleOf(owner));
        // The dialog takes the label as a variable it can change, so it gets a copy, whose final
        // text goes into the answer.
        QString labelText = label;
        const bool ok = dialog.Execute(kind, answer.Value, answer.Value2, labelText, caption, sql) == 1;
        // The answer is filled in even when the dialog was not accepted, so callers must go by the
        // returned bool.
        answer.Label = labelText;
        answer.Key = dialog.LookupKey;
        return ok;
    }

    bool AskTwoValues(QWidget *owner, int kind, const QString &caption, const QString &label, const QString &label2,
                      const QString &sql, const QString &sql2, TFilterAnswer &answer) override
    {
        TdlgFilter dialog(owner, dataModuleOf(owner));
        QString label1Text = label;
        QString label2Text = label2;
        QString display1;
        const bool ok = dialog.ExecuteTwoValues(kind, answer.Value, display1, label1Text, answer.Value2, answer.Display2,
                                                label2Text, caption, sql, sql2)
                     == 1;
        // Label carries the first value's display text here, not the prompt's label, and Key is
        // left as the caller had it.
        answer.Label = display1;
        return ok;
    }

private:
    static TdmMain *dataModuleOf(QWidget *owner)
    {
        // A null owner also ends up here as no list, since qobject_cast returns null for null.
        auto *list = qobject_cast<TfrmMDIChildData *>(owner);
        return list ? qobject_cast<TdmMain *>(list->DataModule()) : nullptr;
    }
};

} // namespace

void ProvideListFilterSeams(TFrameRegistry &registry)
{
    static ListFilterDialog dialog;
    registry.ProvideSeam<TListFilterDialog>(dialog);
}

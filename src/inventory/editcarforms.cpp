// The car editor's "PDF Forms" (Title tab): the pool's fillable forms, each filled for the
// editor's vehicle into the cache folder beside the program and opened.
#include "inventory/editcar.h"

#include "contracts/printing.h"
#include "frame/tabs/seam.h"
#include "frame/controls/formbuilder.h"
#include "frame/datamodule/dmmain.h"
#include "frame/services/pdfformservice.h"
#include "inventory/editcarparts.h"
#include "frame/interaction/interaction.h"

#include <QMenu>
#include <QToolButton>
#include <QUrl>

#include <optional>

using namespace EditCarParts;

void TfrmEditCar::buildPDFFormsButton(QWidget *page)
{
    btnPDFForms = NamedToolButton(page, "btnPDFForms", QStringLiteral("PDF Forms"),
                                  QStringLiteral("To print PDF Form for the Vehicle"));
    popPDFForms = Named("popPDFForms", new QMenu(this));
    btnPDFForms->setMenu(popPDFForms);
    btnPDFForms->setPopupMode(QToolButton::InstantPopup);
}

void TfrmEditCar::BuildPDFFormsMenu(int poolId, QMenu *menu)
{
    TdmMain *dm = DataModule();
    TPdfFormService::FillFormsMenu(dm ? dm->adsPDFForms : nullptr, poolId, menu, this,
                                   [this](TPDFMenuItem *item) { PDFFormClick(item); });
}

void TfrmEditCar::PDFFormClick(TPDFMenuItem *item)
{
    TdmMain *dm = DataModule();
    if (!dm || !item)
        return;
    QString refusal;
    const std::optional<QString> queryFile = TPdfFormService::QueryFileFor(item->text(), item->FileName, item->SupportLevel,
                                                                           &refusal);
    if (!queryFile) {
        Interaction().Error(this, QStringLiteral("Error"), refusal);
        return;
    }
    // The form reads the vehicle from the database: what is typed goes there first. A save that
    // fails has said why and keeps the edits; no form is made from the old values.
    if (adsMaster->isEditing() ? !applyEdits() : !SaveInTransaction())
        return;
    const QString output = TPdfFormService::CacheOutputPath(text(adsMaster, "CTRL_NUM"));
    TPdfFormService service(dm);
    TPrintingContract &files = TSeam<TPrintingContract>::Get();
    if (!service.FillOneVehicle(QString::number(number(adsMaster, "ID")), files.FindReportFile(item->FileName),
                                queryFile->isEmpty() ? QString() : files.FindReportFile(*queryFile), output)) {
        Interaction().Error(this, QStringLiteral("Error"), QStringLiteral("Error: Cannot Create PDF File \"%1\".").arg(output));
        return;
    }
    Interaction().OpenFile(output);
}

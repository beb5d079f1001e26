#include "printing/documents/feeplans.h"

#include "printing/documents/documentflow.h"
#include "frame/interaction/interaction.h"

#include <QDateTime>
#include <QLocale>

void PrintVFPReport(const QString &vfpIds)
{
    // Callers that select their plans resolve the selection to ids first: no SQL text reaches
    // the report as a parameter.
    if (!AcceptIdList(QStringLiteral("vendor fee plans"), vfpIds))
        return;
    const QString today = QLocale::system().toString(Interaction().Now().date(), QLocale::ShortFormat);
    TDocument document = TitledDocument(QStringLiteral("VFPReport.frf"), QStringLiteral("Vendor Fee Plans On %1").arg(today));
    document.Params.add(QStringLiteral("vfp_ids"), CompactIdList(vfpIds));
    RunDocument(document, DocumentOutput::Preview);
}

/*
 * Puts the print engine behind the interfaces the frame knows: three stateless adapters are
 * registered, and a call on one of them goes straight on to the engine. What an adapter needs
 * arrives as an argument or is fetched during the call.
 */
#include "app/printingseams.h"

#include "frame/bases/gridprintseams.h"
#include "frame/bases/reportfileseams.h"
#include "frame/datamodule/dmmain.h"
#include "frame/datamodule/sessionseams.h"
#include "frame/tabs/frameregistry.h"
#include "printing/dialogs/gridprint.h"
#include "printing/documents/documentflow.h"
#include "printing/host/frlist.h"
#include "printing/routing/printerrouting.h"

namespace {

class GridPrints final : public TGridPrints
{
public:
    bool PrintGrid(QWidget *owner, TDBGrid *grid, const QString &caption, const QString &title, const QString &footer) override
    {
        // The leading :: reaches the free function; without it the name would find this method,
        // which would call itself without end.
        return ::PrintGrid(owner, grid, caption, title, footer);
    }
};

// The shared report list knows the login's pool and its folders; before it is made no file is
// found.
class ReportFiles final : public TReportFiles
{
public:
    QString FindReportFile(const QString &name) override
    {
        TfrmFRList *reports = frmFRList();
        return reports ? reports->FindReportFile(name) : QString();
    }
};

class SessionPrinters final : public TSessionPrinters
{
public:
    void LoadPrinterRouting(TdmMain &dataModule) override
    {
        LoadPrinterSettings(dataModule.DataConnection(), dataModule.Session);
    }
};

} // namespace

void ProvidePrintingSeams(TFrameRegistry &registry)
{
    // Function statics keep the adapters alive after this call returns, and a second call would
    // hand over the same objects.
    static GridPrints gridPrints;
    static SessionPrinters sessionPrinters;
    static ReportFiles reportFiles;
    registry.ProvideSeam<TGridPrints>(gridPrints);
    registry.ProvideSeam<TSessionPrinters>(sessionPrinters);
    registry.ProvideSeam<TReportFiles>(reportFiles);
}

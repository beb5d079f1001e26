/*
 * Builds the callbacks through which the barcode dispatcher sees the main window and the data
 * module. They hold guarded pointers, so a callback that outlives its window or module answers
 * null, 0 or an empty text, or does nothing. The two halves are filled separately: until
 * BindBarcodeDataModule has run, the auction and lookup entries are empty.
 */
#include "frame/barcode/mainbarcodeframe.h"

#include "frame/barcode/barcodetargets.h"
#include "frame/bases/mdichildbase.h"
#include "frame/datamodule/dmmain.h"
#include "frame/mainwindow/mainbase.h"

#include <QAction>
#include <QApplication>
#include <QPointer>


TBarcodeFrame MainBarcodeFrame(TfrmMainBase *window)
{
    const QPointer<TfrmMainBase> frame(window);
    TBarcodeFrame result;
    result.Window = window;
    result.ActiveForm = [frame]() -> QWidget * {
        QWidget *active = QApplication::activeModalWidget();
        if (!active)
            active = QApplication::activeWindow();
        // The main window itself, or no active window at all, falls through to the tab window in
        // front.
        if (active && active != frame)
            return active;
        if (!frame)
            return nullptr;
        if (TfrmMDIChildBase *child = frame->ActiveMDIChild())
            return child;
        return frame;
    };
    result.SelectTab = [frame](const QString &name) -> QWidget * {
        if (!frame)
            return nullptr;
        frame->SelectTab(name);
        TfrmMDIChildBase *child = frame->ActiveMDIChild();
        // No tab of that name leaves another window in front, which is not the target.
        if (!child || child->Caption().trimmed().toUpper() != name.trimmed().toUpper())
            return nullptr;
        return child;
    };
    result.SelectActiveAuction = [frame] {
        // The action's rule is judged now: the auction may have been deselected since a menu
        // last opened.
        if (QAction *start = frame ? frame->findChild<QAction *>(QStringLiteral("actStartAuction")) : nullptr)
            frame->ExecuteAction(start);
    };
    // Searched on each call, so a window created later is found too; hidden top-level windows are
    // included.
    result.BidEntry = []() -> IBarcodeBidEntry * {
        const QList<QWidget *> windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            if (auto *bidEntry = dynamic_cast<IBarcodeBidEntry *>(w))
                return bidEntry;
        }
        return nullptr;
    };
    return result;
}

void BindBarcodeDataModule(TBarcodeFrame &frame, TdmMain *dataModule)
{
    const QPointer<TdmMain> dm(dataModule);
    frame.DataModule = dataModule;
    frame.ActiveAuctionId = [dm]() -> qint64 { return dm ? dm->Session.ActiveAuctionId : 0; };
    frame.GetFieldsById = [dm](qint64 id, const QString &table, const QString &field) {
        // A code without a readable number has id 0, which is answered as not found without asking
        // the data module.
        if (!dm || id <= 0)
            return QString();
        return dm->GetFieldsById(id, table, field);
    };
}

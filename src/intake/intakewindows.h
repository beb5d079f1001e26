#pragma once

#include "frame/bases/childcardata.h"
#include "frame/bases/notcardata.h"
#include "frame/capture/dropfiles.h"

class TFrameRegistry;

// The "Tow Calls" tab window. The dispatcher's board of tow calls for outside callers.
class TfrmTowAssignments : public TfrmNotCarData
{
    Q_OBJECT

public:
    explicit TfrmTowAssignments(QWidget *parent = nullptr)
        : TfrmNotCarData(parent)
    {
        SetNames("frmTowAssignments", QStringLiteral("Tow Calls"));
    }
    // Dropped files become documents of the one selected tow call.
    bool StoreDroppedFiles(const QStringList &files) override
    {
        return StoreDroppedDocuments(this, files, QStringLiteral("ChargesInvoice,PaperFile"),
                                     QStringLiteral("Zelto.TowCalls"));
    }
};

// Registers this subsystem's tab windows (empty until their lists are written) with the frame.
void RegisterIntakeWindows(TFrameRegistry &registry);

#pragma once

class TFrameRegistry;

// Hands the print engine's contract (its documents, labels, checks, report folders, printer
// routing, grid print and dialogs) to the frame and the subsystems that do not link it.
void ProvidePrinting(TFrameRegistry &registry);

#pragma once

class TFrameRegistry;

// The windows of other subsystems and the documents of the print engine that the accounting
// windows open.
void ProvideAccountingSeams(TFrameRegistry &registry);

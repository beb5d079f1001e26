#pragma once

class TFrameRegistry;

// The accounting windows the buyer windows open and the documents and dialogs the party windows
// print or ask through.
void ProvidePartiesSeams(TFrameRegistry &registry);

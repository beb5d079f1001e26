#pragma once

class TFrameRegistry;

// The windows of other subsystems, the documents and the frame's doors that the auction windows
// reach.
void ProvideAuctionSeams(TFrameRegistry &registry);

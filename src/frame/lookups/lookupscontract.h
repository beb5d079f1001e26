#pragma once

class TFrameRegistry;

// Hands the look-up lists' contract (the partner update viewers) to the frame and the subsystems.
void ProvideLookups(TFrameRegistry &registry);

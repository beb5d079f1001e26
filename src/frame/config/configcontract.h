#pragma once

class TFrameRegistry;

// Hands the configuration's contract (its yard editor) to the frame and the subsystems.
void ProvideConfiguration(TFrameRegistry &registry);

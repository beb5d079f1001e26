#pragma once

class TFrameRegistry;

// The accounting subsystem's company account windows that the party and vehicle windows open.
void ProvideCompanyAccountSeams(TFrameRegistry &registry);

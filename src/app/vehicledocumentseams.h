#pragma once

class TFrameRegistry;

// The print engine's documents of one vehicle, as the vehicle lists and the sale-day windows ask
// for them.
void ProvideVehicleDocumentSeams(TFrameRegistry &registry);

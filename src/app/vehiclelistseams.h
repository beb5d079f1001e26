#pragma once

class TFrameRegistry;

// The windows, editors and prints the vehicle lists open in the other subsystems.
void ProvideVehicleListSeams(TFrameRegistry &registry);

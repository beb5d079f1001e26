#pragma once

#include <QString>

// Installs a newer copy of the program from the common file named by [General] FileOnServer and
// starts it; true when the restarted program is already running and this one should end.
bool CheckFileOnServer();

// The program file that CheckFileOnServer would install from, or empty when none is set.
QString CommonFileOnServer();

// With Shift held at start, offers to delete every saved grid layout.
void OfferGridSettingsReset(bool shiftDown);

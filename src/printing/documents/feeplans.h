#pragma once

#include <QString>

// The vendor fee plans with their criteria and charges, previewed under "Vendor Fee Plans On"
// and today's date. vfpIds: plan ids joined by commas; anything else prints nothing.
void PrintVFPReport(const QString &vfpIds);

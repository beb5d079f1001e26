#pragma once

class TFrameRegistry;

// The sale-day menu's consoles, bidder history and prints.
void ProvideSaleDaySeams(TFrameRegistry &registry);

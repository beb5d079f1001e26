#pragma once

class TFrameRegistry;

// The papers the intake windows and the tow desk print and the windows of other subsystems they
// open.
void ProvideIntakeSeams(TFrameRegistry &registry);

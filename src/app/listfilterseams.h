#pragma once

class TFrameRegistry;

// The printing library's filter dialog, which the lists of every subsystem prompt through.
void ProvideListFilterSeams(TFrameRegistry &registry);

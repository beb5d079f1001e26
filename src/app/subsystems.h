#pragma once

class TFrameRegistry;

// Registers the windows and menu entries of every subsystem the client is made of.
void RegisterSubsystems(TFrameRegistry &registry);

#pragma once

class IMainWindow;
class TCommandTargets;

// Fills the main window's command targets with the windows that exist; the window is their
// dialogs' parent. Each window or job that arrives later adds its own line here; nothing else in
// the main window changes.
void FillCommandTargets(TCommandTargets &targets, IMainWindow &window);
// The data center's commands, once the frame on the window's page "Datacenter" has its logic.
// Loading and searching show that page first.
void FillDataCenterTargets(TCommandTargets &targets, IMainWindow &window);

#pragma once

class QWidget;
class TCommandTargets;

// Fills the main window's command targets with the windows that exist. Each window or job
// that arrives later adds its own line here; nothing else in the main window changes.
void FillCommandTargets(TCommandTargets &targets, QWidget *parent);

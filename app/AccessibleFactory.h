#pragma once

// Gives a screen reader what Qt's own accessibility leaves out for this
// program's window: the main window as a frame, and the chosen title of a pick
// list. Safe to call more than once; the first call counts.
void InstallAccessibleFactory();

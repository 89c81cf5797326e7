// The start-up registrations of the printing engine that this program uses:
// report item, border and link classes, print styles, the preview window
// class and the engine's dialogs. Runs once; later calls do nothing.
#pragma once

void RegisterPrintingUnits();

// The end of the program, after the main window is gone and while the
// application object still exists: the engine's singletons are released in
// reverse order of creation, the shape classes leave the stream registry in
// reverse order of registration, and the colour dialog's custom colours are
// written back.
void ShutdownPrintingUnits();

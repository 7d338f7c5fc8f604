#pragma once

namespace benchsupport {

// Makes text widths come from real fonts, as in the application. The measurer
// needs a GUI application; both live for the whole run. Either call also gives
// the run a throwaway data folder (XDG_DATA_HOME) for the application's files.
void installFontMeasurer();

// The same over an offscreen QApplication, which screens need; for every
// screen benchmark. A run installs one of the two.
void installWidgetApplication();

} // namespace benchsupport

#pragma once

namespace benchsupport {

// Makes text widths come from real fonts, as in the application. The measurer
// needs a GUI application; both live for the whole run. Either call also gives
// the run a throwaway data folder (XDG_DATA_HOME) for the application's files.
void installFontMeasurer();

// The same over an offscreen QApplication, which screens need; for every
// screen benchmark. A run installs one of the two.
void installWidgetApplication();

// "Arial" is drawn with the font the client draws it with: without it every
// width is another font's, and a run says nothing of the client's.
bool applicationFontsInPlace();

} // namespace benchsupport

#pragma once

namespace benchsupport {

// Makes text widths come from real fonts, as in the application. The measurer
// needs a GUI application; both live for the whole run.
void installFontMeasurer();

} // namespace benchsupport

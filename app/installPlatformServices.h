#pragma once

// Sets up what the application's windows need of the platform: the fonts,
// text widths measured in them, and alerts as message boxes. The clock, the
// scheduler, the credential store and the network watch keep the platform's
// own defaults. Needs the QApplication; call once, before the first window.
void installPlatformServices();

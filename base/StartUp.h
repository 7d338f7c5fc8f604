#pragma once

namespace nuvbase {

class CProfileAccess;

// Builds the profile store and registers its clean-up for process exit
// (which drops the cache; no change waits there unsaved). Later calls do
// nothing.
void StartBaseLibrary();
// The profile store, built on first use; null once the exit clean-up ran.
CProfileAccess* TheProfileAccess();

} // namespace nuvbase

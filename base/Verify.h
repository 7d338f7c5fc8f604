#pragma once

#include "base/Print.h"

// Checks of the base and security libraries. A failed check is reported on
// standard error with the file, the line and the condition's own text, and the
// code after the check runs on: the caller's guard decides what happens next.
#define VERIFY(c) ((c) ? (void)0 : ::nuvbase::VerifyFailed(__FILE__, __LINE__, #c))
#define ASSERT(c) ((c) ? (void)0 : ::nuvbase::AssertFailed(__FILE__, __LINE__, #c))
#define FIX_ME(note) ::nuvbase::FixMeReport(__FILE__, __LINE__, note)

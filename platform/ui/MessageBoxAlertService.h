#pragma once

#include "platform/AlertService.h"

namespace platform {

// The application's alerts: a modal QMessageBox. Of a text longer than
// kMaxShownText it shows the start and the end.
class MessageBoxAlertService final : public AlertService {
protected:
    int show(const Alert& alert) override;
};

} // namespace platform

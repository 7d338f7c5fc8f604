#pragma once

#include "platform/AlertService.h"

namespace platform {

// The application's alerts: a modal QMessageBox.
class MessageBoxAlertService final : public AlertService {
protected:
    int show(const Alert& alert) override;
};

} // namespace platform

#include "platform/AlertService.h"

#include "platform/Logging.h"
#include "platform/ModalGate.h"

namespace platform {

namespace {

AlertService* installedAlerts = nullptr;

// Without an installedAlerts service no one can answer: log the alert and give the
// answer closing it would give, never a confirmation.
class UnansweredAlerts final : public AlertService {
protected:
    int show(const Alert& alert) override
    {
        qCCritical(lcPlatform) << "alert with no alert service:" << alert.title << alert.text;
        return alert.buttons.size() == 1 ? 1 : 0;
    }
};

} // namespace

AlertService& AlertService::instance()
{
    static UnansweredAlerts unanswered;
    return installedAlerts ? *installedAlerts : unanswered;
}

void AlertService::setInstance(AlertService* service) { installedAlerts = service; }

int AlertService::run(const Alert& alert)
{
    Alert shown = alert;
    if (shown.buttons.isEmpty())
        shown.buttons = Alert().buttons;
    if (shown.buttons.size() > 3) {
        qCWarning(lcPlatform) << "alert with more than three buttons, extra ones dropped:" << shown.buttons;
        shown.buttons = shown.buttons.mid(0, 3);
    }
    ModalScope scope;
    return show(shown);
}

int runAlert(const QString& text, const QStringList& buttons, const QString& title)
{
    return AlertService::instance().run(Alert{title, text, buttons});
}

} // namespace platform

#pragma once

#include "platform/AlertService.h"

#include <QList>
#include <deque>
#include <functional>

namespace testkit {

// Alerts for tests: records every alert and answers from a queue. An alert
// with no answer queued fails the test (and is answered as closing it would:
// 1 with one button, else 0); answers left unused when the service goes away
// fail it too. It installs itself as the process alert service for its
// lifetime.
class ScriptedAlertService final : public platform::AlertService {
public:
    ScriptedAlertService();
    ~ScriptedAlertService() override;
    ScriptedAlertService(const ScriptedAlertService&) = delete;
    ScriptedAlertService& operator=(const ScriptedAlertService&) = delete;

    // Queues the answer to the next alert; whileOpen runs while that alert is
    // "open" (the ModalGate is held), e.g. to advance the manual clock.
    void expect(int answer, std::function<void()> whileOpen = {});

    const QList<platform::Alert>& alerts() const { return alerts_; }
    void clear();

protected:
    int show(const platform::Alert& alert) override;

private:
    struct Answer {
        int result = 1;
        std::function<void()> whileOpen;
    };
    std::deque<Answer> answers_;
    QList<platform::Alert> alerts_;
};

} // namespace testkit

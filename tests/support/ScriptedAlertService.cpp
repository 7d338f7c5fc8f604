/*
 * Answers alerts during tests from a first-in first-out queue of scripted answers, and is
 * registered as the platform alert service for its lifetime. show() records each alert before
 * anything else, so alerts() also lists the unexpected ones.
 */
#include "tests/support/ScriptedAlertService.h"

#include <gtest/gtest.h>

namespace testkit {

ScriptedAlertService::ScriptedAlertService() { platform::AlertService::setInstance(this); }

ScriptedAlertService::~ScriptedAlertService()
{
    platform::AlertService::setInstance(nullptr);
    // Answers left over are reported together as one failure with their count.
    if (!answers_.empty())
        ADD_FAILURE() << answers_.size() << " expected alert(s) never shown";
}

void ScriptedAlertService::expect(int answer, std::function<void()> whileOpen)
{
    answers_.push_back(Answer{answer, std::move(whileOpen)});
}

void ScriptedAlertService::clear()
{
    answers_.clear();
    alerts_.clear();
}

int ScriptedAlertService::show(const platform::Alert& alert)
{
    alerts_.append(alert);
    if (answers_.empty()) {
        ADD_FAILURE() << "unexpected alert: title \"" << alert.title.toStdString() << "\", text \""
                      << alert.text.toStdString() << "\", buttons \""
                      << alert.buttons.join(QLatin1Char('|')).toStdString() << "\"";
        // Example: an alert with a single button gets 1, and one with two or none gets 0.
        return alert.buttons.size() == 1 ? 1 : 0;
    }
    // The answer is taken off the queue before whileOpen runs, so an alert raised inside whileOpen
    // takes the next queued answer.
    Answer answer = std::move(answers_.front());
    answers_.pop_front();
    if (answer.whileOpen)
        answer.whileOpen();
    return answer.result;
}

} // namespace testkit

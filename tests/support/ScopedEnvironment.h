#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <utility>

namespace testkit {

// Sets environment variables for a scope (a null value unsets one) and puts
// the previous values back afterwards.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(const QList<QPair<const char*, QByteArray>>& values)
    {
        for (const auto& [name, value] : values) {
            saved_.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    QList<QPair<const char*, QByteArray>> saved_;
};

} // namespace testkit

#include "platform/Reachability.h"

#include "platform/SystemReachability.h"

namespace platform {

namespace {
Reachability::Factory& installedFactory()
{
    static Reachability::Factory factory;
    return factory;
}
} // namespace

Reachability* Reachability::create(QObject* parent)
{
    if (installedFactory())
        return installedFactory()(parent);
    return new SystemReachability(parent);
}

void Reachability::setFactory(Factory factory) { installedFactory() = std::move(factory); }

} // namespace platform

#pragma once

// An object the hub can ask to refresh everything it shows.
class RefreshDelegate {
public:
    virtual ~RefreshDelegate() = default;
    virtual void doAllRefresh() = 0;
};

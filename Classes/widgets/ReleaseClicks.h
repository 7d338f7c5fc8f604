#pragma once

// The click count of a release, as the views act on it: Qt reports the
// second press of a double click as an event of its own, and the release
// that ends it counts 2; every other release counts 1.
class ReleaseClicks {
public:
    void pressed(bool secondPressOfDoubleClick) { second_ = secondPressOfDoubleClick; }
    int released()
    {
        const int count = second_ ? 2 : 1;
        second_ = false;
        return count;
    }

private:
    bool second_ = false;
};

#pragma once

#include <QVariant>
#include <QVariantMap>

namespace state {

// Style settings; no screen reads them.
struct StyleParams {
    int colorStyle = 0;
    int paomaStyle = 0;
    int lanStyle = 0;
    int backStyle = 0;
    int blzdone = 0;   // reserved
    int blzdtwo = 0;   // reserved

    QVariantMap encodeWithCoder() const;
    static StyleParams initWithCoder(const QVariant& record);
};

} // namespace state

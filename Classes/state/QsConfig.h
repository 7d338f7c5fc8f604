#pragma once

#include "Classes/state/JyConfig.h"

#include <QList>

namespace state {

class XmlNode;

// The broker configuration: the bundled resource "eTrade" / "xml", read once
// at creation and never written. Without a readable file it has no entry.
class QsConfig {
public:
    QsConfig() { loadjyconfig(); }

    // At most one entry: the file's first broker element.
    QList<JyConfig> jyconfigs;

    // Entry 0, or nullptr without one.
    const JyConfig* entry() const { return jyconfigs.isEmpty() ? nullptr : &jyconfigs.first(); }

private:
    void loadjyconfig();
    static JyConfig readEntry(const XmlNode& broker);
};

} // namespace state

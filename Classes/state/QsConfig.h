#pragma once

#include "Classes/state/JyConfig.h"

#include <QList>

namespace state {

class XmlNode;

// The broker configuration: the bundled resource "eTrade" / "xml", read once
// at creation and never written. Without a readable file it has no entry.
// The trade body pass phrase is held only until forgetPassPhrase() or the end
// of the record, and wiped then.
class QsConfig {
public:
    QsConfig() { loadjyconfig(); }
    ~QsConfig() { forgetPassPhrase(); }
    QsConfig(const QsConfig&) = default;
    QsConfig& operator=(const QsConfig&) = default;

    // Wipes and empties the pass phrase of every entry: a record that lives
    // on (the client state's) keeps everything else.
    void forgetPassPhrase();

    // At most one entry: the file's first broker element.
    QList<JyConfig> jyconfigs;

    // Entry 0, or nullptr without one.
    const JyConfig* entry() const { return jyconfigs.isEmpty() ? nullptr : &jyconfigs.first(); }

private:
    void loadjyconfig();
    static JyConfig readEntry(const XmlNode& broker);
};

} // namespace state

#pragma once

#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace benchsupport {

// A copy of the bundled resources whose site ports matching the pattern in
// eTrade.xml ("Port=\"77(09|11)\"", say) are the port given.
std::unique_ptr<QTemporaryDir> resourcesWithPort(const QString& bundled, const QRegularExpression& ports,
                                                 quint16 port);

} // namespace benchsupport

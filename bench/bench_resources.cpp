/*
 * Copies every file of the bundled folder into a new temporary folder, then rewrites eTrade.xml
 * there with each match of the pattern replaced by the given port.
 */
#include "bench/bench_resources.h"

#include <QDir>
#include <QFile>

namespace benchsupport {

std::unique_ptr<QTemporaryDir> resourcesWithPort(const QString& bundled, const QRegularExpression& ports,
                                                 quint16 port)
{
    auto folder = std::make_unique<QTemporaryDir>();
    const QDir source(bundled);
    for (const QString& file : source.entryList(QDir::Files))
        QFile::copy(source.filePath(file), folder->filePath(file));
    QFile config(folder->filePath(QStringLiteral("eTrade.xml")));
    // Without an eTrade.xml, the copy is returned unchanged.
    if (!config.open(QIODevice::ReadWrite))
        return folder;
    QString xml = QString::fromUtf8(config.readAll());
    xml.replace(ports, QStringLiteral("Port=\"%1\"").arg(port));
    // Truncated first, so no bytes of the old text are left after the new one.
    config.resize(0);
    config.write(xml.toUtf8());
    return folder;
}

} // namespace benchsupport

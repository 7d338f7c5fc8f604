#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace testkit {

// The sample configuration with each (from, to) text replaced; the test fails
// when a text to replace is not there.
QByteArray sampleConfig(const QList<std::pair<QString, QString>>& edits = {});
// The sample configuration, edited as sampleConfig() edits it, with these
// market and trade sites on 127.0.0.1.
QByteArray configWithSites(const QList<quint16>& hqPorts, const QList<quint16>& jyPorts,
                           const QList<std::pair<QString, QString>>& edits = {});
// A value of a keyed archive as Python's plistlib reads it, as text.
QString plistValue(const QString& path, const QStringList& keys);
// The number of entries of the list or dictionary there, as plistlib reads it.
int plistLength(const QString& path, const QStringList& keys);

} // namespace testkit

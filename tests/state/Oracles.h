#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// Outside readers and writers that check our files: xmllint (libxml2-utils)
// and Python's plistlib.
namespace oracle {

// Runs a program; the standard output, or nothing (with a test failure
// recorded) when it cannot run or fails.
QByteArray run(const QString& program, const QStringList& arguments, bool* ok = nullptr);

// What `xmllint --xpath 'string(<xpath>)' file` prints, without the newline.
QString xmllintString(const QString& file, const QString& xpath);
// Whether `xmllint --noout file` passes.
bool xmllintAccepts(const QString& file);

// The record under root key `rootKey` of a property-list file as plistlib
// reads it: key -> "type:value" with type int, real, bool, str, bytes (hex),
// date, dict or list.
QMap<QString, QString> plistlibRecord(const QString& file, const QString& rootKey);
// Writes {rootKey: record} with plistlib; `record` is a Python literal.
void plistlibWrite(const QString& file, const QString& rootKey, const QString& record);

} // namespace oracle

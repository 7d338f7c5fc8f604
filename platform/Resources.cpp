#include "platform/Resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

QString& chosenFolder()
{
    static QString folder;
    return folder;
}

QString executableFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

// Resource names are our own constants or come from our own resource files;
// a separator would let one reach outside the folder.
bool isPlainName(const QString& text)
{
    return !text.contains(QLatin1Char('/')) && !text.contains(QChar(0)) && text != QLatin1String("..");
}

QString fileName(const QString& name, const QString& type)
{
    return type.isEmpty() ? name : name + QLatin1Char('.') + type;
}

} // namespace

QString Resources::folder()
{
    if (!chosenFolder().isEmpty())
        return chosenFolder();
    const QString fromEnvironment = qEnvironmentVariable("QELMAR_RESOURCE_DIR");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return executableFolder() + QStringLiteral("/resources");
}

void Resources::setFolder(const QString& folder) { chosenFolder() = folder; }

std::optional<QString> Resources::path(const QString& name, const QString& type)
{
    if (name.isEmpty() || !isPlainName(name) || !isPlainName(type))
        return std::nullopt;
    const QString candidate = folder() + QLatin1Char('/') + fileName(name, type);
    if (!QFileInfo(candidate).isFile())
        return std::nullopt;
    return candidate;
}

std::optional<QByteArray> Resources::read(const QString& name, const QString& type, QString* error)
{
    const auto found = path(name, type);
    if (!found) {
        if (error)
            *error = QStringLiteral("resource \"%1\" not found in %2").arg(fileName(name, type), folder());
        return std::nullopt;
    }
    QFile file(*found);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("resource \"%1\" cannot be read: %2").arg(*found, file.errorString());
        return std::nullopt;
    }
    return file.readAll();
}

} // namespace platform

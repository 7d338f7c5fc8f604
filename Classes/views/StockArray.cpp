/*
 * Keeps the watch list as an ordered list of keys, with a set for membership and two split lists,
 * and loads and stores it as an array in a keyed archive file. readData clears everything and
 * rebuilds it from readEntries, which moves an unreadable file aside through setAside. saveData
 * writes stockCodeArray_ back in order. Each insertion goes through addStockCode, which refuses
 * duplicates and files each key by whether it holds '#'. Removals and moves rebuild the split
 * lists with split, so both keep the order of stockCodeArray_.
 */
#include "Classes/views/StockArray.h"

#include "platform/AppFolders.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/KeyedArchive.h"
#include "platform/Logging.h"

#include <QFile>
#include <QVariantList>

namespace {

bool isHighMarket(const QString& key) { return key.contains(QLatin1Char('#')); }

} // namespace

StockArray::StockArray() : theFilePath_(platform::AppFolders::applicationFolder())
{
    QString error;
    if (!platform::makeFolder(theFilePath_, &error))
        qCWarning(lcUi, "cannot make the application folder %s: %s", qPrintable(theFilePath_), qPrintable(error));
}

QString StockArray::filePath() const { return theFilePath_ + QLatin1Char('/') + QLatin1String(kFileName); }

void StockArray::readData()
{
    const std::optional<QStringList> read = readEntries();
    const QStringList entries = read.value_or(QStringList());
    clearLists();
    int dropped = 0;
    for (const QString& entry : entries)
        dropped += splitEntry(entry) ? 0 : 1;
    if (dropped > 0)
        qCWarning(lcUi, "the watch list drops %d entries that name no security", dropped);
    for (const QString& entry : entries)
        addStockCode(entry);
    // Duplicates and rejected entries are left out, so nCount_ can be below the number of entries
    // in the file.
    nCount_ = int32_t(stockCodeArray_.size());
    // An empty list from a readable or absent file writes a file, so a missing list gets created.
    // When setAside failed, read is empty and the unread file is left alone.
    if (read && entries.isEmpty())
        saveData();
}

std::optional<QStringList> StockArray::readEntries()
{
    // Set before any early return, so stockInArray triggers at most one read, even when there is
    // no file.
    everRead_ = true;
    const QString path = filePath();
    if (!QFile::exists(path))
        return QStringList();
    ++fileReads_;
    QString error;
    const std::optional<QVariant> root = platform::KeyedArchive::readFile(path, QLatin1String(kRootKey), &error);
    if (!root)
        return setAside(error);
    if (root->typeId() != QMetaType::QVariantList)
        return setAside(QStringLiteral("the root is no array"));
    QStringList entries;
    for (const QVariant& value : root->toList()) {
        if (value.typeId() != QMetaType::QString)
            return setAside(QStringLiteral("an entry is no text"));
        entries << value.toString();
    }
    return entries;
}

std::optional<QStringList> StockArray::setAside(const QString& reason)
{
    const QString path = filePath();
    // The file is set aside as the path plus ".bad-" and the local time to the second.
    const QString aside =
        path + QStringLiteral(".bad-") + platform::Clock::instance().localNow().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (QFile::rename(path, aside)) {
        qCWarning(lcUi, "the watch list %s cannot be read (%s); kept as %s", qPrintable(path), qPrintable(reason),
                  qPrintable(aside));
        return QStringList();
    }
    // Left where it is and not written over now.
    qCWarning(lcUi, "the watch list %s cannot be read (%s) nor set aside", qPrintable(path), qPrintable(reason));
    return std::nullopt;
}

bool StockArray::saveData()
{
    QVariantList entries;
    for (const QString& entry : stockCodeArray_)
        entries << entry;
    QString error;
    if (platform::KeyedArchive::writeFile(filePath(), QLatin1String(kRootKey), entries, &error))
        return true;
    qCWarning(lcUi, "cannot write the watch list: %s", qPrintable(error));
    return false;
}

bool StockArray::addStockCode(const QString& gpcode, int32_t market)
{
    if (market < 0)
        return false;
    const QString key = entryKey(gpcode, market);
    // A key already present is refused, so each key appears once in stockCodeArray_ and members_.
    if (members_.contains(key))
        return false;
    (isHighMarket(key) ? stockExtArray_ : stockArray_).append(key);
    stockCodeArray_.append(key);
    members_.insert(key);
    bIsEmpty_ = false;
    return true;
}

bool StockArray::addStockCode(const QString& entry)
{
    const std::optional<Security> security = splitEntry(entry);
    return security && addStockCode(security->gpcode, security->market);
}

bool StockArray::stockInArray(int32_t market, const QString& gpcode)
{
    if (!everRead_)
        readData();
    return members_.contains(entryKey(gpcode, market));
}

bool StockArray::deleteObject(const QString& key)
{
    // indexOf gives -1 for a missing key, and the range check turns that into false.
    return deleteObjectWithIndex(int32_t(stockCodeArray_.indexOf(key)));
}

bool StockArray::deleteObjectWithIndex(int32_t index)
{
    if (index < 0 || index >= stockCodeArray_.size())
        return false;
    members_.remove(stockCodeArray_.takeAt(index));
    split();
    nCount_ = int32_t(stockCodeArray_.size());
    bIsEmpty_ = stockCodeArray_.isEmpty();
    return true;
}

bool StockArray::setObjectFrom(int32_t from, int32_t to)
{
    const qsizetype size = stockCodeArray_.size();
    if (from < 0 || to < 0 || from >= size || to >= size || from == to)
        return false;
    // QList::move puts the entry at to: [A, B, C] with from 0 and to 2 becomes [B, C, A]. split
    // then reorders the split lists to match.
    stockCodeArray_.move(from, to);
    split();
    return true;
}

bool StockArray::initWithTheArray(const QStringList& entries)
{
    clearLists();
    for (const QString& entry : entries)
        addStockCode(entry);
    return true;
}

void StockArray::clearLists()
{
    stockCodeArray_.clear();
    members_.clear();
    stockArray_.clear();
    stockExtArray_.clear();
}

void StockArray::split()
{
    stockArray_.clear();
    stockExtArray_.clear();
    for (const QString& key : stockCodeArray_)
        (isHighMarket(key) ? stockExtArray_ : stockArray_).append(key);
}

WatchListStore::CodeStrings StockArray::getStockCodeString() const
{
    return {stockArray_.join(QString()), stockExtArray_.join(QString())};
}

WatchListStore::CodeStrings StockArray::getStockCodeString2(int32_t start, int32_t count) const
{
    const bool inside = start >= 0 && start < stockArray_.size() && count > 0;
    // mid clips the page at the end of stockArray_: five keys with start 3 and count 4 give keys 3
    // and 4. The ext list is always whole.
    return {inside ? stockArray_.mid(start, count).join(QString()) : QString(), stockExtArray_.join(QString())};
}

QString StockArray::getStockCode(int32_t start, int32_t count, int32_t index) const
{
    const bool inside = start >= 0 && start < stockArray_.size() && count > 0;
    // Indexes cover the page first, then run on into stockExtArray_. With five keys, two ext keys,
    // start 3 and count 4, onPage is 2: index 0 and 1 give keys 3 and 4, index 2 and 3 the ext
    // keys, and 4 an empty string. A start outside the list makes onPage 0.
    const qsizetype onPage = inside ? std::min<qsizetype>(count, stockArray_.size() - start) : 0;
    if (index < 0)
        return {};
    if (index < onPage)
        return stockArray_.at(start + index);
    const qsizetype ext = index - onPage;
    return ext < stockExtArray_.size() ? stockExtArray_.at(ext) : QString();
}

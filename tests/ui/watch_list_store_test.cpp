// The watch-list store: entries, the file as Python's plistlib reads and
// writes it, entries and files that cannot be read, failed writes, and
// membership answered without reading the file again.
#include "Classes/views/StockArray.h"
#include "tests/support/FileContents.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManualClock.h"
#include "tests/support/SampleConfig.h"
#include "tests/support/TempAppFolder.h"
#include "tests/ui/grid_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Writes the file with plistlib: root given as a Python expression.
void writeWithPlistlib(const QString& path, const QString& root)
{
    // The root expression is pasted into the script through %1 and the path goes in as
    // sys.argv[1], so the file holds a dictionary whose 'root' key is that value, in plistlib's
    // default format.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import plistlib, sys\nplistlib.dump({'root': %1}, open(sys.argv[1], 'wb'))").arg(root),
                  path});
    // The 60000 ms bound only ends a wait that is failing; a nonzero exit prints Python's standard
    // error with the failure.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
}

using testkit::fileContents;

// Each test gets a fresh temporary application folder, which is created up front so a store can
// write into it at once.
struct StoreFixture {
    StoreFixture() { QDir().mkpath(folder.applicationFolder()); }
    QString path() const { return folder.applicationFolder() + QStringLiteral("/ZXG.rtf"); }
    QString rootAsPython() const { return testkit::plistValue(path(), {QStringLiteral("root")}); }

    // The clock's fixed time makes up the suffix of the set-aside file name checked in the
    // unreadable-file test.
    testkit::ManualClock clock{QDateTime(QDate(2024, 3, 15), QTime(10, 0, 30))};
    testkit::TempAppFolder folder;
};

TEST(WatchListStore, EntriesNameMarketAndCode)
{
    struct Case {
        int32_t market;
        QString gpcode, entry;
    };
    // Markets 1 and 2 put their digit straight before the code, as in 2 with "000002" giving
    // "2000002", while market 3 writes "3#" before it; splitEntry must turn each entry back into
    // the same pair.
    for (const Case& c : QList<Case>{{1, QStringLiteral("600000"), QStringLiteral("1600000")},
                                     {2, QStringLiteral("000002"), QStringLiteral("2000002")},
                                     {3, QStringLiteral("000001"), QStringLiteral("3#000001")}}) {
        EXPECT_EQ(WatchListStore::entryKey(c.gpcode, c.market), c.entry);
        const std::optional<WatchListStore::Security> back = WatchListStore::splitEntry(c.entry);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->market, c.market);
        EXPECT_EQ(back->gpcode, c.gpcode);
    }
    StoreFixture f;
    StockArray store;
    store.readData();
    // Market -1 makes no entry, so the add is refused.
    EXPECT_FALSE(store.addStockCode(QStringLiteral("600000"), -1));
    EXPECT_TRUE(store.addStockCode(QStringLiteral("000002"), 2));
    EXPECT_TRUE(store.stockInArray(2, QStringLiteral("000002")));
    EXPECT_FALSE(store.bIsEmpty());
}

TEST(WatchListStore, AFileOfPlistlibSplitsByMarket)
{
    StoreFixture f;
    writeWithPlistlib(f.path(), QStringLiteral("['0000001', '1600000', '3#000002']"));
    StockArray store;
    store.readData();
    // Entries with '#' go to the extended list and the others to the plain list, each keeping file
    // order; nCount counts both lists.
    EXPECT_EQ(store.stockArray(), QStringList({QStringLiteral("0000001"), QStringLiteral("1600000")}));
    EXPECT_EQ(store.stockExtArray(), QStringList({QStringLiteral("3#000002")}));
    // The low-market string joins entries with no separator: "0000001" then "1600000" gives
    // "00000011600000".
    EXPECT_EQ(store.getStockCodeString().lowMarkets, QStringLiteral("00000011600000"));
    EXPECT_EQ(store.getStockCodeString().highMarkets, QStringLiteral("3#000002"));
    EXPECT_EQ(store.nCount(), 3);
}

TEST(WatchListStore, AnEntryIsAddedOnceAndSavedInOrder)
{
    StoreFixture f;
    StockArray store;
    store.readData();
    EXPECT_TRUE(store.addStockCode(QStringLiteral("600000"), 1));
    EXPECT_FALSE(store.addStockCode(QStringLiteral("600000"), 1));
    EXPECT_TRUE(store.addStockCode(QStringLiteral("000001"), 3));
    EXPECT_TRUE(store.addStockCode(QStringLiteral("000002"), 0));
    ASSERT_TRUE(store.saveData());
    // The save keeps the order the entries were added in, not grouped by market, so "3#000001"
    // stays between the others.
    EXPECT_EQ(f.rootAsPython(), QStringLiteral("['1600000', '3#000001', '0000002']"));

    EXPECT_TRUE(store.deleteObject(QStringLiteral("3#000001")));
    EXPECT_FALSE(store.deleteObject(QStringLiteral("3#000001")));
    EXPECT_EQ(store.nCount(), 2);
    // After the delete the list is ['1600000', '0000002']; moving index 1 to 0 swaps them, a move
    // to the same place fails, and so does a target of 2 with only two entries.
    EXPECT_TRUE(store.setObjectFrom(1, 0));
    EXPECT_FALSE(store.setObjectFrom(0, 0));
    EXPECT_FALSE(store.setObjectFrom(0, 2));
    // Index 1 now holds "1600000", so removing it leaves "0000002" alone, and a second removal at
    // 1 is out of range.
    EXPECT_TRUE(store.deleteObjectWithIndex(1));
    EXPECT_FALSE(store.deleteObjectWithIndex(1));
    EXPECT_EQ(store.stockCodeArray(), QStringList({QStringLiteral("0000002")}));
    EXPECT_EQ(store.stockArray(), QStringList({QStringLiteral("0000002")}));
}

TEST(WatchListStore, PagesOfTheCodeListsAndEntriesByPosition)
{
    StoreFixture f;
    StockArray store;
    ASSERT_TRUE(store.initWithTheArray(
        {QStringLiteral("0000001"), QStringLiteral("1600000"), QStringLiteral("2000002")}));
    // With three entries, a start of 2 gives only the third entry; a start at the end or a count
    // of 0 gives empty text.
    EXPECT_EQ(store.getStockCodeString2(2, 3).lowMarkets, QStringLiteral("2000002"));
    EXPECT_EQ(store.getStockCodeString2(3, 3).lowMarkets, QString());
    EXPECT_EQ(store.getStockCodeString2(0, 0).lowMarkets, QString());

    ASSERT_TRUE(store.initWithTheArray({QStringLiteral("0000001"), QStringLiteral("1600000"),
                                        QStringLiteral("3#000002")}));
    // In every case shown the entry sits at the first argument plus the third, so (1, 2, 1) gives
    // index 2, while 3 and -1 fall outside and give empty text.
    EXPECT_EQ(store.getStockCode(0, 2, 2), QStringLiteral("3#000002"));
    EXPECT_EQ(store.getStockCode(0, 2, 1), QStringLiteral("1600000"));
    EXPECT_EQ(store.getStockCode(1, 2, 1), QStringLiteral("3#000002"));
    EXPECT_EQ(store.getStockCode(0, 2, 3), QString());
    EXPECT_EQ(store.getStockCode(0, 2, -1), QString());
}

TEST(WatchListStore, EntriesThatNameNoSecurityAreDroppedWithOneWarning)
{
    StoreFixture f;
    // The empty, "x600000", "1null" and "1600" entries name no security and are dropped;
    // "9#000001" keeps its '#' form and is kept.
    writeWithPlistlib(f.path(), QStringLiteral("['', 'x600000', '1null', '9#000001', '1600', '1600000']"));
    testkit::LogCapture log;
    StockArray store;
    store.readData();
    EXPECT_EQ(store.stockCodeArray(), QStringList({QStringLiteral("9#000001"), QStringLiteral("1600000")}));
    // The four dropped entries together give a single warning, not one warning each.
    EXPECT_EQ(log.warnings(QStringLiteral("qelmar.ui")).size(), 1);
}

TEST(WatchListStore, NoFileGivesAnEmptyListWrittenPrivately)
{
    StoreFixture f;
    // With the folder gone as well, the read has to make the folder before it can write the empty
    // list.
    QDir(f.folder.applicationFolder()).removeRecursively();
    StockArray store;
    store.readData();
    EXPECT_EQ(store.nCount(), 0);
    EXPECT_TRUE(store.stockCodeArray().isEmpty());
    ASSERT_TRUE(QFile::exists(f.path()));
    EXPECT_EQ(f.rootAsPython(), QStringLiteral("[]"));
    // The 0x7777 mask keeps every read, write and execute flag, so any group or other bit would
    // fail the check; the file is owner read/write only and the folder adds owner execute.
    EXPECT_EQ(QFileInfo(f.path()).permissions() & 0x7777, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                              | QFile::WriteUser);
    EXPECT_EQ(QFileInfo(f.folder.applicationFolder()).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser);
}

TEST(WatchListStore, AnUnreadableFileIsSetAsideAndAnEmptyListWritten)
{
    QByteArray noise(4096, '\0');
    // A fixed seed makes the same bytes on every run.
    QRandomGenerator random(20240315);
    for (char& c : noise)
        c = char(random.bounded(256));
    const QList<std::pair<const char*, QByteArray>> cases = {
        {"random bytes", noise},
        {"no array of texts", QByteArray()},  // written by plistlib below
    };
    for (const auto& [name, bytes] : cases) {
        StoreFixture f;
        // An empty byte array marks the plistlib case, whose list holds the number 7 where a text
        // is needed.
        if (bytes.isEmpty()) {
            writeWithPlistlib(f.path(), QStringLiteral("['1600000', 7]"));
        } else {
            QFile file(f.path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const QByteArray before = fileContents(f.path());
        testkit::LogCapture log;
        StockArray store;
        store.readData();
        // The original bytes are moved aside unchanged, under a name formed from the fixture
        // clock's time.
        const QString aside = f.path() + QStringLiteral(".bad-20240315100030");
        EXPECT_EQ(fileContents(aside), before) << name;
        EXPECT_TRUE(store.stockCodeArray().isEmpty()) << name;
        EXPECT_EQ(f.rootAsPython(), QStringLiteral("[]")) << name;
        EXPECT_EQ(log.warnings(QStringLiteral("qelmar.ui")).size(), 1) << name;
    }
}

TEST(WatchListStore, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryFile)
{
    StoreFixture f;
    StockArray store;
    ASSERT_TRUE(store.initWithTheArray({QStringLiteral("1600000")}));
    ASSERT_TRUE(store.saveData());
    const QByteArray before = fileContents(f.path());
    // Forty more codes in market 1 are added, "6" plus i padded to five digits, as 7 gives
    // "600007", so the new file is far larger than the old one.
    for (int i = 0; i < 40; ++i)
        store.addStockCode(QStringLiteral("6%1").arg(i, 5, 10, QLatin1Char('0')), 1);
    {
        // The limit is only 16 bytes above the old file's size and holds only inside this block,
        // so this save fails and no later write is affected.
        const uitest::FileSizeLimit limit(rlim_t(before.size() + 16));
        EXPECT_FALSE(store.saveData());
    }
    EXPECT_EQ(fileContents(f.path()), before);
    // Only ZXG.rtf remains, so the failed save left no partial or temporary file behind.
    EXPECT_EQ(QDir(f.folder.applicationFolder()).entryList(QDir::Files),
              QStringList({QStringLiteral("ZXG.rtf")}));
}

TEST(WatchListStore, MembershipNeverReadsTheFileAgain)
{
    StoreFixture f;
    StockArray store;
    EXPECT_FALSE(store.stockInArray(1, QStringLiteral("600000")));
    EXPECT_FALSE(store.stockInArray(1, QStringLiteral("600001")));
    // Both lookups run without readData, and together they cause at most one read of the file.
    EXPECT_LE(store.fileReads(), 1);
}

} // namespace

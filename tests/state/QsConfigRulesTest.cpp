// How QsConfig queries the broker file, its attribute readers and the branch map.
#include "Classes/state/QsConfig.h"
#include "Classes/state/XmlDocument.h"
#include "tests/support/ResourceFolder.h"

#include <gtest/gtest.h>

using namespace state;

namespace {

// A broker file whose first broker element holds `body`; `more` follows it.
QByteArray brokerFile(const QByteArray& body, const QByteArray& more = {})
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<eTrade><Classification>"
           "<ITEM QsTag=\"T\" QsId=\"7\" QsJc=\"TT\">" + body + "</ITEM>" + more + "</Classification></eTrade>";
}

JyConfig load(const QByteArray& xml)
{
    testkit::ResourceFolder folder;
    EXPECT_TRUE(folder.add(QStringLiteral("eTrade.xml"), xml));
    QsConfig config;
    EXPECT_EQ(config.jyconfigs.size(), 1);
    return config.entry() ? *config.entry() : JyConfig{};
}

} // namespace

TEST(QsConfigQueries, OnlyTheFirstBrokerElementBecomesTheEntry)
{
    const JyConfig entry = load(brokerFile("<HQSite><ITEM Port=\"1\"/></HQSite>",
                                           "<ITEM QsId=\"99\" QsJc=\"XX\"><HQSite><ITEM Port=\"2\"/></HQSite></ITEM>"));
    EXPECT_EQ(entry.qsid, 7);
    EXPECT_EQ(entry.qsjc, QStringLiteral("TT"));
    ASSERT_EQ(entry.hqsite.size(), 1);
    EXPECT_EQ(entry.hqsite[0].nport, 1);
}

TEST(QsConfigQueries, SitesOfEverySiteElementInOrderFlagFromTheFirst)
{
    const JyConfig entry = load(brokerFile("<Site bfindbest=\"NO\"><ITEM Port=\"1\"/><ITEM Port=\"2\"/></Site>"
                                           "<Site bfindbest=\"YES\"><ITEM Port=\"3\"/></Site>"));
    ASSERT_EQ(entry.tradesite.size(), 3);
    EXPECT_EQ(entry.tradesite[0].nport, 1);
    EXPECT_EQ(entry.tradesite[1].nport, 2);
    EXPECT_EQ(entry.tradesite[2].nport, 3);
    EXPECT_FALSE(entry.bfindbestSite);
}

TEST(QsConfigQueries, MarketSitesIgnoreTheTradeVersion)
{
    const JyConfig entry = load(brokerFile("<HQSite><ITEM TradVer=\"YES\" Port=\"7709\"/></HQSite>"
                                           "<Site><ITEM TradVer=\"YES\"/></Site>"));
    ASSERT_EQ(entry.hqsite.size(), 1);
    EXPECT_FALSE(entry.hqsite[0].tradever);
    EXPECT_TRUE(entry.tradesite[0].tradever);
}

TEST(QsConfigQueries, BranchRangesOnlyUnderTheFirstBranchMap)
{
    const JyConfig entry = load(brokerFile("<BranchMap HEADLEN=\"3\"><yybs><ITEM ID=\"12\" Prefix=\"100-199;\"/></yybs></BranchMap>"
                                           "<BranchMap HEADLEN=\"4\"><yybs><ITEM ID=\"25\" Prefix=\"500-599;\"/></yybs></BranchMap>"
                                           "<yybs><ITEM ID=\"30\" Prefix=\"1-2;\"/></yybs>"));
    ASSERT_TRUE(entry.vyybs.has_value());
    EXPECT_EQ(entry.vyybs->headlen, 3);
    ASSERT_EQ(entry.vyybs->yybrange.size(), 1);
    EXPECT_EQ(entry.vyybs->yybrange[0].id, 12);
}

TEST(QsConfigQueries, NoSecurityModesGiveTheDefaultMode)
{
    const JyConfig entry = load(brokerFile("<SecurityMode/>"));
    ASSERT_EQ(entry.secure.size(), 1);
    EXPECT_EQ(entry.secure[0].ntype, 0);
    EXPECT_EQ(entry.secure[0].sname, QStringLiteral("Nuv加密"));
}

TEST(QsConfigQueries, SiteRaceFlagAbsentAttributeVersusAbsentElement)
{
    EXPECT_FALSE(load(brokerFile("<Site><ITEM Port=\"1\"/></Site>")).bfindbestSite);
    const JyConfig withoutSites = load(brokerFile(""));
    EXPECT_TRUE(withoutSites.bfindbestSite);
    EXPECT_TRUE(withoutSites.bfindbesthqSite);
    EXPECT_TRUE(withoutSites.bfindbestVipSite);
    EXPECT_TRUE(withoutSites.tradesite.isEmpty());
}

TEST(QsConfigQueries, FqStyleIsLostWithoutVersionParams)
{
    const JyConfig without = load(brokerFile("<StyleParams colorStyle=\"2\" fqStyle=\"1\"/>"));
    ASSERT_TRUE(without.styleParams.has_value());
    EXPECT_EQ(without.styleParams->colorStyle, 2);
    EXPECT_FALSE(without.versionParams.has_value());
    const JyConfig with = load(brokerFile("<VersionParams/><StyleParams fqStyle=\"1\"/>"));
    ASSERT_TRUE(with.versionParams.has_value());
    EXPECT_EQ(with.versionParams->blzdone, 1);
}

TEST(QsConfigQueries, AbsentAttributesOverwriteInitialValues)
{
    const JyConfig entry = load(brokerFile("<Network/><JyParams/><HqParams autorefreshhq=\"YES\"/><LoginMode><ITEM/></LoginMode>"));
    ASSERT_TRUE(entry.network.has_value());
    EXPECT_EQ(entry.network->njobtimeout, 0);
    ASSERT_TRUE(entry.jyParams.has_value());
    EXPECT_EQ(entry.jyParams->nlockscreenspan, 0);
    ASSERT_TRUE(entry.hqParams.has_value());
    EXPECT_EQ(entry.hqParams->nhqrefreshspan, 0);
    EXPECT_FALSE(entry.hqParams->bautocheckfast);
    EXPECT_EQ(entry.hqParams->nsortrefreshspan, 10);
    EXPECT_EQ(entry.hqParams->njylockspan, 5);
    ASSERT_EQ(entry.loginmode.size(), 1);
    EXPECT_EQ(entry.loginmode[0].zhlx, 0);
}

TEST(QsConfigQueries, AbsentElementsLeaveRecordsAbsent)
{
    const JyConfig entry = load(brokerFile(""));
    EXPECT_FALSE(entry.hqParams.has_value());
    EXPECT_FALSE(entry.network.has_value());
    EXPECT_FALSE(entry.vyybs.has_value());
    EXPECT_FALSE(entry.zxLinks.has_value());
    EXPECT_FALSE(entry.jyParams.has_value());
}

TEST(QsConfigQueries, ZxLinksWithMainLinkAndItems)
{
    const JyConfig entry = load(brokerFile("<ZxLinks mainName=\"m\" mainUrl=\"http://a/\"><ITEM name=\"x\" url=\"http://x/\"/></ZxLinks>"));
    ASSERT_TRUE(entry.zxLinks && entry.zxLinks->mainlink);
    EXPECT_EQ(entry.zxLinks->mainlink->zxname, QStringLiteral("m"));
    ASSERT_EQ(entry.zxLinks->linkItems.size(), 1);
    EXPECT_EQ(entry.zxLinks->linkItems[0].url, QStringLiteral("http://x/"));
}

TEST(QsConfigAttributes, BoolIntAndSortIdReaders)
{
    struct Case {
        const char* attribute;  // nullptr: the attribute is absent
        bool asBool;
        int asInt;
        int asSortId;
    };
    const Case cases[] = {
        {"YES", true, 0, 0},    {"yes", true, 0, 0},     {"Yes", true, 0, 0},   {"1", true, 1, 1},
        {"true", false, 0, 0},  {" 1", false, 1, 1},     {"YES ", false, 0, 0}, {"0", false, 0, 0},
        {"", false, 0, -1},     {nullptr, false, 0, -1}, {"  -12abc", false, -12, -12},
        {"+7", false, 7, 7},    {"abc", false, 0, 0},    {"99999999999", false, 2147483647, 2147483647},
        {"-3", false, -3, -3},
    };
    for (const Case& c : cases) {
        const QByteArray attribute = c.attribute ? QByteArray(" v=\"") + c.attribute + "\"" : QByteArray();
        SCOPED_TRACE(c.attribute ? c.attribute : "(absent)");
        const auto document = XmlDocument::parseUtf8("<r" + attribute + "/>");
        ASSERT_NE(document, nullptr);
        const XmlNode node = document->rootElement();
        EXPECT_EQ(node.GetAttrbuteBoolValue("v"), c.asBool);
        EXPECT_EQ(node.GetAttrbuteIntValue("v"), c.asInt);
        EXPECT_EQ(node.GetAttributeStringValue("v"), QString::fromUtf8(c.attribute ? c.attribute : ""));

        const JyConfig entry = load(brokerFile("<GridParams><ITEM" + QByteArray(attribute).replace(" v=", " sortid=") + "/></GridParams>"));
        ASSERT_EQ(entry.gridCellInfoArray.size(), 1);
        EXPECT_EQ(entry.gridCellInfoArray[0].cellSortID, c.asSortId);
    }
}

TEST(BranchMap, RangeTextParsing)
{
    struct Case {
        const char* text;
        std::vector<std::pair<int, int>> ranges;
    };
    const std::vector<Case> cases = {
        {"100-199;300-349;", {{100, 199}, {300, 349}}},
        {"100-199", {}},
        {"1-1;2-2;3-3;4-4;5-5;6-6;7-7;8-8;9-9;10-10;11-11;",
         {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}, {10, 10}}},
        {"150;", {{150, 150}}},
        {"100-199;;300-349;", {{100, 199}, {300, 349}}},
        {"100-199;300-349;500", {{100, 199}, {300, 349}}},
        {"x-y;", {{0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        YybRange range;
        range.parsePrefix(QString::fromLatin1(c.text));
        ASSERT_EQ(range.nRealNum, int(c.ranges.size()));
        for (int i = 0; i < range.nRealNum; ++i) {
            EXPECT_EQ(range.GetStartRange(i), c.ranges[size_t(i)].first);
            EXPECT_EQ(range.GetEndRange(i), c.ranges[size_t(i)].second);
        }
    }
}

TEST(BranchMap, LookUpByLeadingDigits)
{
    Vyyb map;
    map.headlen = 3;
    YybRange first;
    first.id = 12;
    first.parsePrefix(QStringLiteral("100-199;300-349;"));
    YybRange second;
    second.id = 25;
    second.parsePrefix(QStringLiteral("500-599;"));
    map.yybrange = {first, second};

    const std::pair<const char*, int> cases[] = {
        {"1501234", 12}, {"3201234", 12}, {"5551234", 25}, {"2501234", 0}, {"150", 0}, {"15A1234", 0}, {"", 0},
    };
    for (const auto& [account, branch] : cases)
        EXPECT_EQ(map.branchForAccount(QString::fromLatin1(account)), branch) << account;

    Vyyb noHead = map;
    noHead.headlen = 0;
    EXPECT_EQ(noHead.branchForAccount(QStringLiteral("1501234")), 0);

    Vyyb overlapping = map;
    YybRange alsoHolds150;
    alsoHolds150.id = 40;
    alsoHolds150.parsePrefix(QStringLiteral("140-160;"));
    overlapping.yybrange.append(alsoHolds150);
    EXPECT_EQ(overlapping.branchForAccount(QStringLiteral("1501234")), 12);
    overlapping.yybrange.prepend(alsoHolds150);
    EXPECT_EQ(overlapping.branchForAccount(QStringLiteral("1501234")), 40);
}

TEST(BranchMap, IndexesOutsideTheTenAreIgnored)
{
    YybRange range;
    range.SetStartRange(9, 5);
    range.SetEndRange(9, 6);
    EXPECT_EQ(range.GetStartRange(9), 5);
    EXPECT_EQ(range.GetEndRange(9), 6);
    EXPECT_EQ(range.GetStartRange(10), 0);
    EXPECT_EQ(range.GetEndRange(-1), 0);
    const YybRange before = range;
    range.SetEndRange(10, 77);
    range.SetEndRange(-1, 77);
    range.SetStartRange(10, 77);
    EXPECT_EQ(range.nstart, before.nstart);
    EXPECT_EQ(range.nend, before.nend);
}

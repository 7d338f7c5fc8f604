#include "Classes/state/ClientInfo.h"
#include "tests/state/cache_support.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/support/ManualClock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace state;

namespace {

GdmxInfo account(int32_t wttype, const QString& gddm, bool credit = false, const QString& zjzh = QString())
{
    GdmxInfo gd;
    gd.wttype = wttype;
    gd.gddm = gddm;
    gd.bxyjygd = credit;
    gd.zjzh = zjzh;
    gd.gdmc = QStringLiteral("李四");
    return gd;
}

class Widths final : public ColumnWidths {
public:
    explicit Widths(QList<int> widths) : widths_(std::move(widths)) {}
    int count() const override { return int(widths_.size()); }
    int maxwidth(int column) const override { return widths_[column]; }
    void setMaxwidth(int column, int width) override { widths_[column] = width; }
    QList<int> widths_;
};

} // namespace

TEST(ClientInfo, FundsAccountToSend)
{
    ClientInfo info;
    EXPECT_EQ(info.GetZjzh(), QStringLiteral(""));
    EXPECT_FALSE(info.GetZjzh().isNull());

    info.m_zjzh = QStringLiteral("A1234");
    EXPECT_EQ(info.GetZjzh(), QStringLiteral("A1234"));

    info.m_realzjzh = {QStringLiteral("B2"), QStringLiteral("B3")};
    info.m_nRealZjzhNum = 2;
    EXPECT_EQ(info.GetZjzh(), QStringLiteral("B2"));

    info.m_realzjzh.clear();
    EXPECT_EQ(info.GetZjzh(), QStringLiteral("A1234"));

    info.m_realzjzh = {QStringLiteral("B2")};
    info.m_nrealIndex = 1;
    EXPECT_EQ(info.GetZjzh(), QStringLiteral("A1234"));
}

TEST(ClientInfo, BuiltInMarketAndCategoryAgreeWithTheOracle)
{
    const QStringList codes = {"600000", "000001", "200001", "900901", "110001", "300001", "430001", "150001",
                               "030001", "580001", "000696", "126301", "009999", "101001", "181001", "420001",
                               "410001", "400001", "100115", "010001", "020001", "500001", "131001", "160001",
                               "161001", "080001", "184001", "188001", "125001", "737001", "19",     "1",
                               "4",      "9",      "",       "700001", "830001", "120001", "42"};
    const struct {
        const char* code;
        int32_t domain;
        int16_t category;
    } expected[] = {
        {"600000", 1, 1},  {"000001", 0, 0}, {"200001", 0, 2},  {"900901", 1, 3},  {"110001", 1, 1},
        {"300001", 0, 0},  {"430001", 0, 12}, {"150001", 2, -1}, {"030001", 2, -1}, {"580001", 1, 1},
        {"000696", 1, 1},  {"126301", 0, 0}, {"009999", 1, 1},  {"101001", 0, 0},  {"181001", 1, 1},
        {"420001", 0, 13}, {"410001", 0, 14},
    };
    ClientInfo info;
    for (const auto& e : expected) {
        EXPECT_EQ(info.GetDomainFromCode(QString::fromLatin1(e.code), 0), e.domain) << e.code;
        EXPECT_EQ(info.GetScNoZS_FromCode(QString::fromLatin1(e.code), 0), e.category) << e.code;
    }

    const QString oracle = QStringLiteral(R"PY(
import json, sys
sh_codes = ["000696","000896","009704","009905","009908","100009","100087","100220","100016","100177","100716"]
sz_codes = ["100115","126301","100203","100210","100213","100214","100215","100301","100303","111016","111015","111017","111018","111019"]
sh_pre = ["100","009","010","120","01","02","500","600","900","201","129","181","737","747","799","704","733","816","830","11","19"]
sz_pre = ["184","188","200","00","101","125","080","131","160","161","42"]
def domain(c):
    if c in sh_codes: return 1
    if c in sz_codes: return 0
    if any(c.startswith(p) for p in sh_pre): return 1
    if any(c.startswith(p) for p in sz_pre): return 0
    f = c[:1]
    return {"0": 2, "1": 2, "2": 1, "3": 0, "4": 0}.get(f, 1)
def category(c):
    m = domain(c)
    if m == 1: return 3 if c.startswith("9") else 1
    if m == 0:
        if c.startswith("2"): return 2
        if c.startswith("4"): return 13 if c[1:2] == "2" else 14 if c[1:2] == "1" else 12
        return 0
    return -1
print(json.dumps({c: [domain(c), category(c)] for c in json.loads(sys.argv[1])}))
)PY");
    bool ok = false;
    const QByteArray out = cachetest::runPython(
        oracle, {QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(codes)).toJson(QJsonDocument::Compact))},
        &ok);
    ASSERT_TRUE(ok);
    const QJsonObject answers = QJsonDocument::fromJson(out).object();
    ASSERT_EQ(answers.size(), codes.size());
    for (const auto& code : codes) {
        const QJsonArray a = answers.value(code).toArray();
        EXPECT_EQ(info.GetDomainFromCode(code, 1), a[0].toInt()) << code.toStdString();
        EXPECT_EQ(info.GetScNoZS_FromCode(code, 1), a[1].toInt()) << code.toStdString();
    }
}

TEST(ClientInfo, TableDecidesWhenLoaded)
{
    ClientInfo info;
    ScStrucInfo row;
    row.setcode = 0;
    row.zqdm = QStringLiteral("600");
    row.nzhlb = 14;
    info.scinfos.m_scinfos = {row};
    info.scinfos.m_bHasSCStruc = true;
    EXPECT_EQ(info.GetDomainFromCode(QStringLiteral("600000"), 0), 0);
    EXPECT_EQ(info.GetScNoZS_FromCode(QStringLiteral("600000"), 0), 14);
    EXPECT_EQ(info.GetNowSC(QStringLiteral("600000"), -1), 0);
    EXPECT_EQ(info.GetDomainFromCode(QStringLiteral("600000"), 1), 1);   // no row of market 1: built-in lists
}

TEST(ClientInfo, AutoChangeGddm)
{
    ClientInfo info;
    const GdmxInfo sha = account(1, QStringLiteral("A100000001"));
    const GdmxInfo sza = account(0, QStringLiteral("0200000002"));
    info.gdinfos.gddms = {sha, account(1, QStringLiteral("A100000009")), sza};
    info.gdinfos.CalcGdInfo(8, QString());

    EXPECT_EQ(info.AutoChangeGddm(info.gdinfos.gddms[1], QStringLiteral("600000"), false, 1)->gddm,
              QStringLiteral("A100000009"));
    EXPECT_EQ(info.AutoChangeGddm(sha, QStringLiteral("000001"), false, 0)->gddm, sza.gddm);
    EXPECT_EQ(info.AutoChangeGddm(std::nullopt, QStringLiteral("600000"), false, 1)->gddm, sha.gddm);
    EXPECT_EQ(info.AutoChangeGddm(sha, QStringLiteral("150001"), false, -1)->gddm, sha.gddm);
    EXPECT_FALSE(info.AutoChangeGddm(std::nullopt, QStringLiteral("150001"), false, -1));
    EXPECT_FALSE(info.AutoChangeGddm(sha, QStringLiteral("600000"), true, 1));   // no credit account

    info.m_nQsbs = 4;
    EXPECT_EQ(info.AutoChangeGddm(sza, QStringLiteral("600000"), true, 1)->gddm, sha.gddm);

    ClientInfo noShenzhen;
    noShenzhen.gdinfos.gddms = {sha};
    noShenzhen.gdinfos.CalcGdInfo(8, QString());
    EXPECT_FALSE(noShenzhen.AutoChangeGddm(sha, QStringLiteral("000001"), false, 0));
}

TEST(ClientInfo, CurrenciesAndColours)
{
    const int32_t currency[][2] = {{0, 0},  {1, 0},  {2, 2},  {3, 1},  {4, 0},  {8, 0},   {11, 0}, {12, 0},
                                   {13, 1}, {14, 2}, {15, 0}, {-1, 0}, {100, 0}, {5, 0}, {6, 0}};
    for (const auto& c : currency)
        EXPECT_EQ(ClientInfo::GetBzFromZhlb(c[0]), c[1]) << c[0];
    EXPECT_EQ(ClientInfo::GetBzStr(2), QStringLiteral("港币"));
    EXPECT_EQ(ClientInfo::GetBzStr(1), QStringLiteral("美元"));
    EXPECT_EQ(ClientInfo::GetBzStr(7), QStringLiteral("人民币"));
    EXPECT_EQ(ClientInfo::GetUIColorFromfdyk(0.5f), StateColour::Red);
    EXPECT_EQ(ClientInfo::GetUIColorFromfdyk(-0.5f), StateColour::Blue);
    EXPECT_EQ(ClientInfo::GetUIColorFromfdyk(0.0f), StateColour::Black);
    EXPECT_EQ(ClientInfo::GetUIColorFromJjbs(1), StateColour::Red);
    EXPECT_EQ(ClientInfo::GetUIColorFromJjbs(0), StateColour::White);
    EXPECT_EQ(ClientInfo::GetUIColorFromJjbs(2), StateColour::White);
}

TEST(ClientInfo, IdleLock)
{
    testkit::ManualClock clock;
    ClientInfo info;
    EXPECT_EQ(info.m_nlastjyopertime, clock.epochSeconds());
    JyParamInfo params;
    params.nlockscreenspan = 1;
    info.jyParams = params;

    clock.advance(60'000);
    EXPECT_FALSE(info.IsJyAutoLock());
    EXPECT_FALSE(info.m_blocking);
    clock.advance(1'000);
    EXPECT_TRUE(info.IsJyAutoLock());
    EXPECT_TRUE(info.m_blocking);

    const int64_t stamp = info.m_nlastjyopertime;
    clock.advance(5'000);
    info.jyhasoper();
    EXPECT_EQ(info.m_nlastjyopertime, stamp);

    info.m_blocking = false;
    info.jyhasoper();
    EXPECT_EQ(info.m_nlastjyopertime, clock.epochSeconds());
    EXPECT_FALSE(info.IsJyAutoLock());
}

TEST(ClientInfo, ShareholderRows)
{
    ClientInfo info;
    info.m_zjzh = QStringLiteral("Z001");
    info.gdinfos.gddms = {account(1, QStringLiteral("A1"), false, QStringLiteral("0")),
                          account(0, QStringLiteral("B22"), false, QStringLiteral("F9")),
                          account(1, QStringLiteral("A3"), false, QString())};
    info.gdinfos.CalcGdInfo(8, QString());
    // Fractions are cut off, never rounded.
    const testkit::FakeTextMeasurer measurer(10.07);

    QList<CacheRow> rows;
    int32_t rownum = -1;
    bool success = false;
    Widths widths({0, 1000, 0, 0, 7});
    info.GetGdCacheInfo(rows, &widths, 1, 600, rownum, success);
    EXPECT_EQ(rownum, 3);
    EXPECT_TRUE(success);
    ASSERT_EQ(rows.size(), 3);
    for (const auto& row : rows) {
        EXPECT_EQ(row.texts.size(), 4);
        EXPECT_EQ(row.colour, StateColour::Black);
    }
    EXPECT_EQ(rows[0].texts, (QStringList{"A1(主)", "李四", "沪A", "Z001"}));
    EXPECT_EQ(rows[1].texts, (QStringList{"B22(主)", "李四", "深A", "F9"}));
    EXPECT_EQ(rows[2].texts, (QStringList{"A3", "李四", "沪A", "Z001"}));
    // Widest texts: "B22(主)" 6 characters, "沪A"/"深A" 2, "Z001" 4; truncated, never
    // narrowed; the column past the row's four texts is untouched.
    EXPECT_EQ(widths.widths_, (QList<int>{60, 1000, 20, 40, 7}));

    for (int32_t first : {4, 0}) {
        QList<CacheRow> more;
        rownum = -1;
        success = false;
        // No position text to send back: the reader answers the empty text.
        EXPECT_EQ(info.GetGdCacheInfo(more, nullptr, first, 600, rownum, success), QString());
        EXPECT_EQ(rownum, 3);
        EXPECT_TRUE(success);
        EXPECT_EQ(more.size(), first == 4 ? 0 : 3) << first;
    }
    QList<CacheRow> two;
    info.GetGdCacheInfo(two, nullptr, 2, 1, rownum, success);
    ASSERT_EQ(two.size(), 1);
    EXPECT_EQ(two[0].texts[0], QStringLiteral("B22(主)"));
}

TEST(ClientInfo, FundRows)
{
    ClientInfo info;
    JjdmInfo red;
    red.jjdm = QStringLiteral("000001");
    red.jjmc = QStringLiteral("稳健");
    red.jjgsdm = QStringLiteral("98");
    red.jjjz = 1.2345f;
    red.jjjyzt = QStringLiteral("正常");
    red.grzdsgje = 1000.0f;
    red.frzdsgje = 0.5f;
    red.zdcyfe = 100.0f;
    red.zgshfe = 12.345678;
    red.njjbs = 1;
    JjdmInfo plain = red;
    plain.njjbs = 0;
    info.jjinfos.setJjdminfo({red, plain});

    QList<CacheRow> rows;
    int32_t rownum = 0;
    bool success = false;
    info.GetJjdmCacheInfo(rows, nullptr, 1, 600, rownum, success);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rownum, 2);
    EXPECT_EQ(rows[0].texts, (QStringList{"000001", "稳健", "98", "1.235", "正常", "1000.000", "0.500", "100.000",
                                          "12.35"}));
    EXPECT_EQ(rows[0].colour, StateColour::Red);
    EXPECT_EQ(rows[1].colour, StateColour::White);

    JjZhInfo zh;
    zh.jjgsdm = QStringLiteral("88");
    zh.zjhm = QStringLiteral("110101");
    info.lcinfos.setJjzhinfo({zh});
    rows.clear();
    info.GetLczhCacheInfo(rows, nullptr, 1, 600, rownum, success);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].texts.size(), 5);
    EXPECT_EQ(rows[0].colour, StateColour::White);

    JjgsInfo gs;
    gs.jjgsdm = QStringLiteral("98");
    gs.njjbs = 1;
    info.jjinfos.setJjgsinfo({gs});
    rows.clear();
    info.GetJjgsCacheInfo(rows, nullptr, 1, 600, rownum, success);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].colour, StateColour::Red);
    rows.clear();
    info.GetLcgsCacheInfo(rows, nullptr, 1, 600, rownum, success);
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(rownum, 0);
}

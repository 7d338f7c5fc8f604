#include "Classes/state/JjInfo.h"
#include "Classes/state/Tradeccf.h"
#include "Classes/state/YhxxInfo.h"
#include "Classes/state/ZjgfInfoClass.h"
#include "platform/ShownText.h"

#include <gtest/gtest.h>

using namespace state;

namespace {

JjdmInfo product(const QString& jjdm, int32_t status)
{
    JjdmInfo dm;
    dm.jjdm = jjdm;
    dm.jjmc = QStringLiteral("基金") + jjdm;
    dm.njjjyzt = status;
    return dm;
}

JjgsInfo company(const QString& code)
{
    JjgsInfo gs;
    gs.jjgsdm = code;
    gs.jjgsmc = QStringLiteral("公司") + code;
    return gs;
}

QStringList codes(const QList<JjgsInfo>& companies)
{
    QStringList out;
    for (const auto& gs : companies)
        out.append(gs.jjgsdm);
    return out;
}

} // namespace

TEST(YhxxInfo, BankPickerTextNeedsTwoBlanks)
{
    YhxxInfo info;
    Yhxxmx bank;
    bank.yhdm = QStringLiteral("0102");
    bank.yhmc = QStringLiteral("工商银行");
    info.yhmxs = {bank};
    EXPECT_TRUE(info.GetYhmxFromYhmc(QStringLiteral("0102  工商银行")));
    EXPECT_FALSE(info.GetYhmxFromYhmc(QStringLiteral("0102 工商银行")));
    EXPECT_FALSE(YhxxInfo().GetYhmxFromYhmc(QStringLiteral("0102  工商银行")));

    const struct {
        int32_t nbz;
        const char* name;
    } currencies[] = {{0, "人民币"}, {1, "美元"}, {2, "港币"}, {5, "人民币"}, {-1, "人民币"}};
    for (const auto& c : currencies) {
        bank.nbz = c.nbz;
        EXPECT_EQ(bank.GetBzStr(), QString::fromUtf8(c.name)) << c.nbz;
    }
}

// A bank name from a server as long as an answer shows its start in the
// pickers, and the picker's text still finds the bank.
TEST(YhxxInfo, ALongBankNameShowsItsStartInThePicker)
{
    Yhxxmx bank;
    bank.yhdm = QStringLiteral("0102");
    bank.yhmc = QStringLiteral("工商银行").repeated(100000);
    const QString picked = bank.pickerText();
    EXPECT_EQ(picked, QStringLiteral("0102  ") + bank.yhmc.first(platform::kMaxShownText - 1) + QChar(0x2026));
    YhxxInfo info;
    info.yhmxs = {bank};
    const std::optional<Yhxxmx> found = info.GetYhmxFromYhmc(picked);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->yhmc, bank.yhmc);
}

TEST(JjInfo, ProductListBuildsMapsStatusListsAndCounts)
{
    JjInfo info;
    info.setJjdminfo({product(QStringLiteral("A"), 0), product(QStringLiteral("B"), 1), product(QStringLiteral("C"), 0),
                      product(QStringLiteral("D"), 4)});
    EXPECT_EQ(info.njjnum(), 4);
    EXPECT_EQ(info.nksgjjnum(), 2);
    EXPECT_EQ(info.nkrgjjnum(), 1);
    EXPECT_EQ(info.jjsgdminfo(), (QList<int>{0, 2}));
    EXPECT_EQ(info.jjrgdminfo(), (QList<int>{1}));
    EXPECT_EQ(info.jjdmdict().value(QStringLiteral("D")), 3);
    EXPECT_EQ(info.GetJJDescribe(QStringLiteral("B")), QStringLiteral("B 基金B"));
    EXPECT_EQ(info.GetJJDescribe(QStringLiteral("Z9")), QStringLiteral("Z9"));

    info.setJjdminfo({product(QStringLiteral("E"), 1)});
    EXPECT_EQ(info.jjdmdict().size(), 1);
    EXPECT_FALSE(info.GetJjdmInfo(QStringLiteral("A")));
    EXPECT_EQ(info.GetJjdmInfo(QStringLiteral("E"))->jjdm, QStringLiteral("E"));
    EXPECT_EQ(info.njjnum(), 1);
    EXPECT_EQ(info.nksgjjnum(), 0);
    EXPECT_EQ(info.nkrgjjnum(), 1);

    info.releasejjinfos();
    EXPECT_TRUE(info.jjdminfo().isEmpty());
    EXPECT_TRUE(info.jjdmdict().isEmpty());
    EXPECT_EQ(info.njjnum(), 0);
}

TEST(JjInfo, LaterAccountOfACompanyReplacesTheMapEntry)
{
    JjZhInfo first;
    first.jjgsdm = QStringLiteral("98");
    first.jjzh = QStringLiteral("1");
    JjZhInfo second = first;
    second.jjzh = QStringLiteral("2");
    JjInfo info;
    info.setJjzhinfo({first, second});
    EXPECT_EQ(info.jjzhinfo().size(), 2);
    EXPECT_EQ(info.jjzhdict().value(QStringLiteral("98")), 1);
}

TEST(JjInfo, DescriptionsOfAProduct)
{
    JjdmInfo dm = product(QStringLiteral("000001"), 0);
    dm.jjjyzt = QStringLiteral("正常");
    EXPECT_EQ(dm.GetJjDescribe(), QStringLiteral("000001 基金000001(正常)"));
    EXPECT_EQ(dm.GetJjDescribe2(), QStringLiteral("000001 基金000001"));
}

TEST(Tradeccf, BuiltInConstants)
{
    Tradeccf before;
    EXPECT_FALSE(before.Islcgsdm(QStringLiteral("88")));
    EXPECT_FALSE(before.IsExceptLcgsdm(QStringLiteral("88")));
    EXPECT_TRUE(before.IsZyckgpdm(QStringLiteral("104001")));
    EXPECT_EQ(before.GetGsType(QStringLiteral("98")), -1);
    EXPECT_TRUE(before.m_bjjzndtex);
    EXPECT_FALSE(before.bweaktip);

    Tradeccf ccf;
    ccf.loadTradeccf();
    const QList<JjgsInfo> answer = {company(QStringLiteral("88")), company(QStringLiteral("98")),
                                    company(QStringLiteral("12"))};
    EXPECT_EQ(codes(selectJjCompanies(JjBusiness::Fund, answer, ccf)), (QStringList{"98", "12"}));
    const auto wealth = selectJjCompanies(JjBusiness::Wealth, answer, ccf);
    EXPECT_EQ(codes(wealth), (QStringList{"88", "98"}));
    EXPECT_EQ(wealth[0].jjgsdesc, QStringLiteral("88 公司88"));

    EXPECT_TRUE(ccf.Islcgsdm(QStringLiteral("88")));
    EXPECT_TRUE(ccf.Islcgsdm(QStringLiteral("98")));
    EXPECT_FALSE(ccf.Islcgsdm(QStringLiteral("99")));
    EXPECT_TRUE(ccf.IsExceptLcgsdm(QStringLiteral("88")));
    EXPECT_FALSE(ccf.IsExceptLcgsdm(QStringLiteral("98")));
    EXPECT_EQ(ccf.GetGsType(QStringLiteral("98")), 0);
    EXPECT_EQ(ccf.GetGsType(QStringLiteral("99")), 1);
    EXPECT_EQ(ccf.GetGsType(QStringLiteral("88")), -1);

    const struct {
        const char* code;
        bool pledge;
    } codesTable[] = {{"090001", true},  {"104001", true},  {"107001", true},
                      {"108001", false}, {"190001", false}, {"10", false}};
    for (const auto& c : codesTable)
        EXPECT_EQ(ccf.IsZyckgpdm(QString::fromLatin1(c.code)), c.pledge) << c.code;
}

TEST(ZjgfInfoClass, NewSummaryHoldsFortyFiveZeros)
{
    const ZjgfInfoClass summary;
    const st_zjgfinfo& s = summary.stzjgf;
    const st_zjgfinfo::PerCurrency* fields[] = {&s.ye,    &s.keyong, &s.kqzj,  &s.ztzj,   &s.djzj,
                                                &s.zsz,   &s.fdyk,   &s.zzc,   &s.gtzzc,  &s.jjzzc,
                                                &s.jjfdyk, &s.jjzsz, &s.lczzc, &s.lcfdyk, &s.lczsz};
    int zeros = 0;
    for (const auto* field : fields)
        for (double v : *field)
            zeros += v == 0.0 ? 1 : 0;
    EXPECT_EQ(zeros, 45);
    static_assert(sizeof(st_zjgfinfo) == 45 * sizeof(double));
}

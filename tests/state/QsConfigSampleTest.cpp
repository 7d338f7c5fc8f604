// The shipped broker configuration read by QsConfig, checked against xmllint,
// and the reader's behaviour on bad and hostile files.
#include "Classes/state/QsConfig.h"
#include "Oracles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ResourceFolder.h"
#include "tests/support/SourceFiles.h"

#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>

using namespace state;

namespace {

// Resolves the resources directory of the source tree, so the sample tests read the shipped file
// as it is rather than a copy that a test has edited.
QString sourceResources() { return testkit::sourcePath(QStringLiteral("resources")); }

// An absolute path is needed here because xmllint and iconv open the file themselves and never go
// through QsConfig.
QString sampleFile() { return sourceResources() + QStringLiteral("/eTrade.xml"); }

QByteArray sampleBytes()
{
    // The raw sample bytes are the base that the hostile tests edit before they write them into a
    // scratch ResourceFolder.
    return testkit::readSourceFile(QStringLiteral("resources/eTrade.xml"));
}

// Writes xml as eTrade.xml into a fresh folder, builds a QsConfig while that folder exists, and
// returns a copy of its entry. The copy is needed because the folder and the config are both
// destroyed on return. EXPECT is used rather than ASSERT because gtest's ASSERT macros only work
// in functions that return void. The reader must keep at most one record for a single file.
std::optional<JyConfig> loadFrom(const QByteArray& xml)
{
    testkit::ResourceFolder folder;
    EXPECT_TRUE(folder.add(QStringLiteral("eTrade.xml"), xml));
    QsConfig config;
    EXPECT_LE(config.jyconfigs.size(), 1);
    if (const JyConfig* entry = config.entry())
        return *entry;
    return std::nullopt;
}

// Picks the rule that convert() uses to turn xmllint's raw attribute text into the text that the
// matching row getter produces from the parsed record.
enum class Kind { Text, Int, Bool, SortId, Ranges };

// The attribute's text as the record holds it, per kind.
QString convert(Kind kind, const QString& text)
{
    // Text and Ranges pass the attribute through unchanged. For Ranges this means rangesText must
    // rebuild the exact original text.
    switch (kind) {
    case Kind::Text:
    case Kind::Ranges:
        return text;
    case Kind::Int:
        // The text is trimmed and then parsed, so " 25 " gives "25", and text that is not a number
        // gives "0".
        return QString::number(text.trimmed().toInt());
    case Kind::Bool:
        // The result is "1" only for "YES" in any letter case or for exactly "1". So "yes" gives
        // "1", while "true" and " 1" give "0".
        return QString::number(text.toUpper() == QLatin1String("YES") || text == QLatin1String("1"));
    case Kind::SortId:
        // An empty sortid gives "-1" and anything else gives its integer, so "" becomes "-1" and
        // "3" becomes "3".
        return QString::number(text.isEmpty() ? -1 : text.toInt());
    }
    // The switch returns for every enumerator, so this line is reached only when kind holds a
    // value outside the enum.
    return {};
}

// Getters return numbers as text so that they compare directly with convert()'s output.
QString num(int value) { return QString::number(value); }

// Writes "start-end;" for each of the first nRealNum ranges. For example, ranges 100 to 199 and
// 300 to 399 give "100-199;300-399;". This must equal the Prefix attribute character for
// character.
QString rangesText(const YybRange& range)
{
    QString text;
    for (int i = 0; i < range.nRealNum; ++i)
        text += QStringLiteral("%1-%2;").arg(range.GetStartRange(i)).arg(range.GetEndRange(i));
    return text;
}

// One attribute of the element table. For list rows (`each`), get() takes
// the record's index and count() the record count.
struct Row {
    QString path;       // relative to the broker element; "" for the element itself
    // The name that is placed after "@" in the XPath queries sent to xmllint.
    QString attribute;
    // Chooses how the expected text from xmllint is normalised before it is compared with get().
    Kind kind;
    // Reads the field from the parsed record. Single-value rows receive index 0 and ignore it.
    std::function<QString(const JyConfig&, int)> get;
    std::function<int(const JyConfig&)> count;  // empty for "first" rows
};

// Expands into six list rows under PATH that read the TradeSite fields of the named JyConfig list.
// TradVer is added separately because the HQSite list does not get it. The macro calls sitesOf,
// which is declared further down. This compiles because the macro is only expanded inside
// elementTable, which comes after sitesOf.
#define SITE_ROWS(PATH, LIST)                                                                  \
    Row{PATH, "Name", Kind::Text, [](const JyConfig& c, int i) { return c.LIST[i].sname; }, sitesOf(&JyConfig::LIST)}, \
    Row{PATH, "Address", Kind::Text, [](const JyConfig& c, int i) { return c.LIST[i].ip; }, sitesOf(&JyConfig::LIST)}, \
    Row{PATH, "yybids", Kind::Text, [](const JyConfig& c, int i) { return c.LIST[i].yybids; }, sitesOf(&JyConfig::LIST)}, \
    Row{PATH, "Port", Kind::Int, [](const JyConfig& c, int i) { return num(c.LIST[i].nport); }, sitesOf(&JyConfig::LIST)}, \
    Row{PATH, "Weight", Kind::Int, [](const JyConfig& c, int i) { return num(c.LIST[i].weight); }, sitesOf(&JyConfig::LIST)}, \
    Row{PATH, "HostType", Kind::Int, [](const JyConfig& c, int i) { return num(c.LIST[i].hosttype); }, sitesOf(&JyConfig::LIST)}

// Takes a pointer-to-member so that one lambda can count tradesite, viptradesite or hqsite. The
// lambda captures the pointer by value, so the returned function stays valid after this call
// returns.
std::function<int(const JyConfig&)> sitesOf(QList<TradeSite> JyConfig::*list)
{
    return [list](const JyConfig& c) { return int((c.*list).size()); };
}

// The same counter for any other QList member of JyConfig; T is deduced from the member pointer.
template <typename T>
std::function<int(const JyConfig&)> sizeOf(QList<T> JyConfig::*list)
{
    return [list](const JyConfig& c) { return int((c.*list).size()); };
}

// A default-constructed std::function is empty. The test therefore sees `!row.count` as true and
// treats rows that hold kFirst as single-attribute rows.
const std::function<int(const JyConfig&)> kFirst;

// Each row pairs an XPath relative to the first Classification item with the JyConfig field the
// reader should have filled from it. Many getters dereference pmisc, vyybs, loginsets and similar
// pointers without checking them, so callers must confirm those pointers are non-null before
// calling any getter. The BranchMap/yybs and ZxLinks/ITEM rows carry their own count lambdas
// because those lists sit behind pointer members, which a pointer to a JyConfig member cannot
// reach.
QList<Row> elementTable()
{
    return {
        {"", "QsTag", Kind::Text, [](const JyConfig& c, int) { return c.qsmc; }, kFirst},
        {"", "ClassificationName", Kind::Text, [](const JyConfig& c, int) { return c.classfication; }, kFirst},
        {"", "QsId", Kind::Int, [](const JyConfig& c, int) { return num(c.qsid); }, kFirst},
        {"", "QsJc", Kind::Text, [](const JyConfig& c, int) { return c.qsjc; }, kFirst},
        {"Site", "bfindbest", Kind::Bool, [](const JyConfig& c, int) { return num(c.bfindbestSite); }, kFirst},
        SITE_ROWS("Site/ITEM", tradesite),
        {"Site/ITEM", "TradVer", Kind::Bool, [](const JyConfig& c, int i) { return num(c.tradesite[i].tradever); }, sitesOf(&JyConfig::tradesite)},
        {"VipSite", "bfindbest", Kind::Bool, [](const JyConfig& c, int) { return num(c.bfindbestVipSite); }, kFirst},
        SITE_ROWS("VipSite/ITEM", viptradesite),
        {"VipSite/ITEM", "TradVer", Kind::Bool, [](const JyConfig& c, int i) { return num(c.viptradesite[i].tradever); }, sitesOf(&JyConfig::viptradesite)},
        {"HQSite", "bfindbest", Kind::Bool, [](const JyConfig& c, int) { return num(c.bfindbesthqSite); }, kFirst},
        SITE_ROWS("HQSite/ITEM", hqsite),
        {"LoginMode/ITEM", "AccountType", Kind::Int, [](const JyConfig& c, int i) { return num(c.loginmode[i].zhlx); }, sizeOf(&JyConfig::loginmode)},
        {"LoginMode/ITEM", "HostType", Kind::Int, [](const JyConfig& c, int i) { return num(c.loginmode[i].hosttype); }, sizeOf(&JyConfig::loginmode)},
        {"LoginMode/ITEM", "Prompt", Kind::Text, [](const JyConfig& c, int i) { return c.loginmode[i].zhdesc; }, sizeOf(&JyConfig::loginmode)},
        {"Branch/ITEM", "AutoFill", Kind::Int, [](const JyConfig& c, int i) { return num(c.yybs[i].autofill); }, sizeOf(&JyConfig::yybs)},
        {"Branch/ITEM", "NoPrefix", Kind::Int, [](const JyConfig& c, int i) { return num(c.yybs[i].noprefix); }, sizeOf(&JyConfig::yybs)},
        {"Branch/ITEM", "HostType", Kind::Int, [](const JyConfig& c, int i) { return num(c.yybs[i].hosttype); }, sizeOf(&JyConfig::yybs)},
        {"Branch/ITEM", "ID", Kind::Text, [](const JyConfig& c, int i) { return c.yybs[i].yybid; }, sizeOf(&JyConfig::yybs)},
        {"Branch/ITEM", "Name", Kind::Text, [](const JyConfig& c, int i) { return c.yybs[i].yybname; }, sizeOf(&JyConfig::yybs)},
        {"Branch/ITEM", "Prefix", Kind::Text, [](const JyConfig& c, int i) { return c.yybs[i].yybprefix; }, sizeOf(&JyConfig::yybs)},
        {"SecurityMode/ITEM", "SecurityType", Kind::Int, [](const JyConfig& c, int i) { return num(c.secure[i].ntype); }, sizeOf(&JyConfig::secure)},
        {"SecurityMode/ITEM", "Prompt", Kind::Text, [](const JyConfig& c, int i) { return c.secure[i].sname; }, sizeOf(&JyConfig::secure)},
        {"GridParams/ITEM", "id", Kind::Int, [](const JyConfig& c, int i) { return num(c.gridCellInfoArray[i].cellID); }, sizeOf(&JyConfig::gridCellInfoArray)},
        {"GridParams/ITEM", "name", Kind::Text, [](const JyConfig& c, int i) { return c.gridCellInfoArray[i].cellName; }, sizeOf(&JyConfig::gridCellInfoArray)},
        {"GridParams/ITEM", "width", Kind::Int, [](const JyConfig& c, int i) { return num(c.gridCellInfoArray[i].cellWidth); }, sizeOf(&JyConfig::gridCellInfoArray)},
        {"GridParams/ITEM", "sortid", Kind::SortId, [](const JyConfig& c, int i) { return num(c.gridCellInfoArray[i].cellSortID); }, sizeOf(&JyConfig::gridCellInfoArray)},
        {"GridParams/ITEM", "showFlag", Kind::Bool, [](const JyConfig& c, int i) { return num(c.gridCellInfoArray[i].cellShowFlag); }, sizeOf(&JyConfig::gridCellInfoArray)},
        {"GridParams/ITEM", "fixFlag", Kind::Bool, [](const JyConfig& c, int i) { return num(c.gridCellInfoArray[i].cellFixFlag); }, sizeOf(&JyConfig::gridCellInfoArray)},
        {"GridParams/ITEM", "marketFlag", Kind::Int, [](const JyConfig& c, int i) { return num(c.gridCellInfoArray[i].cellMarktet); }, sizeOf(&JyConfig::gridCellInfoArray)},
        {"Misc/Option", "SwapCombo", Kind::Int, [](const JyConfig& c, int) { return num(c.pmisc->swapcombo); }, kFirst},
        {"Misc/Option", "ColorYzm", Kind::Int, [](const JyConfig& c, int) { return num(c.pmisc->coloryzm); }, kFirst},
        {"Misc/Option", "ZJZHMaxLen", Kind::Int, [](const JyConfig& c, int) { return num(c.pmisc->zjzhmaxlen); }, kFirst},
        {"Misc/Option", "MustDigitPwd", Kind::Int, [](const JyConfig& c, int) { return num(c.pmisc->mustdigitpwd); }, kFirst},
        {"Misc/Option", "MustAccountLen", Kind::Int, [](const JyConfig& c, int) { return num(c.pmisc->mustaccountlen); }, kFirst},
        {"Misc/Option", "MaxAccountLen", Kind::Int, [](const JyConfig& c, int) { return num(c.pmisc->maxaccountlen); }, kFirst},
        {"Misc/Option", "AqfsCombo", Kind::Int, [](const JyConfig& c, int) { return num(c.pmisc->aqfscombo); }, kFirst},
        {"Misc/Option", "HasCxMode", Kind::Int, [](const JyConfig& c, int) { return num(c.pmisc->hascxmode); }, kFirst},
        {"Misc/Option", "YybWeight", Kind::Int, [](const JyConfig& c, int) { return num(c.pmisc->nyybweight); }, kFirst},
        {"Misc/Option", "VipXMB", Kind::Int, [](const JyConfig& c, int) { return num(c.pmisc->vipxmb); }, kFirst},
        {"Misc/Option", "SUPPORTLIMITMOD", Kind::Bool, [](const JyConfig& c, int) { return num(c.pmisc->bsupportlimitmode); }, kFirst},
        {"Misc/Option", "UrlApplyAuthPass", Kind::Text, [](const JyConfig& c, int) { return c.pmisc->urlapplyAuthpass; }, kFirst},
        {"Misc/Option", "UrlModifyAuthPass", Kind::Text, [](const JyConfig& c, int) { return c.pmisc->urlmodifyAuthpass; }, kFirst},
        {"Misc/Option", "NewsUrl", Kind::Text, [](const JyConfig& c, int) { return c.pmisc->newsurl; }, kFirst},
        {"Misc/Option", "ProbeHost", Kind::Text, [](const JyConfig& c, int) { return c.pmisc->probehost; }, kFirst},
        {"Misc/Option", "WebHost", Kind::Text, [](const JyConfig& c, int) { return c.pmisc->webhost; }, kFirst},
        {"Misc/Option", "HelpUrl", Kind::Text, [](const JyConfig& c, int) { return c.pmisc->helpurl; }, kFirst},
        {"BranchMap", "MAXACCOUNTLEN", Kind::Int, [](const JyConfig& c, int) { return num(c.vyybs->maxaccountlen); }, kFirst},
        {"BranchMap", "MUSTACCOUNTLEN", Kind::Int, [](const JyConfig& c, int) { return num(c.vyybs->mustaccountlen); }, kFirst},
        {"BranchMap", "HEADLEN", Kind::Int, [](const JyConfig& c, int) { return num(c.vyybs->headlen); }, kFirst},
        {"BranchMap/yybs/ITEM", "ID", Kind::Int, [](const JyConfig& c, int i) { return num(c.vyybs->yybrange[i].id); },
         [](const JyConfig& c) { return int(c.vyybs->yybrange.size()); }},
        {"BranchMap/yybs/ITEM", "Prefix", Kind::Ranges, [](const JyConfig& c, int i) { return rangesText(c.vyybs->yybrange[i]); },
         [](const JyConfig& c) { return int(c.vyybs->yybrange.size()); }},
        {"LOGINSET", "buse", Kind::Int, [](const JyConfig& c, int) { return num(c.loginsets->buse); }, kFirst},
        {"LOGINSET", "PwdMaxLength", Kind::Int, [](const JyConfig& c, int) { return num(c.loginsets->pwdmaxlength); }, kFirst},
        {"LOGINSET", "pwdType", Kind::Int, [](const JyConfig& c, int) { return num(c.loginsets->pwdtype); }, kFirst},
        {"LOGINSET", "AuthMaxLength", Kind::Int, [](const JyConfig& c, int) { return num(c.loginsets->authmaxlength); }, kFirst},
        {"LOGINSET", "AuthType", Kind::Int, [](const JyConfig& c, int) { return num(c.loginsets->authtype); }, kFirst},
        {"LOGINSET", "MAXZHLEN", Kind::Int, [](const JyConfig& c, int) { return num(c.loginsets->maxzhlen); }, kFirst},
        {"Network/Timeout", "JobTimeout", Kind::Int, [](const JyConfig& c, int) { return num(c.network->njobtimeout); }, kFirst},
        {"Network/Timeout", "ConnectTimeout", Kind::Int, [](const JyConfig& c, int) { return num(c.network->nconnecttimeout); }, kFirst},
        {"UpdateInfo", "MainVer", Kind::Text, [](const JyConfig& c, int) { return c.fversion; }, kFirst},
        {"UpdateInfo", "AssVer", Kind::Text, [](const JyConfig& c, int) { return c.assversion; }, kFirst},
        {"UpdateInfo", "UpdateTag", Kind::Text, [](const JyConfig& c, int) { return c.updatetag; }, kFirst},
        {"HqParams", "autocheckfast", Kind::Bool, [](const JyConfig& c, int) { return num(c.hqParams->bautocheckfast); }, kFirst},
        {"HqParams", "autorefreshhq", Kind::Bool, [](const JyConfig& c, int) { return num(c.hqParams->bautorefreshhq); }, kFirst},
        {"HqParams", "hqrefreshspan", Kind::Int, [](const JyConfig& c, int) { return num(c.hqParams->nhqrefreshspan); }, kFirst},
        {"HqParams", "fontsize", Kind::Int, [](const JyConfig& c, int) { return num(c.hqParams->nfontsize); }, kFirst},
        {"ZxLinks", "mainName", Kind::Text, [](const JyConfig& c, int) { return c.zxLinks->mainlink->zxname; }, kFirst},
        {"ZxLinks", "mainUrl", Kind::Text, [](const JyConfig& c, int) { return c.zxLinks->mainlink->url; }, kFirst},
        {"ZxLinks/ITEM", "name", Kind::Text, [](const JyConfig& c, int i) { return c.zxLinks->linkItems[i].zxname; },
         [](const JyConfig& c) { return int(c.zxLinks->linkItems.size()); }},
        {"ZxLinks/ITEM", "url", Kind::Text, [](const JyConfig& c, int i) { return c.zxLinks->linkItems[i].url; },
         [](const JyConfig& c) { return int(c.zxLinks->linkItems.size()); }},
        {"JyParams", "lockscreenspan", Kind::Int, [](const JyConfig& c, int) { return num(c.jyParams->nlockscreenspan); }, kFirst},
        {"JyParams", "bodykey", Kind::Text, [](const JyConfig& c, int) { return c.jyParams->bodykey; }, kFirst},
        {"VersionParams", "hostupdate", Kind::Int, [](const JyConfig& c, int) { return num(c.versionParams->hostUpdate); }, kFirst},
        {"VersionParams", "riskupdate", Kind::Int, [](const JyConfig& c, int) { return num(c.versionParams->riskUpdate); }, kFirst},
        {"VersionParams", "serviceupdate", Kind::Int, [](const JyConfig& c, int) { return num(c.versionParams->serviceUpdate); }, kFirst},
        {"VersionParams", "zxupdate", Kind::Int, [](const JyConfig& c, int) { return num(c.versionParams->zxUpdate); }, kFirst},
        {"StyleParams", "colorStyle", Kind::Int, [](const JyConfig& c, int) { return num(c.styleParams->colorStyle); }, kFirst},
        {"StyleParams", "paomaStyle", Kind::Int, [](const JyConfig& c, int) { return num(c.styleParams->paomaStyle); }, kFirst},
        {"StyleParams", "lanStyle", Kind::Int, [](const JyConfig& c, int) { return num(c.styleParams->lanStyle); }, kFirst},
        {"StyleParams", "backStyle", Kind::Int, [](const JyConfig& c, int) { return num(c.styleParams->backStyle); }, kFirst},
        {"StyleParams", "fqStyle", Kind::Int, [](const JyConfig& c, int) { return num(c.versionParams->blzdone); }, kFirst},
    };
}

} // namespace

TEST(QsConfigSample, EveryElementTableRowMatchesXmllint)
{
    // The file must pass oracle::xmllintAccepts before xmllint's query answers are used as the
    // expected values.
    ASSERT_TRUE(oracle::xmllintAccepts(sampleFile()));
    // The folder points at the source resources and lives until the end of the test, so QsConfig's
    // constructor reads the shipped sample.
    testkit::ResourceFolder folder(sourceResources());
    QsConfig config;
    // entry is a reference into config.jyconfigs, so config must outlive every use of it below.
    ASSERT_EQ(config.jyconfigs.size(), 1);
    const JyConfig& entry = config.jyconfigs[0];
    // Guards every pointer that the table getters dereference, so a missing section shows up as a
    // failed assertion rather than a crash.
    ASSERT_TRUE(entry.pmisc && entry.vyybs && entry.loginsets && entry.network && entry.hqParams && entry.zxLinks
                && entry.zxLinks->mainlink && entry.jyParams && entry.versionParams && entry.styleParams);

    // The parentheses make [1] apply to the whole node set. Without them, the path would select
    // the first ITEM under each Classification.
    const QString broker = QStringLiteral("(//Classification/ITEM)[1]");
    for (const Row& row : elementTable()) {
        // An empty path means the attribute belongs to the broker element itself, as with QsTag
        // and QsId.
        const QString element = row.path.isEmpty() ? broker : broker + QLatin1Char('/') + row.path;
        SCOPED_TRACE((row.path + QLatin1Char('@') + row.attribute).toStdString());
        // Single-value rows make one query, and their getter is called with index 0.
        if (!row.count) {
            const QString expected = oracle::xmllintString(sampleFile(), QStringLiteral("%1/@%2").arg(element, row.attribute));
            EXPECT_EQ(row.get(entry, 0), convert(row.kind, expected));
            continue;
        }
        // If xmllint's output is not a number, toInt gives 0 and the next assertion stops the row.
        const int count = oracle::xmllintString(sampleFile(), QStringLiteral("count(%1)").arg(element)).toInt();
        ASSERT_GT(count, 0);
        // The list lengths must match before any index is used, so get() never reads past the end
        // of the record's list.
        ASSERT_EQ(row.count(entry), count);
        for (int i = 0; i < count; ++i) {
            // XPath positions start at 1, so record item i is compared with position i+1. For
            // example, i = 0 queries "((…)/Site/ITEM)[1]/@Port".
            const QString expected = oracle::xmllintString(
                sampleFile(), QStringLiteral("(%1)[%2]/@%3").arg(element).arg(i + 1).arg(row.attribute));
            EXPECT_EQ(row.get(entry, i), convert(row.kind, expected)) << "item " << i;
        }
    }
}

// Fixes concrete sample values independently of xmllint, so a change that affects the reader and
// the table getters in the same way still fails here.
TEST(QsConfigSample, KeyValuesOfTheSample)
{
    testkit::ResourceFolder folder(sourceResources());
    QsConfig config;
    // entry() returns a pointer, and null means no record was kept.
    ASSERT_NE(config.entry(), nullptr);
    const JyConfig& entry = *config.entry();
    EXPECT_EQ(entry.qsjc, QStringLiteral("QMZQ"));
    EXPECT_EQ(entry.qsid, 66);
    ASSERT_EQ(entry.hqsite.size(), 2);
    EXPECT_EQ(entry.hqsite[0].nport, 7709);
    EXPECT_EQ(entry.hqsite[1].nport, 7711);
    // The HQSite rows in the table never read TradVer, so this is the only check on that field for
    // HQ sites.
    EXPECT_FALSE(entry.hqsite[0].tradever);
    ASSERT_EQ(entry.tradesite.size(), 2);
    EXPECT_EQ(entry.tradesite[0].nport, 7708);
    EXPECT_EQ(entry.tradesite[1].nport, 7710);
    EXPECT_TRUE(entry.bfindbestSite && entry.bfindbesthqSite);
    ASSERT_EQ(entry.gridCellInfoArray.size(), 24);
    // -1 is what the SortId rule produces for an empty sortid. Cell 1 holding 0 shows that a real
    // zero stays distinct from -1.
    EXPECT_EQ(entry.gridCellInfoArray[0].cellSortID, -1);
    EXPECT_EQ(entry.gridCellInfoArray[23].cellSortID, -1);
    EXPECT_EQ(entry.gridCellInfoArray[1].cellSortID, 0);
    EXPECT_EQ(entry.versionParams->blzdone, 1);
    EXPECT_EQ(entry.jyParams->bodykey, QStringLiteral("Sim#Trade$001"));
    // first() needs a non-empty list. The table test already asserted that the LoginMode count is
    // greater than zero, but this test checks nothing before calling it.
    EXPECT_EQ(entry.loginmode.first().zhlx, 8);
    EXPECT_EQ(entry.network->njobtimeout, 25);
    EXPECT_EQ(entry.hqParams->nhqrefreshspan, 5);
    EXPECT_EQ(entry.fversion, QStringLiteral("3"));
    EXPECT_EQ(entry.assversion, QStringLiteral("2"));
}

TEST(QsConfigHostile, MissingResourceGivesNoEntryAndOneWarning)
{
    testkit::ResourceFolder folder;  // empty
    // The capture is created before QsConfig, so it receives everything the constructor logs.
    testkit::LogCapture log;
    QsConfig config;
    EXPECT_TRUE(config.jyconfigs.isEmpty());
    EXPECT_EQ(config.entry(), nullptr);
    // The missing file must cause exactly one warning, neither silence nor repeated messages.
    EXPECT_EQ(log.count(QtWarningMsg), 1);
}

TEST(QsConfigHostile, Gb18030BytesUnderUtf8DeclarationGiveNoEntry)
{
    bool ok = false;
    // iconv re-encodes the whole sample to GB18030. The XML declaration is copied through as text,
    // so the bytes no longer match the encoding the file declares.
    const QByteArray converted = oracle::run(
        QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"), QStringLiteral("-t"), QStringLiteral("GB18030"), sampleFile()}, &ok);
    // ok reports whether oracle::run succeeded. A tool that fails to run stops the test instead of
    // letting it pass on empty output.
    ASSERT_TRUE(ok);
    // If the sample were pure ASCII the conversion would change nothing, and the rejection below
    // would prove nothing.
    ASSERT_NE(converted, sampleBytes());
    EXPECT_FALSE(loadFrom(converted).has_value());
}

TEST(QsConfigHostile, EveryTruncationIntoTheRootGivesNoEntry)
{
    const QByteArray sample = sampleBytes();
    // Cutting starts one byte after the root's "<", so every prefix tried contains part of the
    // root start tag.
    const qsizetype rootStart = sample.indexOf("<eTrade>");
    const QByteArray rootEnd = "</eTrade>";
    // end points one past the ">" of the closing tag, so the loop stops just before the complete
    // document.
    const qsizetype end = sample.indexOf(rootEnd) + rootEnd.size();
    ASSERT_GT(rootStart, 0);
    testkit::ResourceFolder folder;
    // Holds the warnings from the many rejected loads. None of them are checked.
    testkit::LogCapture quiet;
    // For example, if the root starts at byte 40 and end is 5000, lengths 41 through 4999 are each
    // loaded by a fresh QsConfig.
    for (qsizetype length = rootStart + 1; length < end; ++length) {
        ASSERT_TRUE(folder.add(QStringLiteral("eTrade.xml"), sample.left(length)));
        QsConfig config;
        ASSERT_TRUE(config.jyconfigs.isEmpty()) << "truncated at " << length;
    }
    // The full prefix must load, which shows that every earlier rejection came from the cut and
    // not from losing the bytes after the root.
    ASSERT_TRUE(folder.add(QStringLiteral("eTrade.xml"), sample.left(end)));
    EXPECT_EQ(QsConfig().jyconfigs.size(), 1);
}

TEST(QsConfigHostile, ExternalDtdIsNeverFetched)
{
    QTcpServer server;
    // Port 0 makes the operating system pick a free port. Any attempt to fetch the DTD would
    // connect here.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QByteArray xml = sampleBytes();
    const QByteArray doctype = QStringLiteral("<!DOCTYPE eTrade SYSTEM \"http://127.0.0.1:%1/e.dtd\">\n").arg(server.serverPort()).toUtf8();
    // The DOCTYPE goes directly in front of the root start tag, after the prolog.
    xml.insert(xml.indexOf("<eTrade>"), doctype);
    const std::optional<JyConfig> entry = loadFrom(xml);
    ASSERT_TRUE(entry.has_value());
    // Loading still succeeds, so a DOCTYPE with no internal subset is accepted as long as nothing
    // is fetched.
    EXPECT_EQ(entry->qsid, 66);
    // Waits 50 ms for a connection. loadFrom has already returned by then, so any fetch during
    // loading would already be pending.
    EXPECT_FALSE(server.waitForNewConnection(50));
}

TEST(QsConfigHostile, EntityDeclarationsAreRefusedWithOneWarning)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QByteArray sample = sampleBytes();
    // Declarations go in front of the root; a reference takes the place of the first port or broker name.
    auto declaring = [&](const QByteArray& declarations, const QByteArray& from, const QByteArray& to) {
        QByteArray xml = sample;
        xml.insert(xml.indexOf("<eTrade>"), "<!DOCTYPE eTrade [" + declarations + "]>\n");
        // If from is missing, the case would not contain the reference it is meant to test. EXPECT
        // flags this.
        EXPECT_TRUE(xml.contains(from));
        return xml.replace(xml.indexOf(from), from.size(), to);
    };
    // About 55 KB that would expand to 50 million characters.
    const QByteArray quadratic = declaring("<!ENTITY a \"" + QByteArray(50000, 'a') + "\">",
                                           "QsTag=\"Qelmar证券\"", "QsTag=\"" + QByteArray("&a;").repeated(1000) + "\"");
    // An external entity that points at the local server, so a resolved reference would appear as
    // a connection.
    const QByteArray external = QStringLiteral("<!ENTITY x SYSTEM \"http://127.0.0.1:%1/x\">")
                                    .arg(server.serverPort()).toUtf8();
    // In the parameter-entity case, from and to are equal, so the document declares an entity but
    // never references it; rejection must come from the declaration alone. The internal-entity
    // case shows that even a short, harmless value is refused.
    const struct {
        const char* name;
        QByteArray xml;
    } cases[] = {
        {"internal entity", declaring("<!ENTITY p \"7711\">", "Port=\"7708\"", "Port=\"&p;\"")},
        {"quadratic blow-up", quadratic},
        {"external entity", declaring(external, "<Classification>", "<Classification>&x;")},
        {"parameter entity", declaring("<!ENTITY % q \"\">", "Port=\"7708\"", "Port=\"7708\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh folder, so no case reads bytes left by another.
        testkit::ResourceFolder folder;
        ASSERT_TRUE(folder.add(QStringLiteral("eTrade.xml"), c.xml));
        // The capture starts after folder.add, so only messages from the reader are counted.
        testkit::LogCapture log;
        QsConfig config;
        EXPECT_TRUE(config.jyconfigs.isEmpty());
        ASSERT_EQ(log.count(QtWarningMsg), 1);
        // The single warning must mention "declares entities". The message text is streamed on
        // failure, so a wrong reason is visible.
        EXPECT_TRUE(log.texts().first().contains(QStringLiteral("declares entities"))) << log.texts().first().toStdString();
    }
    // Checked after all the cases: no case, including the external entity, opened a connection.
    EXPECT_FALSE(server.waitForNewConnection(50));
    // The unedited sample still loads, so each rejection above came from the declarations that
    // were added.
    EXPECT_TRUE(loadFrom(sample).has_value());
}

TEST(QsConfigHostile, PassPhraseNeverReachesTheLog)
{
    testkit::ResourceFolder folder(sourceResources());
    // The argument reads as a Qt logging rule that enables every category matching qelmar.*, so
    // messages that are off by default are searched too.
    testkit::LogCapture log(QStringLiteral("qelmar.*=true"));
    QsConfig config;
    ASSERT_NE(config.entry(), nullptr);
    // The sample's bodykey value must appear in no captured message, at any level.
    EXPECT_FALSE(log.anyContains(QStringLiteral("Sim#Trade$001")));
}

TEST(QsConfigHostile, OddPassPhraseIsKeptWithOneWarningThatHidesIt)
{
    QByteArray xml = sampleBytes();
    // The sample's bodykey value is swapped for another string.
    xml.replace("Sim#Trade$001", "short!key");
    testkit::LogCapture log(QStringLiteral("qelmar.*=true"));
    const std::optional<JyConfig> entry = loadFrom(xml);
    ASSERT_TRUE(entry.has_value());
    // The reader keeps the value exactly as written, even though it warns about it.
    EXPECT_EQ(entry->jyParams->bodykey, QStringLiteral("short!key"));
    EXPECT_EQ(log.count(QtWarningMsg), 1);
    // The one warning must not contain the value it is warning about.
    EXPECT_FALSE(log.anyContains(QStringLiteral("short!key")));
}

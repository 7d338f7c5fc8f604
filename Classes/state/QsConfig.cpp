/*
 * Reads the bundled broker configuration into JyConfig entries and wipes its pass phrase on
 * demand. loadjyconfig reads the eTrade.xml resource, parses it and hands the first
 * //Classification/ITEM element to readEntry. readEntry fills one JyConfig from that element's
 * child sections through the small file-local readers. Repeated sections become lists, and single
 * sections are assigned only when their element is present, so absent ones keep their defaults.
 * forgetPassPhrase touches only the bodykey of entries that have trade parameters.
 */
#include "Classes/state/QsConfig.h"

#include "Classes/state/XmlDocument.h"
#include "platform/Logging.h"
#include "platform/Resources.h"
#include "platform/Wipe.h"

#include <QRegularExpression>

namespace state {

namespace {

// Turns one site ITEM into a TradeSite; TradVer is read only for the trade lists, so quote sites
// keep the default trade-version flag.
TradeSite readSite(const XmlNode& item, bool withTradeVersion)
{
    TradeSite site;
    // No value read here is checked or clamped; absent attributes give whatever the XmlNode
    // readers return for them.
    site.sname = item.GetAttributeStringValue("Name");
    site.ip = item.GetAttributeStringValue("Address");
    if (withTradeVersion)
        site.tradever = item.GetAttrbuteBoolValue("TradVer");
    site.yybids = item.GetAttributeStringValue("yybids");
    site.nport = item.GetAttrbuteIntValue("Port");
    site.weight = item.GetAttrbuteIntValue("Weight");
    site.hosttype = item.GetAttrbuteIntValue("HostType");
    return site;
}

// The race flag of the first site-list element; the lists take the ITEMs of
// every such element.
void readSites(const XmlNode& broker, const char* element, const char* items, bool withTradeVersion,
               bool& bfindbest, QList<TradeSite>& sites)
{
    // Only the first matching element gives the race flag, while the items of every matching
    // element are appended in document order; without such an element bfindbest keeps its value.
    const XmlNode first = broker.firstNodeForXPath(element);
    if (!first.isNull())
        bfindbest = first.GetAttrbuteBoolValue("bfindbest");
    for (const XmlNode& item : broker.nodesForXPath(items))
        sites.append(readSite(item, withTradeVersion));
}

GridCellInfo readGridCell(const XmlNode& item)
{
    GridCellInfo cell;
    cell.cellID = item.GetAttrbuteIntValue("id");
    cell.cellName = item.GetAttributeStringValue("name");
    cell.cellWidth = item.GetAttrbuteIntValue("width");
    // An absent or empty sortid gives -1 rather than the integer reader's result, so a column
    // without one can be told apart from sortid 0.
    cell.cellSortID = item.GetAttributeStringValue("sortid").isEmpty() ? -1 : item.GetAttrbuteIntValue("sortid");
    cell.cellShowFlag = item.GetAttrbuteBoolValue("showFlag");
    cell.cellFixFlag = item.GetAttrbuteBoolValue("fixFlag");
    cell.cellMarktet = item.GetAttrbuteIntValue("marketFlag");
    return cell;
}

// Copies the Option element's attributes one for one; the URL and host texts are taken as read.
Misc readMisc(const XmlNode& option)
{
    Misc misc;
    misc.swapcombo = option.GetAttrbuteIntValue("SwapCombo");
    misc.coloryzm = option.GetAttrbuteIntValue("ColorYzm");
    misc.zjzhmaxlen = option.GetAttrbuteIntValue("ZJZHMaxLen");
    misc.mustdigitpwd = option.GetAttrbuteIntValue("MustDigitPwd");
    misc.mustaccountlen = option.GetAttrbuteIntValue("MustAccountLen");
    misc.maxaccountlen = option.GetAttrbuteIntValue("MaxAccountLen");
    misc.aqfscombo = option.GetAttrbuteIntValue("AqfsCombo");
    misc.hascxmode = option.GetAttrbuteIntValue("HasCxMode");
    misc.nyybweight = option.GetAttrbuteIntValue("YybWeight");
    misc.vipxmb = option.GetAttrbuteIntValue("VipXMB");
    misc.bsupportlimitmode = option.GetAttrbuteBoolValue("SUPPORTLIMITMOD");
    misc.urlapplyAuthpass = option.GetAttributeStringValue("UrlApplyAuthPass");
    misc.urlmodifyAuthpass = option.GetAttributeStringValue("UrlModifyAuthPass");
    misc.newsurl = option.GetAttributeStringValue("NewsUrl");
    misc.probehost = option.GetAttributeStringValue("ProbeHost");
    misc.webhost = option.GetAttributeStringValue("WebHost");
    misc.helpurl = option.GetAttributeStringValue("HelpUrl");
    return misc;
}

Vyyb readBranchMap(const XmlNode& map)
{
    Vyyb vyyb;
    vyyb.maxaccountlen = map.GetAttrbuteIntValue("MAXACCOUNTLEN");
    vyyb.mustaccountlen = map.GetAttrbuteIntValue("MUSTACCOUNTLEN");
    vyyb.headlen = map.GetAttrbuteIntValue("HEADLEN");
    // Each range's prefix text is handed to YybRange::parsePrefix, in document order.
    for (const XmlNode& item : map.nodesForXPath("./yybs/ITEM")) {
        YybRange range;
        range.id = item.GetAttrbuteIntValue("ID");
        range.parsePrefix(item.GetAttributeStringValue("Prefix"));
        vyyb.yybrange.append(range);
    }
    return vyyb;
}

LoginSet readLoginSet(const XmlNode& node)
{
    LoginSet set;
    set.buse = node.GetAttrbuteIntValue("buse");
    set.pwdmaxlength = node.GetAttrbuteIntValue("PwdMaxLength");
    set.pwdtype = node.GetAttrbuteIntValue("pwdType");
    set.authmaxlength = node.GetAttrbuteIntValue("AuthMaxLength");
    set.authtype = node.GetAttrbuteIntValue("AuthType");
    set.maxzhlen = node.GetAttrbuteIntValue("MAXZHLEN");
    return set;
}

NetWorkConfig readNetwork(const XmlNode& network)
{
    NetWorkConfig config;
    const XmlNode timeout = network.firstNodeForXPath("./Timeout");
    // Without a Timeout element both time-outs keep their defaults.
    if (!timeout.isNull()) {
        config.njobtimeout = timeout.GetAttrbuteIntValue("JobTimeout");
        config.nconnecttimeout = timeout.GetAttrbuteIntValue("ConnectTimeout");
    }
    return config;
}

HqParamInfo readHqParams(const XmlNode& node)
{
    HqParamInfo params;
    params.bautocheckfast = node.GetAttrbuteBoolValue("autocheckfast");
    params.bautorefreshhq = node.GetAttrbuteBoolValue("autorefreshhq");
    params.nhqrefreshspan = node.GetAttrbuteIntValue("hqrefreshspan");
    params.nfontsize = node.GetAttrbuteIntValue("fontsize");
    return params;
}

// Shared by the main link and the item links, which name their attributes differently.
ZxLinks readLink(const XmlNode& node, const char* nameAttribute, const char* urlAttribute)
{
    ZxLinks link;
    link.zxname = node.GetAttributeStringValue(nameAttribute);
    link.url = node.GetAttributeStringValue(urlAttribute);
    return link;
}

// The pass phrase is kept as read; a phrase of another form gets one warning
// that does not show it.
JyParamInfo readJyParams(const XmlNode& node)
{
    JyParamInfo params;
    params.nlockscreenspan = node.GetAttrbuteIntValue("lockscreenspan");
    params.bodykey = node.GetAttributeStringValue("bodykey");
    params.ipechourl = node.GetAttributeStringValue("ipechourl");
    // Exactly 13 characters from letters, digits, '#' and '$'; the check only warns, and the
    // phrase is kept as read either way.
    static const QRegularExpression form(QStringLiteral("^[A-Za-z0-9#$]{13}$"));
    if (!form.match(params.bodykey).hasMatch())
        qCWarning(lcState) << "broker configuration: the trade body pass phrase is not 13 letters, digits, '#' or '$'";
    return params;
}

// Six ASCII digits, "000000" (with a warning) when absent or of another form.
QString readHqCode(const XmlNode& updateInfo)
{
    const QString code = updateInfo.GetAttributeStringValue("HqCode");
    static const QRegularExpression form(QStringLiteral("^[0-9]{6}$"));
    // The match is anchored at both ends, so " 123456" or "1234567" both become 000000.
    if (form.match(code).hasMatch())
        return code;
    qCWarning(lcState) << "broker configuration: UpdateInfo HqCode is not six digits, using 000000";
    return QStringLiteral("000000");
}

// The fqStyle flag is not read here; readEntry takes it from StyleParams.
VersionParam readVersionParams(const XmlNode& node)
{
    VersionParam param;
    param.hostUpdate = node.GetAttrbuteIntValue("hostupdate");
    param.riskUpdate = node.GetAttrbuteIntValue("riskupdate");
    param.serviceUpdate = node.GetAttrbuteIntValue("serviceupdate");
    param.zxUpdate = node.GetAttrbuteIntValue("zxupdate");
    return param;
}

StyleParams readStyleParams(const XmlNode& node)
{
    StyleParams params;
    params.colorStyle = node.GetAttrbuteIntValue("colorStyle");
    params.paomaStyle = node.GetAttrbuteIntValue("paomaStyle");
    params.lanStyle = node.GetAttrbuteIntValue("lanStyle");
    params.backStyle = node.GetAttrbuteIntValue("backStyle");
    return params;
}

} // namespace

void QsConfig::forgetPassPhrase()
{
    for (JyConfig& entry : jyconfigs) {
        if (entry.jyParams) {
            // The phrase is passed to platform::wipe before the clear; entries without trade
            // parameters have no phrase and are skipped.
            platform::wipe(entry.jyParams->bodykey);
            entry.jyParams->bodykey.clear();
        }
    }
}

void QsConfig::loadjyconfig()
{
    // Cleared first, so each of the three failures below leaves no entry and entry() returns
    // nullptr.
    jyconfigs.clear();
    QString error;
    // A missing or unreadable resource logs the reader's error and stops.
    const std::optional<QByteArray> bytes = platform::Resources::read(QStringLiteral("eTrade"), QStringLiteral("xml"), &error);
    if (!bytes) {
        qCWarning(lcState).noquote() << "broker configuration:" << error;
        return;
    }
    QString reason;
    // A parse failure logs the parser's reason, and nothing of the file is used.
    const std::unique_ptr<XmlDocument> document = XmlDocument::parseUtf8(*bytes, &reason);
    if (!document) {
        qCWarning(lcState).noquote() << "broker configuration eTrade.xml is refused:" << reason;
        return;
    }
    // Only the first broker element is read; any later ones in the file are ignored.
    const XmlNode broker = document->rootElement().firstNodeForXPath("//Classification/ITEM");
    if (broker.isNull()) {
        qCWarning(lcState) << "broker configuration eTrade.xml has no broker entry";
        return;
    }
    jyconfigs.append(readEntry(broker));
}

JyConfig QsConfig::readEntry(const XmlNode& broker)
{
    JyConfig entry;
    entry.qsmc = broker.GetAttributeStringValue("QsTag");
    entry.classfication = broker.GetAttributeStringValue("ClassificationName");
    entry.qsid = broker.GetAttrbuteIntValue("QsId");
    entry.qsjc = broker.GetAttributeStringValue("QsJc");

    // Trade and VIP sites read the TradVer flag; quote sites do not.
    readSites(broker, "./Site", "./Site/ITEM", true, entry.bfindbestSite, entry.tradesite);
    readSites(broker, "./VipSite", "./VipSite/ITEM", true, entry.bfindbestVipSite, entry.viptradesite);
    readSites(broker, "./HQSite", "./HQSite/ITEM", false, entry.bfindbesthqSite, entry.hqsite);

    // Login modes keep file order; MultizhLogininfo::getIndex matches remembered logins against
    // their zhlx.
    for (const XmlNode& item : broker.nodesForXPath("./LoginMode/ITEM")) {
        LoginMode mode;
        mode.zhlx = item.GetAttrbuteIntValue("AccountType");
        mode.hosttype = item.GetAttrbuteIntValue("HostType");
        mode.zhdesc = item.GetAttributeStringValue("Prompt");
        entry.loginmode.append(mode);
    }
    for (const XmlNode& item : broker.nodesForXPath("./Branch/ITEM")) {
        Yybs branch;
        branch.autofill = item.GetAttrbuteIntValue("AutoFill");
        branch.noprefix = item.GetAttrbuteIntValue("NoPrefix");
        branch.hosttype = item.GetAttrbuteIntValue("HostType");
        // Branch ID and prefix stay texts, as read.
        branch.yybid = item.GetAttributeStringValue("ID");
        branch.yybname = item.GetAttributeStringValue("Name");
        branch.yybprefix = item.GetAttributeStringValue("Prefix");
        entry.yybs.append(branch);
    }
    for (const XmlNode& item : broker.nodesForXPath("./SecurityMode/ITEM"))
        entry.secure.append(SecureMode{item.GetAttrbuteIntValue("SecurityType"), item.GetAttributeStringValue("Prompt")});
    // A broker without security modes still gets one, type 0 with the default prompt, so the list
    // is never empty after readEntry.
    if (entry.secure.isEmpty())
        entry.secure.append(SecureMode{0, QStringLiteral("Nuv加密")});
    for (const XmlNode& item : broker.nodesForXPath("./GridParams/ITEM"))
        entry.gridCellInfoArray.append(readGridCell(item));

    // The single sections below are assigned only when their element exists; otherwise the entry
    // keeps the member's default.
    if (const XmlNode node = broker.firstNodeForXPath("./Misc/Option"); !node.isNull())
        entry.pmisc = readMisc(node);
    if (const XmlNode node = broker.firstNodeForXPath("./BranchMap"); !node.isNull())
        entry.vyybs = readBranchMap(node);
    if (const XmlNode node = broker.firstNodeForXPath("./LOGINSET"); !node.isNull())
        entry.loginsets = readLoginSet(node);
    if (const XmlNode node = broker.firstNodeForXPath("./Network"); !node.isNull())
        entry.network = readNetwork(node);
    // The three version texts are set only with an UpdateInfo element, but the quote code below is
    // read in either case.
    if (const XmlNode node = broker.firstNodeForXPath("./UpdateInfo"); !node.isNull()) {
        entry.fversion = node.GetAttributeStringValue("MainVer");
        entry.assversion = node.GetAttributeStringValue("AssVer");
        entry.updatetag = node.GetAttributeStringValue("UpdateTag");
    }
    // Called even when UpdateInfo is absent: whatever the null node yields, anything other than
    // six digits becomes 000000 with a warning.
    entry.hqcode = readHqCode(broker.firstNodeForXPath("./UpdateInfo"));
    if (const XmlNode node = broker.firstNodeForXPath("./HqParams"); !node.isNull())
        entry.hqParams = readHqParams(node);
    if (const XmlNode node = broker.firstNodeForXPath("./ZxLinks"); !node.isNull()) {
        ZxLinkInfo links;
        links.mainlink = readLink(node, "mainName", "mainUrl");
        // Link items are searched from the broker element under ZxLinks, not from the node found
        // above; the main link comes from that node's own attributes.
        for (const XmlNode& item : broker.nodesForXPath("./ZxLinks/ITEM"))
            links.linkItems.append(readLink(item, "name", "url"));
        entry.zxLinks = links;
    }
    if (const XmlNode node = broker.firstNodeForXPath("./JyParams"); !node.isNull())
        entry.jyParams = readJyParams(node);
    if (const XmlNode node = broker.firstNodeForXPath("./VersionParams"); !node.isNull())
        entry.versionParams = readVersionParams(node);
    // StyleParams must be read after VersionParams: blzdone is written into the version flags only
    // if they already exist.
    if (const XmlNode node = broker.firstNodeForXPath("./StyleParams"); !node.isNull()) {
        entry.styleParams = readStyleParams(node);
        // The file's "fqStyle" belongs to the version flags; without them it is lost.
        if (entry.versionParams)
            entry.versionParams->blzdone = node.GetAttrbuteIntValue("fqStyle");
    }
    return entry;
}

} // namespace state

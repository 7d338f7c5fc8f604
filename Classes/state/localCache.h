#pragma once

#include "Classes/state/DataLitj.h"
#include "Classes/state/GdInfo.h"
#include "Classes/state/GpdmlInfo.h"
#include "Classes/state/GridCellInfo.h"
#include "Classes/state/HqParamInfo.h"
#include "Classes/state/HttpProxyInfo.h"
#include "Classes/state/JjInfo.h"
#include "Classes/state/JyParamInfo.h"
#include "Classes/state/LoginInfo.h"
#include "Classes/state/ScInfo.h"
#include "Classes/state/StyleParams.h"
#include "Classes/state/TradeSiteInfo.h"
#include "Classes/state/VersionParam.h"
#include "Classes/state/YhxxInfo.h"
#include "Classes/state/ZxLinkInfo.h"

#include <QString>
#include <optional>

namespace state {

// The client records kept between runs, one keyed archive per record, under
// "<application folder>/Library/Caches/nuvimac/<short name>/T0002". Broker
// files are known from the start; the five per-account files only after a
// trade login names the account (initWithtoken). Every file is written whole
// and private; a save answers whether it reached the disk. Main thread only.
class localCache {
public:
    // initloginInfo: makes the folders and sets the broker paths. A short
    // name that cannot name a folder is replaced by "NUV".
    explicit localCache(const QString& qsjc);

    // Sets the per-account paths for the token (broker id and funds
    // account); a token other than [0-9A-Za-z]+ with an optional leading "-"
    // empties them instead and answers false.
    bool initWithtoken(const QString& token);
    void clearAccountPaths();

    const QString& m_qsjc() const { return qsjc_; }

    const QString& gddmcachefile() const { return gddm_; }
    const QString& yhxxcachefile() const { return yhxx_; }
    const QString& jjxxcachefile() const { return jjxx_; }
    const QString& lcxxcachefile() const { return lcxx_; }
    const QString& logincachefile() const { return login_; }
    const QString& scinfocachefile() const { return scinfo_; }
    const QString& multilogincachefile() const { return multilogin_; }
    const QString& localjysitecachefile() const { return jysite_; }
    const QString& localhqsitecachefile() const { return hqsite_; }
    const QString& localhqparamcachefile() const { return hqparam_; }
    const QString& locallltjcachefile() const { return lltj_; }
    const QString& localzxlinkcachefile() const { return zxlink_; }
    const QString& localjyparamcachefile() const { return jyparam_; }
    const QString& gpdmlcachefile() const { return gpdml_; }
    const QString& versionparamcachefile() const { return versionparam_; }
    const QString& styleparamcachefile() const { return styleparam_; }
    const QString& gridcellparamcachefile() const { return gridcell_; }
    const QString& httpproxyinfoparamcachefile() const { return httpproxy_; }

    // Saves: false without a record, without a path, or when the file could
    // not be written (the old file then stays as it was). Dated records carry
    // the save date only in the file.
    bool SaveLoginInfo(const LoginInfo* record);
    bool SaveMultiloginInfo(const MultizhLogininfo* record);
    bool SaveScInfo(ScInfo* record);
    bool SaveLocalJySite(const TradeSiteInfo* record);
    bool SaveLocalHqSite(const TradeSiteInfo* record);
    bool SaveHqParamInfo(const HqParamInfo* record);
    bool SaveDataLltjInfo(DataLitj* record);   // keeps its own save date
    bool SaveZxLinkInfo(const ZxLinkInfo* record);
    bool SaveGpdml(GpdmlInfo* record);
    bool SaveVersionParam(const VersionParam* record);
    bool SaveStyleParam(const StyleParams* record);
    bool SaveGridCellInfo(const gridCellInfoForCache* record);
    bool SaveHttpProxyInfo(const HttpProxyInfo* record);
    bool SaveGddm(GdInfo* record);
    bool SaveYhxx(YhxxInfo* record);
    bool SaveJjxx(JjInfo* record);
    bool SaveLcxx(JjInfo* record);
    bool SaveJyParamInfo(const JyParamInfo* record);

    // Loads that answer a new record, or nothing.
    std::optional<LoginInfo> loadLoginInfo() const;
    std::optional<StyleParams> loadStyleParam() const;
    std::optional<HttpProxyInfo> loadHttpProxyInfo();
    std::optional<HqParamInfo> loadHqParamInfo() const;
    std::optional<DataLitj> loadDataLltjInfo() const;
    std::optional<JyParamInfo> loadJyParamInfo() const;

    // Loads that fill the target and answer whether they did; on false the
    // target is unchanged. The dated ones load only a file saved today.
    bool loadMultiloginInfo(MultizhLogininfo* target) const;
    bool loadLocalJySite(TradeSiteInfo* target) const;
    bool loadLocalHqSite(TradeSiteInfo* target) const;
    bool loadZxLinkInfo(ZxLinkInfo* target) const;
    bool loadGridcCellInfo(gridCellInfoForCache* target) const;
    bool loadVersionParam(VersionParam* target) const;
    bool loadGddm(GdInfo* target) const;
    bool loadYhxx(YhxxInfo* target) const;
    bool loadJjxx(JjInfo* target) const;
    bool loadLcxx(JjInfo* target) const;
    bool loadScInfo(ScInfo* target) const;
    // The code lists are fetched at every start: nothing is loaded.
    bool loadGpdml(GpdmlInfo* target) const;

    bool DeleteLoginInfo() const;
    bool DeleteMultiloginInfo() const;

private:
    QString qsjc_;
    QString wtdata_;   // the broker's "wtdata" folder, with a final "/"
    QString gddm_, yhxx_, jjxx_, lcxx_, jyparam_;
    QString login_, scinfo_, multilogin_, jysite_;
    QString hqsite_, hqparam_, lltj_, gpdml_, versionparam_, styleparam_, gridcell_, httpproxy_;
    QString zxlink_;
};

} // namespace state

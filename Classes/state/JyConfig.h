#pragma once

#include "Classes/state/BranchMap.h"
#include "Classes/state/ConfigRecords.h"
#include "Classes/state/GridCellInfo.h"
#include "Classes/state/HqParamInfo.h"
#include "Classes/state/JyParamInfo.h"
#include "Classes/state/StyleParams.h"
#include "Classes/state/TradeSite.h"
#include "Classes/state/VersionParam.h"
#include "Classes/state/ZxLinkInfo.h"

#include <QList>
#include <QString>
#include <optional>

namespace state {

// One broker entry of the configuration file. A list is empty and a record
// absent when the file does not supply its element; secure always holds at
// least one mode after reading.
struct JyConfig {
    int qsid = 0;                  // broker id
    bool bfindbesthqSite = true;
    bool bfindbestSite = true;
    bool bfindbestVipSite = true;  // nothing reads it
    QString fversion;              // main version
    QString assversion;            // assistant version
    QString updatetag;
    QString hqcode = QStringLiteral("000000");  // six ASCII digits of the market start-up requests
    QString qsmc;                  // broker name
    QString classfication;
    QString qsjc;                  // short name: the cache folder's name
    QList<TradeSite> hqsite;
    QList<TradeSite> tradesite;
    QList<TradeSite> viptradesite;
    QList<LoginMode> loginmode;
    QList<Yybs> yybs;
    QList<SecureMode> secure;
    QList<GridCellInfo> gridCellInfoArray;
    std::optional<Misc> pmisc;
    std::optional<Vyyb> vyybs;
    std::optional<LoginSet> loginsets;
    std::optional<NetWorkConfig> network;
    std::optional<HqParamInfo> hqParams;
    std::optional<ZxLinkInfo> zxLinks;
    std::optional<JyParamInfo> jyParams;
    std::optional<VersionParam> versionParams;
    std::optional<StyleParams> styleParams;
};

} // namespace state

#pragma once

#include "Classes/state/ColumnWidths.h"
#include "Classes/state/DataLitj.h"
#include "Classes/state/GdInfo.h"
#include "Classes/state/GridCellInfo.h"
#include "Classes/state/HqParamInfo.h"
#include "Classes/state/HttpProxyInfo.h"
#include "Classes/state/JjInfo.h"
#include "Classes/state/JyParamInfo.h"
#include "Classes/state/LoginInfo.h"
#include "Classes/state/QsConfig.h"
#include "Classes/state/ScInfo.h"
#include "Classes/state/StateColour.h"
#include "Classes/state/StyleParams.h"
#include "Classes/state/TradeSiteInfo.h"
#include "Classes/state/Tradeccf.h"
#include "Classes/state/VersionParam.h"
#include "Classes/state/YhxxInfo.h"
#include "Classes/state/ZjgfInfoClass.h"
#include "Classes/state/ZxLinkInfo.h"
#include "Classes/state/localCache.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace state {

// One row of the user-information grid: its texts and the row colour.
struct CacheRow {
    QStringList texts;
    StateColour colour = StateColour::Black;
};

// The per-login client state: the customer's accounts and flags from the
// login answer, the lock state of the trade screen, the funds summaries and
// every record object. Main thread only.
class ClientInfo {
public:
    ClientInfo();   // stamps the time of the last trade operation
    ClientInfo(const ClientInfo&) = delete;
    ClientInfo& operator=(const ClientInfo&) = delete;

    bool m_blocking = false;          // the trade screen is locked
    int16_t m_nQsbs = 0;              // broker id
    int16_t m_NuvRealBranchID = 0;
    int16_t m_nKhqx = 0;
    bool m_bKfsjjflag = true;
    bool m_bggflag = true;
    bool m_bqhflag = true;
    bool m_bgpflag = true;            // the account trades securities
    bool m_bGetMaxBuy = false;
    bool m_bxyjyflag = true;
    bool m_bgtbs = false;
    bool m_bonlyinithqinfo = false;   // only the market-side set-up has run
    bool m_blcflag = true;
    int16_t m_nZhlb = 0;
    int16_t m_nRealZjzhNum = 0;       // entries the login answer gave for m_realzjzh
    int16_t m_nrealIndex = 0;         // the entry of m_realzjzh in use; nothing changes it
    int64_t m_nlastjyopertime = 0;    // last trade operation, seconds since 1970
    QStringList m_realzjzh;           // funds accounts of the login answer's further rows

    Tradeccf tradeccf;
    st_zjgfinfo stzjgf;               // shown for securities
    st_zjgfinfo stzjgfjj;             // shown for funds
    st_zjgfinfo stzjgflc;             // shown for wealth products
    st_zjgfinfo strawzjgf;            // sums of the positions answer
    st_zjgfinfo strawzjgfjj;          // sums of the fund-shares answer
    st_zjgfinfo strawzjgflc;          // sums of the wealth-shares answer

    QString m_strKhqxmc;
    QString m_strNuvWtfs;
    QString m_zjzh;                   // funds account of the login answer's first row
    QString m_jjzjzh;
    QString m_username;

    GdInfo gdinfos;
    ScInfo scinfos;
    JjInfo jjinfos;                   // funds
    JjInfo lcinfos;                   // wealth products
    std::unique_ptr<localCache> caches;
    YhxxInfo yhxxs;
    std::optional<LoginInfo> logininfos;
    std::unique_ptr<QsConfig> qsconfigs;
    MultizhLogininfo multilogininfos;
    TradeSiteInfo localjysites;
    TradeSiteInfo localhqsites;
    std::optional<HqParamInfo> hqParams;
    std::optional<DataLitj> dataLltjs;
    ZxLinkInfo zxLinks;
    std::optional<JyParamInfo> jyParams;
    VersionParam versionParams;       // nothing fills or reads it
    std::optional<StyleParams> styleParams;
    gridCellInfoForCache gridCellCache;
    std::optional<HttpProxyInfo> httpProxyInfo;

    // The funds account every trade request carries.
    QString GetZjzh() const;
    // Opens the per-account cache for the broker id and funds account; false
    // (with one warning) when the account cannot name a file.
    bool initcache();

    // Market of a code: 0 Shenzhen, 1 Shanghai, 2 undecided.
    int32_t GetDomainFromCode(const QString& code, int32_t setcode) const;
    // Shareholder-account category of a code, -1 when none.
    int16_t GetScNoZS_FromCode(const QString& code, int32_t setcode) const;
    int32_t GetNowSC(const QString& code, int32_t setcode) const;
    std::optional<ScStrucInfo> GetScStructInfo(const QString& code, int32_t setcode) const;
    // The shareholder account to use for an order in the code.
    std::optional<GdmxInfo> AutoChangeGddm(const std::optional<GdmxInfo>& current, const QString& code,
                                           bool xyflag, int32_t setcode) const;

    static int32_t GetBzFromZhlb(int32_t zhlb);
    static QString GetBzStr(int32_t bz);
    static StateColour GetUIColorFromfdyk(float fdyk);
    static StateColour GetUIColorFromJjbs(int32_t jjbs);

    // Rows of the user-information grid from the cached records, appended to
    // rows from the 1-based first row on; rownum is the source's length. The
    // answer, the position text a server page would give, is always empty.
    QString GetGdCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                           int32_t& rownum, bool& sucflag) const;
    QString GetJjgsCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                             int32_t& rownum, bool& sucflag) const;
    QString GetLcgsCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                             int32_t& rownum, bool& sucflag) const;
    QString GetJjzhCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                             int32_t& rownum, bool& sucflag) const;
    QString GetLczhCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                             int32_t& rownum, bool& sucflag) const;
    QString GetJjdmCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                             int32_t& rownum, bool& sucflag) const;
    QString GetLcdmCacheInfo(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                             int32_t& rownum, bool& sucflag) const;

    // Stamps a trade operation unless the screen is locked.
    void jyhasoper();
    // Locks once the idle time exceeds the trade settings' lock span.
    bool IsJyAutoLock();

private:
    void appendRows(QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex, int32_t reqLines,
                    int32_t& rownum, bool& sucflag, int32_t count, int32_t available,
                    const std::function<CacheRow(int32_t)>& row) const;
    void GetCompanyRows(const JjInfo& set, QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex,
                        int32_t reqLines, int32_t& rownum, bool& sucflag) const;
    void GetAccountRows(const JjInfo& set, QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex,
                        int32_t reqLines, int32_t& rownum, bool& sucflag) const;
    void GetProductRows(const JjInfo& set, QList<CacheRow>& rows, ColumnWidths* parse, int32_t startIndex,
                        int32_t reqLines, int32_t& rownum, bool& sucflag) const;
};

} // namespace state

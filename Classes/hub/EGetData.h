#pragma once

#include "Classes/hq/CommandRow.h"
#include "Classes/hq/SiteRace.h"
#include "Classes/hub/CodeLists.h"
#include "Classes/net/getdataDelegate.h"
#include "Classes/state/GpdmlInfo.h"
#include "Classes/state/InputSave.h"
#include "Classes/state/MarketRecords.h"
#include "Classes/state/RequestRecords.h"
#include "Classes/state/SinHqInfo.h"
#include "Classes/state/StockInfo.h"
#include "Classes/trade/DisplayItem.h"
#include "Classes/trade/TradeComDelegate.h"
#include "platform/PageFetcher.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class EComm;
class ETradeComm;
class ParseRecv;
class RefreshDelegate;
class TradeBody;
class TradeConnection;
class TradeRequestSender;
class asynclogindelegate;
struct CombDataResult;
struct InfoTextResult;
struct InfoTitleResult;
struct PyxgResult;
struct SoftVerResult;
namespace state {
class ClientInfo;
class localCache;
struct JyConfig;
struct TradeSiteInfo;
} // namespace state
namespace tradebodies {
struct AccountPreamble;
} // namespace tradebodies
namespace platform {
class LatestFileWriter;
} // namespace platform

// The data hub: holds both connections and the client state and answers the
// connections' questions about sites, proxy, network and server time.
// Main thread only.
class EGetData : public getdataDelegate, public TradeComDelegate {
    friend class EGetDataTestSeam;  // tests set what no screen may

public:
    // Becomes the market connection's data delegate.
    EGetData(EComm* comm, TradeConnection* tradeComm);
    EGetData(const EGetData&) = delete;
    EGetData& operator=(const EGetData&) = delete;
    ~EGetData() override;

    // ---- The hub's state, as the screens read and write it.
    EComm* g_pEComm() const { return g_pEComm_; }
    TradeConnection* g_TradeComm() const { return g_TradeComm_; }
    // Absent until built, and between a logout and the next build.
    state::ClientInfo* clientinfos() const { return clientinfos_.get(); }
    // The broker's configuration entry; null before the configuration is read.
    const state::JyConfig* brokerEntry() const;
    // The broker's help page ("HelpUrl"); empty when none is set.
    QString helpUrl() const;
    int32_t netStat() const { return netStat_; }
    void setNetStat(int32_t stat) { netStat_ = stat; }
    bool tradeLoginFlag() const { return tradeLoginFlag_; }
    bool showAlertFlag() const { return showAlertFlag_; }
    int16_t hostTransferCount() const { return hostTransferCount_; }
    int32_t clockOffsetSeconds() const { return clockOffsetSeconds_; }
    RefreshDelegate* refreshdelegate() const { return refreshdelegate_; }
    void setRefreshdelegate(RefreshDelegate* value) { refreshdelegate_ = value; }
    state::InputSave& inputSave() { return inputSave_; }
    const state::InputSave& inputSave() const { return inputSave_; }
    state::DateSave& saveDate() { return saveDate_; }
    const state::DateSave& saveDate() const { return saveDate_; }
    float njylockspan() const { return njylockspan_; }
    void setNjylockspan(float value) { njylockspan_ = value; }
    int32_t sysYMD() const { return sysYMD_; }
    int16_t b_yesterday() const { return b_yesterday_; }
    bool initStockChainFlag() const { return initStockChainFlag_; }
    void setInitStockChainFlag(bool value) { initStockChainFlag_ = value; }
    state::GpdmlInfo& gpdmlInfo() { return gpdmlInfo_; }
    const state::GpdmlInfo& gpdmlInfo() const { return gpdmlInfo_; }
    int16_t bakFunc() const { return bakFunc_; }
    void setBakFunc(int16_t value) { bakFunc_ = value; }
    int64_t m_nlastopertime() const { return m_nlastopertime_; }
    bool bexitsysflag() const { return bexitsysflag_; }
    void setBexitsysflag(bool value) { bexitsysflag_ = value; }
    // Why the server ended the trade session, for the login window shown
    // next; taking it clears it.
    void setSessionEndTip(const QString& text) { sessionEndTip_ = text; }
    QString takeSessionEndTip() { return std::exchange(sessionEndTip_, QString()); }
    QList<state::SinHqInfo>& codeinfo_data() { return codeinfo_data_; }
    const QList<state::SinHqInfo>& codeinfo_data() const { return codeinfo_data_; }
    float dataSend() const { return dataSend_; }
    float dataRec() const { return dataRec_; }
    float dataSend_3G() const { return dataSend_3G_; }
    float dataRec_3G() const { return dataRec_3G_; }
    const QList<CommandRow>& commandArray() const { return commandArray_; }
    const QStringList& timeArray() const { return timeArray_; }
    const QString& logpath() const { return logpath_; }
    const QString& logcachefile() const { return logcachefile_; }
    const state::SinHqInfo& currHpAns() const { return currHpAns_; }
    const QList<state::F10Title_Unit>& f10title_data() const { return f10title_data_; }
    const QString& f10Txt_data() const { return f10Txt_data_; }
    const QList<state::Minute_Unit>& minute_data() const { return minute_data_; }
    const QList<state::Analyse_Unit>& analyse_data() const { return analyse_data_; }
    const QString& infoServer() const { return infoServer_; }
    void setInfoServer(const QString& value) { infoServer_ = value; }
    const QString& info_data() const { return info_data_; }
    const QString& currTitleString() const { return currTitleString_; }
    const QString& currTimeString() const { return currTimeString_; }
    const QString& currentString() const { return currentString_; }
    const QList<DisplayItems>& lxfsArray() const { return lxfsArray_; }

    // Sites, proxy and network.
    std::optional<state::TradeSite> GetHqLoginSite(bool acceptSaved) override;
    std::optional<state::TradeSite> GetJyLoginSite(bool acceptSaved) override;
    std::optional<state::TradeSite> getNextHqLoginSite() override;
    void dealChangeNextHqSite() override;
    bool IsHttpProxyWork() override;
    QString getHttpProxyAddress() override;
    QString getHttpProxyPort() override;
    QString getHttpProxyUsername() override;
    QString getHttpProxyPassword() override;
    bool IsNetWorkOk() override;
    bool IsJyLocking() const override;
    // Server clock: local time plus one offset in seconds.
    QDateTime getServerTime() override;

    // Host changes.
    void changeHQHost();
    void changeJYHost();

    // Result of one of the hub's error alerts: 1 closes it.
    void handleResult(int result);

    // Error-count failover of the market list.
    void dealHqTimeout();
    void dealConnError();
    void dealNetError() {}
    void refreshAllData();

    // ---- Hub state, shared operations, command table, start-up requests,
    // ---- races, client-state set-up and logout.
    const CodeLists& codeLists() const { return codeLists_; }
    // The main view reloads the lists page by page; the market start-up counts
    // the pages it received and may adopt saved lists.
    CodeLists& codeLists() { return codeLists_; }

    float refreshTime() const { return refreshTime_; }
    float sortRefreshTime() const { return sortRefreshTime_; }
    // 0 or less means 10 s; anything below 1 s means 1 s.
    void setRefreshTime(float seconds) { refreshTime_ = refreshSpan(seconds); }
    void setSortRefreshTime(float seconds) { sortRefreshTime_ = refreshSpan(seconds); }

    int32_t serverMinuteOfDay();
    // Server clock minus local clock, component by component, as of now.
    int32_t yearDiff() const { return clockDiffs()[0]; }
    int32_t monthDiff() const { return clockDiffs()[1]; }
    int32_t dayDiff() const { return clockDiffs()[2]; }
    int32_t getHourDiff() const { return clockDiffs()[3]; }
    int32_t getMinuteDiff() const { return clockDiffs()[4]; }
    int32_t getSecondDiff() const { return clockDiffs()[5]; }

    // Neighbouring and named securities of the code lists.
    std::optional<state::StockInfo> searchNextStockInfo(const QString& gpcode, int32_t setcode) const
    {
        return codeLists_.next(gpcode, setcode);
    }
    std::optional<state::StockInfo> searchPreStockInfo(const QString& gpcode, int32_t setcode) const
    {
        return codeLists_.previous(gpcode, setcode);
    }
    QString searchStockName(const QString& gpcode, int32_t setcode) const { return codeLists_.name(gpcode, setcode); }
    int32_t searchStockMarket(const QString& gpcode) const { return codeLists_.marketOf(gpcode); }
    static QString trim(const QString& text);

    // Trading minutes over timeArray.
    int32_t getNuvMinute(int32_t theHour, int32_t theMinute) const;
    int32_t getMinuteFromFZ(int32_t fzIndex, int32_t fzNum) const;

    // Heartbeat session id from the trade connection.
    void SetCHBSessionID(uint64_t sessionID) override;
    void SetSessionID(uint64_t sessionID);
    // Appends a time-stamped line to logcachefile, which is kept under 4 MiB
    // with one older copy.
    void writeLog(const QString& text);

    // Keyboard search: commands, then Shenzhen, then Shanghai; at most 100 hits.
    static constexpr int kMaxSearchHits = 100;
    void getSearchResult(const QString& text, QList<state::ProcessInfo>& KeyArray) const;
    static int32_t CustomCompareString(const QString& text, const QString& spell);

    // Start-up requests and their answers.
    QByteArray getSoftVerReq() const;
    static void getSoftVerAns(const state::HqResultData& answer, SoftVerResult& Result);
    QByteArray getHostBaseDataReqEx() const;
    QByteArray getHostBaseDataReq() const;
    void getHostBaseDataAnsEx(const state::HqResultData& answer);
    void getHostBaseDataAns(const state::HqResultData& answer);
    static QByteArray getAllStockChainReq(int32_t setcode, int32_t offset, int32_t wantnum);
    int32_t getAllStockChainAsn(const state::HqResultData& answer);
    void getTest();

    // Fastest-site races; both always answer true.
    bool FindFastedHqSite();
    bool FindFastedJySite();
    bool bfindbesthq() const { return hqRace_.running(); }
    bool bfindbestjy() const { return jyRace_.running(); }
    void DoAfterFindHqBest();
    void doAfterFindBest();
    // The delegate must be a QObject; it is held weakly.
    asynclogindelegate* myjyasyncdelegate() const;
    void setMyjyasyncdelegate(asynclogindelegate* delegate);
    // Tests hand in probes that report what they are told.
    void setSiteProbe(SiteProbe probe);

    // Client-state set-up and logout.
    void InitHqInfo();
    void InitClientInfo();
    void logoutTrade();
    // The generator of first-site indexes; the application's is seeded by the system.
    void setSiteRandom(const QRandomGenerator& generator) { siteRandom_ = generator; }

    // ---- Market requests and answers: information titles and texts,
    // ---- security rules, quote lists, combined stock data, company data,
    // ---- charts and ticks, information pages and traffic counters.
    // Builders return the request body; readers never fail: a field beyond
    // the answer's end reads as 0 and only whole records are taken. The
    // blocking path's readers without an argument read the connection's last
    // answer; their twins read the answer given.

    // Information titles (4630) and texts (4631).
    static QByteArray getInfoTitleDataReq(int32_t kind, int32_t startx, int32_t wantnum, const QString& gpcode,
                                          int32_t setcode, const QString& hyStr, const QString& flStr);
    static void getInfoTitleDataAns(const state::HqResultData& answer, InfoTitleResult& Result);
    static QByteArray getInfoTextDataReq(int32_t kind, int32_t startx, int32_t wantnum, const QString& fileName);
    static void getInfoTextDataAns(const state::HqResultData& answer, InfoTextResult& Result);

    // Security rules over the code's characters and value.
    static bool testZS(const QString& gpcode, int32_t setcode);
    static int32_t getDataPre(const QString& gpcode);
    static int16_t GetStockType(int16_t setcode, const char* zqdm);
    // The limit price (upper when zdflag), or 0 when the security has none.
    static float GetTPPrice(const char* zqmc, const char* zqdm, int16_t scflag, float close, bool zdflag,
                            int32_t xsflag);

    // Quote lists: 4604 pages, 4603 and 4618 code lists, 4605 one quote.
    static QByteArray getMultiCurrStockDataReqEx(int32_t domain, int32_t coltType, int32_t startXH, int32_t wantNum,
                                                 int32_t sortType);
    void getMultiCurrStockDataReq(int32_t domain, int32_t coltType, int32_t startXH, int32_t wantNum,
                                  int32_t sortType);
    static void getMultiCurrStockDataAsn(QList<state::SinHqInfo>& array, int32_t& TotalNum,
                                         const state::HqResultData& hqResult);
    static QByteArray getCombHQReq(const QString& codes, int16_t wantNum);
    static void getCombHQAns(QList<state::SinHqInfo>& array, const state::HqResultData& hqResult);
    static QByteArray getCombHQMaskReq(const QString& codes, uint32_t flags, int16_t wantNum);
    static void getCombHQMaskAns(QList<state::SinHqInfo>& array, const state::HqResultData& hqResult);
    static QByteArray currStockBody(const QString& gpcode, int32_t setcode);
    void getCurrStockReq(const QString& gpcode, int32_t setcode);
    void getCurrStockAsn();
    void getCurrStockAsn(const state::HqResultData& answer);

    // Combined stock data (4617).
    static QByteArray getCombDataReqEx(const QString& gpcode, int32_t setcode, int32_t flags, int32_t period,
                                       int32_t mulNum, int32_t startxh, int32_t recNum, int32_t tickStartx,
                                       int32_t tickWantnum, int32_t wParam, int32_t lParam);
    static QByteArray getCombDataReq(const QString& gpcode, int32_t setcode, int32_t flags, int32_t period,
                                     int32_t mulNum, int32_t startxh, int32_t recNum, int32_t tickStartx,
                                     int32_t tickWantnum);
    static void getCombDataAns(const state::HqResultData& answer, CombDataResult& Result);

    // Company data: 4211/4212 catalogue and sections, and the older 4611/4612.
    static QByteArray getF10CFGReq_ALL(const QString& gpcode, int32_t setcode);
    static void getF10CFGAsn_ALL(const state::HqResultData& answer, QList<state::F10Title_Unit>& DataArray);
    // The path as the catalogue gave it, sent unchanged.
    static QByteArray getF10TxtReqEx(const QString& gpcode, int32_t setcode, int32_t which, const QByteArray& path,
                                     int32_t nOffset, int32_t nLength);
    // A path text, sent in UTF-8 cut to its 80-byte field.
    static QByteArray getF10TxtReqEx(const QString& gpcode, int32_t setcode, int32_t which, const QString& path,
                                     int32_t nOffset, int32_t nLength);
    static QString getF10TxtAsnEx(const state::HqResultData& answer);
    static QByteArray getF10CFGReq(const QString& gpcode, int32_t setcode);
    void getF10CFGAsn(const state::HqResultData& answer);
    static QByteArray getF10TxtReq(const QString& gpcode, int32_t setcode, int32_t which, const QString& path,
                                   int32_t nOffset, int32_t nLength);
    QString getF10TxtAsn(const state::HqResultData& answer);

    // Single kinds of chart data, ticks and code-list requests.
    static QByteArray minuteDataBody(const QString& gpcode, int32_t setcode);
    void getMinuteDataReq(const QString& gpcode, int32_t setcode);
    void getMinuteDataAsn();
    void getMinuteDataAsn(const state::HqResultData& answer);
    static QByteArray analyseDataBody(const QString& gpcode, int32_t setcode, int32_t period, int32_t mulNum,
                                      int32_t startxh, int32_t recNum);
    void getAnalyseDataReq(const QString& gpcode, int32_t setcode, int32_t period, int32_t mulNum, int32_t startxh,
                           int32_t recNum);
    void getAnalyseDataAsn();
    void getAnalyseDataAsn(const state::HqResultData& answer);
    void getTickDataReq(const QString& gpcode, int32_t setcode, int32_t startx, int32_t wantnum);
    static QByteArray getTickDataReqEx(const QString& gpcode, int32_t setcode, int32_t startx, int32_t wantnum);
    static void getTIckDaraAns(QList<state::TickInfo>& array, const state::HqResultData& hqResult);
    // Appends the ticks and then the "%hi" text of the answer's i16 at 2 to
    // texts; returns the u32 at 4.
    static uint32_t getTIckDaraAnsEx(QList<state::TickInfo>& array, QStringList& texts,
                                     const state::HqResultData& hqResult);
    static QByteArray getHisMinuteDataReq(const QString& gpcode, int32_t setcode, uint32_t theDate);
    void getHisMinuteDataAsn(uint32_t& theDate, QList<state::Minute_Unit>& dataArray,
                             const state::HqResultData& hqResult) const;
    static QByteArray getPYXGReq(const QString& text);
    static bool getPYXGAns(const state::HqResultData& answer, PyxgResult& Result);
    static QByteArray scVersionBody(int32_t first, int32_t major, int32_t minor);
    void getSCVersionReq(int32_t first, int32_t major, int32_t minor);
    void getSCVersionAsn() const;
    static QByteArray stockChainBody(int32_t first, int32_t offset, int32_t wantnum, int32_t updatetype);
    void getStockChainReq(int32_t first, int32_t offset, int32_t wantnum, int32_t updatetype);
    int32_t getStockChainAsn() const;
    static int32_t getStockChainAsn(const state::HqResultData& answer);

    // Information pages over HTTP. The result comes later, on the main thread.
    static constexpr int kPageTimeoutMs = 8000;
    static constexpr qint64 kPageLimit = 2 * 1024 * 1024;
    void getInformationTitleData(const QString& url, std::function<void(const QList<state::InfoUnit>&)> done);
    void getInformationTextData(const QString& url, std::function<void(const std::optional<QString>&)> done);
    // The scans of the two pages.
    static QList<state::InfoUnit> scanLinkPage(QString text, const QString& server);
    static std::optional<std::array<QString, 3>> scanArticlePage(const QString& text);
    // Adds a fetched page's size to the counter of the current network kind.
    void countReceived(qint64 bytes);
    void readDataLLTJ();
    void saveDataLLTJ();


    // ---- Trade login and account answers, paged queries and query answers
    // ---- (Classes/hub/EGetDataLoginAnswers.cpp, EGetDataQueries.cpp,
    // ---- EGetDataQueryAnswers.cpp).
    // A login answer whose funds account cannot name the account files is
    // turned into the client's own failure "S" "-104".
    bool getKHJYInfo(ParseRecv* parse);
    bool getGDCXInfo(const ParseRecv* parse);
    void setInputSaveInfo();
    bool getYHXXInfo(const ParseRecv* parse);
    static QString GetBzStr(int32_t bz);
    static QString GetBzDesc(const QString& bz);
    // The relogin answer: keeps the new token and restores the login, or
    // leaves the relogin pending. Announces the outcome when a request started it.
    bool getReloginInfo(const ParseRecv* parse);
    ETradeComm* tradeComm() const;   // the trade connection, when it is the real one

    // Paged queries: false, and nothing sent, for a kind outside the table.
    bool sendTradeQueryData(int16_t kind, int16_t pageIndex, int16_t objIndex, uint64_t Session, int32_t StartIndex,
                            int32_t ReqLines, int32_t TotleLine, const QString& positionstr);
    int32_t GetStartIndex() const;

    // Grid rows: the visible cells' texts, then what the answer's row builder
    // appends. Failures alert once at a time through showAlertFlag.
    QString getCXInfo(ParseRecv* parse, QList<DisplayItems>& listdata, int32_t queryindex, int32_t& rownum,
                      bool& sucflag);
    // The funds grid with its own columns (parse2), widened to the row texts.
    QString getCXInfo(ParseRecv* parse, ParseRecv* parse2, QList<DisplayItems>& listdata, int32_t queryindex,
                      int32_t& rownum, bool& sucflag);
    void GetGfcxInfo(const ParseRecv* parse);
    void GetFecxInfo2(const ParseRecv* parse);
    void GetLcFecxInfo2(const ParseRecv* parse);
    QString GetKmsl(const ParseRecv* parse, const QString& zqdm, const QString& gddm, const QString& xwdm,
                    const QString& zjzh) const;
    QString GetGfGddm(const ParseRecv* parse, const QString& zqdm) const;
    // Readers of the connection's raw answer bytes, by query kind.
    bool getCDCXInfo(QList<DisplayItems>& list) const { return readRawAnswer(list, 7); }
    bool getGFCXInfoHK(QList<DisplayItems>& list) const { return readRawAnswer(list, 30); }
    bool getDRWTInfoHK(QList<DisplayItems>& list) const { return readRawAnswer(list, 31); }
    bool getWTCXInfoHK(QList<DisplayItems>& list) const { return readRawAnswer(list, 33); }
    bool getCJCXInfoHK(QList<DisplayItems>& list) const { return readRawAnswer(list, 34); }
    bool getGFBDInfoHK(QList<DisplayItems>& list) const { return readRawAnswer(list, 35); }
    bool getZJLSInfoHK(QList<DisplayItems>& list) const { return readRawAnswer(list, 36); }
    bool getIPOLBInfoHK(QList<DisplayItems>& list) const { return readRawAnswer(list, 37); }
    bool getIPOPHInfoHK(QList<DisplayItems>& list) const { return readRawAnswer(list, 38); }
    bool getLXCXInfo(const ParseRecv* parse);

private:
    void setTradeLoginFlags(bool loggedIn);
    void showQueryFailure(const ParseRecv& parse);
    bool isOwnPositionRow(const ParseRecv& parse, int row) const;
    bool sumShares(const ParseRecv* parse, double& value, double& profit) const;
    bool readRawAnswer(QList<DisplayItems>& list, int32_t kind) const;
    // ---- End of the trade answers block.

    // ---- Order, cancel, fund, wealth-product, bank and password requests,
    // ---- and the fund and wealth-product list answers
    // ---- (Classes/hub/EGetDataOrders.cpp, EGetDataFunds.cpp,
    // ---- EGetDataBank.cpp, EGetDataFundLists.cpp).
public:
    // Builders: true when a packet went to the trade connection; false, with
    // nothing sent or logged, for a type they do not serve or a value the
    // body writer refuses.
    // Order data (types 4, 62) and the order form's second request (51).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& gpCode,
                         const QString& gpPrice, int32_t gpNum, int32_t bsFlag);
    // Maximum quantity (type 5).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& gpCode,
                         const QString& gpPrice, int32_t gpNum, int32_t bsFlag, double kyzj);
    // The order (type 9).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& gpCode,
                         const QString& gpPrice, int32_t gpNum, int32_t bsFlag, bool zqflag, int32_t wtfs);
    // The cancel of one order (any type; the cancel grid sends 8, 55, 95).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& gpCode,
                         const QString& Wtbhs, const QString& scflags, const QString& zhlbs, const QString& gddms,
                         const QString& mmbzs);
    // Fund orders (types 24, 25, 78: 2100; 26: 2114).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& jjCode,
                         const QString& jjGsdm, const QString& jjZhdm, const QString& WTValue, int32_t WTNum,
                         int32_t SFFS, int32_t SHFS, int32_t FHFS, int32_t WTFlag, const QString& tjr);
    // The second fund order form (types 82, 83: 2130).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& jjCode,
                         const QString& jjGsdm, const QString& jjZhdm, const QString& WTValue, int32_t WTNum,
                         int32_t SFFS, int32_t SHFS, int32_t FHFS, int32_t WTFlag, const QString& tjr, bool xgflag,
                         const QString& WTRQ, const QString& WTBH, const QString& LSH);
    // Fund conversion (any type: 2104).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& jjGsdm,
                         const QString& jjzhdm, const QString& OutCode, const QString& InCode, const QString& ZhValue,
                         int32_t SHFS, int32_t SFFS);
    // The list-driven fund form (any type: 2118).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QStringList& wtArray,
                         const QStringList& selectArray);
    // Cancel of a fund order (any type; the grid sends 54: 2102).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& jjCode,
                         const QString& jjGsdm, const QString& jjZhdm, const QString& WTDate,
                         const QString& WTNumber, const QString& WTValue, const QString& WTIndex);
    // Regular-investment plan (any type; the grid sends 93: 2132).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& jjCode,
                         const QString& jjGsdm, const QString& jjZhdm, const QString& WTBH, const QString& WTLX,
                         const QString& MYKKRQ, const QString& KSRQ, const QString& ZZRQ, const QString& JYJE,
                         const QString& LSH, const QString& QMTJ, const QString& MODE, const QString& WTRQ);
    // The key-exchange request 99 with the client key text (any other type
    // sends nothing).
    bool sendTradeWTData(int16_t type, int16_t objIndex, uint64_t Session, const QString& yzm);
    // Bank transfer (14: 900) and balance (16: 904).
    bool sendTradeBankData(int16_t type, int16_t objIndex, uint64_t Session, const QString& SecPassword,
                           int32_t TransferType, const QString& BankCode, const QString& BankPassword,
                           const QString& MoneyNum, const QString& BankID, int32_t MoneyType);
    // Bank balance, second form (16, 97: 904).
    bool sendTradeBankData2(int16_t type, int16_t objIndex, uint64_t Session, const QString& SecPassword,
                            int32_t TransferType, const QString& BankCode, const QString& BankPassword,
                            const QString& MoneyNum, const QString& BankID, int32_t MoneyType, int32_t czbz,
                            const QString& yhlsh);
    // Change of the trade password (any type; the screen sends 13: 106).
    bool sendTradePasswordData(int16_t type, int16_t objIndex, uint64_t Session, const QString& OldPassword,
                               const QString& NewPassword);

    // Fund (jjinfos) and wealth-product (lcinfos) lists: true for a
    // successful answer, also one without rows, which replaces the list with
    // its map, status lists and counts; false, changing nothing, for none, a
    // failed answer or no client state.
    bool getJjgsInfo(const ParseRecv* parse);
    bool getLcgsInfo(const ParseRecv* parse);
    bool getJjZhInfo(const ParseRecv* parse);
    bool getLcZhInfo(const ParseRecv* parse);
    bool getJjdmInfo(const ParseRecv* parse);
    bool getLcdmInfo(const ParseRecv* parse);

private:
    tradebodies::AccountPreamble accountPreamble() const;
    // ---- End of the order, fund, bank and list block.

private:
    void initHub();
    static float refreshSpan(float seconds);
    std::array<int32_t, 6> clockDiffs() const;
    bool readServerClock(int32_t date, int32_t time);
    QString hqCodeDigits() const;
    QByteArray hostBaseBody(uint16_t function) const;
    void startRace(SiteRace& race, state::TradeSiteInfo* list, const QByteArray& frame);
    void finishRace(SiteRace::Kind kind, const QList<state::TradeSite>& raced, const QList<SiteProbeResult>& results);
    void applySiteList(state::TradeSiteInfo& list, const QList<state::TradeSite>& configured, bool bfindbest,
                       bool (state::localCache::*load)(state::TradeSiteInfo*) const,
                       bool (state::localCache::*save)(const state::TradeSiteInfo*));
    void applyLoginRecords();
    // A fresh client state over the broker's configuration and cache.
    void buildClientInfo();
    void applyJobTimeout();
    void applyHqSites();
    void applyJySites();
    void applyCachedSettings();

    CodeLists codeLists_;
    float refreshTime_ = 10;
    float sortRefreshTime_ = 10;
    SiteRace hqRace_{SiteRace::Kind::Market};
    SiteRace jyRace_{SiteRace::Kind::Trade};
    asynclogindelegate* asyncDelegate_ = nullptr;
    QPointer<QObject> asyncDelegateObject_;
    QRandomGenerator siteRandom_{QRandomGenerator::securelySeeded()};

    // The last answer of the blocking path.
    state::HqResultData blockingAnswer() const;
    void sendBlocking(const QByteArray& body);
    platform::PageFetcher pageFetcher_;

    // ---- Site choice and failover.
    static std::optional<state::TradeSite> currentSite(state::TradeSiteInfo& list, bool acceptSaved);
    static int32_t nextIndex(const state::TradeSiteInfo& list);
    void saveHqSites();

    // ---- Trade session upkeep, simple trade requests, the request log and
    // ---- the terminal information (Classes/hub/EGetDataSession.cpp,
    // ---- EGetDataTradeRequests.cpp, EGetDataTerminalInfo.cpp).
public:
    // Longest secret kept, in UTF-8 bytes.
    static constexpr qsizetype kMaxSecretBytes = 96;
    static constexpr int kHeartbeatMs = 30000;
    static constexpr int kIpPageTimeoutMs = 8000;
    static constexpr qint64 kIpPageLimit = 64 * 1024;

    void initCHBThread();
    void startSendCHB();
    void stopSendCHB() {}
    // False (the kept value stays) for a secret above kMaxSecretBytes.
    bool EncryptJymm(const QString& text);
    QString GetJymmString() const;
    bool EncryptauthPass(const QString& text);
    QString GetauthpassString() const;
    // An empty text discards the token.
    void EncryptReloginSession(const QString& text);
    QString GetReloginSessionString() const;
    void SetDesKey(const QString& phrase);
    // A session key as bytes: a phrase that is not valid text is folded byte
    // by byte up to its first NUL.
    void SetDesKey(QByteArrayView phrase);
    // Back to the configured pass phrase; the exchange's key store is wiped.
    void ResetDesKey();
    // The bytes zero-filled to a multiple of 24 and enciphered under the
    // trade connection's body key.
    QByteArray getEncrypted(const QByteArray& bytes) const;
    // Older answer decoders, kept for their callers-to-be: they decode as the
    // trade answer object does, with the trade connection's body key.
    std::optional<QString> getDecrypt(const QByteArray& bytes, int offset) const;
    static std::optional<QString> getDepress(const QByteArray& bytes, int offset, int rawLength);
    // Adopts the answer's session id and returns its text ("" when undecodable).
    QString dealTheData(const QByteArray& packet);
    void SetLog(const QString& message) { writeLog(message); }

    // Builders: true when a packet went to the trade connection (an answer
    // will follow); false for a type they do not serve or a refused value.
    bool sendTradeQueryData(int16_t type, int16_t objIndex, uint64_t session);
    void genReloginData(QByteArray& packet) override;
    void jyhasoper();
    void getMineInfo(QObject*, int32_t, QObject*, QObject*) {}
    // The body with the values of secret fields replaced by one fixed mask.
    static QString maskLogBody(QStringView body);

    QString GetMachinInfo() const;
    QString GetInterNetIp() const { return interNetIp_; }
    void startInterNetIpLookup() override;
    // The build date as yyyyMMdd.
    static QString GetCompileDate(const char* buildDate = __DATE__);

private:
    // Logs, enciphers and hands the trade requests over, stamping the trade
    // operation time.
    TradeRequestSender tradeRequests() const;
    // The writer of the request log at logpath_, made for the first request
    // logged there; nullptr while the path is empty.
    platform::LatestFileWriter* requestLog() const;
    void addLoginFields(TradeBody& body) const;
    bool keepSecret(const QString& text, void (state::InputSave::*store)(const char*, size_t));
    static QString readSecret(const state::SecretBytes& kept);
    void takeIpPage(uint64_t lookup, const platform::PageFetcher::Result& page, bool echoPage);

    QString interNetIp_;              // the latest public address, "" until one came back
    uint64_t ipLookup_ = 0;           // the running look-up; older results are dropped
    platform::PageFetcher ipFetcher_;

    // ---- The hub's state.
    EComm* g_pEComm_ = nullptr;
    TradeConnection* g_TradeComm_ = nullptr;
    std::unique_ptr<state::ClientInfo> clientinfos_;  // absent until built
    int32_t netStat_ = 0;  // 0 no network, 1 reachable, 2 mobile network
    bool tradeLoginFlag_ = false;
    bool showAlertFlag_ = false;  // one of the hub's error alerts is open
    int16_t hostTransferCount_ = 0;  // consecutive connection errors
    int32_t clockOffsetSeconds_ = 0;  // server clock minus local clock
    RefreshDelegate* refreshdelegate_ = nullptr;
    state::InputSave inputSave_;  // trade login input
    state::DateSave saveDate_;  // date range of trade history queries
    float njylockspan_ = 5;  // idle minutes before the trade panel locks
    int32_t sysYMD_ = 0;  // server date of the last host base data answer
    int16_t b_yesterday_ = 0;  // above 0: the server still serves the previous day
    bool initStockChainFlag_ = false;  // the code lists are being reloaded
    state::GpdmlInfo gpdmlInfo_;
    int16_t bakFunc_ = 0;  // view ID shown before the last switch
    int64_t m_nlastopertime_ = 0;  // last trade activity, seconds since 1970
    bool bexitsysflag_ = false;  // the program is ending: a trade logout builds no client state
    QString sessionEndTip_;
    QList<state::SinHqInfo> codeinfo_data_;  // the status bar's index quotes
    float dataSend_ = 0;
    float dataRec_ = 0;
    float dataSend_3G_ = 0;
    float dataRec_3G_ = 0;
    platform::RepeatingTimer wtCHBTimer_;  // the trade heartbeat
    QList<CommandRow> commandArray_;  // the keyboard command table
    QStringList timeArray_;  // trading-session bounds, minutes after midnight
    QString logpath_;  // the trade request log
    mutable std::unique_ptr<platform::LatestFileWriter> requestLog_;
    QString logcachefile_;  // the hub's log-cache file
    state::SinHqInfo currHpAns_;  // the blocking path's quote
    QList<state::F10Title_Unit> f10title_data_;
    QString f10Txt_data_;
    QList<state::Minute_Unit> minute_data_;
    QList<state::Analyse_Unit> analyse_data_;
    QString infoServer_;  // "host:port" for relative links; empty keeps them
    QString info_data_;  // the last link page
    QString currTitleString_;  // the last article
    QString currTimeString_;  // the last article
    QString currentString_;  // the last article
    QList<DisplayItems> lxfsArray_;
};

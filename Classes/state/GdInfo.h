#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <array>
#include <cstdint>
#include <optional>

namespace state {

// One shareholder account of the customer.
struct GdmxInfo {
    int32_t wttype = 0;      // account category: 0 深A, 1 沪A, 2 深B, 3 沪B, 12–14 三板
    int32_t specTrade = 0;   // special-trading mark of the answer, not interpreted
    bool bxyjygd = false;    // credit (margin) account
    QString gdmc;            // holder's name
    QString gddm;            // shareholder code
    QString zjzh;            // funds account it belongs to ("0" or empty when unknown)
    QString xwdm;            // seat code
    QString memo;

    QString GetWtTypeStr() const;                 // short category name
    static QString GetWtTypeStr2(int32_t wttype); // long category name
    QString GetGdDescribe() const;                // "沪A A100000001"

    QVariantMap encodeWithCoder() const;
    static GdmxInfo initWithCoder(const QVariant& record);

    bool operator==(const GdmxInfo&) const = default;
};

// The seven market groups that have a main account.
enum class GdGroup { SZA, SZB, SHA, SHB, SBA, SBB, SBG };
inline constexpr int kGdGroupCount = 7;

// The group of an account category, or nothing for categories outside the
// seven groups.
std::optional<GdGroup> gdGroupOfWttype(int32_t wttype);

// The customer's shareholder accounts with a main account and a main credit
// account per market group. Main accounts are kept as positions in gddms,
// never as pointers, because the readers replace the list as a whole.
class GdInfo {
public:
    struct Group {
        int mainGd = -1;          // position of the main account in gddms
        int mainxyGd = -1;        // position of the main credit account
        int16_t mainFlag = 0;     // 1 when the main account is set
        int16_t mainxyFlag = 0;   // 1 when the main credit account is set
        int16_t gdnum = 0;        // accounts of the group
    };

    QList<GdmxInfo> gddms;
    std::optional<QDateTime> savedate;   // set only while the set is saved
    std::array<Group, kGdGroupCount> groups{};
    int16_t m_gdcount = 0;
    bool m_bsfcguser = false;            // every account is a B-share account

    const Group& group(GdGroup g) const { return groups[size_t(g)]; }
    int16_t m_SZAGDNUM() const { return group(GdGroup::SZA).gdnum; }
    int16_t m_SZBGDNUM() const { return group(GdGroup::SZB).gdnum; }
    int16_t m_SHAGDNUM() const { return group(GdGroup::SHA).gdnum; }
    int16_t m_SHBGDNUM() const { return group(GdGroup::SHB).gdnum; }
    int16_t m_SBAGDNUM() const { return group(GdGroup::SBA).gdnum; }
    int16_t m_SBBGDNUM() const { return group(GdGroup::SBB).gdnum; }
    int16_t m_SBGGDNUM() const { return group(GdGroup::SBG).gdnum; }

    // The group's main account (flag 1) or main credit account, as a copy.
    std::optional<GdmxInfo> MainGd(GdGroup g) const;
    std::optional<GdmxInfo> MainxyGd(GdGroup g) const;

    // Counts, main accounts, flags and m_bsfcguser from gddms, for the login
    // account type and the account text typed at login.
    void CalcGdInfo(int32_t loginWtType, const QString& rawzjzh);
    void releasegdmxs();
    void resetflag();

    int32_t GetZhlbFromGddm(const QString& gddm) const;
    std::optional<GdmxInfo> GetGddm(const QString& gddm) const;
    // The main accounts' codes, one per group that has one.
    QStringList MainGddms() const;
    bool IsMainGd(const QString& gddm) const { return MainGddms().contains(gddm); }
    QString GetMainGdStr(const QString& gddm) const { return IsMainGd(gddm) ? mainMark() : QString(); }
    // What a main account's code is followed by in grids.
    static QString mainMark() { return QStringLiteral("(主)"); }

    // Accounts of market 0 (Shenzhen) or 1 (Shanghai, categories 1 and 3).
    int32_t GetGdCountBySc(int32_t market) const;
    std::optional<GdmxInfo> GetGdMxByScIndex(int32_t market, int32_t index) const;
    int32_t GetGdIndexBySc(int32_t market, const GdmxInfo* gdmx) const;

    QVariantMap encodeWithCoder() const;
    static GdInfo initWithCoder(const QVariant& record);

private:
    std::optional<GdmxInfo> at(int position) const;
};

} // namespace state

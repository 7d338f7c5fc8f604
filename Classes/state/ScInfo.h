#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace state {

// One row of the market/class table: a code prefix within a market.
struct ScStrucInfo {
    int32_t setcode = 0;   // market: 0 Shenzhen, 1 Shanghai
    int32_t ntype = 0;
    int32_t nzhlb = 0;     // shareholder-account category orders in the class need
    int32_t nxsflag = 0;   // price decimals
    int32_t nbz = 0;
    int32_t ngzbz = 0;     // bond flag: 0 or above a bond, 3 a repurchase
    int32_t nxsdw = 0;
    int32_t nzsdw = 0;
    int32_t nkcdw = 0;
    int32_t nsbdw = 0;
    int32_t nsbxx = 0;
    int32_t nsbsx = 0;
    float fyj = 0;
    float fqbj = 0;
    QString zqdm;          // code prefix; an empty prefix matches no code
    QString lbname;        // class name
    QString jldw;          // unit text

    QVariantMap encodeWithCoder() const;
    static ScStrucInfo initWithCoder(const QVariant& record);
    bool operator==(const ScStrucInfo&) const = default;
};

// The market/class table, read from the resource "scinfo2.ini".
class ScInfo {
public:
    QList<ScStrucInfo> m_scinfos;        // file order
    bool m_bHasSCStruc = false;          // a load found a positive row count
    std::optional<QDateTime> savedate;   // set only while the table is saved

    // Replaces the table with the resource's rows.
    void loadScInfos();
    // Replaces the table with the rows of an ini text.
    void loadScInfos(const QByteArray& text);
    void releasescinfos();

    // Index of the row of the longest prefix of code within the market (-1
    // for any market); -1 when none matches or no table is loaded.
    int32_t GetNowSC(const QString& code, int32_t setcode) const;
    std::optional<ScStrucInfo> GetScStructInfo(const QString& code, int32_t setcode) const;

    QVariantMap encodeWithCoder() const;
    static ScInfo initWithCoder(const QVariant& record);
};

} // namespace state

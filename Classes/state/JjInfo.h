#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace state {

class Tradeccf;

// One fund or wealth-product company.
struct JjgsInfo {
    int32_t njjbs = 0;       // 1 colours the company's row red; no reader sets it
    QString jjgsdm;          // company code
    QString jjgsmc;          // company name
    QString jjgsdesc;        // "<code> <name>"

    QVariantMap encodeWithCoder() const;
    static JjgsInfo initWithCoder(const QVariant& record);
    bool operator==(const JjgsInfo&) const = default;
};

// The customer's account at one company.
struct JjZhInfo {
    QString jjgsdm;
    QString jjgsmc;
    QString jjzh;            // fund account at the company
    QString khmc;            // customer name
    QString zjhm;            // identity-document number

    QVariantMap encodeWithCoder() const;
    static JjZhInfo initWithCoder(const QVariant& record);
    bool operator==(const JjZhInfo&) const = default;
};

// One fund or wealth product.
struct JjdmInfo {
    int32_t njjbs = 0;       // 1 colours the product's row red
    // Amounts and net values are doubles, so a product answer's values keep
    // every digit; the cache's "real" entries read back in either width.
    double zdcyfe = 0;       // minimum holding of shares
    double zgshfe = 0;       // maximum redemption of shares
    double jjjz = 0;         // net asset value per share
    double grzdsgje = 0;     // minimum purchase, individuals
    double frzdsgje = 0;     // minimum purchase, institutions
    int32_t njjjyzt = 0;     // 0 open for purchase, 1 subscription period
    QString jjgsdm;
    QString jjdm;
    QString jjmc;
    QString jjjyzt;          // trading status as text

    QString GetJjDescribe() const;    // "<jjdm> <jjmc>(<jjjyzt>)"
    QString GetJjDescribe2() const;   // "<jjdm> <jjmc>"

    QVariantMap encodeWithCoder() const;
    static JjdmInfo initWithCoder(const QVariant& record);
    bool operator==(const JjdmInfo&) const = default;
};

// The companies, accounts and products of one business (funds or wealth
// products). The maps and the two status lists hold positions in the lists
// and are rebuilt whenever a list is set, so they always agree with it.
class JjInfo {
public:
    bool bqueryjjzhflag = false;   // account-status mark; nothing sets or reads it
    int16_t njjzhztbz = 0;
    QString strjjzhztbz;
    std::optional<QDateTime> savedate;   // set only while the set is saved

    const QList<JjgsInfo>& jjgsinfo() const { return jjgsinfo_; }
    const QList<JjZhInfo>& jjzhinfo() const { return jjzhinfo_; }
    const QList<JjdmInfo>& jjdminfo() const { return jjdminfo_; }
    const QHash<QString, int>& jjzhdict() const { return jjzhdict_; }   // company code → position
    const QHash<QString, int>& jjdmdict() const { return jjdmdict_; }   // product code → position
    const QList<int>& jjsgdminfo() const { return jjsgdminfo_; }        // positions of status 0
    const QList<int>& jjrgdminfo() const { return jjrgdminfo_; }        // positions of status 1
    int16_t njjnum() const { return njjnum_; }
    int16_t nksgjjnum() const { return nksgjjnum_; }
    int16_t nkrgjjnum() const { return nkrgjjnum_; }

    void setJjgsinfo(QList<JjgsInfo> companies);
    // A later account of the same company replaces the map entry; the list keeps both.
    void setJjzhinfo(QList<JjZhInfo> accounts);
    void setJjdminfo(QList<JjdmInfo> products);

    void releasejjinfos();
    QString GetJJDescribe(const QString& jjdm) const;
    std::optional<JjdmInfo> GetJjdmInfo(const QString& jjdm) const;

    QVariantMap encodeWithCoder() const;
    // Decodes the three lists (with their maps and counts) and the save date.
    static JjInfo initWithCoder(const QVariant& record);

private:
    QList<JjgsInfo> jjgsinfo_;
    QList<JjZhInfo> jjzhinfo_;
    QList<JjdmInfo> jjdminfo_;
    QHash<QString, int> jjzhdict_;
    QHash<QString, int> jjdmdict_;
    QList<int> jjsgdminfo_;
    QList<int> jjrgdminfo_;
    int16_t njjnum_ = 0;
    int16_t nksgjjnum_ = 0;
    int16_t nkrgjjnum_ = 0;
};

// Which companies of a company answer belong to a set: for funds every one
// that the trade constants do not except, for wealth products only the
// wealth-product companies. Each kept company gets its description.
enum class JjBusiness { Fund, Wealth };
QList<JjgsInfo> selectJjCompanies(JjBusiness business, const QList<JjgsInfo>& answer, const Tradeccf& constants);

} // namespace state

#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <cstdint>
#include <optional>

namespace state {

// Currency name of a currency number: 2 港币, 1 美元, anything else 人民币.
QString currencyName(int32_t nbz);

// One bank of the customer. The password rules say which passwords a bank
// operation needs: 0 none, 1 funds password, 2 bank password, else both.
struct Yhxxmx {
    QString yhdm;            // bank code
    QString yhmc;            // bank name
    QString yhzh;            // account at the bank
    int32_t nbz = 0;         // currency: 0 人民币, 1 美元, 2 港币
    int32_t nzcmmflag = 0;   // rule of a transfer out to the bank
    int32_t nzrmmflag = 0;   // rule of a transfer in from the bank
    int32_t nyemmflag = 0;   // rule of the bank balance query

    QString GetBzStr() const { return currencyName(nbz); }
    // The bank as the pickers list it: "<yhdm>  <yhmc>" (two blanks), each
    // as a screen shows a server's text.
    QString pickerText() const;

    QVariantMap encodeWithCoder() const;
    static Yhxxmx initWithCoder(const QVariant& record);

    bool operator==(const Yhxxmx&) const = default;
};

// The customer's banks.
class YhxxInfo {
public:
    QList<Yhxxmx> yhmxs;
    std::optional<QDateTime> savedate;   // set only while the set is saved
    bool bqueryyhflag = false;           // the list is known in this login; not archived

    void releaseyhmxs();
    // The bank whose picker text equals text.
    std::optional<Yhxxmx> GetYhmxFromYhmc(const QString& text) const;

    QVariantMap encodeWithCoder() const;
    static YhxxInfo initWithCoder(const QVariant& record);
};

} // namespace state

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace sim {

enum class SecurityKind { Index, Stock, BStock, Fund, Bond };

// One security of the simulated markets, as the data file lists it.
struct Security {
    int market = 0;               // 0 Shenzhen, 1 Shanghai
    QByteArray code;              // 6 ASCII digits
    QString name;
    QByteArray nameGb;            // GB 18030, at most 8 bytes
    QByteArray initials;          // upper-case ASCII, at most 4
    SecurityKind kind = SecurityKind::Stock;
    double totalShares = 0;       // in 10,000 shares
    double tradableShares = 0;    // in 10,000 shares
    int industry = 0;             // 1-52 for a stock, else 0

    bool isIndex() const { return kind == SecurityKind::Index; }
    bool isStock() const { return kind == SecurityKind::Stock || kind == SecurityKind::BStock; }
    int decimals() const;         // 2 or 3
    int unitsPerYuan() const { return decimals() == 3 ? 1000 : 100; }
};

// The exchange rules that classify a code; the client applies the same
// rules, so the simulated prices stay inside what it accepts.
namespace securityRules {
bool isIndex(const QByteArray& code, int market);
int priceDecimals(const QByteArray& code);
int16_t stockType(int market, const QByteArray& code);
// The limit-up (up) or limit-down price for the previous close, 0 when the
// security has no limit. Computed in the single/double precision mix that
// the client uses, so both sides agree to the last unit.
float limitPrice(const QString& name, const QByteArray& code, int market, float previousClose, bool up, int decimals);
} // namespace securityRules

// Reads the securities data file: UTF-8, tab-separated, one security a row:
// market, code, name, initials, kind, total shares, tradable shares,
// industry. Lines starting with '#' are comments.
class SecurityData {
public:
    static std::optional<QList<Security>> parse(const QByteArray& text, QString* error);
    static std::optional<QList<Security>> load(const QString& path, QString* error);
    // The file shipped with the simulators.
    static QString defaultPath();
    // Its securities; none, with a logged reason, when it cannot be read.
    static QList<Security> loadShipped();
};

} // namespace sim

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace state {

// A type number per company code.
struct Gsdm_Selgd {
    int32_t type = -1;
    QString gsdm;
};

// Broker trade constants, set to built-in values after every trade login.
class Tradeccf {
public:
    bool bweaktip = false;       // which error-text form the cancel screen shows
    int32_t nszgzdw = 0;         // Shenzhen bond quantity unit: 0 "张", else "手"
    int32_t nshgzdw = 0;         // Shanghai bond quantity unit
    bool m_bjjzndtex = true;     // which request cancels a fund regular-investment plan
    QStringList lcgsdm;          // wealth-product company codes
    QStringList exceptlcgsdm;    // codes that are not fund companies
    QStringList zyckgpdms;       // further pledge-code prefixes
    QList<Gsdm_Selgd> gsdm_selgds;

    void loadTradeccf();
    bool Islcgsdm(const QString& gsdm) const;
    bool IsExceptLcgsdm(const QString& gsdm) const;
    bool IsZyckgpdm(const QString& zqdm) const;
    int32_t GetGsType(const QString& gsdm) const;
};

} // namespace state

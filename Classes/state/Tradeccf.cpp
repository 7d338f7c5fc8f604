#include "Classes/state/Tradeccf.h"

#include <algorithm>

namespace state {

void Tradeccf::loadTradeccf()
{
    lcgsdm = {QStringLiteral("88"), QStringLiteral("98")};
    exceptlcgsdm = {QStringLiteral("88")};
    gsdm_selgds = {{0, QStringLiteral("98")}, {1, QStringLiteral("99")}};
    bweaktip = false;
    m_bjjzndtex = true;
}

bool Tradeccf::Islcgsdm(const QString& gsdm) const
{
    return lcgsdm.contains(gsdm);
}

bool Tradeccf::IsExceptLcgsdm(const QString& gsdm) const
{
    return exceptlcgsdm.contains(gsdm);
}

bool Tradeccf::IsZyckgpdm(const QString& zqdm) const
{
    static const QStringList builtIn = {QStringLiteral("09"), QStringLiteral("104"), QStringLiteral("105"),
                                        QStringLiteral("106"), QStringLiteral("107")};
    const auto begins = [&zqdm](const QString& prefix) { return !prefix.isEmpty() && zqdm.startsWith(prefix); };
    return std::any_of(builtIn.begin(), builtIn.end(), begins)
        || std::any_of(zyckgpdms.begin(), zyckgpdms.end(), begins);
}

int32_t Tradeccf::GetGsType(const QString& gsdm) const
{
    for (const auto& entry : gsdm_selgds)
        if (entry.gsdm == gsdm)
            return entry.type;
    return -1;
}

} // namespace state

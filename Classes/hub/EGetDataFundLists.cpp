// The fund and wealth-product list answers (query kinds 19-21 and 70-72) into
// the client state's two product sets.
#include "Classes/hub/EGetData.h"

#include "Classes/hub/QueryRows.h"
#include "Classes/state/ClientInfo.h"
#include "Classes/trade/ParseRecv.h"

#include <algorithm>

namespace {

using state::JjBusiness;

// The answer fields of one list, by business.
struct AccountFields {
    // Column numbers, passed to the parser, for the fields that differ between fund and wealth
    // answers; shared columns are written inline below.
    int jjgsdm, jjgsmc, jjzh;
};
struct ProductFields {
    int jjgsdm, jjdm, jjmc, njjjyzt, jjjz, njjbs;
};

// For example, the company code comes from column 426 in fund answers and 393 in wealth ones.
constexpr AccountFields kFundAccounts{426, 401, 417};
constexpr AccountFields kWealthAccounts{393, 394, 390};
constexpr ProductFields kFundProducts{426, 402, 403, 425, 406, 411};
constexpr ProductFields kWealthProducts{393, 391, 392, 395, 396, 397};

// The set a list answer goes to; none for no answer, a failed one or no client state.
state::JjInfo* productSet(state::ClientInfo* client, const ParseRecv* parser, JjBusiness business)
{
    // A missing parser or client, or a bsucflag of false, gives null. Each reader then returns
    // false and changes neither set.
    if (!parser || !parser->bsucflag || !client)
        return nullptr;
    // Any business other than Fund goes to lcinfos.
    return business == JjBusiness::Fund ? &client->jjinfos : &client->lcinfos;
}

bool readCompanies(state::ClientInfo* client, const ParseRecv* parser, JjBusiness business)
{
    state::JjInfo* set = productSet(client, parser, business);
    if (!set)
        return false;
    QList<state::JjgsInfo> rows;
    rows.reserve(QueryRows::rowCount(*parser));
    // Companies read columns 426 and 401 for both businesses; accounts and products pick their
    // columns by business.
    for (int row = 0; row < QueryRows::rowCount(*parser); ++row) {
        state::JjgsInfo gs;
        gs.jjgsdm = parser->getFieldData(row, 426);
        gs.jjgsmc = parser->getFieldData(row, 401);
        rows.append(gs);
    }
    // The rows are not stored as read: selectJjCompanies chooses from them using the business and
    // the client's tradeccf, and its result goes to setJjgsinfo.
    set->setJjgsinfo(state::selectJjCompanies(business, rows, client->tradeccf));
    return true;
}

bool readAccounts(state::ClientInfo* client, const ParseRecv* parser, JjBusiness business)
{
    state::JjInfo* set = productSet(client, parser, business);
    if (!set)
        return false;
    const AccountFields f = business == JjBusiness::Fund ? kFundAccounts : kWealthAccounts;
    QList<state::JjZhInfo> accounts;
    accounts.reserve(QueryRows::rowCount(*parser));
    for (int row = 0; row < QueryRows::rowCount(*parser); ++row) {
        state::JjZhInfo zh;
        zh.jjgsdm = parser->getFieldData(row, f.jjgsdm);
        zh.jjgsmc = parser->getFieldData(row, f.jjgsmc);
        zh.jjzh = parser->getFieldData(row, f.jjzh);
        // Client name and id number come from columns 122 and 454 for either business.
        zh.khmc = parser->getFieldData(row, 122);
        zh.zjhm = parser->getFieldData(row, 454);
        accounts.append(zh);
    }
    // The account map is rebuilt with its list, so it never names a former account.
    set->setJjzhinfo(std::move(accounts));
    return true;
}

bool readProducts(state::ClientInfo* client, const ParseRecv* parser, JjBusiness business)
{
    state::JjInfo* set = productSet(client, parser, business);
    if (!set)
        return false;
    const ProductFields f = business == JjBusiness::Fund ? kFundProducts : kWealthProducts;
    QList<state::JjdmInfo> products;
    products.reserve(QueryRows::rowCount(*parser));
    for (int row = 0; row < QueryRows::rowCount(*parser); ++row) {
        state::JjdmInfo dm;
        dm.jjgsdm = parser->getFieldData(row, f.jjgsdm);
        dm.jjdm = parser->getFieldData(row, f.jjdm);
        dm.jjmc = parser->getFieldData(row, f.jjmc);
        // Status text (147) and amount columns 419 to 422 are shared, while the other columns
        // follow f. Numeric columns go through number or integer rather than text.
        dm.jjjyzt = parser->getFieldData(row, 147);
        dm.jjjz = parser->number(row, f.jjjz);
        dm.grzdsgje = parser->number(row, 419);
        dm.frzdsgje = parser->number(row, 420);
        dm.njjjyzt = parser->integer(row, f.njjjyzt);
        dm.zdcyfe = parser->number(row, 421);
        dm.zgshfe = parser->number(row, 422);
        dm.njjbs = parser->integer(row, f.njjbs);
        products.append(dm);
    }
    // Rebuilds the product map, the two status lists and the counts with the list.
    set->setJjdminfo(std::move(products));
    return true;
}

} // namespace

bool EGetData::getJjgsInfo(const ParseRecv* parser)
{
    // Each public reader only picks the business, and returns false when the answer failed or no
    // client state exists.
    return readCompanies(clientinfos_.get(), parser, JjBusiness::Fund);
}

bool EGetData::getLcgsInfo(const ParseRecv* parser)
{
    return readCompanies(clientinfos_.get(), parser, JjBusiness::Wealth);
}

bool EGetData::getJjZhInfo(const ParseRecv* parser)
{
    return readAccounts(clientinfos_.get(), parser, JjBusiness::Fund);
}

bool EGetData::getLcZhInfo(const ParseRecv* parser)
{
    return readAccounts(clientinfos_.get(), parser, JjBusiness::Wealth);
}

bool EGetData::getJjdmInfo(const ParseRecv* parser)
{
    return readProducts(clientinfos_.get(), parser, JjBusiness::Fund);
}

bool EGetData::getLcdmInfo(const ParseRecv* parser)
{
    return readProducts(clientinfos_.get(), parser, JjBusiness::Wealth);
}

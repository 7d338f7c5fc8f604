#include "Classes/trade/TradeRequestBodies.h"

#include "Classes/state/LeadingInt.h"
#include "platform/TextCodec.h"
#include "platform/Wipe.h"

#include <initializer_list>

namespace tradebodies {

namespace {

constexpr TradeBody::Source kIssued = TradeBody::Source::Issued;

QString number(int32_t value)
{
    return QString::number(value);
}

// The pieces in one buffer of their exact size, so that no part-built copy
// of the password is left behind.
QByteArray joined(std::initializer_list<QByteArrayView> pieces)
{
    qsizetype size = 0;
    for (QByteArrayView piece : pieces)
        size += piece.size();
    QByteArray out;
    out.reserve(size);
    for (QByteArrayView piece : pieces)
        out.append(piece);
    return out;
}

TradeBody opening(const AccountPreamble& p, Form form, int32_t function)
{
    TradeBody body;
    addPreamble(body, p, form).add(u"FuncID", number(function));
    return body;
}

} // namespace

TradeBody& addPreamble(TradeBody& body, const AccountPreamble& p, Form form)
{
    body.add(u"FUNCTYPE", u"0").add(u"BranchID", p.branchId, kIssued).add(u"MAC", p.mac).add(u"F120", p.accout);
    if (form == Form::LoginOnly)
        return body;
    body.add(u"F134", p.password);
    if (form == Form::Full)
        body.add(u"F125", number(p.accoutType));
    return body.add(u"F121", p.zjzh, kIssued);
}

RequestBody::~RequestBody()
{
    platform::wipe(bytes);
    if (logText)
        platform::wipe(*logText);
}

std::optional<RequestBody> finish(TradeBody& body)
{
    std::optional<QByteArray> bytes = body.take();
    if (!bytes)
        return std::nullopt;
    return RequestBody{std::move(*bytes), std::nullopt};
}

std::optional<RequestBody> orderData(int16_t type, const AccountPreamble& p, const QString& gddm,
                                     const QString& gpCode, int32_t bsFlag)
{
    if (type == 4 || type == 62) {
        TradeBody body = opening(p, Form::Full, 102);
        return finish(body.add(u"F140", gpCode).add(u"F110", u"0"));
    }
    if (type != 51)
        return std::nullopt;
    TradeBody body = opening(p, Form::Full, 1124);
    body.add(u"F140", gpCode).add(u"F130", number(bsFlag)).add(u"F123", gddm, kIssued);
    body.add(u"F110", u"0").add(u"F213", u"'G'").add(u"F113", u"0");
    std::optional<RequestBody> built = finish(body);
    if (built)
        built->bytes.chop(1);   // this function's last pair goes without "&"
    return built;
}

std::optional<RequestBody> maxQuantity(int16_t type, const AccountPreamble& p, const QString& gddm,
                                       const QString& gpCode, const QString& gpPrice, int32_t gpNum, int32_t bsFlag,
                                       double kyzj)
{
    if (type != 5)
        return std::nullopt;
    TradeBody body = opening(p, Form::Full, 110);
    body.add(u"F140", gpCode).add(u"F130", number(bsFlag)).add(u"F123", gddm, kIssued).add(u"F949", gpPrice);
    body.add(u"F301", QString::asprintf("%.3f", kyzj)).add(u"F166", number(gpNum));
    return finish(body.add(u"F110", u"0").add(u"F213", u"'G'"));
}

std::optional<RequestBody> order(int16_t type, const AccountPreamble& p, const QString& gddm, const QString& gpCode,
                                 const QString& gpPrice, int32_t gpNum, int32_t bsFlag, bool zqflag, int32_t wtfs)
{
    if (type != 9)
        return std::nullopt;
    TradeBody body = opening(p, Form::Full, 202);
    body.add(u"F123", gddm, kIssued).add(u"F130", number(bsFlag)).add(u"F140", gpCode).add(u"F145", gpPrice);
    body.add(u"F133", zqflag ? u"2" : u"0").add(u"F144", number(gpNum)).add(u"F166", number(wtfs));
    return finish(body.add(u"F110", u"0"));
}

std::optional<RequestBody> cancel(const AccountPreamble& p, const QString& gpCode, const QString& Wtbhs,
                                  const QString& scflags, const QString& zhlbs, const QString& gddms,
                                  const QString& mmbzs)
{
    TradeBody body = opening(p, Form::WithoutAccountType, 200);
    body.add(u"F123", gddms, kIssued).add(u"F130", mmbzs, kIssued).add(u"F125", zhlbs, kIssued);
    body.add(u"F100", scflags, kIssued).add(u"F140", gpCode, kIssued).add(u"F146", Wtbhs, kIssued);
    return finish(body.add(u"F110", u"0"));
}

std::optional<RequestBody> fundOrder(int16_t type, const AccountPreamble& p, const QString& jjCode,
                                     const QString& jjGsdm, const QString& jjZhdm, const QString& WTValue,
                                     int32_t SFFS, int32_t SHFS, int32_t FHFS, int32_t WTFlag, const QString& tjr,
                                     const QDate& today)
{
    if (type != 24 && type != 25 && type != 26 && type != 78)
        return std::nullopt;
    TradeBody body = opening(p, Form::WithoutAccountType, type == 26 ? 2114 : 2100);
    body.add(u"F426", jjGsdm, kIssued).add(u"F417", jjZhdm, kIssued).add(u"F402", jjCode, kIssued);
    switch (type) {
    case 24:
    case 78:
        body.add(u"F405", WTValue).add(u"F485", tjr).add(u"F400", number(WTFlag)).add(u"F429", number(SFFS));
        if (type == 78)
            body.add(u"F1223", u"0");
        break;
    case 25:
        body.add(u"F400", number(WTFlag)).add(u"F404", WTValue).add(u"F468", number(SHFS));
        body.add(u"F409", today.toString(QStringLiteral("yyyyMMdd")));
        break;
    default:
        body.add(u"F408", number(FHFS));
        break;
    }
    return finish(body);
}

std::optional<RequestBody> fundOrder2(int16_t type, const AccountPreamble& p, const QString& jjCode,
                                      const QString& jjGsdm, const QString& jjZhdm, const QString& WTValue,
                                      int32_t WTNum, const QString& tjr, bool xgflag, const QString& WTRQ,
                                      const QString& WTBH, const QString& LSH, const state::DateSave& dates)
{
    if (type != 82 && type != 83)
        return std::nullopt;
    TradeBody body = opening(p, Form::WithoutAccountType, 2130);
    body.add(u"F426", jjGsdm, kIssued).add(u"F417", jjZhdm, kIssued).add(u"F449", number(WTNum));
    body.add(u"F402", jjCode, kIssued).add(u"F405", WTValue).add(u"F485", tjr).add(u"F1223", u"0");
    body.add(u"F113", xgflag ? u"1" : u"0");
    if (xgflag)
        body.add(u"F142", WTRQ, kIssued).add(u"F146", WTBH, kIssued).add(u"F169", LSH, kIssued);
    return finish(body.add(u"F126", number(dates.nStartDate)).add(u"F127", number(dates.nEndDate)));
}

std::optional<RequestBody> fundConvert(const AccountPreamble& p, const QString& jjGsdm, const QString& jjzhdm,
                                       const QString& OutCode, const QString& InCode, const QString& ZhValue,
                                       int32_t SHFS, int32_t SFFS)
{
    TradeBody body = opening(p, Form::Full, 2104);
    body.add(u"F426", jjGsdm, kIssued).add(u"F417", jjzhdm, kIssued).add(u"F402", OutCode, kIssued);
    body.add(u"F407", InCode, kIssued).add(u"F405", ZhValue).add(u"F468", number(SHFS)).add(u"F429", number(SFFS));
    return finish(body);
}

std::optional<RequestBody> fundForm(const AccountPreamble& p, const QStringList& W, const QStringList& S)
{
    const qsizetype n = W.size();
    const qsizetype m = S.size();
    // The name and investment-kind pieces go out as GB 18030, the rest as UTF-8.
    TradeBody head = opening(p, Form::WithoutAccountType, 2118);
    TradeBody gb;
    TradeBody tail;
    if (n >= 1)
        head.add(u"F426", W[0]);
    if (n >= 16)
        head.add(u"F125", W[14]).add(u"F123", W[15]);
    if (n >= 14)
        head.add(u"F417", W[13]);
    head.add(u"F113", u"1");
    if (n >= 2)   // F464 carries the same element as F122
        gb.add(u"F122", W[1]).add(u"F464", W[1]);
    if (n >= 3)
        gb.add(u"F950", W[2]);
    if (n >= 4)
        tail.add(u"F128", W[3]);
    if (n >= 5)
        tail.add(u"F129", W[4]);
    if (m >= 9)
        tail.add(u"F450", S[8]);
    if (m >= 2)
        tail.add(u"F452", S[1]);
    static const char16_t* const kMiddle[] = {u"F454", u"F455", u"F456", u"F463", u"F457"};
    for (qsizetype i = 6; i <= 10 && i < n; ++i)
        tail.add(kMiddle[i - 6], W[i]);
    if (n >= 4 && m >= 4)
        tail.add(u"F458", S[3]);
    if (n >= 12)
        tail.add(u"F459", W[11]);
    if (m >= 5)
        tail.add(u"F465", S[4]);
    if (m >= 6)
        tail.add(u"F467", S[5]);
    if (m >= 1)
        tail.add(u"F952", S[0]);
    if (n >= 13)
        tail.add(u"F953", W[12]);
    if (m >= 7)
        tail.add(u"F466", S[6]);
    if (m >= 8)
        tail.add(u"F468", S[7]);

    // The opening holds the trade password: kept as a body, it is wiped.
    const std::optional<RequestBody> first = finish(head);
    const std::optional<QByteArray> middle = gb.take();
    const std::optional<QByteArray> last = tail.take();
    if (!first || !middle || !last)
        return std::nullopt;
    // Every character has a GB 18030 form, and the text came whole from
    // QString, so the conversion cannot fail.
    const QByteArray converted = platform::TextCodec::encodeGb18030(QString::fromUtf8(*middle));
    return RequestBody{joined({first->bytes, converted, *last}), joined({first->bytes, *middle, *last})};
}

std::optional<RequestBody> fundCancel(const AccountPreamble& p, const QString& gddm, const QString& jjCode,
                                      const QString& jjGsdm, const QString& jjZhdm, const QString& WTDate,
                                      const QString& WTNumber, const QString& WTValue, const QString& WTIndex)
{
    TradeBody body = opening(p, Form::Full, 2102);
    body.add(u"F123", gddm, kIssued).add(u"F426", jjGsdm, kIssued).add(u"F417", jjZhdm, kIssued);
    body.add(u"F402", jjCode, kIssued).add(u"F142", WTDate, kIssued).add(u"F404", WTNumber, kIssued);
    body.add(u"F405", WTValue, kIssued).add(u"F146", WTIndex, kIssued);
    return finish(body.add(u"F429", u""));
}

std::optional<RequestBody> fundPlan(const AccountPreamble& p, const QString& jjCode, const QString& jjGsdm,
                                    const QString& jjZhdm, const QString& WTBH, const QString& WTLX,
                                    const QString& MYKKRQ, const QString& KSRQ, const QString& ZZRQ,
                                    const QString& JYJE, const QString& LSH, const QString& QMTJ,
                                    const QString& MODE, const QString& WTRQ)
{
    TradeBody body = opening(p, Form::WithoutAccountType, 2132);
    body.add(u"F426", jjGsdm, kIssued).add(u"F417", jjZhdm, kIssued).add(u"F402", jjCode, kIssued);
    body.add(u"F234", WTLX, kIssued).add(u"F449", MYKKRQ, kIssued).add(u"F126", KSRQ, kIssued);
    body.add(u"F146", WTBH, kIssued).add(u"F127", ZZRQ, kIssued).add(u"F405", JYJE, kIssued);
    body.add(u"F169", LSH, kIssued);
    const int expiry = state::leadingInt(WTLX);
    if (expiry == 1 || expiry == 2)
        body.add(u"F1227", QMTJ, kIssued);
    body.add(u"F1228", MODE, kIssued).add(u"F142", WTRQ, kIssued);
    return finish(body.add(u"F429", u""));
}

std::optional<RequestBody> bank(int16_t type, const AccountPreamble& p, const QString& wtfs, const QString& gddm,
                                const QString& SecPassword, int32_t TransferType, const QString& BankCode,
                                const QString& BankPassword, const QString& MoneyNum, const QString& BankID,
                                int32_t MoneyType)
{
    if (type == 14) {
        TradeBody body = opening(p, Form::Full, 900);
        body.add(u"F110", wtfs, kIssued).add(u"F123", gddm, kIssued).add(u"F135", SecPassword);
        body.add(u"F1101", BankCode, kIssued).add(u"F1104", BankPassword).add(u"F1103", BankID, kIssued);
        body.add(u"F1108", number(TransferType)).add(u"F1107", MoneyNum);
        return finish(body.add(u"F132", number(MoneyType)).add(u"F113", u"0"));
    }
    if (type != 16)
        return std::nullopt;
    TradeBody body = opening(p, Form::WithoutAccountType, 904);
    body.add(u"F135", SecPassword).add(u"F1101", BankCode, kIssued).add(u"F1104", BankPassword);
    body.add(u"F1103", BankID, kIssued).add(u"F132", number(MoneyType)).add(u"F113", u"1");
    return finish(body);
}

std::optional<RequestBody> bank2(int16_t type, const AccountPreamble& p, const QString& SecPassword,
                                 const QString& BankCode, const QString& BankPassword, const QString& BankID,
                                 int32_t MoneyType, int32_t czbz, const QString& yhlsh)
{
    if (type != 16 && type != 97)
        return std::nullopt;
    TradeBody body = opening(p, Form::WithoutAccountType, 904);
    body.add(u"F135", SecPassword).add(u"F1101", BankCode, kIssued).add(u"F1104", BankPassword);
    body.add(u"F1103", BankID, kIssued).add(u"F132", number(MoneyType)).add(u"F113", number(czbz));
    return finish(body.add(u"F1106", yhlsh, kIssued));
}

std::optional<RequestBody> password(const AccountPreamble& p, const QString& OldPassword, const QString& NewPassword)
{
    TradeBody body;
    addPreamble(body, p, Form::LoginOnly).add(u"FuncID", u"106").add(u"F110", u"0");
    return finish(body.add(u"F134", OldPassword).add(u"F136", NewPassword));
}

} // namespace tradebodies

/*
 * Builds one order form outside the panel, over a hub whose trade connection only records request
 * indexes. The constructor adds the sample config, then creates the hub and fills its client
 * state: two shareholder accounts sharing one fund account, and a five-row market table. Only then
 * is the form created, sized and shown. Tests call show(), type into fields, and hand the form
 * built answers through answer() or failure(). securityChain delivers the 62, 51 and 4 answers in
 * that order.
 */
#include "tests/ui/order_form_support.h"

#include "Classes/state/ClientInfo.h"
#include "Classes/widgets/CustonTextField.h"
#include "tests/core/query_support.h"
#include "tests/support/SampleConfig.h"
#include "tests/ui/ui_support.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace uitest {

namespace {

// Only the given fields are set. For example, the 60 and 00 prefixes get 2 decimals, while 204 and
// 090 get 3.
state::ScStrucInfo marketRow(int32_t setcode, const QString& prefix, int32_t category, int32_t decimals,
                             int32_t bondFlag)
{
    state::ScStrucInfo row;
    row.setcode = setcode;
    row.zqdm = prefix;
    row.nzhlb = category;
    row.nxsflag = decimals;
    row.ngzbz = bondFlag;
    return row;
}

state::GdmxInfo accountOf(int32_t category, const QString& code)
{
    state::GdmxInfo account;
    account.wttype = category;
    account.gddm = code;
    // Both accounts share fund account 123456789, the one CalcGdInfo is given next.
    account.zjzh = QStringLiteral("123456789");
    return account;
}

} // namespace

OrderFormFixture::OrderFormFixture(int32_t showType) : clock(QDateTime(QDate(2025, 3, 3), QTime(10, 0)))
{
    // The config resource is added before the hub is created and before InitClientInfo runs.
    EXPECT_TRUE(resources.add(QStringLiteral("eTrade.xml"), testkit::sampleConfig()));
    hubPtr = std::make_unique<EGetData>(&comm, &trade);
    hubPtr->InitClientInfo();
    state::ClientInfo& c = client();
    c.gdinfos.gddms = {accountOf(1, QStringLiteral("A123456789")), accountOf(0, QStringLiteral("0123456789"))};
    c.gdinfos.CalcGdInfo(0, QStringLiteral("123456789"));
    c.scinfos.m_scinfos = {marketRow(1, QStringLiteral("60"), 1, 2, -1), marketRow(0, QStringLiteral("00"), 0, 2, -1),
                           marketRow(1, QStringLiteral("204"), 1, 3, 3), marketRow(1, QStringLiteral("090"), 1, 3, -1),
                           marketRow(1, QStringLiteral("110"), 1, 2, 0)};
    c.scinfos.m_bHasSCStruc = true;
    c.m_nQsbs = 66;
    // A showType above 0 picks the panel's 400 x 245 shown as 400 x 243. Otherwise, the quick
    // window's 258 x 215 shown as 236 x 210.
    const QSize created = showType > 0 ? QSize(400, 245) : QSize(258, 215);
    const QSize shown = showType > 0 ? QSize(400, 243) : QSize(236, 210);
    window.resize(created);
    form = new ETradeWTView(QRectF(QPointF(0, 0), QSizeF(created)), hubPtr.get(), showType, &window);
    form->setOperProcessDelegate(&main);
    form->setShowDelegate(&app);
    // The frame is set after creation and the window shrunk to match, so the form is laid out at
    // its shown size.
    form->setFrame(QRectF(QPointF(0, 0), QSizeF(shown)));
    window.resize(shown);
    showActive(window);
}

OrderFormFixture::~OrderFormFixture() = default;

void OrderFormFixture::show(int32_t side, const QString& code, const QString& price)
{
    // Clearing first drops any code or price from an earlier show; an empty argument leaves its
    // field cleared.
    form->cleanscreen();
    form->setTag(side);
    if (!code.isEmpty())
        form->setCodeText(code);
    if (!price.isEmpty())
        form->setPriceText(price);
    form->onviewWillAppear();
}

void OrderFormFixture::type(CustonTextField* field, const QString& text)
{
    field->setFocus();
    QTest::keyClicks(field, text);
}

void OrderFormFixture::answer(int32_t reqIndex, const QList<std::pair<int, QString>>& cells, uint64_t session)
{
    querytest::Columns columns;
    QStringList row;
    for (const auto& [id, value] : cells) {
        // Each cell becomes one column named "f<id>" and one value of the single row, e.g. {100,
        // "1"} gives column 100 "f100" and row ["1"].
        columns.append({id, QStringLiteral("f%1").arg(id)});
        row << value;
    }
    // The answer's request index is reqIndex narrowed to uint16_t.
    ParseRecv parse = querytest::answerOf(querytest::tableText(columns, {row}), session, uint16_t(reqIndex));
    form->OnReceiveData(reqIndex, parse);
}

void OrderFormFixture::failure(int32_t reqIndex, const QString& sign, const QString& number, const QString& text,
                               bool tip)
{
    // Only the failure fields and the index are set; the success flag is false.
    ParseRecv parse;
    parse.bsucflag = false;
    parse.psErrorSign = sign;
    parse.psErrorNum = number;
    parse.psErrorData = text;
    parse.btipflag = tip;
    parse.nreqindex = reqIndex;
    form->OnReceiveData(reqIndex, parse);
}

void OrderFormFixture::securityChain(const QString& market, const QString& name)
{
    answer(62, {{100, market}});
    answer(51, {{141, name}, {301, QStringLiteral("100000.00")}});
    book600000();
}

void OrderFormFixture::book600000()
{
    QList<std::pair<int, QString>> cells{{946, QStringLiteral("10.00")}, {949, QStringLiteral("10.00")}};
    for (int k = 0; k < 5; ++k) {
        // Worked values: k = 0 gives 930 "10.00", 920 "100", 910 "9.99", 900 "200". k = 4 gives
        // 934 "10.04", 924 "500", 914 "9.95", 900 + 4 "1000".
        cells.append({930 + k, QString::number(10.00 + 0.01 * k, 'f', 2)});
        cells.append({920 + k, QString::number(100 * (k + 1))});
        cells.append({910 + k, QString::number(10.00 - 0.01 * (k + 1), 'f', 2)});
        cells.append({900 + k, QString::number(200 * (k + 1))});
    }
    answer(4, cells);
}

QWidget* OrderFormFixture::focused() const { return QApplication::focusWidget(); }

} // namespace uitest

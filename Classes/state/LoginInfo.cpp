/*
 * Holds the remembered login choices and their archive form. LoginInfo maps to and from a keyed
 * record named LoginInfo, and MultizhLogininfo stores a list of them under one key and finds
 * entries by account and account type.
 */
#include "Classes/state/LoginInfo.h"

#include "Classes/state/ConfigRecords.h"
#include "Classes/state/RecordList.h"
#include "platform/KeyedArchive.h"

namespace state {

namespace {
const QString kLoginInfo = QStringLiteral("LoginInfo");
const QString kMulti = QStringLiteral("MultizhLogininfo");
}

void LoginInfo::releasecontent()
{
    m_rawzjzh.clear();
    m_rawbranchid.clear();
    m_strzhlx.clear();
}

QString LoginInfo::GetZhDescribe() const
{
    QString prefix;
    switch (m_loginWtType) {
    // Types without a case here, such as 4, get no prefix and show the bare account.
    case 0: prefix = QStringLiteral("深A "); break;
    case 1: prefix = QStringLiteral("沪A "); break;
    case 2: prefix = QStringLiteral("深B "); break;
    case 3: prefix = QStringLiteral("沪B "); break;
    case 8: prefix = QStringLiteral("资金帐号 "); break;
    case 9: prefix = QStringLiteral("客户号 "); break;
    case 12: prefix = QStringLiteral("三板A "); break;
    case 13: prefix = QStringLiteral("三板B "); break;
    case 14: prefix = QStringLiteral("三板G "); break;
    default: break;
    }
    return prefix + m_rawzjzh;
}

QVariantMap LoginInfo::encodeWithCoder() const
{
    // The archive keys match the field names, and initWithCoder reads the same six keys back.
    return platform::RecordWriter(kLoginInfo)
        .set(QStringLiteral("bsavezh"), bsavezh)
        .set(QStringLiteral("naqfs"), naqfs)
        .set(QStringLiteral("m_loginWtType"), m_loginWtType)
        .set(QStringLiteral("m_rawzjzh"), m_rawzjzh)
        .set(QStringLiteral("m_rawbranchid"), m_rawbranchid)
        .set(QStringLiteral("m_strzhlx"), m_strzhlx)
        .map();
}

LoginInfo LoginInfo::initWithCoder(const QVariant& record)
{
    const platform::RecordReader r(record, kLoginInfo);
    LoginInfo info;
    info.bsavezh = r.boolean(QStringLiteral("bsavezh"));
    info.naqfs = r.int32(QStringLiteral("naqfs"));
    info.m_loginWtType = r.int32(QStringLiteral("m_loginWtType"));
    info.m_rawzjzh = r.text(QStringLiteral("m_rawzjzh"));
    info.m_rawbranchid = r.text(QStringLiteral("m_rawbranchid"));
    info.m_strzhlx = r.text(QStringLiteral("m_strzhlx"));
    return info;
}

int MultizhLogininfo::getIndex(const LoginInfo* info) const
{
    if (!info)
        return -1;
    for (qsizetype i = 0; i < zhinfos.size(); ++i) {
        // Entries count as the same login when account type and account agree; branch and security
        // mode are not compared.
        if (zhinfos[i].m_loginWtType == info->m_loginWtType && zhinfos[i].m_rawzjzh == info->m_rawzjzh)
            return int(i);
    }
    return -1;
}

int MultizhLogininfo::getIndex(const QString& account, const LoginMode* mode) const
{
    // Only a null text is refused; an empty but non-null account is still searched and matches an
    // entry whose account is empty.
    if (account.isNull())
        return -1;
    for (qsizetype i = 0; i < zhinfos.size(); ++i) {
        // A null mode accepts any account type, so the first entry with this account wins.
        if (zhinfos[i].m_rawzjzh == account && (!mode || zhinfos[i].m_loginWtType == mode->zhlx))
            return int(i);
    }
    return -1;
}

QVariantMap MultizhLogininfo::encodeWithCoder() const
{
    return platform::RecordWriter(kMulti).set(QStringLiteral("zhinfos"), encodeRecordList(zhinfos)).map();
}

MultizhLogininfo MultizhLogininfo::initWithCoder(const QVariant& record)
{
    MultizhLogininfo multi;
    // Elements of the stored list that are not records are skipped, so the decoded list can be
    // shorter than the one written.
    multi.zhinfos = decodeRecordList<LoginInfo>(platform::RecordReader(record, kMulti).array(QStringLiteral("zhinfos")));
    return multi;
}

} // namespace state

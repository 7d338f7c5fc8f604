#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace state {

struct LoginMode;

// The last login choice.
struct LoginInfo {
    bool bsavezh = true;        // remember the account
    int naqfs = 0;              // security mode chosen (SecureMode::ntype)
    int m_loginWtType = 8;      // account type chosen (LoginMode::zhlx)
    QString m_rawzjzh;          // account as typed
    QString m_rawbranchid;      // branch id followed directly by the branch name
    QString m_strzhlx;          // shown name of the account type

    // Drops the three texts; flags and numbers stay.
    void releasecontent();
    // The remembered account as shown, prefixed by its account type's name.
    QString GetZhDescribe() const;

    QVariantMap encodeWithCoder() const;
    static LoginInfo initWithCoder(const QVariant& record);
};

// The remembered logins.
struct MultizhLogininfo {
    QList<LoginInfo> zhinfos;

    void releasezhinfos() { zhinfos.clear(); }

    // Position of the first entry with info's account type and account;
    // -1 without an argument, on an empty list or without a match.
    int getIndex(const LoginInfo* info) const;
    // Position of the first entry with that account and, when a mode is
    // given, its account type; -1 for a missing text, an empty list or no match.
    int getIndex(const QString& account, const LoginMode* mode) const;

    QVariantMap encodeWithCoder() const;
    static MultizhLogininfo initWithCoder(const QVariant& record);
};

} // namespace state

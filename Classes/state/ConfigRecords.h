#pragma once

#include <QString>

namespace state {

// The configuration records that are never stored: they live only as long as
// the configuration read from the broker file.

// One account type offered at login.
struct LoginMode {
    int zhlx = 8;        // account type code; 8 is the funds account
    int hosttype = 0;
    QString zhdesc;      // prompt shown for the type
};

// One branch offered at login.
struct Yybs {
    int autofill = 0;
    int noprefix = 0;
    int hosttype = 0;
    QString yybid;       // branch id
    QString yybname;
    QString yybprefix;
};

// One login security mode.
struct SecureMode {
    int ntype = 0;
    QString sname;
};

// Login options.
struct Misc {
    int swapcombo = 0;
    int coloryzm = 0;    // handed to the verification-code picture
    int zjzhmaxlen = 0;
    int mustdigitpwd = 0;
    int mustaccountlen = 0;
    int maxaccountlen = 0;
    int aqfscombo = 0;
    int hascxmode = 0;
    int nyybweight = 0;
    int vipxmb = 0;
    bool bsupportlimitmode = false;
    QString urlapplyAuthpass;
    QString urlmodifyAuthpass;
    QString newsurl;     // the news site, without the page's path
    QString probehost;   // the host the network watch is started for
    QString webhost;     // the firm's web address, shown in the update texts
    QString helpurl;     // the help menu's page
};

// Login input rules.
struct LoginSet {
    int buse = 0;
    int pwdmaxlength = 0;
    int pwdtype = 0;
    int authmaxlength = 0;
    int authtype = 0;
    int maxzhlen = 0;
};

// Trade time-outs in seconds, as the file gives them (0 when absent); the
// data hub applies the default.
struct NetWorkConfig {
    int njobtimeout = 0;
    int nconnecttimeout = 0;  // nothing reads it
};

} // namespace state

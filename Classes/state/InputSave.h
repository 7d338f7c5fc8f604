#pragma once

#include "Classes/state/SecretBytes.h"

#include <QString>
#include <cstdint>

namespace state {

// The trade login input, kept by the data hub from the trade login until
// logout. The secrets are held only as the hub enciphered them, and wiped.
class InputSave {
public:
    int16_t accoutType = 0;           // account type of the login
    int16_t nreloginaccoutType = 0;   // copy taken for the relogin request
    QString gddm;                     // shareholder code
    QString branchId;                 // branch id in decimal digits
    QString accout;                   // account as typed
    QString wtfs;                     // order method from the login answer
    uint64_t sessionID = 0;           // trade session id; 0 when logged out
    int32_t nuvbranchid = 0;          // numeric branch id sent at login
    int32_t authtype = 0;             // security mode (0 none)
    QString yhdm;                     // bank code in use

    const SecretBytes& password() const { return password_; }
    const SecretBytes& authpassword() const { return authpassword_; }
    const SecretBytes& reloginsession() const { return reloginsession_; }

    void setjyPassword(const char* bytes, size_t length) { password_.assign(bytes, length); }
    void releasePassword() { password_.clear(); }
    void setauthPassword(const char* bytes, size_t length) { authpassword_.assign(bytes, length); }
    void releaseauthPassword() { authpassword_.clear(); }
    void setReloginSession(const char* bytes, size_t length) { reloginsession_.assign(bytes, length); }
    void releasereloginsession() { reloginsession_.clear(); }

    // Logout: account, shareholder code and branch id emptied, the secrets
    // released, the session id 0; the other fields keep the last login's values.
    void clearForLogout();

private:
    SecretBytes password_;
    SecretBytes authpassword_;
    SecretBytes reloginsession_;
};

} // namespace state

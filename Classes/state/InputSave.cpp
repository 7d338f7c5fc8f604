/*
 * Empties the login identity and wipes the three secrets through their release methods before the
 * session id returns to 0.
 */
#include "Classes/state/InputSave.h"

namespace state {

void InputSave::clearForLogout()
{
    gddm = QStringLiteral("");
    branchId = QStringLiteral("");
    accout = QStringLiteral("");
    releasePassword();
    releaseauthPassword();
    releasereloginsession();
    sessionID = 0;
}

} // namespace state

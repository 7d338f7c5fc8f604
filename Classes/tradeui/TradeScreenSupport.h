#pragma once

class EGetData;
class EUBase;
class ParseRecv;

// The steps every trade screen shares.
struct TradeScreenSupport {
    // Registers the screen with the trade answer router and keeps the index as
    // its tradeindex; index 0 when the hub has no real trade connection.
    static void registerWithTradeRouter(EUBase& screen);
    // Adopts the answer's session id, unless the connection made the answer itself.
    static void adoptSession(EGetData& hub, const ParseRecv& answer);
    // For a request the hub's builder refused (nothing sent, no answer to
    // come): the alert that says so. Returns sent.
    static bool sentOrAlerted(bool sent);
    // Re-reads the idle lock just before a request goes out (it can fall while
    // a confirmation is open). Locked: shows that nothing was sent and answers
    // false; the caller ends busy and keeps its fields.
    static bool unlockedOrAlerted(const EGetData& hub);
};

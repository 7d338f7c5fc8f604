#pragma once

#include "Classes/trade/DisplayItem.h"
#include "Classes/trade/InflateAuto.h"
#include "Classes/trade/RecvField.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <span>

class AnswerFields;
class AnswerTextSink;
class BodyKey;
class CellTexts;

namespace platform {
class TextWidthCache;
} // namespace platform

namespace state {
struct ZjgfInfoClass;
} // namespace state

// What a shareholder row takes from the login: the shareholder codes marked
// as main accounts and the funds account shown where the answer has none.
struct AccountContext {
    QStringList mainGddms;
    QString zjzh;
};

// One trade answer as every trade screen and reader sees it: success flag,
// session id, failure sign/number/message, the columns and the rows of the
// answer table. A value: copies share their containers. Made and filled once,
// by parseit() (or readPacket()) or by its maker's own fields, never parsed
// twice. The cells of a login or relogin answer carry the relogin token: the
// last copy to go wipes them, and none of them is measured into a width
// cache.
class ParseRecv {
public:
    // Bounds of one answer's text, beyond which it builds nothing and is the
    // client's own failure "S" "-104". The inflated text is bounded by the
    // largest Raw-Length, kMaxAnswerLength. A page holds at most 600 rows and
    // the longest list a customer fetches a few thousand rows of a dozen or
    // two fields, and no screen shows more than a few dozen columns: the
    // bounds leave several times that, and keep small what one answer costs
    // to read and measure (each column's title is measured) and what a
    // screen is handed.
    static constexpr qsizetype kMaxCells = 200000; // "|" in the text
    static constexpr qsizetype kMaxRows = 20000;   // line breaks in the text
    static constexpr int kMaxColumns = 1000;       // titles on the column line
    // UTF-16 units kept of one cell, title or failure text; the rest of a
    // longer one is dropped. No real one comes near (the longest, a
    // handshake's key text, runs to a few thousand), and a text as long as
    // the whole answer is then not held twice while it is read.
    static constexpr qsizetype kMaxTextLength = 65536;

    ParseRecv() = default;
    ParseRecv(const ParseRecv&) = default;
    ParseRecv(ParseRecv&&) noexcept = default;
    // Assignment lets go of the old cells as the destructor would.
    ParseRecv& operator=(ParseRecv other) noexcept;
    ~ParseRecv();

    bool bsucflag = false;            // first character "0"
    int nrownum = 0;                  // rows in sData
    int ncolnum = 0;                  // columns in sFieldColstr
    int16_t nvisiblecolnum = 0;       // no parse step fills it
    QList<QStringList> sData;         // rows of cell texts, in answer order
    QList<RecvField> sFieldColstr;    // columns, in answer order
    QString psErrorSign;
    QString psErrorNum;
    QString psErrorData;
    QHash<int, qsizetype> coldict;    // field id -> position in sFieldColstr; a repeated id: the later
    uint64_t sessionID = 0;           // answer head bytes 9-16
    int nJls = 0;                     // record count, for the readers
    int rawlen = 0;                   // "Raw-Length:" (0 when absent); set by the maker before reading
    int compresslen = 0;              // "Compress-Length:"; kept, not used
    bool bencrypted = false;          // answer head byte 3 is not 0
    bool bcompressed = false;         // answer head byte 2 is not 0
    bool btipflag = true;             // a screen shows the failure message
    int m_nqsid = 0;                  // broker id, set by the readers before asking for display items
    int nreqindex = 0;                // request index answered; set by the maker before reading

    // Decodes an answer packet (20-byte head and payload), deciphering with
    // the key, reads its text and measures its columns: readPacket, then
    // measureColumns through the main thread's widths. Always 0.
    int parseit(QByteArrayView packet, const BodyKey& key);
    // Decodes an answer packet and reads its text; undecodable answers and
    // answers beyond the bounds become the client's own "S" "-104" failure.
    // Touches nothing shared: any thread may read an answer of its own.
    void readPacket(QByteArrayView packet, const BodyKey& key);
    // The columns' widths from their titles and cells, through the widths of
    // the calling thread.
    void measureColumns(platform::TextWidthCache& widths);

    // Packets parseit() or readPacket() has decoded in this process.
    static quint64 decodedPackets();

    // The client's own failure "S", "-104", "应答包处理失败".
    void generror();

    // The payload after offset, deciphered; when the compressed flag is 0
    // and Raw-Length lies inside it, cut there. Nothing when not GB 18030 or
    // beyond the bounds.
    std::optional<QString> getDecrypt(QByteArrayView packet, qsizetype offset, const BodyKey& key) const;
    // The payload after offset, inflated to rawLength bytes. Nothing when it
    // does not inflate, is not GB 18030 or passes the bounds.
    std::optional<QString> getDepress(QByteArrayView packet, qsizetype offset, int rawLength) const;
    // The payload of an answer packet decoded by its head's flags, as parseit
    // reads it; nothing for a packet shorter than the head, undecodable or
    // beyond the bounds.
    std::optional<QString> decodePayload(QByteArrayView packet, const BodyKey& key);

    // A failure the trade connection made itself (time-out, reconnecting,
    // offline, not logged in, session invalid).
    bool IsTimeOut() const;
    // No answer in time or network gone ("T" "-100").
    bool IsTimeOut2() const;

    // Replaces with NUL every byte that does not start a valid GB 18030
    // character (one, two or four bytes) within the length. Always true.
    static bool cleanHalfCharacter(char* buffer, qsizetype length);

    // Cells (ParseRecvCells.cpp).

    // The cell of a field in a row; "" when there is none.
    QString getFieldData(int row, int fieldId) const;
    // The column's visible position, 0 for a hidden one, -1 for an absent one.
    int getNuvIdIndex(int fieldId) const;
    // Operations of the answer object that no flow calls; they read and change nothing.
    int getRecvJx(const QVariant& object) const;        // 0
    int setField() const;                               // 1
    void getStockId(int id) const;
    QByteArray GetSFieldColStr(int column) const;       // ""
    // The leading number of a cell, read without the locale; 0 when there is none.
    double getFieldNumber(int row, int fieldId) const { return number(row, fieldId); }
    // A cell's leading decimal number, read without the locale; 0 for "",
    // "－" or no number.
    double number(int row, int fieldId) const;
    // A cell's leading decimal integer, saturating at the 32-bit range.
    int integer(int row, int fieldId) const;

    static TextColour GetUIColorFromMmbz(QStringView mmbz);
    static TextColour GetUIColorFromfdyk(double amount);
    static TextColour GetUIColorFromJjbs(int jjbs);
    static TextColour GetUIColorFromBZ(int bz);
    static TextColour GetUIColorFromDisplayColor(int value);
    static QString GetBzStr(int bz);

    // Display items of a grid row by query kind, appended to items.
    DisplayItems& getItemData(DisplayItems& items, int row, int kind) const;
    DisplayItems& getItemData1(DisplayItems& items, int row, int kind, bool& flag) const;
    // Shareholder-account rows (kind 2) and funds rows (kinds 10, 69, 81),
    // which add into the funds summary of the holder (none: from zeros).
    DisplayItems& getItemData2(DisplayItems& items, int row, int kind, const AccountContext& account,
                               state::ZjgfInfoClass* zjgf) const;

private:
    // Reads a text into this answer as its bytes come.
    friend class AnswerTextReader;

    bool carriesSecrets() const { return nreqindex == 1; }
    void wipeCells();
    // The payload's text, by the head's flags, to the sink; false when it
    // cannot be had (no head, undecodable, beyond the bounds).
    bool readPayload(QByteArrayView packet, const BodyKey& key, AnswerTextSink& sink);
    bool decipheredText(QByteArrayView payload, const BodyKey& key, AnswerTextSink& sink) const;
    bool inflatedText(const InflateInput& input, int rawLength, AnswerTextSink& sink) const;
    // A text begins: its first byte tells success; nothing read before stays.
    void startText(char first);
    // The fields of a line are its texts before each "|".
    // The triples of id, title and type; false past kMaxColumns. Ids and
    // types are the fields' leading numbers, or, where the fields are only
    // the kept parts of longer ones, the numbers given, one per field.
    bool readColumns(AnswerFields& fields, std::span<const int> leadingNumbers = {});
    void readRow(AnswerFields& fields, CellTexts& texts);
    // Sign, number, and the message: the third field, or without one the
    // text after the second "|".
    void readFailure(AnswerFields& fields);
    // No columns and no rows; a login answer's cells wiped.
    void clearTable();
    void setOwnFailure(const QString& message);

    TextColour colourBy(int row, int fieldId) const;
    TextColour colourBySign(int row, int fieldId) const;
};

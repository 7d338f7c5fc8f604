#include "Classes/trade/ParseRecv.h"

#include "Classes/state/ColumnWidths.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/trade/BodyKey.h"
#include "Classes/trade/InflateAuto.h"
#include "Classes/trade/TradeWire.h"
#include "platform/Logging.h"
#include "platform/ShownText.h"
#include "platform/TextCodec.h"
#include "platform/TextWidthCache.h"
#include "platform/Wipe.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <span>
#include <vector>

namespace {

constexpr int kHiddenIds[] = {100, 125, 130, 166, 168, 307, 1231, 1286, 1289};

bool isHidden(int id)
{
    for (int hidden : kHiddenIds)
        if (id == hidden)
            return true;
    return false;
}

// The bytes up to the first NUL.
QByteArrayView untilNul(QByteArrayView bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.first(nul);
}

// The cells and rows a GB 18030 answer text would make, counted on its bytes
// as they come, without decoding them: a "|" that is the second byte of a
// two-byte character bars no cell.
class TextBounds {
public:
    // Counts more of the text; false once it makes too many cells or rows.
    bool add(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            const auto b = uint8_t(c);
            if (skip_ > 0) {
                --skip_;
            } else if (afterLead_) {
                afterLead_ = false;
                skip_ = b >= 0x30 && b <= 0x39 ? 2 : 0;   // a four-byte character
            } else if (b >= 0x81 && b <= 0xFE) {
                afterLead_ = true;
            } else if (b == '|' && ++cells_ > ParseRecv::kMaxCells) {
                return false;
            } else if (b == '\n' && carriageReturn_ && ++rows_ > ParseRecv::kMaxRows) {
                return false;
            }
            carriageReturn_ = b == '\r';   // never a byte of a longer character
        }
        return true;
    }

private:
    qsizetype cells_ = 0;
    qsizetype rows_ = 0;
    int skip_ = 0;
    bool afterLead_ = false;
    bool carriageReturn_ = false;
};

std::atomic<quint64> decoded{0};

// What an answer keeps of one of its texts.
QStringView keptPart(QStringView text)
{
    return platform::leadingCharacters(text, ParseRecv::kMaxTextLength);
}

QString kept(QStringView text) { return keptPart(text).toString(); }

} // namespace

// The texts of one answer's cells. A text that comes again in its column (a
// flag, a name, a date, a price) is shared by its cells rather than allocated
// for each: a long list allocates little more than its distinct texts. A
// fixed table of the texts last seen keeps a column of distinct texts at one
// look each. A login answer shares nothing: each of its cells is wiped alone.
class CellTexts {
public:
    explicit CellTexts(bool share) : slots_(share ? kSlots : 0) {}

    QString text(qsizetype column, QStringView cell)
    {
        cell = keptPart(cell);
        if (slots_.empty())
            return cell.toString();
        Slot& slot = slots_[qHash(cell, size_t(column)) % kSlots];
        if (slot.column != column || slot.text != cell) {
            slot.column = column;
            slot.text = cell.toString();
        }
        return slot.text;
    }

private:
    static constexpr size_t kSlots = 1024;
    struct Slot {
        qsizetype column = -1;
        QString text;
    };
    std::vector<Slot> slots_;
};

namespace {

void warnPastBounds()
{
    qCWarning(lcTrade) << "trade answer: its text passes the cell, row or column bound; nothing is built";
}

bool withinBounds(QByteArrayView bytes)
{
    if (TextBounds().add(bytes))
        return true;
    warnPastBounds();
    return false;
}

// Strictly decoded text within the bounds, or nothing.
std::optional<QString> boundedText(QByteArrayView bytes)
{
    if (!withinBounds(bytes))
        return std::nullopt;
    return platform::TextCodec::decodeGb18030(bytes.data(), size_t(bytes.size()));
}

} // namespace

ParseRecv& ParseRecv::operator=(ParseRecv other) noexcept
{
    // The old cells go as with the destructor; then the other answer, member
    // by member, in this object's place.
    std::destroy_at(this);
    std::construct_at(this, std::move(other));
    return *this;
}

ParseRecv::~ParseRecv()
{
    if (carriesSecrets())
        wipeCells();
}

// Only what no other copy shares is wiped: a shared list or text is left to
// its last holder.
void ParseRecv::wipeCells()
{
    if (!sData.isDetached())
        return;
    for (QStringList& row : sData) {
        if (!row.isDetached())
            continue;
        for (QString& cell : row)
            platform::wipe(cell);
    }
}

quint64 ParseRecv::decodedPackets() { return decoded.load(std::memory_order_relaxed); }

int ParseRecv::parseit(QByteArrayView packet, const BodyKey& key)
{
    readPacket(packet, key);
    measureColumns(platform::TextWidthCache::instance());
    return 0;
}

void ParseRecv::readPacket(QByteArrayView packet, const BodyKey& key)
{
    decoded.fetch_add(1, std::memory_order_relaxed);
    if (const std::optional<uint64_t> session = readAnswerSession(packet))
        sessionID = *session;
    std::optional<QString> text = decodePayload(packet, key);
    if (!text || text->isEmpty()) {
        generror();
        return;
    }
    readText(*text);
    platform::wipe(*text);
}

void ParseRecv::measureColumns(platform::TextWidthCache& widths)
{
    for (RecvField& column : sFieldColstr)
        column.maxwidth = state::gridTextWidth(column.m_sFieldName, widths);
    // A login answer's cells are never shown in a grid; measured, they would
    // stay in the width cache.
    if (carriesSecrets())
        return;
    // A text shared by the cells of a column is looked at once.
    std::vector<const QChar*> lastSeen(size_t(sFieldColstr.size()), nullptr);
    for (const QStringList& cells : std::as_const(sData)) {
        const qsizetype measured = std::min(cells.size(), sFieldColstr.size());
        for (qsizetype i = 0; i < measured; ++i) {
            const QString& cell = cells[i];
            if (cell.constData() == lastSeen[size_t(i)])
                continue;
            lastSeen[size_t(i)] = cell.constData();
            RecvField& column = sFieldColstr[i];
            column.maxwidth = state::widerGridWidth(column.maxwidth, cell, widths);
        }
    }
}

std::optional<QString> ParseRecv::decodePayload(QByteArrayView packet, const BodyKey& key)
{
    const std::optional<AnswerHead> head = readAnswerHead(packet);
    if (!head)
        return std::nullopt;
    bcompressed = head->compressedFlag == 1;
    bencrypted = head->encipheredFlag == 1;

    if (head->encipheredFlag == 1) {
        if (head->compressedFlag != 1)
            return getDecrypt(packet, kTradeHeadSize, key);
        QByteArray scratch = key.deciphered(packet.sliced(kTradeHeadSize));
        std::optional<QString> text = inflateText(scratch, rawlen);
        platform::wipe(scratch);
        return text;
    }
    if (head->encipheredFlag == 0 && head->compressedFlag == 1)
        return getDepress(packet, kTradeHeadSize, rawlen);

    const QByteArrayView payload = packet.sliced(kTradeHeadSize);
    if (!withinBounds(payload))
        return std::nullopt;
    if (std::optional<QString> text = platform::TextCodec::decodeGb18030(payload.data(), size_t(payload.size())))
        return text;
    // Salvage what precedes the first byte that starts no valid character.
    QByteArray salvage(payload.data(), payload.size());
    cleanHalfCharacter(salvage.data(), salvage.size());
    const QByteArrayView valid = untilNul(salvage);
    QString text = platform::TextCodec::decodeGb18030Lenient(valid.data(), size_t(valid.size()));
    platform::wipe(salvage);
    return text;
}

std::optional<QString> ParseRecv::getDecrypt(QByteArrayView packet, qsizetype offset, const BodyKey& key) const
{
    if (offset < 0 || offset > packet.size())
        return std::nullopt;
    QByteArray scratch = key.deciphered(packet.sliced(offset));
    QByteArrayView text = scratch;
    if (!bcompressed && rawlen > 0 && rawlen < scratch.size())
        text = text.first(rawlen);
    std::optional<QString> decoded = boundedText(untilNul(text));
    platform::wipe(scratch);
    return decoded;
}

std::optional<QString> ParseRecv::getDepress(QByteArrayView packet, qsizetype offset, int rawLength) const
{
    if (offset < 0 || offset > packet.size())
        return std::nullopt;
    return inflateText(packet.sliced(offset), rawLength);
}

// The bounds are counted while the text inflates, so that an answer that
// would pass them stops there.
std::optional<QString> ParseRecv::inflateText(QByteArrayView compressed, int rawLength) const
{
    // Raw-Length sizes the output: it must be there and within bounds.
    if (rawLength <= 0 || rawLength > kMaxAnswerLength)
        return std::nullopt;
    QByteArray output(rawLength, Qt::Uninitialized);
    size_t produced = 0;
    size_t counted = 0;
    TextBounds bounds;
    bool past = false;
    const auto keepGoing = [&](size_t sofar) {
        past = !bounds.add(QByteArrayView(output).sliced(qsizetype(counted), qsizetype(sofar - counted)));
        counted = sofar;
        return !past;
    };
    const auto* in = reinterpret_cast<const uint8_t*>(compressed.data());
    auto* out = reinterpret_cast<uint8_t*>(output.data());
    std::optional<QString> text;
    if (InflateAuto(std::span<const uint8_t>(in, size_t(compressed.size())),
                    std::span<uint8_t>(out, size_t(output.size())), &produced, keepGoing)
        == 0) {
        const QByteArrayView inflated = untilNul(QByteArrayView(output).first(qsizetype(produced)));
        text = platform::TextCodec::decodeGb18030(inflated.data(), size_t(inflated.size()));
    } else if (past) {
        warnPastBounds();
    }
    platform::wipe(output);
    return text;
}

void ParseRecv::readText(QStringView text)
{
    const bool handshake = (nreqindex == 98 || nreqindex == 99) && text.startsWith(u'I');
    bsucflag = !handshake && text.startsWith(u'0');
    nrownum = 0;
    ncolnum = 0;
    sData.clear();
    if (bsucflag && text.contains(u"\r\n"))
        readTable(text);
    else
        readFailure(text);
}

void ParseRecv::readTable(QStringView text)
{
    const qsizetype breaks = text.count(u"\r\n");
    sData.reserve(breaks);
    CellTexts cells(!carriesSecrets());
    qsizetype start = 0;
    for (qsizetype line = 0; line <= breaks; ++line) {
        qsizetype end = line < breaks ? text.indexOf(u"\r\n", start) : text.size();
        const QStringView content = text.sliced(start, end - start);
        start = end + 2;
        if (line == 0)
            continue;  // the status line
        if (line == 1 && breaks >= 2) {
            if (!readColumns(content)) {
                warnPastBounds();
                generror();
                return;
            }
        } else {
            readRow(content, cells);
        }
    }
}

bool ParseRecv::readColumns(QStringView line)
{
    sFieldColstr.clear();
    coldict.clear();
    int visible = 0;
    qsizetype at = 0;
    for (;;) {
        QStringView parts[3];
        for (QStringView& part : parts) {
            const qsizetype bar = line.indexOf(u'|', at);
            if (bar < 0)
                return true;  // an incomplete triple ends the line
            part = line.sliced(at, bar - at);
            at = bar + 1;
        }
        if (ncolnum == kMaxColumns)
            return false;
        RecvField field;
        field.index = ncolnum++;
        field.m_dwFieldId = state::leadingInt(parts[0]);
        field.m_bvisible = !isHidden(field.m_dwFieldId);
        if (field.m_bvisible)
            field.nvisibleindex = visible++;
        field.m_sFieldName = kept(parts[1]);
        field.m_cFieldType = state::leadingInt(parts[2]);
        coldict.insert(field.m_dwFieldId, sFieldColstr.size());
        sFieldColstr.append(std::move(field));
    }
}

void ParseRecv::readRow(QStringView line, CellTexts& texts)
{
    QStringList cells;
    qsizetype at = 0;
    for (qsizetype bar = line.indexOf(u'|'); bar >= 0; bar = line.indexOf(u'|', at)) {
        cells.append(texts.text(cells.size(), line.sliced(at, bar - at)));
        at = bar + 1;
    }
    if (cells.isEmpty())
        return;
    sData.append(std::move(cells));
    ++nrownum;
}

void ParseRecv::readFailure(QStringView text)
{
    const qsizetype first = text.indexOf(u'|');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u'|', first + 1);
    if (second < 0) {
        setOwnFailure(QStringLiteral("应答包错误信息处理失败"));
        return;
    }
    const qsizetype third = text.indexOf(u'|', second + 1);
    psErrorSign = kept(text.first(first));
    psErrorNum = kept(text.sliced(first + 1, second - first - 1));
    psErrorData = kept(third < 0 ? text.sliced(second + 1) : text.sliced(second + 1, third - second - 1));
}

void ParseRecv::generror()
{
    setOwnFailure(QStringLiteral("应答包处理失败"));
}

void ParseRecv::setOwnFailure(const QString& message)
{
    bsucflag = false;
    nrownum = 0;
    ncolnum = 0;
    sData.clear();
    sFieldColstr.clear();
    coldict.clear();
    psErrorSign = QStringLiteral("S");
    psErrorNum = QStringLiteral("-104");
    psErrorData = message;
}

bool ParseRecv::IsTimeOut() const
{
    if (bsucflag)
        return false;
    static const std::pair<QStringView, QStringView> own[] = {
        {u"T", u"-100"}, {u"R", u"-101"}, {u"R", u"-102"}, {u"R", u"-103"}, {u"F", u"423"}};
    for (const auto& [sign, num] : own)
        if (psErrorSign == sign && psErrorNum == num)
            return true;
    return false;
}

bool ParseRecv::IsTimeOut2() const
{
    return !bsucflag && psErrorSign == u"T" && psErrorNum == u"-100";
}

bool ParseRecv::cleanHalfCharacter(char* buffer, qsizetype length)
{
    const auto byte = [buffer](qsizetype i) { return uint8_t(buffer[i]); };
    const auto lead = [](uint8_t b) { return b >= 0x81 && b <= 0xFE; };
    const auto digit = [](uint8_t b) { return b >= 0x30 && b <= 0x39; };
    qsizetype i = 0;
    while (i < length) {
        const uint8_t b = byte(i);
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (lead(b) && i + 1 < length) {
            const uint8_t second = byte(i + 1);
            if ((second >= 0x40 && second <= 0x7E) || (second >= 0x80 && second <= 0xFE)) {
                i += 2;
                continue;
            }
            if (digit(second) && i + 3 < length && lead(byte(i + 2)) && digit(byte(i + 3))) {
                i += 4;
                continue;
            }
        }
        buffer[i++] = '\0';
    }
    return true;
}

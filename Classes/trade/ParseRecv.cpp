#include "Classes/trade/ParseRecv.h"

#include "Classes/state/ColumnWidths.h"
#include "Classes/state/LeadingInt.h"
#include "Classes/trade/AnswerFields.h"
#include "Classes/trade/BodyCipher.h"
#include "Classes/trade/BodyKey.h"
#include "Classes/trade/DecipheredPieces.h"
#include "Classes/trade/HeldLine.h"
#include "Classes/trade/InflateAuto.h"
#include "Classes/trade/TradeWire.h"
#include "platform/Logging.h"
#include "platform/RepeatedLogLine.h"
#include "platform/ShownText.h"
#include "platform/TextCodec.h"
#include "platform/TextWidthCache.h"
#include "platform/Wipe.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <utility>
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

// The bytes as the one piece of an inflation's input.
InflateInput onePiece(QByteArrayView bytes)
{
    return wholeInput(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size())));
}

} // namespace

// The cells and rows a GB 18030 answer text would make, counted on its bytes
// as they come, without decoding them: a "|" that is the second byte of a
// two-byte character bars no cell. It also tells how many bytes the longest
// field held (a field holds at most as many UTF-16 units as bytes), how many
// bytes at the end begin a character not yet whole, and how many cells a
// line that ran across the bytes counted makes.
class TextBounds {
public:
    // Counts more of the text; false once it makes too many cells or rows.
    bool add(QByteArrayView bytes)
    {
        firstEndedLineCells_ = -1;
        const char* at = bytes.data();
        const char* const end = at + bytes.size();
        for (; at < end; ++at) {
            const auto b = uint8_t(*at);
            ++fieldBytes_;
            if (skip_ > 0) {
                --skip_;
            } else if (afterLead_) {
                afterLead_ = false;
                skip_ = b >= 0x30 && b <= 0x39 ? 2 : 0;   // a four-byte character
            } else if (b >= 0x81 && b <= 0xFE) {
                afterLead_ = true;
            } else if (b == '|') {
                if (++cells_ > ParseRecv::kMaxCells)
                    return false;
                endField();
            } else if (b == '\n' && carriageReturn_) {
                if (++rows_ > ParseRecv::kMaxRows)
                    return false;
                if (lineBreaksEndFields_)
                    endLine();
            } else if (b < 0x80 && end - at > 8) {
                // Most of an answer is ASCII: the bytes after this one
                // before the next that bars a cell, ends a line or begins a
                // longer character are counted at once, up to eight.
                const int plain = plainBytes(at + 1);
                fieldBytes_ += plain;
                at += plain;
            }
            carriageReturn_ = *at == '\r';   // never a byte of a longer character
        }
        return true;
    }

    // A line break ends a field (of a table), or is part of it (of a failure's message).
    void setLineBreaksEndFields(bool end) { lineBreaksEndFields_ = end; }

    // The most bytes of one field (with the byte that ends it) among those
    // counted since the last call, the field still open included.
    qsizetype takeLongestField()
    {
        const qsizetype longest = std::max(longest_, fieldBytes_);
        longest_ = 0;
        return longest;
    }

    // The bytes at the end of those counted that begin a character not yet whole.
    int openBytes() const { return afterLead_ ? 1 : skip_ > 0 ? 4 - skip_ : 0; }

    // The cells of the first line that ended in the bytes last counted, its
    // start before them included (-1: none ended); and those of the line not
    // yet ended. Where line breaks end no field, the text is one line.
    qsizetype firstEndedLineCells() const { return firstEndedLineCells_; }
    qsizetype openLineCells() const { return cells_ - lineStart_; }

private:
    // How many of the eight bytes come before the first "|", LF or byte of
    // 0x80 and above (8 for none): the lowest byte a test flags is always a
    // true one.
    static int plainBytes(const char* bytes)
    {
        constexpr uint64_t kOnes = 0x0101010101010101;
        constexpr uint64_t kHighs = 0x8080808080808080;
        const auto zeros = [](uint64_t v) { return (v - kOnes) & ~v & kHighs; };
        uint64_t word = 0;
        std::memcpy(&word, bytes, sizeof word);
        if constexpr (std::endian::native == std::endian::big)
            word = __builtin_bswap64(word);
        const uint64_t flagged = (word & kHighs) | zeros(word ^ (kOnes * '|')) | zeros(word ^ (kOnes * '\n'));
        return flagged == 0 ? 8 : std::countr_zero(flagged) / 8;
    }

    void endField()
    {
        longest_ = std::max(longest_, fieldBytes_);
        fieldBytes_ = 0;
    }

    void endLine()
    {
        endField();
        if (firstEndedLineCells_ < 0)
            firstEndedLineCells_ = cells_ - lineStart_;
        lineStart_ = cells_;
    }

    qsizetype cells_ = 0;
    qsizetype rows_ = 0;
    qsizetype lineStart_ = 0; // cells_ where the line not yet ended began
    qsizetype firstEndedLineCells_ = -1;
    qsizetype fieldBytes_ = 0;
    qsizetype longest_ = 0;
    int skip_ = 0;
    bool afterLead_ = false;
    bool carriageReturn_ = false;
    bool lineBreaksEndFields_ = true;
};

namespace {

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

// A hostile server may send such answers again and again.
void warnPastBounds()
{
    static platform::RepeatedLogLine past;
    if (const quint64 number = past.note())
        qCWarning(lcTrade) << "trade answer: its text passes the cell, row or column bound; nothing is built ("
                           << number << "so far)";
}

} // namespace

// Where an answer's GB 18030 text goes as the decipher or the inflater gives
// its bytes; the bounds are counted on them before anything is read.
class AnswerTextSink {
public:
    // A text past the bounds is warned of as the sink goes, once a reader has
    // let go of the long line it held: the log's own memory is then not made
    // above that line's blocks, where it would keep them off the heap's top
    // and have the reader's trim give them back for the next answer to fault
    // in again.
    virtual ~AnswerTextSink()
    {
        if (past_)
            warnPastBounds();
    }
    // More bytes of the text; false refuses the text: past the bounds or undecodable.
    virtual bool add(QByteArrayView bytes) = 0;
    // The text has come whole; false refuses it.
    virtual bool finish() = 0;
    // Forgets the text taken so far, for another reading of it from its start.
    virtual void restart() = 0;
    // Whether the bytes given pass the bounds: all of them are counted, those
    // after a part that does not decode too, so that a text is refused past
    // the bounds wherever a byte in it does not decode.
    bool pastBounds() const { return past_; }
    // A text that does not decode is read up to its first bad byte (a plain
    // payload's) rather than refused whole.
    void setSalvaged(bool salvaged) { salvaged_ = salvaged; }

protected:
    // The bytes of the longest field counted since the last call.
    qsizetype takeLongestField() { return bounds_.takeLongestField(); }
    // The bytes at the end of those counted that begin a character not yet whole.
    int openBytes() const { return bounds_.openBytes(); }
    qsizetype firstEndedLineCells() const { return bounds_.firstEndedLineCells(); }
    qsizetype openLineCells() const { return bounds_.openLineCells(); }
    void setLineBreaksEndFields(bool end) { bounds_.setLineBreaksEndFields(end); }
    bool counted(QByteArrayView bytes)
    {
        if (bounds_.add(bytes))
            return true;
        passBounds();
        return false;
    }
    void passBounds() { past_ = true; }
    bool salvaged() const { return salvaged_; }
    void restartCount()
    {
        bounds_ = TextBounds();
        past_ = false;
    }

private:
    TextBounds bounds_;
    bool past_ = false;
    bool salvaged_ = false;
};

namespace {

// The whole text, decoded strictly once it has come.
class WholeText : public AnswerTextSink {
public:
    ~WholeText() override { platform::wipe(bytes_); }
    bool add(QByteArrayView bytes) override
    {
        if (!counted(bytes))
            return false;
        platform::appendWiping(bytes_, bytes);
        return true;
    }
    bool finish() override
    {
        text_ = platform::TextCodec::decodeGb18030(bytes_.constData(), size_t(bytes_.size()));
        return text_.has_value();
    }
    void restart() override
    {
        platform::wipe(bytes_);
        bytes_.clear();
        restartCount();
    }
    std::optional<QString> text() const { return text_; }

private:
    QByteArray bytes_;
    std::optional<QString> text_;
};

} // namespace

namespace {

// Where the first CR LF at or after from begins, or -1: found by its LF,
// which is rarer than a CR and sought with memchr.
qsizetype lineEndFrom(QByteArrayView bytes, qsizetype from)
{
    for (qsizetype lf = bytes.indexOf('\n', from + 1); lf >= 0; lf = bytes.indexOf('\n', lf + 1)) {
        if (bytes[lf - 1] == '\r')
            return lf - 1;
    }
    return -1;
}

} // namespace

// Reads an answer's text into the answer as its bytes come, a line at a
// time: each line is decoded alone and read as soon as it ends, so that the
// decoded text is never held whole beside the cells made of it. A text that
// is no table (a failure, or a success without a line break) is read as one
// line at its end. The bytes come in steps of at most kHeldLength, each
// counted against the bounds before it is read. A line that does not end
// within one step is held as its bytes until it ends, and read as any line
// is; but once a field of it passes the length an answer keeps of a text,
// the line is no longer held whole: past kHeldLength its fields are taken
// out as its bytes come, each kept to one unit more than an answer keeps
// (so that the kept part ends where it would in the whole field) with the
// "|" that ends it, and what a field holds beyond that is decoded and
// dropped; the leading number of each field of a line that may be the
// column line is read from the whole field as it passes. So every line
// reads as it would whole, and one cell as long as an answer carries is
// never held whole. The bytes and texts it holds are wiped: a login
// answer's carry the relogin token.
class AnswerTextReader : public AnswerTextSink {
public:
    static constexpr qsizetype kHeldLength = 64 * 1024;

    explicit AnswerTextReader(ParseRecv& answer) : answer_(answer), cells_(!answer.carriesSecrets()) {}
    ~AnswerTextReader() override { dropLine(); }

    bool add(QByteArrayView bytes) override
    {
        if (bytes.isEmpty())
            return true;
        if (!started_) {
            started_ = true;
            answer_.startText(bytes.front());
            // A failure's message is one field to its end, line breaks and all.
            setLineBreaksEndFields(answer_.bsucflag);
        }
        for (qsizetype at = 0; at < bytes.size(); at += kHeldLength) {
            const qsizetype step = std::min(kHeldLength, bytes.size() - at);
            if (!addStep(bytes.sliced(at, step))) {
                // The rest still counts: past the bounds, no part of the text is salvaged.
                if (!pastBounds())
                    counted(bytes.sliced(at + step));
                return false;
            }
        }
        return true;
    }

    bool finish() override
    {
        if (!started_)
            return false;
        if (answer_.bsucflag && lines_ > 0)
            return readHeldLine(true);
        return readHeld(openLineCells(), [&](AnswerFields& fields) {
            answer_.readFailure(fields);
            return true;
        });
    }

    void restart() override
    {
        dropLine();
        restartCount();
        lines_ = 0;
        started_ = false;
        cells_ = CellTexts(!answer_.carriesSecrets());
    }

private:
    using Read = std::function<bool(AnswerFields& fields)>;

    bool addStep(QByteArrayView bytes)
    {
        if (!counted(bytes))
            return false;
        // Whether a line these bytes hold may have a field longer than what is kept of it.
        const bool overlong = takeLongestField() > ParseRecv::kMaxTextLength + 1;
        if (!answer_.bsucflag)
            return hold(bytes, openBytes(), overlong);
        qsizetype from = 0;
        // A CR LF across two steps.
        if (held_.endsWith('\r') && bytes.front() == '\n') {
            held_.chopLast();
            if (!readHeldLine(false))
                return false;
            from = 1;
        }
        for (qsizetype end = lineEndFrom(bytes, from); end >= 0; end = lineEndFrom(bytes, from)) {
            const QByteArrayView line = bytes.sliced(from, end - from);
            from = end + 2;
            // The common case: a line whole within one step.
            if (held_.isEmpty() && !cut_) {
                if (!readDecoded(line, [&](AnswerFields& fields) { return readLine(fields, false); }))
                    return false;
                continue;
            }
            if (!hold(line, 0, overlong) || !readHeldLine(false))
                return false;
        }
        return hold(bytes.sliced(from), openBytes(), overlong);
    }

    // The status line is passed over; the line after it holds the columns when
    // a line break ends it, and every other line is a row.
    bool readLine(AnswerFields& fields, bool last)
    {
        bool read = true;
        if (lines_ == 1 && !last) {
            read = answer_.readColumns(fields, leadingNumbers_);
            // Where a text that does not decode is salvaged, the column bound
            // is judged on a line that decodes: one that does not is salvaged
            // as any other text. Elsewhere either refuses the answer.
            if (!read && !(salvaged() && !fields.decodesToItsEnd()))
                passBounds();
        } else if (lines_ > 0) {
            answer_.readRow(fields, cells_);
        }
        ++lines_;
        return read;
    }

    // The line held is the first that ends in the step just counted, or the
    // text's last.
    bool readHeldLine(bool last)
    {
        return readHeld(last ? openLineCells() : firstEndedLineCells(),
                        [&](AnswerFields& fields) { return readLine(fields, last); });
    }

    // Decodes bytes that end at a character's end and reads their fields.
    static bool readDecoded(QByteArrayView bytes, const Read& read)
    {
        std::optional<QString> text = platform::TextCodec::decodeGb18030(bytes.constData(), size_t(bytes.size()));
        if (!text)
            return false;
        AnswerFields fields(*text);
        const bool ok = read(fields);
        platform::wipe(*text);
        return ok;
    }

    // Reads the fields of the line held, which makes `cells` cells, or of
    // the fields taken out of it before, then lets go of it.
    bool readHeld(qsizetype cells, const Read& read)
    {
        bool ok = false;
        if (!cut_) {
            AnswerFields fields(held_, cells);
            ok = read(fields) && fields.decodesToItsEnd();
        } else if (takeFields(true)) {
            AnswerFields fields(kept_);
            ok = read(fields);
        }
        dropLine();
        return ok;
    }

    // Holds the bytes of a line not yet ended, the last `open` of them a
    // character's start. Once the line may hold a field longer than what is
    // kept of it, its fields so far are taken out past kHeldLength.
    bool hold(QByteArrayView bytes, int open, bool overlong)
    {
        held_.append(bytes, open);
        return !(cut_ || overlong) || held_.size() <= kHeldLength || takeFields(false);
    }

    // Decodes the bytes held, up to the line's end or else the whole
    // characters but for a last CR, which stays for the LF that may follow
    // it: each "|" ends a field, and the text after the last one begins the
    // next.
    bool takeFields(bool toTheEnd)
    {
        std::optional<QString> text = toTheEnd ? held_.takeText() : held_.takeWholeCharacters();
        if (!text)
            return false;
        if (!cut_) {
            cut_ = true;
            numbered_ = answer_.bsucflag && lines_ == 1;
            // Room for a long field's kept part and what stands around it, at once.
            kept_.reserve(2 * (ParseRecv::kMaxTextLength + 1));
        }
        AnswerFields fields(*text);
        for (QStringView field; fields.next(field);) {
            addToField(field);
            platform::appendWiping(kept_, u"|");
            fieldStart_ = kept_.size();
            if (numbered_) {
                leadingNumbers_.push_back(number_.value());
                number_ = state::LeadingIntScan();
            }
        }
        addToField(fields.rest());
        platform::wipe(*text);
        return true;
    }

    // More of the field being taken out: kept up to one unit past the kept
    // length, which tells that the field is longer and where its kept part ends.
    void addToField(QStringView piece)
    {
        const qsizetype room = ParseRecv::kMaxTextLength + 1 - (kept_.size() - fieldStart_);
        platform::appendWiping(kept_, piece.first(std::min(room, piece.size())));
        if (numbered_)
            number_.add(piece);
    }

    void dropLine()
    {
        held_.clear();
        platform::wipe(kept_);
        kept_.clear();
        fieldStart_ = 0;
        leadingNumbers_.clear();
        number_ = state::LeadingIntScan();
        cut_ = false;
        numbered_ = false;
    }

    ParseRecv& answer_;
    CellTexts cells_;
    HeldLine held_;  // the line not yet ended, from a character's start
    // Of a line whose fields are taken out: the kept parts of those taken so
    // far, each with its "|", then the start of the field after them, which
    // begins at fieldStart_; for a line that may be the column line, each
    // whole field's leading number and the scan of the field after them.
    QString kept_;
    qsizetype fieldStart_ = 0;
    std::vector<int> leadingNumbers_;
    state::LeadingIntScan number_;
    bool cut_ = false;       // fields of the line were taken out
    bool numbered_ = false;  // their leading numbers are read
    qsizetype lines_ = 0;    // lines read
    bool started_ = false;
};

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
    AnswerTextReader reader(*this);
    if (!readPayload(packet, key, reader))
        generror();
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
    WholeText text;
    return readPayload(packet, key, text) ? text.text() : std::nullopt;
}

bool ParseRecv::readPayload(QByteArrayView packet, const BodyKey& key, AnswerTextSink& sink)
{
    const std::optional<AnswerHead> head = readAnswerHead(packet);
    if (!head)
        return false;
    // The head's bytes as they are: a flag other than 0 and 1 is no step,
    // but a compressed flag other than 0 still keeps a deciphered text
    // whole past Raw-Length.
    bcompressed = head->compressedFlag != 0;
    bencrypted = head->encipheredFlag != 0;
    const bool inflate = head->compressedFlag == 1;
    const QByteArrayView payload = packet.sliced(kTradeHeadSize);
    if (head->encipheredFlag == 1) {
        if (!inflate)
            return decipheredText(payload, key, sink);
        DecipheredPieces deciphered(payload, key);
        return inflatedText([&] { return deciphered.next(); }, rawlen, sink);
    }
    // Any other enciphered flag reads the payload plain, compressed or not.
    if (head->encipheredFlag == 0 && inflate)
        return inflatedText(onePiece(payload), rawlen, sink);
    sink.setSalvaged(true);
    if (sink.add(payload) && sink.finish())
        return true;
    if (sink.pastBounds())
        return false;
    // Salvage what precedes the first byte that starts no valid character.
    QByteArray salvage(payload.data(), payload.size());
    cleanHalfCharacter(salvage.data(), salvage.size());
    const QByteArrayView valid = untilNul(salvage);
    sink.restart();
    const bool read =
        sink.add(valid.first(qsizetype(platform::TextCodec::decodableLength(valid.data(), size_t(valid.size())))))
        && sink.finish();
    platform::wipe(salvage);
    return read;
}

std::optional<QString> ParseRecv::getDecrypt(QByteArrayView packet, qsizetype offset, const BodyKey& key) const
{
    if (offset < 0 || offset > packet.size())
        return std::nullopt;
    WholeText text;
    return decipheredText(packet.sliced(offset), key, text) ? text.text() : std::nullopt;
}

// The text goes to the sink as it is deciphered, a piece at a time.
bool ParseRecv::decipheredText(QByteArrayView payload, const BodyKey& key, AnswerTextSink& sink) const
{
    // Raw-Length ends the text when it lies inside the deciphered bytes and
    // the compressed flag is 0; the first NUL ends it in any case.
    const auto deciphered = qsizetype(roundUpToBlock(size_t(payload.size())));
    qsizetype left = !bcompressed && rawlen > 0 && rawlen < deciphered ? rawlen : deciphered;
    DecipheredPieces pieces(payload, key);
    for (std::span<const uint8_t> piece = pieces.next(); !piece.empty() && left > 0; piece = pieces.next()) {
        const QByteArrayView bytes(piece.data(), std::min(qsizetype(piece.size()), left));
        const QByteArrayView text = untilNul(bytes);
        if (!sink.add(text))
            return false;
        if (text.size() < bytes.size())
            break;
        left -= bytes.size();
    }
    return sink.finish();
}

std::optional<QString> ParseRecv::getDepress(QByteArrayView packet, qsizetype offset, int rawLength) const
{
    if (offset < 0 || offset > packet.size())
        return std::nullopt;
    WholeText text;
    return inflatedText(onePiece(packet.sliced(offset)), rawLength, text) ? text.text() : std::nullopt;
}

// The text goes to the sink piece by piece as it inflates, so that an answer
// that passes the bounds stops there and the inflated bytes are never held
// whole. A NUL ends the text; the stream must still end well.
bool ParseRecv::inflatedText(const InflateInput& input, int rawLength, AnswerTextSink& sink) const
{
    // Raw-Length bounds the output: it must be there and within bounds.
    if (rawLength <= 0 || rawLength > kMaxAnswerLength)
        return false;
    bool ended = false;
    const auto take = [&](std::span<const uint8_t> piece) {
        if (ended)
            return true;
        const QByteArrayView bytes(piece.data(), qsizetype(piece.size()));
        const QByteArrayView text = untilNul(bytes);
        ended = text.size() < bytes.size();
        return sink.add(text);
    };
    return InflateAuto(input, size_t(rawLength), take) == 0 && sink.finish();
}

void ParseRecv::startText(char first)
{
    const bool handshake = (nreqindex == 98 || nreqindex == 99) && first == 'I';
    clearTable();
    bsucflag = !handshake && first == '0';
}

bool ParseRecv::readColumns(AnswerFields& fields, std::span<const int> leadingNumbers)
{
    sFieldColstr.clear();
    coldict.clear();
    int visible = 0;
    const auto number = [&](size_t at, QStringView field) {
        return at < leadingNumbers.size() ? leadingNumbers[at] : state::leadingInt(field);
    };
    // Each field is taken in as it comes: the next may reuse its text.
    for (size_t at = 0;; at += 3) {
        QStringView text;
        // An incomplete triple at the end is dropped.
        if (!fields.next(text))
            return true;
        const int id = number(at, text);
        if (!fields.next(text))
            return true;
        QString title = kept(text);
        if (!fields.next(text))
            return true;
        if (ncolnum == kMaxColumns)
            return false;
        RecvField field;
        field.index = ncolnum++;
        field.m_dwFieldId = id;
        field.m_bvisible = !isHidden(id);
        if (field.m_bvisible)
            field.nvisibleindex = visible++;
        field.m_sFieldName = std::move(title);
        field.m_cFieldType = number(at + 2, text);
        coldict.insert(id, sFieldColstr.size());
        sFieldColstr.append(std::move(field));
    }
}

void ParseRecv::readRow(AnswerFields& fields, CellTexts& texts)
{
    QStringList cells;
    cells.reserve(fields.expectedCount());
    for (QStringView field; fields.next(field);)
        cells.append(texts.text(cells.size(), field));
    if (cells.isEmpty())
        return;
    sData.append(std::move(cells));
    ++nrownum;
}

void ParseRecv::readFailure(AnswerFields& fields)
{
    // Each field is taken in as it comes: the next may reuse its text.
    QStringView text;
    const bool hasSign = fields.next(text);
    QString sign = hasSign ? kept(text) : QString();
    if (!hasSign || !fields.next(text)) {
        setOwnFailure(QStringLiteral("应答包错误信息处理失败"));
        return;
    }
    psErrorSign = std::move(sign);
    psErrorNum = kept(text);
    psErrorData = kept(fields.next(text) ? text : fields.rest());
}

void ParseRecv::generror()
{
    setOwnFailure(QStringLiteral("应答包处理失败"));
}

void ParseRecv::clearTable()
{
    if (carriesSecrets())
        wipeCells();
    nrownum = 0;
    ncolnum = 0;
    sData.clear();
    sFieldColstr.clear();
    coldict.clear();
}

void ParseRecv::setOwnFailure(const QString& message)
{
    clearTable();
    bsucflag = false;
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

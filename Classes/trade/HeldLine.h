#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <deque>

// The GB 18030 bytes of a line not yet ended, held as they come. A short
// line grows in one buffer; a long one takes a new block for bytes that do
// not fit, so that no byte is copied twice however long the line grows.
// Every block but the last ends at a character's end (the bytes of a
// character not yet whole move on to the next block), so each decodes
// alone, into one text whose room is taken once. Every byte held is wiped
// when it goes: a login answer's carry the relogin token.
class HeldLine {
public:
    // Where the bytes do not fit the last buffer, a new block of at least
    // this many bytes begins.
    static constexpr qsizetype kBlockLength = 64 * 1024;

    HeldLine() = default;
    ~HeldLine() { clear(); }
    HeldLine(const HeldLine&) = delete;
    HeldLine& operator=(const HeldLine&) = delete;

    // More of the line, from where the bytes before them ended; the last
    // `open` of them begin a character that bytes still to come end.
    void append(QByteArrayView bytes, int open);
    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    bool endsWith(char c) const { return size_ > 0 && blocks_.back().back() == c; }
    // Drops the last byte (a CR that turns out to end the line).
    void chopLast();
    // The bytes held, decoded as one text, and let go; nothing when they are
    // no GB 18030 (a character not yet whole included).
    std::optional<QString> takeText() { return take(0); }
    // The whole characters held, decoded, and let go; the bytes of a
    // character not yet whole, or a last CR, stay held.
    std::optional<QString> takeWholeCharacters();
    // The first block, decoded, and let go; nothing when it is no GB 18030
    // (the last block with a character not yet whole included) or there is none.
    std::optional<QString> takeFirstBlock();
    // Wipes and lets go of every byte.
    void clear();

private:
    // Decodes all but the last `keep` bytes, which stay held; lets go of the rest.
    std::optional<QString> take(qsizetype keep);

    std::deque<QByteArray> blocks_;
    qsizetype size_ = 0;
    int open_ = 0; // bytes at the end that begin a character not yet whole
};

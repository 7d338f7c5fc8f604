/*
 * Holds an unfinished line's GB 18030 bytes as a deque of blocks, growing the last block until it
 * would pass both its capacity and kBlockLength, then starting a block that carries any unfinished
 * character's bytes along. Decoding walks the blocks into one reserved QString, wiping each
 * earlier block as soon as it is decoded. Any bytes kept back are re-held as a single block, and
 * every byte dropped is wiped first.
 */
#include "Classes/trade/HeldLine.h"

#include "platform/TextCodec.h"
#include "platform/Wipe.h"

#include <algorithm>
#include <utility>

void HeldLine::append(QByteArrayView bytes, int open)
{
    if (bytes.isEmpty())
        return;
    if (blocks_.empty())
        blocks_.emplace_back();
    QByteArray& last = blocks_.back();
    // Example: last holds 65,530 bytes, open_ is 2, 10 bytes come: 65,540 passes 65,536, so a new
    // block takes the 2 open bytes then the 10.
    if (last.size() + bytes.size() <= std::max(last.capacity(), kBlockLength)) {
        platform::appendWiping(last, bytes);
    } else {
        QByteArray block;
        block.reserve(std::max(kBlockLength, open_ + bytes.size()));
        // A character not yet whole moves on with the bytes that end it.
        block.append(QByteArrayView(last).last(open_));
        // The moved bytes are zeroed first, since chop alone would leave them in the buffer.
        std::fill_n(last.data() + last.size() - open_, open_, '\0');
        last.chop(open_);
        block.append(bytes);
        // When the open bytes were all the block held, the new block takes its place, so no empty
        // block stays.
        if (last.isEmpty())
            last = std::move(block);
        else
            blocks_.push_back(std::move(block));
    }
    size_ += bytes.size();
    open_ = open;
}

void HeldLine::chopLast()
{
    if (size_ == 0)
        return;
    QByteArray& last = blocks_.back();
    last.back() = '\0';
    last.chop(1);
    if (last.isEmpty())
        blocks_.pop_back();
    --size_;
    open_ = 0;
}

std::optional<QString> HeldLine::takeWholeCharacters()
{
    // Keeps the open bytes, else a last CR that may begin a CRLF, else nothing.
    return take(open_ > 0 ? open_ : endsWith('\r') ? 1 : 0);
}

std::optional<QString> HeldLine::take(qsizetype keep)
{
    QString text;
    text.reserve(size_ - keep);
    bool decoded = true;
    for (size_t i = 0; i < blocks_.size(); ++i) {
        QByteArray& block = blocks_[i];
        const bool last = i + 1 == blocks_.size();
        // After a failure, && skips decoding the later blocks, but they are still wiped.
        decoded = decoded && platform::TextCodec::appendDecodedGb18030(text, QByteArrayView(block).chopped(last ? keep : 0));
        // Each block goes once decoded: the bytes and their text are never both held whole.
        if (!last) {
            platform::wipe(block);
            block = QByteArray();
        }
    }
    // Copied before clear() wipes every block.
    QByteArray rest = keep > 0 ? blocks_.back().last(keep) : QByteArray();
    const int open = open_;
    clear();
    if (keep > 0) {
        blocks_.push_back(std::move(rest));
        size_ = keep;
        open_ = open;
    }
    if (!decoded) {
        platform::wipe(text);
        return std::nullopt;
    }
    return text;
}

std::optional<QString> HeldLine::takeFirstBlock()
{
    if (blocks_.empty())
        return std::nullopt;
    QByteArray& block = blocks_.front();
    std::optional<QString> text = platform::TextCodec::decodeGb18030(block.constData(), size_t(block.size()));
    size_ -= block.size();
    platform::wipe(block);
    blocks_.pop_front();
    if (blocks_.empty())
        open_ = 0;
    return text;
}

void HeldLine::clear()
{
    for (QByteArray& block : blocks_)
        platform::wipe(block);
    blocks_.clear();
    size_ = 0;
    open_ = 0;
}

/*
 * Walks an answer line field by field. next() finds fields in the text at hand; when a block runs
 * out, nextBlock carries the unread tail into joined_ and decodes the held line's next block.
 * Spent blocks, and the joined field from the last call, are wiped.
 */
#include "Classes/trade/AnswerFields.h"

#include "Classes/trade/HeldLine.h"
#include "platform/Wipe.h"

#include <optional>
#include <utility>

AnswerFields::~AnswerFields()
{
    platform::wipe(block_);
    platform::wipe(joined_);
}

// A held line's count comes from the constructor, since its text is never decoded whole; a plain
// text counts its bars.
qsizetype AnswerFields::expectedCount() const { return line_ ? count_ : text_.count(u'|'); }

bool AnswerFields::decodesToItsEnd()
{
    for (QStringView field; next(field);) {
    }
    return !failed_;
}

bool AnswerFields::nextAcrossBlocks(QStringView& field)
{
    if (joinedGiven_) {
        platform::wipe(joined_);
        joined_.clear();
        joinedGiven_ = false;
    }
    for (;;) {
        const qsizetype bar = text_.indexOf(u'|', at_);
        if (bar >= 0) {
            const QStringView piece = text_.sliced(at_, bar - at_);
            at_ = bar + 1;
            if (joined_.isEmpty()) {
                field = piece;
                return true;
            }
            platform::appendWiping(joined_, piece);
            field = joined_;
            joinedGiven_ = true;
            return true;
        }
        if (!line_ || !nextBlock())
            return false;
    }
}

// The rest of the block read joins the field after it, then the next block is decoded.
bool AnswerFields::nextBlock()
{
    platform::appendWiping(joined_, text_.sliced(at_));
    platform::wipe(block_);
    block_.clear();
    text_ = {};
    at_ = 0;
    if (line_->isEmpty() || failed_)
        return false;
    std::optional<QString> text = line_->takeFirstBlock();
    // A block that fails to decode marks the fields failed and clears the held line, so no later
    // block is read.
    if (!text) {
        failed_ = true;
        line_->clear();
        return false;
    }
    block_ = std::move(*text);
    text_ = block_;
    return true;
}

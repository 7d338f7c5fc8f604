#include "Classes/trade/AnswerFields.h"

#include "Classes/trade/HeldLine.h"
#include "platform/Wipe.h"

bool FieldCursor::next(QStringView& field)
{
    const qsizetype bar = text_.indexOf(u'|', at_);
    if (bar < 0)
        return false;
    field = text_.sliced(at_, bar - at_);
    at_ = bar + 1;
    return true;
}

// Every "|" byte of the line bars a field but the second byte of a two-byte
// character: a few more.
HeldLineFields::HeldLineFields(HeldLine& line) : line_(line), bars_(line.count('|')) {}

HeldLineFields::~HeldLineFields()
{
    platform::wipe(block_);
    platform::wipe(joined_);
}

bool HeldLineFields::next(QStringView& field)
{
    if (joinedGiven_)
        dropJoined();
    for (;;) {
        const qsizetype bar = block_.indexOf(u'|', at_);
        if (bar >= 0) {
            const QStringView piece = QStringView(block_).sliced(at_, bar - at_);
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
        platform::appendWiping(joined_, QStringView(block_).sliced(at_));
        if (!nextBlock())
            return false;
    }
}

bool HeldLineFields::nextBlock()
{
    platform::wipe(block_);
    block_.clear();
    at_ = 0;
    if (line_.isEmpty() || failed_)
        return false;
    std::optional<QString> text = line_.takeFirstBlock();
    if (!text) {
        failed_ = true;
        line_.clear();
        return false;
    }
    block_ = std::move(*text);
    return true;
}

void HeldLineFields::dropJoined()
{
    platform::wipe(joined_);
    joined_.clear();
    joinedGiven_ = false;
}

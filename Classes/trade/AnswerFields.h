#pragma once

#include <QString>
#include <QStringView>

class HeldLine;

// The fields of a line of an answer's text, each ended by "|", taken one at
// a time, so that a line of many fields is never split into a list of them;
// the text after the last "|" is no field but the line's rest. The line is
// a text, or a held line read as it is let go: a block of it at a time is
// decoded, so that its text is never held whole beside the fields made of
// it. A field that runs across blocks is joined, and so is the rest; a held
// line's fields are no longer than what an answer keeps, which bounds that.
// A block that does not decode ends the fields there and makes failed()
// true: the line is no GB 18030. What it decodes is wiped.
class AnswerFields {
public:
    explicit AnswerFields(QStringView text) : text_(text) {}
    // A held line comes with the count of its fields, made as its bytes
    // were counted: a "|" byte in it may be the second byte of a character.
    AnswerFields(HeldLine& line, qsizetype count) : line_(&line), count_(count) {}
    ~AnswerFields();
    AnswerFields(const AnswerFields&) = delete;
    AnswerFields& operator=(const AnswerFields&) = delete;

    // The next field, valid until the next call; false past the last "|".
    bool next(QStringView& field)
    {
        // Most fields lie whole in the text or block at hand.
        if (joined_.isEmpty()) {
            const qsizetype bar = text_.indexOf(u'|', at_);
            if (bar >= 0) {
                field = text_.sliced(at_, bar - at_);
                at_ = bar + 1;
                return true;
            }
        }
        return nextAcrossBlocks(field);
    }
    // The text after the fields taken, once next() has said there is none.
    QStringView rest() const { return line_ ? QStringView(joined_) : text_.sliced(at_); }
    // How many fields the line holds: room to take at once.
    qsizetype expectedCount() const;
    bool failed() const { return failed_; }
    // Takes what is left of the line, so that a line read only in part is
    // still judged whole: false when it is no GB 18030.
    bool decodesToItsEnd();

private:
    bool nextAcrossBlocks(QStringView& field);
    bool nextBlock();

    HeldLine* line_ = nullptr;
    qsizetype count_ = 0; // fields of the held line
    QStringView text_;    // the text, or the decoded block being read
    QString block_;       // that block
    qsizetype at_ = 0;
    QString joined_;      // a field across blocks, as far as it has come
    bool joinedGiven_ = false;
    bool failed_ = false;
};

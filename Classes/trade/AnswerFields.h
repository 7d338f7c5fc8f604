#pragma once

#include <QString>
#include <QStringView>

class HeldLine;

// The fields of a line of an answer's text, each ended by "|", taken one at
// a time, so that a line of many fields is never split into a list of them;
// the text after the last "|" is no field but the line's rest.
class AnswerFields {
public:
    virtual ~AnswerFields() = default;
    // The next field, valid until the next call; false past the last "|".
    virtual bool next(QStringView& field) = 0;
    // The text after the fields taken, once next() has said there is none.
    virtual QStringView rest() const = 0;
    // How many fields the line holds, or a few more: room to take at once.
    virtual qsizetype expectedCount() const = 0;
};

// The fields of one text.
class FieldCursor : public AnswerFields {
public:
    explicit FieldCursor(QStringView text) : text_(text) {}
    bool next(QStringView& field) override;
    QStringView rest() const override { return text_.sliced(at_); }
    qsizetype expectedCount() const override { return text_.count(u'|'); }

private:
    QStringView text_;
    qsizetype at_ = 0;
};

// The fields of a held line, read as it is let go: a block of it at a time
// is decoded, so that the line's text is never held whole beside the fields
// made of it. A field that runs across blocks is joined, and so is the rest;
// the line's fields are no longer than what an answer keeps, which bounds
// that. A block that does not decode ends the fields there and makes
// failed() true: the line is no GB 18030. What it decodes is wiped.
class HeldLineFields : public AnswerFields {
public:
    explicit HeldLineFields(HeldLine& line);
    ~HeldLineFields() override;
    HeldLineFields(const HeldLineFields&) = delete;
    HeldLineFields& operator=(const HeldLineFields&) = delete;

    bool next(QStringView& field) override;
    QStringView rest() const override { return joined_; }
    qsizetype expectedCount() const override { return bars_; }
    bool failed() const { return failed_; }

private:
    bool nextBlock();
    void dropJoined();

    HeldLine& line_;
    qsizetype bars_;
    QString block_;  // the decoded block being read
    qsizetype at_ = 0;
    QString joined_; // the field across blocks, as far as it has come
    bool joinedGiven_ = false;
    bool failed_ = false;
};

/*
 * The public constructor creates fresh shared notes and installs the object into TextWidthCache,
 * remembering the measurer it replaced. Copies made by another() share the notes through the
 * private constructor but are never installed, so their previous_ stays empty and their destructor
 * restores nothing.
 */
#include "tests/support/FakeTextMeasurer.h"

#include "platform/TextWidthCache.h"

#include <QThread>

namespace testkit {

FakeTextMeasurer::FakeTextMeasurer(double perCharacter, double kerning)
    : FakeTextMeasurer(perCharacter, kerning, std::make_shared<Notes>())
{
    previous_ = platform::TextWidthCache::instance().measurer();
    platform::TextWidthCache::instance().setMeasurer(this);
}

FakeTextMeasurer::FakeTextMeasurer(double perCharacter, double kerning, std::shared_ptr<Notes> notes)
    : perCharacter_(perCharacter), kerning_(kerning), notes_(std::move(notes))
{
}

FakeTextMeasurer::~FakeTextMeasurer()
{
    // Only the installed object has previous_ engaged and hands the old measurer back.
    if (previous_)
        platform::TextWidthCache::instance().setMeasurer(*previous_);
}

std::unique_ptr<platform::TextMeasurer> FakeTextMeasurer::another() const
{
    return std::unique_ptr<platform::TextMeasurer>(new FakeTextMeasurer(perCharacter_, kerning_, notes_));
}

double FakeTextMeasurer::width(const QString& text, const QString&, double) const
{
    {
        // The notes are shared by measurers that may run on several threads, so counts and the
        // thread list change only under the lock.
        const std::scoped_lock hold(notes_->lock);
        ++notes_->measured;
        if (!notes_->threads.contains(QThread::currentThread()))
            notes_->threads.append(QThread::currentThread());
    }
    // count finds separate occurrences; "AVTo" at 10 per unit with kerning 2 gives 40 - 2 × 2 =
    // 36.
    const qsizetype pairs = text.count(u"AV") + text.count(u"To");
    return perCharacter_ * double(text.size()) - kerning_ * double(pairs);
}

int FakeTextMeasurer::measured() const
{
    const std::scoped_lock hold(notes_->lock);
    return notes_->measured;
}

QList<QThread*> FakeTextMeasurer::threads() const
{
    const std::scoped_lock hold(notes_->lock);
    return notes_->threads;
}

} // namespace testkit

/*
 * Checks secret text for forbidden characters and its UTF-8 length. validate refuses a bad edit
 * and schedules one alert for each burst of refused edits.
 */
#include "Classes/widgets/SecretInputRule.h"

#include "Classes/hub/EGetData.h"
#include "platform/AlertService.h"
#include "platform/Scheduler.h"
#include "platform/Wipe.h"

static_assert(SecretInputRule::kMaxBytes == EGetData::kMaxSecretBytes, "the rule keeps what the hub can keep");

SecretInputRule::SecretInputRule(QObject* parent) : QValidator(parent) {}

SecretInputRule::Verdict SecretInputRule::check(const QString& text)
{
    for (const QChar c : text) {
        // Characters are checked before length, so a long text that holds '&' reports the
        // character.
        if (c == u'&' || c == u'=' || c.unicode() < 0x20)
            return Verdict::ForbiddenCharacter;
    }
    QByteArray bytes = text.toUtf8();
    const bool fits = bytes.size() <= kMaxBytes;
    // The UTF-8 copy holds the secret, so it is wiped before the verdict is returned.
    platform::wipe(bytes);
    return fits ? Verdict::Accepted : Verdict::TooLong;
}

QValidator::State SecretInputRule::validate(QString& input, int& /*pos*/) const
{
    const Verdict verdict = check(input);
    if (verdict == Verdict::Accepted)
        return Acceptable;
    if (!alertPending_) {
        alertPending_ = true;
        const QString text = verdict == Verdict::TooLong ? QStringLiteral("输入内容过长")
                                                         : QStringLiteral("输入内容不能包含&、=或控制字符");
        platform::Scheduler::instance().singleShot(
            0,
            [this, text] {
                // The flag is cleared before the alert runs, so the next refused edit may schedule
                // its own alert.
                alertPending_ = false;
                platform::runAlert(text);
            },
            this);
    }
    return Invalid;
}

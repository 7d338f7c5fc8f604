#pragma once

#include <QString>
#include <QValidator>

// The rule of the fields that take a secret (the trade password and the
// other login and bank secrets): an edit is refused, and the field keeps its
// text, when the result would hold "&", "=" or a control character (below
// U+0020), which a trade request cannot carry, or would need more UTF-8 bytes
// than the hub keeps. A refused edit is followed, on the next loop turn and
// never from inside the edit, by one alert that says why.
class SecretInputRule : public QValidator {
    Q_OBJECT
public:
    enum class Verdict { Accepted, ForbiddenCharacter, TooLong };
    static constexpr qsizetype kMaxBytes = 96;

    explicit SecretInputRule(QObject* parent = nullptr);

    static Verdict check(const QString& text);
    // Acceptable or Invalid.
    State validate(QString& input, int& pos) const override;

private:
    mutable bool alertPending_ = false;  // one alert for a burst of refused edits
};

#pragma once

#include <QString>
#include <QValidator>
#include <cstdint>

// The input formatter of the shared fields: a text is accepted when it is
// empty, or holds at most maxLength characters each of which is an ASCII
// digit, an ASCII letter (with showalpha) or the one decimal point (with
// showDot). Anything else is refused and the field keeps its text; text set
// by code is not examined.
class customTextFieldFormatter : public QValidator {
    Q_OBJECT
public:
    explicit customTextFieldFormatter(QObject* parent = nullptr);

    int32_t maxLength() const { return maxLength_; }
    void setMaxLength(int32_t value) { maxLength_ = value; }
    bool showDot() const { return showDot_; }
    void setShowDot(bool value) { showDot_ = value; }
    bool showalpha() const { return showalpha_; }
    void setShowalpha(bool value) { showalpha_ = value; }

    // The value is the text itself, both ways.
    static QString stringForObjectValue(const QString& value) { return value; }
    static bool getObjectValue(QString& value, const QString& text);

    bool isPartialStringValid(const QString& text) const;
    // Acceptable or Invalid, never Intermediate.
    State validate(QString& input, int& pos) const override;

private:
    int32_t maxLength_ = 100;
    bool showDot_ = false;
    bool showalpha_ = false;
};

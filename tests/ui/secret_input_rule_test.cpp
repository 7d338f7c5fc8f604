// The rule of the secret fields: what a trade request body cannot carry, and
// what the hub cannot keep, never gets into the field.
#include "Classes/widgets/CustomSecureTextField.h"
#include "Classes/widgets/SecretInputRule.h"
#include "tests/support/ManualScheduler.h"
#include "tests/support/ScriptedAlertService.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kForbidden = QStringLiteral("输入内容不能包含&、=或控制字符");
const QString kTooLong = QStringLiteral("输入内容过长");

struct SecretField {
    // The rule is installed as the field's validator and is parented to the field.
    SecretField() { field.setValidator(new SecretInputRule(&field)); }
    void paste(const QString& text)
    {
        // Going through the clipboard exercises the paste path instead of key events. Clearing it
        // afterwards keeps the text out of later cases.
        QApplication::clipboard()->setText(text);
        field.paste();
        QApplication::clipboard()->clear();
    }
    QStringList alertTexts() const
    {
        QStringList texts;
        // Every alert must carry the same title and a single button. Only the texts are returned
        // for comparison.
        for (const platform::Alert& alert : alerts.alerts()) {
            EXPECT_EQ(alert.title, QStringLiteral("提示"));
            EXPECT_EQ(alert.buttons, QStringList{QStringLiteral("确定")});
            texts << alert.text;
        }
        return texts;
    }
    // These are declared before the field, so they are constructed before it and destroyed after
    // it.
    testkit::ManualScheduler scheduler;
    testkit::ScriptedAlertService alerts;
    CustomSecureTextField field;
};

TEST(SecretInputRule, AForbiddenKeystrokeChangesNothingAndIsExplainedOnTheNextTurn)
{
    for (const QString& key : {QStringLiteral("&"), QStringLiteral("=")}) {
        SecretField f;
        QTest::keyClicks(&f.field, QStringLiteral("ab"));
        // The expected single alert is set up before the refused keystroke is sent.
        f.alerts.expect(1);
        QTest::keyClicks(&f.field, key);
        EXPECT_EQ(f.field.text(), QStringLiteral("ab")) << key.toStdString();
        // The alert is held back until the scheduler runs, not raised while the edit is being
        // checked.
        EXPECT_TRUE(f.alerts.alerts().isEmpty()) << "never from inside the edit";
        f.scheduler.runPending();
        EXPECT_EQ(f.alertTexts(), QStringList{kForbidden});
        // After a refusal the field still takes keys as usual.
        QTest::keyClicks(&f.field, QStringLiteral("c"));
        EXPECT_EQ(f.field.text(), QStringLiteral("abc"));
    }
}

TEST(SecretInputRule, RefusesControlCharactersAndWhatTheHubCannotKeep)
{
    using V = SecretInputRule::Verdict;
    // Length is counted in UTF-8 bytes against a limit of 96. 32 × the 3-byte 密 is 96 and passes,
    // and 33 is 99 and fails. 97 & characters give ForbiddenCharacter, not TooLong, so the
    // character check takes precedence over length.
    const std::pair<QString, V> cases[] = {
        {QStringLiteral("135790"), V::Accepted},
        {QString(), V::Accepted},
        {QStringLiteral("x\ny"), V::ForbiddenCharacter},
        {QStringLiteral("x\ty"), V::ForbiddenCharacter},
        {QStringLiteral("x\ry"), V::ForbiddenCharacter},
        {QString(QStringLiteral("x")) + QChar(0) + QStringLiteral("y"), V::ForbiddenCharacter},
        {QString(QChar(0x1F)), V::ForbiddenCharacter},
        {QStringLiteral("a b~"), V::Accepted},
        {QStringLiteral("a&b"), V::ForbiddenCharacter},
        {QStringLiteral("a=b"), V::ForbiddenCharacter},
        {QString(96, u'x'), V::Accepted},
        {QString(97, u'x'), V::TooLong},
        {QString(32, u'密'), V::Accepted},
        {QString(33, u'密'), V::TooLong},
        {QString(97, u'&'), V::ForbiddenCharacter},
    };
    for (const auto& [text, verdict] : cases)
        EXPECT_EQ(SecretInputRule::check(text), verdict) << text.toStdString();
}

TEST(SecretInputRule, APasteIsTakenUpToNinetySixBytes)
{
    struct Case {
        QString text;
        bool accepted;
    };
    const Case cases[] = {
        {QString(96, u'7'), true},
        {QString(97, u'7'), false},
        {QString(32, u'密'), true},  // 96 UTF-8 bytes
        {QString(33, u'密'), false},
    };
    for (const Case& c : cases) {
        SecretField f;
        // Only a refused paste should raise an alert.
        if (!c.accepted)
            f.alerts.expect(1);
        f.paste(c.text);
        f.scheduler.runPending();
        // A too-long paste is refused whole. The field stays empty rather than taking the first 96
        // bytes.
        EXPECT_EQ(f.field.text(), c.accepted ? c.text : QString()) << c.text.size();
        EXPECT_EQ(f.alertTexts(), c.accepted ? QStringList() : QStringList{kTooLong}) << c.text.size();
    }
}

TEST(SecretInputRule, ABurstOfRefusedEditsGivesOneAlert)
{
    SecretField f;
    f.alerts.expect(1);
    // Four refused keys before one scheduler turn still give a single alert and leave the field
    // empty.
    QTest::keyClicks(&f.field, QStringLiteral("&&=="));
    f.scheduler.runPending();
    EXPECT_EQ(f.alertTexts(), QStringList{kForbidden});
    EXPECT_TRUE(f.field.text().isEmpty());
}

} // namespace

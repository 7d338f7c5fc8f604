// The login form as the sample broker configures it, with tradesim's demo
// account remembered, written to build/screens/login-form.png and checked
// pixel by pixel as read back from the file.
#include "platform/Resources.h"
#include "tests/ui/login_support.h"
#include "tests/ui/ui_support.h"

#include <QDir>
#include <QImage>
#include <QRandomGenerator>
#include <QSaveFile>
#include <gtest/gtest.h>
#include <memory>

namespace {

using uitest::LoginFixture;
using uitest::LoginForm;

using uitest::distance;

// The background image as the form shows it: darkened by the box inside it.
QColor backgroundAt(const QImage& background, const QRect& box, const QPoint& at)
{
    const QColor plain = background.pixelColor(at);
    if (!box.adjusted(1, 1, -1, -1).contains(at))
        return plain;
    const auto darken = [](int channel) { return channel * 245 / 255; };
    return QColor(darken(plain.red()), darken(plain.green()), darken(plain.blue()));
}

// The share of the frame's pixels that differ from the background.
double drawnShare(const QImage& shot, const QImage& background, const QRect& box, const QRect& frame)
{
    int drawn = 0;
    for (int y = frame.top(); y <= frame.bottom(); ++y)
        for (int x = frame.left(); x <= frame.right(); ++x)
            drawn += distance(shot.pixelColor(x, y), backgroundAt(background, box, {x, y})) > 12 ? 1 : 0;
    return double(drawn) / (frame.width() * frame.height());
}

bool save(const QImage& image, const QString& path)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

TEST(LoginScreenshot, TheSampleFormWithTheDemoAccountRemembered)
{
    LoginFixture f;
    f.remember(uitest::rememberedLogin(QStringLiteral("123456789"), 0));
    LoginForm& view = f.makeView();
    view.onViewWillAppear();
    ASSERT_EQ(view.account_Combobox->currentText(), QStringLiteral("123456789"));
    // The same code, offsets and colours on every run.
    auto random = std::make_shared<QRandomGenerator>(20);
    view.m_yzmview->setRandomSource([random](int bound) { return int(random->bounded(bound)); });
    view.m_yzmview->GenYzm();

    const QString folder = QStringLiteral(QELMAR_SCREENS_DIR);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/login-form.png");
    ASSERT_TRUE(save(view.grab().toImage(), path)) << path.toStdString();

    const QImage shot = QImage(path).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(500, 340));
    const std::optional<QString> backgroundPath =
        platform::Resources::path(QStringLiteral("login_bg"), QStringLiteral("png"));
    ASSERT_TRUE(backgroundPath.has_value());
    const QImage background = QImage(*backgroundPath).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(background.size(), shot.size());

    // The box's one-pixel grey border at (10, 50, 480, 260).
    const QRect box(10, 50, 480, 260);
    for (const QPoint at : {QPoint(10, 60), QPoint(489, 60), QPoint(20, 50), QPoint(20, 309)})
        EXPECT_LE(distance(shot.pixelColor(at), QColor(160, 160, 160)), 2) << at.x() << "," << at.y();
    // Outside the box, above it, the background alone.
    for (const QPoint at : {QPoint(5, 5), QPoint(250, 30), QPoint(495, 45)})
        EXPECT_LE(distance(shot.pixelColor(at), background.pixelColor(at)), 2) << at.x() << "," << at.y();
    // The empty tip line: the dark band.
    EXPECT_LE(distance(shot.pixelColor(250, 332), QColor(32, 48, 80)), 2);
    // The tip line has a row of its own: the box's bottom line runs whole
    // under the buttons, and below it the background shows down to the tip.
    for (int x = 11; x < 489; ++x)
        EXPECT_LE(distance(shot.pixelColor(x, 309), QColor(160, 160, 160)), 2) << x;
    for (const QPoint at : {QPoint(150, 314), QPoint(250, 318), QPoint(330, 312)})
        EXPECT_LE(distance(shot.pixelColor(at), background.pixelColor(at)), 2) << at.x() << "," << at.y();

    // Every control of the layout is drawn in its frame.
    const QRect frames[] = {
        {130, 80, 80, 30},   {290, 80, 80, 30},   {160, 120, 80, 26}, {240, 120, 150, 26},
        {160, 160, 200, 26}, {160, 200, 195, 26}, {160, 240, 80, 26}, {240, 240, 115, 26},
        {365, 240, 80, 26},  {130, 270, 80, 30},  {290, 270, 80, 30},
    };
    for (const QRect& frame : frames)
        EXPECT_GT(drawnShare(shot, background, box, frame), 0.5) << frame.x() << "," << frame.y();
    // The check box and the labels: their text at least.
    const QRect texts[] = {{380, 160, 80, 26}, {30, 120, 120, 30}, {30, 160, 120, 30},
                           {30, 200, 120, 30}, {30, 240, 120, 30}};
    for (const QRect& frame : texts)
        EXPECT_GT(drawnShare(shot, background, box, frame), 0.05) << frame.x() << "," << frame.y();
    // Between the controls, the darkened background.
    for (const QPoint at : {QPoint(20, 100), QPoint(250, 95), QPoint(470, 290), QPoint(150, 186)})
        EXPECT_LE(distance(shot.pixelColor(at), backgroundAt(background, box, at)), 3) << at.x() << "," << at.y();

    // The code picture: its grey top line (left of where the digits may
    // reach) and its white sides.
    for (int x = 366; x <= 382; ++x)
        EXPECT_LE(distance(shot.pixelColor(x, 240), QColor(208, 208, 208)), 2) << x;
    for (int y = 241; y <= 265; ++y) {
        EXPECT_EQ(shot.pixelColor(365, y), QColor(Qt::white)) << y;
        EXPECT_EQ(shot.pixelColor(444, y), QColor(Qt::white)) << y;
    }
}

} // namespace

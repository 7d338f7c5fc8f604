// Draws the client's own images into the folder given on the command line.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <utility>

namespace {

// The login window's background, 500 x 320: a light vertical gradient with a
// dark band along the bottom where the white tip line sits.
QImage loginBackground()
{
    QImage image(500, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient light(0, 0, 0, image.height());
    light.setColorAt(0, QColor(246, 248, 252));
    light.setColorAt(1, QColor(214, 226, 242));
    painter.fillRect(image.rect(), light);
    painter.fillRect(0, image.height() - 20, image.width(), 20, QColor(32, 48, 80));
    return image;
}

// The dark tables' header background, 2 x 18: a gradient from (70, 70, 70)
// down to (30, 30, 30) over rows 0-16, and a lighter line in row 17.
QImage titleBackground()
{
    QImage image(2, 18, QImage::Format_RGB32);
    for (int y = 0; y < 17; ++y) {
        const int grey = 70 - (40 * y + 8) / 16;
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, QColor(grey, grey, grey));
    }
    for (int x = 0; x < image.width(); ++x)
        image.setPixelColor(x, 17, QColor(110, 110, 110));
    return image;
}

// The sort marks, 9 x 5: a light triangle on transparency, pointing up or down.
QImage sortMark(bool up)
{
    QImage image(9, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int row = 0; row < 5; ++row) {
        const int halfWidth = up ? row : 4 - row;
        for (int x = 4 - halfWidth; x <= 4 + halfWidth; ++x)
            image.setPixelColor(x, row, QColor(220, 220, 220));
    }
    return image;
}

const std::pair<const char*, std::function<QImage()>> kImages[] = {
    {"login_bg.png", loginBackground},
    {"titleBg.png", titleBackground},
    {"sortUp.png", [] { return sortMark(true); }},
    {"sortDown.png", [] { return sortMark(false); }},
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qelmar_images <resources folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    for (const auto& [name, draw] : kImages) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (!draw().save(path, "PNG")) {
            std::fprintf(stderr, "qelmar_images: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

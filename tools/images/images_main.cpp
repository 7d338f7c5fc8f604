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

const std::pair<const char*, std::function<QImage()>> kImages[] = {
    {"login_bg.png", loginBackground},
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

// Draws the client's own images into the folder given on the command line.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QFont>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

namespace {

// The login window's background, 500 x 340: a light vertical gradient with a
// dark band along the bottom where the white tip line sits.
QImage loginBackground()
{
    QImage image(500, 340, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient light(0, 0, 0, image.height());
    light.setColorAt(0, QColor(246, 248, 252));
    light.setColorAt(1, QColor(214, 226, 242));
    painter.fillRect(image.rect(), light);
    painter.fillRect(0, image.height() - 20, image.width(), 20, QColor(32, 48, 80));
    return image;
}

// A trade function's icon, 16 x 16: a rounded square of the function's colour
// with a white mark (a letter, or bars for the queries).
QImage functionIcon(const QColor& colour, char mark)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    painter.setPen(QPen(Qt::white, 1.6));
    if (mark == '=') {
        for (int y : {5, 8, 11})
            painter.drawLine(QPointF(4, y), QPointF(12, y));
        return image;
    }
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QString(QChar::fromLatin1(mark)));
    return image;
}

std::function<QImage()> icon(QColor colour, char mark)
{
    return [colour, mark] { return functionIcon(colour, mark); };
}

const QColor kTrade(200, 40, 40);
const QColor kSell(20, 150, 60);
const QColor kQuery(40, 90, 190);
const QColor kBank(190, 120, 20);
const QColor kAccount(110, 80, 160);
const QColor kWeb(60, 140, 150);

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
QImage sortMark(bool pointsUp)
{
    QImage image(9, 5, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int row = 0; row < 5; ++row) {
        const int halfWidth = pointsUp ? row : 4 - row;
        for (int x = 4 - halfWidth; x <= 4 + halfWidth; ++x)
            image.setPixelColor(x, row, QColor(220, 220, 220));
    }
    return image;
}

const std::pair<const char*, std::function<QImage()>> kImages[] = {
    {"login_bg.png", loginBackground},
    {"titleBg.png", titleBackground},
    // "sortUp.png" marks sort direction 1, in which the market servers put the
    // largest value up top: a descending sort, which people read from a mark
    // pointing down. "sortDown.png" marks direction 2, the ascending sort.
    {"sortUp.png", [] { return sortMark(false); }},
    {"sortDown.png", [] { return sortMark(true); }},
    {"trade_buy.png", icon(kTrade, 'B')},
    {"trade_sell.png", icon(kSell, 'S')},
    {"trade_cancel.png", icon(kTrade, 'X')},
    {"trade_query.png", icon(kQuery, '=')},
    {"trade_funds.png", icon(kQuery, 'F')},
    {"trade_orders.png", icon(kQuery, 'O')},
    {"trade_fills.png", icon(kQuery, 'D')},
    {"trade_history_orders.png", icon(kQuery, 'H')},
    {"trade_history_fills.png", icon(kQuery, 'K')},
    {"trade_fill_summary.png", icon(kQuery, 'T')},
    {"trade_funds_flow.png", icon(kQuery, 'L')},
    {"trade_ipo_numbers.png", icon(kQuery, 'N')},
    {"trade_bank.png", icon(kBank, '=')},
    {"trade_transfer.png", icon(kBank, 'Z')},
    {"trade_bank_balance.png", icon(kBank, 'Y')},
    {"trade_transfer_query.png", icon(kBank, 'Q')},
    {"trade_holders.png", icon(kAccount, 'G')},
    {"trade_password.png", icon(kAccount, 'P')},
    {"trade_ipo_quota.png", icon(kAccount, 'E')},
    {"trade_wealth.png", icon(kWeb, 'W')},
    {"trade_expert.png", icon(kWeb, 'E')},
    {"trade_adviser.png", icon(kWeb, 'A')},
    {"trade_sms.png", icon(kWeb, 'M')},
    {"trade_account.png", icon(kWeb, 'C')},
    {"trade_guide.png", icon(kWeb, '?')},
};

} // namespace

int main(int argc, char** argv)
{
    // Qt looks for the session's runtime folder as it starts and warns on a
    // build machine without a desktop session; drawing needs none, so a
    // private one stands in.
    std::optional<QTemporaryDir> runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        runtime.emplace();
        if (runtime->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime->path()));
    }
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

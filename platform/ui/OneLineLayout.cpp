#include "platform/ui/OneLineLayout.h"

#include <QTextLine>
#include <QTextOption>

namespace platform {

OneLineLayout layOutOneLine(const QString& text, const QFont& font)
{
    OneLineLayout laid;
    laid.layout = std::make_unique<QTextLayout>(text, font);
    laid.layout->setCacheEnabled(true);
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    QTextLine line = laid.layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
        laid.advance = line.horizontalAdvance();
        // QTextLine::height rounds up.
        laid.height = line.ascent() + line.descent();
    }
    laid.layout->endLayout();
    return laid;
}

} // namespace platform

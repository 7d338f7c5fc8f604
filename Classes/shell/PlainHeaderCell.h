#pragma once

#include <QString>

// A table column's header cell made with its title. The wizard shows no
// header, so none is ever drawn.
class PlainHeaderCell {
public:
    explicit PlainHeaderCell(const QString& title) : title_(title) {}
    const QString& title() const { return title_; }

private:
    QString title_;
};

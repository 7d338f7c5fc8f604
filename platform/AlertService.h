#pragma once

#include <QString>
#include <QStringList>

namespace platform {

struct Alert {
    QString title = QStringLiteral("提示");
    QString text;                       // "\r" shows as a line break
    QStringList buttons = {QStringLiteral("确定")};  // one to three
};

// Runs one modal alert and returns 1 (first button), 0 (second) or -1
// (third). A one-button alert returns 1 however it is closed; Escape on a
// two-button alert returns 0. The ModalGate is held open while it runs.
class AlertService {
public:
    virtual ~AlertService() = default;
    int run(const Alert& alert);

    static AlertService& instance();
    static void setInstance(AlertService* service);  // not owned

protected:
    virtual int show(const Alert& alert) = 0;
};

// Shorthand for the common forms.
int runAlert(const QString& text, const QStringList& buttons = {QStringLiteral("确定")},
             const QString& title = QStringLiteral("提示"));

} // namespace platform

/*
 * Records status bar calls for display. It keeps a repeat count and a counting flag that is set by
 * showInitTips and cleared by showAfterInitTips.
 */
#pragma once

#include "Classes/shell/StatusBarScreen.h"
#include "Classes/shell/standins/StandIn.h"

// The status bar until it is built: shows its last tip call.
class EUBottomStandIn : public StandIn<StatusBarScreen> {
public:
    EUBottomStandIn(const QRectF& frame, EGetData* hub, QWidget* parent)
        : StandIn(QStringLiteral("EUBottom"), frame, hub, parent)
    {
    }

    void getDpData() override { called(QStringLiteral("getDpData")); }
    void showTips() override
    {
        // Not recorded while counting, so the display keeps showInitTips or the last refresh until
        // showAfterInitTips.
        if (!counting_)
            called(QStringLiteral("showTips"));
    }
    void setTips(const QString& text) override { called(QStringLiteral("setTips"), text); }
    void showInitTips() override
    {
        // Starts counting and resets the count to 300. The count is shown with each refresh call
        // and read back by theRepeatCount until setTheRepeatCount changes it.
        counting_ = true;
        repeatCount_ = 300;
        called(QStringLiteral("showInitTips"), repeatCount_);
    }
    void showRefreshTips() override { called(QStringLiteral("showRefreshTips"), repeatCount_); }
    void showAfterInitTips() override
    {
        counting_ = false;
        called(QStringLiteral("showAfterInitTips"));
    }
    int32_t theRepeatCount() const override { return repeatCount_; }
    void setTheRepeatCount(int32_t seconds) override { repeatCount_ = seconds; }

private:
    bool counting_ = false;
    int32_t repeatCount_ = 0;
};

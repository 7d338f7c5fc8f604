#pragma once

#include "Classes/views/EUF10.h"
#include "tests/support/hubsim/HubOverSimulators.h"
#include "tests/ui/fake_main_view.h"

#include <QWidget>

namespace uitest {

// The hub with a client state over hqsim at 2024-03-15 10:00:30, the fake
// main view, and the company-data screen of W 1000 x H 600 in a window.
struct CompanyDataFixture {
    static constexpr qreal kWidth = 1000;
    static constexpr qreal kHeight = 600;

    CompanyDataFixture();
    ~CompanyDataFixture();

    // Pumps until the connection has nothing queued or waiting.
    void settle();
    // The requests hqsim received with this function number.
    QList<sim::HqRequestRecord> sent(int function) const;
    // The request index of the screen's newest request.
    int current() const;
    // Clicks the screen at a point in its own bottom-left coordinates.
    void click(qreal x, qreal y);

    testkit::HubOverSimulators app;
    FakeMainView main;
    QWidget window;
    EUF10* f10 = nullptr;  // a child of the window
};

// A catalogue answer of n entries titled "节0", "节1", … on the path
// "f10/t.txt", entry i at offset 100 i, 10 + i bytes long.
state::HqResultData catalogueAnswer(int n, int32_t resultStat = 1);
// A section answer carrying the text in GB 18030.
state::HqResultData sectionAnswer(const QString& text, int32_t resultStat = 1);

} // namespace uitest

/*
 * Tests the include rules against the real source tree and against small trees written into a
 * temporary folder. ScratchTree makes a uniquely named folder, writes headers holding only quoted
 * includes and removes everything when destroyed, so each case starts empty. The rule test writes
 * one include per case and expects exactly that include or nothing back. The last test copies the
 * product's platform and Classes folders, appends wrong includes and expects only those to show
 * up.
 */
#include "IncludeRules.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace {

// The macro must be defined when compiling, as the root of the tree the tests read and copy.
const fs::path kSourceRoot = QELMAR_LAYERING_SOURCE_DIR;

// A scratch tree under the system's temporary folder, removed afterwards.
class ScratchTree {
public:
    ScratchTree()
    {
        std::random_device random;
        // The random number keeps trees of different tests and runs apart. A name already taken is
        // simply reused, since create_directories accepts an existing folder.
        root_ = fs::temp_directory_path() / ("layering-" + std::to_string(random()));
        fs::create_directories(root_);
    }
    // Removes the whole tree, including files a test wrote without write().
    ~ScratchTree() { fs::remove_all(root_); }
    // Copies are deleted so that no two objects remove the same folder.
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    const fs::path& root() const { return root_; }

    // Writes the file, with the includes given, creating its folders.
    void write(const std::string& path, const std::vector<std::string>& includes = {}) const
    {
        // The included files are not created here, and readIncludes drops includes of files that
        // do not exist, so a test must write the target too.
        fs::create_directories((root_ / path).parent_path());
        std::ofstream out(root_ / path);
        out << "#pragma once\n";
        for (const std::string& include : includes)
            out << "#include \"" << include << "\"\n";
    }
    void append(const std::string& path, const std::string& include) const
    {
        // Append mode keeps the file's existing content; the folder must already exist.
        std::ofstream(root_ / path, std::ios::app) << "#include \"" << include << "\"\n";
    }

private:
    fs::path root_;
};

TEST(Layering, TheTreeIncludesOnlyDownwardsAndWithoutCircles)
{
    const std::vector<layering::Include> includes = layering::readIncludes(kSourceRoot);
    // readIncludes skips missing folders silently, so without this guard a wrong root would yield
    // no includes and pass every check below.
    ASSERT_GT(includes.size(), 100u);  // the tree was found
    EXPECT_EQ(layering::forbiddenIncludes(includes), std::vector<std::string>{});
    EXPECT_EQ(layering::includeCircles(includes), std::vector<std::string>{});
    EXPECT_EQ(layering::engineIncludesOutsideModule(kSourceRoot), std::vector<std::string>{});
}

TEST(Layering, TheWebEnginesHeadersAreIncludedOnlyInItsModule)
{
    const ScratchTree tree;
    // Unlike ScratchTree::write, this writes only the given line, so angle includes and odd
    // spacing can be tried.
    const auto writeWith = [&](const std::string& path, const std::string& line) {
        fs::create_directories((tree.root() / path).parent_path());
        std::ofstream(tree.root() / path) << line << "\n";
    };
    // PageView.cpp sits inside the module and is skipped. Other.cpp names the engine only in a
    // comment after a non-engine header.
    writeWith("Classes/webengine/PageView.cpp", "#include <QWebEngineView>");
    writeWith("Classes/views/Pane.cpp", "  #  include <QWebEnginePage>");
    writeWith("app/main.cpp", "#include <QtWebEngineWidgets/QWebEngineView>");
    writeWith("Classes/views/Other.cpp", "#include <QWidget> // not QWebEngineView");
    // The expected entries are in string order: "Classes/..." precedes "app/..." because uppercase
    // letters sort first.
    EXPECT_EQ(layering::engineIncludesOutsideModule(tree.root()),
              (std::vector<std::string>{"Classes/views/Pane.cpp:   #  include <QWebEnginePage>",
                                        "app/main.cpp: #include <QtWebEngineWidgets/QWebEngineView>"}));
}

TEST(Layering, EachRuleRefusesItsIncludeAndAllowsTheWayDown)
{
    struct Case {
        const char* from;
        const char* to;
        bool refused;
    };
    // Hub including "Classes/widgets/Base.h" is refused because hub is no screen layer and widgets
    // is one. Views including hub passes because a screen may include any non-screen layer.
    const Case cases[] = {
        {"platform/Clock.h", "Classes/state/Thing.h", true},
        {"platform/Clock.h", "Classes/Stray.h", true},
        {"platform/ui/Geometry.h", "platform/Clock.h", false},
        {"Classes/state/Thing.h", "Classes/net/Link.h", true},
        {"Classes/state/Thing.h", "Classes/hq/Market.h", true},
        {"Classes/state/Thing.h", "Classes/trade/Trade.h", true},
        {"Classes/state/Thing.h", "Classes/hub/Hub.h", true},
        {"Classes/state/Thing.h", "Classes/kline/calc/Calc.h", true},
        {"Classes/state/Thing.h", "platform/Clock.h", false},
        {"Classes/kline/calc/Calc.h", "platform/Clock.h", true},
        {"Classes/kline/calc/Calc.h", "Classes/kline/calc/Series.h", false},
        {"Classes/net/Link.h", "Classes/hq/Market.h", true},
        {"Classes/net/Link.h", "Classes/trade/Trade.h", true},
        {"Classes/net/Link.h", "Classes/hub/Hub.h", true},
        {"Classes/net/Link.h", "Classes/state/Thing.h", false},
        {"Classes/hq/Market.h", "Classes/hub/Hub.h", true},
        {"Classes/trade/Trade.h", "Classes/hub/Hub.h", true},
        {"Classes/hq/Market.h", "Classes/trade/Trade.h", true},
        {"Classes/trade/Trade.h", "Classes/hq/Market.h", true},
        {"Classes/trade/Trade.h", "Classes/net/Link.h", false},
        {"Classes/hub/Hub.h", "Classes/hq/Market.h", false},
        {"Classes/hub/Hub.h", "Classes/trade/Trade.h", false},
        {"Classes/hub/Hub.h", "Classes/shell/Shell.h", true},
        {"Classes/hub/Hub.h", "Classes/views/View.h", true},
        {"Classes/hub/Hub.h", "Classes/kline/Chart.h", true},
        {"Classes/hub/Hub.h", "Classes/tradeui/Panel.h", true},
        {"Classes/hub/Hub.h", "app/Delegate.h", true},
        {"Classes/kline/calc/Calc.h", "Classes/kline/Chart.h", true},
        {"platform/Clock.h", "Classes/views/View.h", true},
        {"Classes/views/View.h", "Classes/hub/Hub.h", false},
        {"Classes/kline/Chart.h", "Classes/kline/calc/Calc.h", false},
        {"app/Delegate.h", "Classes/shell/Shell.h", false},
        {"Classes/hub/Hub.h", "Classes/widgets/Base.h", true},
        {"Classes/widgets/Base.h", "Classes/hub/Hub.h", false},
        {"Classes/widgets/Base.h", "Classes/kline/Chart.h", true},
        {"Classes/widgets/Base.h", "Classes/views/View.h", true},
        {"Classes/widgets/Base.h", "Classes/tradeui/Panel.h", true},
        {"Classes/widgets/Base.h", "Classes/shell/Shell.h", true},
        {"Classes/widgets/Base.h", "app/Delegate.h", true},
        {"Classes/kline/Chart.h", "Classes/widgets/Base.h", false},
        {"Classes/kline/Chart.h", "Classes/views/View.h", true},
        {"Classes/kline/Chart.h", "Classes/tradeui/Panel.h", true},
        {"Classes/kline/Chart.h", "Classes/shell/Shell.h", true},
        {"Classes/views/View.h", "Classes/widgets/Base.h", false},
        {"Classes/views/View.h", "Classes/kline/Chart.h", false},
        {"Classes/views/View.h", "Classes/tradeui/Panel.h", true},
        {"Classes/views/View.h", "Classes/shell/Shell.h", true},
        {"Classes/tradeui/Panel.h", "Classes/widgets/Base.h", false},
        {"Classes/tradeui/Panel.h", "Classes/kline/Chart.h", true},
        {"Classes/tradeui/Panel.h", "Classes/views/View.h", true},
        {"Classes/tradeui/Panel.h", "Classes/shell/Shell.h", true},
        {"Classes/shell/Shell.h", "Classes/views/View.h", false},
        {"Classes/shell/Shell.h", "Classes/tradeui/Panel.h", false},
        {"Classes/shell/Shell.h", "app/Delegate.h", true},
        {"security/Rsa.h", "base/Profile.h", false},
        {"base/Profile.h", "security/Rsa.h", true},
        {"Classes/webengine/Plugin.h", "Classes/views/WebEngineModule.h", false},
        {"Classes/webengine/Plugin.h", "Classes/webengine/PageView.h", false},
        {"Classes/webengine/Plugin.h", "Classes/views/View.h", true},
        {"Classes/webengine/Plugin.h", "platform/Clock.h", true},
        {"Classes/views/View.h", "Classes/webengine/Plugin.h", true},
        {"app/Delegate.h", "Classes/webengine/Plugin.h", true},
    };
    for (const Case& c : cases) {
        // A fresh tree per case, so files from earlier cases add no includes.
        const ScratchTree tree;
        // The target is written first so that readIncludes finds it and keeps the include; the
        // target itself includes nothing.
        tree.write(c.to);
        tree.write(c.from, {c.to});
        const std::vector<std::string> expected =
            c.refused ? std::vector<std::string>{std::string(c.from) + " -> " + c.to} : std::vector<std::string>{};
        // Streaming the pair names the failing case in the message.
        EXPECT_EQ(layering::forbiddenIncludes(layering::readIncludes(tree.root())), expected)
            << c.from << " -> " << c.to;
    }
}

TEST(Layering, ACircleIsFoundOnceWhereverItStarts)
{
    const ScratchTree tree;
    // C is written first so that the circle does not start at the smallest path, and D includes A
    // without being part of the circle. The walk from A goes through B and C back to A and reports
    // one circle; the walk from D finds A already finished.
    tree.write("Classes/hub/C.h", {"Classes/hub/A.h"});
    tree.write("Classes/hub/B.h", {"Classes/hub/C.h"});
    tree.write("Classes/hub/A.h", {"Classes/hub/B.h"});
    tree.write("Classes/hub/D.h", {"Classes/hub/A.h"});
    EXPECT_EQ(layering::includeCircles(layering::readIncludes(tree.root())),
              std::vector<std::string>{"Classes/hub/A.h -> Classes/hub/B.h -> Classes/hub/C.h -> Classes/hub/A.h"});
}

// A throw-away include added to a copy of the product's tree is caught.
TEST(Layering, AnIncludeAgainstTheLayersInACopyOfTheTreeIsCaught)
{
    const ScratchTree tree;
    // Only platform and Classes are copied. Because the expected lists are exact, the test also
    // asserts that these folders have no forbidden includes or circles of their own.
    for (const char* folder : {"platform", "Classes"})
        fs::copy(kSourceRoot / folder, tree.root() / folder, fs::copy_options::recursive);
    // Hq including hub is refused, and widgets including views is a screen reaching up.
    tree.append("Classes/hq/EComm.h", "Classes/hub/EGetData.h");
    tree.append("Classes/widgets/EUBase.h", "Classes/views/RequestSerial.h");
    // A self-include stays within one layer, so it is not forbidden, but it forms a one-file
    // circle.
    tree.append("Classes/net/AsyncRecver.h", "Classes/net/AsyncRecver.h");
    const std::vector<layering::Include> includes = layering::readIncludes(tree.root());
    EXPECT_EQ(layering::forbiddenIncludes(includes),
              (std::vector<std::string>{"Classes/hq/EComm.h -> Classes/hub/EGetData.h",
                                        "Classes/widgets/EUBase.h -> Classes/views/RequestSerial.h"}));
    EXPECT_EQ(layering::includeCircles(includes),
              std::vector<std::string>{"Classes/net/AsyncRecver.h -> Classes/net/AsyncRecver.h"});
}

} // namespace

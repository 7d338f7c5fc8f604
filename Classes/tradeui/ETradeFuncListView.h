#pragma once

#include "Classes/widgets/EUBase.h"

#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QPushButton>
#include <QVariantMap>
#include <memory>
#include <optional>

class QTreeView;
class FuncTreeModel;

// The trade panel's left column: the tree of trade functions from the
// resource "tradeFuncInfo" (its "gp" list) under a one-segment control.
// Choosing a row starts its function through the main view's dispatchers: a
// trade function by trade ID and kind, or one of the broker's web pages (view
// 6007, addresses from the resource's "pages" and the help page). A click on
// the chosen row starts it again where its screen is no longer shown: a page
// always, a trade function when the body shows another. dealSelect
// highlights the row of whatever function the dispatcher opens, and starts
// nothing. The outline never takes the keyboard focus: after a click the
// panel (its parent) takes it. Main thread only.
class ETradeFuncListView : public EUBase {
    Q_OBJECT
public:
    // One entry of the tree: level 1 a top-level entry, 2 a child, 0 the invisible root.
    struct Node {
        QString name;
        QString image;
        QIcon icon;
        std::vector<std::unique_ptr<Node>> children;
        Node* parent = nullptr;
        bool isGroup = false;
        int32_t level = 0;
    };

    static constexpr qreal kSegmentBand = 30;
    static constexpr int kRowHeight = 20;
    static constexpr int kRowSpacing = 2;
    static constexpr int kIndentation = 5;
    static inline const QString kSegmentLabel = QStringLiteral("    股  票    ");

    ETradeFuncListView(const QRectF& frame, EGetData* theData, QWidget* parent = nullptr);
    ~ETradeFuncListView() override;

    // Highlights the row of a function, expanding its group first (by the
    // table of trade IDs and kinds); starts nothing.
    void dealSelect(int32_t typeID, int32_t paraOne);
    // Selects row 56, 22 or 19 for "50", "15" or "14"; no flow calls it.
    void test(const QString& text);
    // Expands both groups; starts nothing.
    void segmentClick();

    // The tree as shown.
    QTreeView* funcList() const { return funcList_; }
    QPushButton* segment() const { return segment_; }
    const Node& rootNode() const { return *rootNode_; }
    const Node& serviceNode() const { return *serviceNode_; }
    int visibleRowCount() const;
    QString rowText(int row) const;
    // The selected visible row, -1 for none.
    int selectedRow() const;
    // Where a visible row is, in the tree's viewport.
    QRect rowRect(int row) const;

protected:
    void drawRect(QPainter& painter, const QRectF& dirty) override;

private:
    friend class FuncTreeModel;
    void buildTrees();
    QList<QModelIndex> visibleRows() const;
    QModelIndex indexOf(const Node* node) const;
    Node* nodeAt(const QModelIndex& index) const;
    Node* topGroup(int position) const;
    bool expanded(const Node* node) const;
    void expandGroup(Node* node);
    void toggleGroup(Node* node);
    void selectRow(const QModelIndex& index);
    // The press on a row that is not selected, then the release of every click.
    void shouldSelectItem(const QModelIndex& index);
    // The press on the selected row: its function starts again where its
    // screen is no longer shown.
    void showSelectedAgain(const QModelIndex& index);
    // Whether the body shows the row's trade function; a page counts as never shown.
    bool functionShown(const Node& node) const;
    void singleClick();
    void startFunction(const Node& node);
    void openPage(const QString& name);
    QString displayText(const Node& node) const;

    QPushButton* segment_ = nullptr;
    QTreeView* funcList_ = nullptr;
    std::unique_ptr<Node> rootNode_;
    std::unique_ptr<Node> serviceNode_;
    QVariantMap pages_;
    FuncTreeModel* model_ = nullptr;
    bool clickFlag_ = false;
};

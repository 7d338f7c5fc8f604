/*
 * Builds a two-level tree of trade functions and web pages from the "tradeFuncInfo" property list
 * and shows it through FuncTreeModel, whose indexes carry the Node pointers themselves. A press on
 * a row that is not selected toggles its group, starts its function and selects it, and sets
 * clickFlag_ so that the release which follows does not toggle the group back. A press on the
 * selected row leaves clickFlag_ clear, so its release toggles that row's group. buildTrees must
 * run before the model is attached, because every model query reads rootNode_. dealSelect only
 * expands the groups at positions 3 and 4 and selects a matching visible row.
 */
#include "Classes/tradeui/ETradeFuncListView.h"

#include "Classes/hub/EGetData.h"
#include "Classes/widgets/OperProcessDelegate.h"
#include "platform/Logging.h"
#include "platform/PropertyList.h"
#include "platform/Resources.h"
#include "platform/ui/Colours.h"
#include "platform/ui/Geometry.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>
#include <QUrl>

namespace {

using Node = ETradeFuncListView::Node;

// A row name paired with the trade ID and kind that startFunction passes to getTradeProcess;
// several names share an ID and differ only by kind, and "股东查询" and "股东列表" map to the same pair.
struct TradeFunction {
    const char16_t* name;
    int32_t typeID;
    int32_t kind;
};

// The trade functions the rows start, first match by name.
const TradeFunction kFunctions[] = {
    {u"买入", 6101, 0},      {u"卖出", 6101, 1},      {u"撤单", 6104, 7},     {u"资金股份", 6102, 6},
    {u"当日委托", 6104, 12}, {u"当日成交", 6102, 11}, {u"历史委托", 6102, 57}, {u"历史成交", 6102, 58},
    {u"成交汇总", 6102, 59}, {u"资金流水", 6102, 60}, {u"配号查询", 6102, 61}, {u"新股申购额度", 6102, 100},
    {u"股东查询", 6102, 2},  {u"银证转账", 6103, 14}, {u"银行余额", 6103, 50}, {u"转账查询", 6103, 15},
    {u"股东列表", 6102, 2},  {u"修改密码", 6107, 2},
};

// The guide's address comes from the hub's helpUrl, not from pages_.
const QString kGuide = QStringLiteral("软件操作向导");
// The web entries; all but the guide take their address from the resource's "pages".
const QStringList kPages = {QStringLiteral("理财专区"), QStringLiteral("专家在线"), QStringLiteral("我的投资顾问"),
                            QStringLiteral("短信服务"), QStringLiteral("账户服务"), kGuide};
// Only these two level-1 names get the ＋/－ marker in displayText.
const QString kQueryGroup = QStringLiteral("查询");
const QString kBankGroup = QStringLiteral("银证业务");
// The view ID every page is opened with through getHQProcess.
constexpr int32_t kWebPage = 6007;

// Linear search with an exact name match; nullptr for a page or an unknown name, which lets
// startFunction fall through to kPages.
const TradeFunction* functionNamed(const QString& name)
{
    for (const TradeFunction& function : kFunctions)
        if (name == QStringView(function.name))
            return &function;
    return nullptr;
}

// Whether a row of this name is the entry of the function (trade ID, kind);
// the password change is one entry whatever the kind.
bool namesFunction(const QString& name, int32_t typeID, int32_t kind)
{
    // The 6107 clause makes a row match whatever kind is passed, so dealSelect(6107, 0) and
    // dealSelect(6107, 9) both find "修改密码"; only entries whose ID equals typeID can match at all.
    for (const TradeFunction& function : kFunctions)
        if (name == QStringView(function.name) && function.typeID == typeID
            && (function.kind == kind || typeID == 6107))
            return true;
    return false;
}

// A missing key or a non-string value gives an empty string rather than a converted number, so a
// malformed entry yields an empty name or image.
QString textOf(const QVariant& value)
{
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// The image name is split for the resource lookup: "a.b.png" gives base name "a.b" and suffix
// "png"; when no resource path is found the icon stays null and data() returns no decoration.
std::unique_ptr<Node> makeNode(const QVariantMap& entry, int32_t level, Node* parent)
{
    auto node = std::make_unique<Node>();
    node->name = textOf(entry.value(QStringLiteral("Name")));
    node->image = textOf(entry.value(QStringLiteral("Image")));
    node->level = level;
    node->parent = parent;
    if (!node->image.isEmpty()) {
        const QFileInfo file(node->image);
        if (const auto path = platform::Resources::path(file.completeBaseName(), file.suffix()))
            node->icon = QIcon(*path);
    }
    return node;
}

// The outline's own mouse handling: a press on a row that is not selected
// asks whether it may be selected, a press on the selected row whether its
// function shows; every release is the click action.
class OutlineView final : public QTreeView {
public:
    using QTreeView::QTreeView;
    // Each callback is called without a check, so all three must be set before the view gets
    // input; the constructor sets them right after creating the view.
    std::function<void(const QModelIndex&)> onPress;
    std::function<void(const QModelIndex&)> onPressSelected;
    std::function<void()> onRelease;

protected:
    // The base handler is never called, so Qt never changes the selection on its own; only
    // selectRow does. A press on empty space clears the selection and calls neither callback.
    void mousePressEvent(QMouseEvent* event) override
    {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (!index.isValid())
            selectionModel()->clearSelection();
        else if (!selectionModel()->isSelected(index))
            onPress(index);
        else
            onPressSelected(index);
        event->accept();
    }
    // Called on every release, including one after a press on empty space.
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        onRelease();
        event->accept();
    }
    // Double clicks and drags are swallowed so they can neither toggle groups nor drag the
    // selection.
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseMoveEvent(QMouseEvent* event) override { event->accept(); }
};

} // namespace

// The tree of nodes as an item model of one column.
class FuncTreeModel final : public QAbstractItemModel {
public:
    // Parented to the outline, so Qt deletes the model with it.
    explicit FuncTreeModel(ETradeFuncListView& outline) : QAbstractItemModel(&outline), outline_(outline) {}

    // An invalid parent stands for rootNode_, so its children are the top-level rows; serviceNode_
    // never appears in the model.
    QModelIndex index(int row, int column, const QModelIndex& parent) const override
    {
        const Node* owner = parent.isValid() ? outline_.nodeAt(parent) : outline_.rootNode_.get();
        if (column != 0 || row < 0 || size_t(row) >= owner->children.size())
            return {};
        return createIndex(row, 0, owner->children[size_t(row)].get());
    }
    // Top-level nodes have rootNode_ as parent and so get an invalid index; for a level-2 node the
    // parent's index is rebuilt by indexOf, which scans the siblings.
    QModelIndex parent(const QModelIndex& child) const override
    {
        const Node* node = outline_.nodeAt(child);
        if (!node || !node->parent || node->parent == outline_.rootNode_.get())
            return {};
        return outline_.indexOf(node->parent);
    }
    int rowCount(const QModelIndex& parent) const override
    {
        // Only column 0 has children, as Qt's tree views expect.
        if (parent.column() > 0)
            return 0;
        const Node* owner = parent.isValid() ? outline_.nodeAt(parent) : outline_.rootNode_.get();
        return int(owner->children.size());
    }
    int columnCount(const QModelIndex& /*parent*/) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const Node* node = outline_.nodeAt(index);
        if (!node)
            return {};
        if (role == Qt::DisplayRole)
            return outline_.displayText(*node);
        if (role == Qt::DecorationRole && !node->icon.isNull())
            return node->icon;
        // Height 22 (20 plus 2); a width of 0 leaves the width to the view.
        if (role == Qt::SizeHintRole)
            return QSize(0, ETradeFuncListView::kRowHeight + ETradeFuncListView::kRowSpacing);
        return {};
    }
    // Every valid index is selectable, groups included, which is what lets a press on a group
    // select it.
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    // Needed because the ＋/－ marker is part of the display text, and the view cannot know that
    // expanding a group changed it.
    void textChanged(const QModelIndex& index) { emit dataChanged(index, index, {Qt::DisplayRole}); }

private:
    ETradeFuncListView& outline_;
};

// buildTrees runs before the model is created and attached, since index() and rowCount() read
// rootNode_; serviceNode_ starts empty and is filled from the resource.
ETradeFuncListView::ETradeFuncListView(const QRectF& frame, EGetData* theData, QWidget* parent)
    : EUBase(frame, theData, parent), rootNode_(std::make_unique<Node>()), serviceNode_(std::make_unique<Node>())
{
    setDrawFlag(false);
    const qreal w = frame.width();
    const qreal h = frame.height();
    // A checkable button unchecks itself on a click, so the handler checks it again: it behaves as
    // a one-segment control that is always on.
    segment_ = new QPushButton(kSegmentLabel, this);
    segment_->setCheckable(true);
    segment_->setChecked(true);
    segment_->setFocusPolicy(Qt::NoFocus);
    platform::setBottomLeftFrame(segment_, QRectF(0, h - kSegmentBand, w, 26));
    connect(segment_, &QPushButton::clicked, this, [this] {
        segment_->setChecked(true);
        segmentClick();
    });

    // Must precede setModel below; an empty resource just leaves both trees empty.
    buildTrees();

    auto* tree = new OutlineView(this);
    funcList_ = tree;
    model_ = new FuncTreeModel(*this);
    tree->setModel(model_);
    tree->setHeaderHidden(true);
    tree->setRootIsDecorated(false);
    tree->setIndentation(kIndentation);
    tree->setUniformRowHeights(true);
    tree->setItemsExpandable(false);
    tree->setExpandsOnDoubleClick(false);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setFocusPolicy(Qt::NoFocus);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->setFrameShape(QFrame::NoFrame);
    tree->setIconSize(QSize(16, 16));
    // The tree takes the height left under the segment band, so the two do not overlap.
    platform::setBottomLeftFrame(tree, QRectF(0, 0, w, h - kSegmentBand));
    tree->onPress = [this](const QModelIndex& index) { shouldSelectItem(index); };
    tree->onPressSelected = [this](const QModelIndex& index) { showSelectedAgain(index); };
    tree->onRelease = [this] { singleClick(); };
    // expandGroup, toggleGroup and segmentClick all go through these signals, so each change of a
    // group repaints its marker.
    for (auto signal : {&QTreeView::expanded, &QTreeView::collapsed})
        connect(tree, signal, this, [this](const QModelIndex& index) { model_->textChanged(index); });
}

ETradeFuncListView::~ETradeFuncListView() = default;

// A missing resource, a parse error or a missing "gp" list only logs a warning; info stays empty
// and so do the trees.
void ETradeFuncListView::buildTrees()
{
    QString error;
    const std::optional<QByteArray> bytes =
        platform::Resources::read(QStringLiteral("tradeFuncInfo"), QStringLiteral("plist"), &error);
    const std::optional<QVariant> root = bytes ? platform::plist::read(*bytes, &error) : std::nullopt;
    const QVariantMap info = root ? root->toMap() : QVariantMap();
    if (!root)
        qCWarning(lcUi) << "the trade functions cannot be read:" << error;
    else if (!info.contains(QStringLiteral("gp")))
        qCWarning(lcUi) << "the trade functions have no list";

    // Only two levels are read: a child's own "Children" list is ignored. isGroup is set only when
    // children exist, so an entry with an empty list is a leaf that can start a function.
    for (const QVariant& value : info.value(QStringLiteral("gp")).toList()) {
        std::unique_ptr<Node> node = makeNode(value.toMap(), 1, rootNode_.get());
        for (const QVariant& child : value.toMap().value(QStringLiteral("Children")).toList())
            node->children.push_back(makeNode(child.toMap(), 2, node.get()));
        node->isGroup = !node->children.empty();
        rootNode_->children.push_back(std::move(node));
    }
    // Service entries with an empty name are dropped, whereas "gp" entries are kept whatever their
    // name.
    for (const QVariant& value : info.value(QStringLiteral("service")).toList()) {
        std::unique_ptr<Node> node = makeNode(value.toMap(), 1, serviceNode_.get());
        if (!node->name.isEmpty())
            serviceNode_->children.push_back(std::move(node));
    }
    // Page name to address template; openPage reads the address with textOf, so a non-string value
    // counts as no address.
    pages_ = info.value(QStringLiteral("pages")).toMap();
}

// ---- The tree as shown.

ETradeFuncListView::Node* ETradeFuncListView::nodeAt(const QModelIndex& index) const
{
    // Relies on every valid index having been made by FuncTreeModel::index with a Node pointer.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

// The node must have a parent, so not the root. For a level-2 node the parent's index is computed
// first by recursion, one linear scan per level.
QModelIndex ETradeFuncListView::indexOf(const Node* node) const
{
    const Node* owner = node->parent;
    for (size_t row = 0; row < owner->children.size(); ++row)
        if (owner->children[row].get() == node)
            return model_->index(int(row), 0, owner == rootNode_.get() ? QModelIndex() : indexOf(owner));
    return {};
}

// Level-2 names of exactly four characters get seven leading spaces and others three: "当日委托" gets
// seven, "撤单" three.
QString ETradeFuncListView::displayText(const Node& node) const
{
    if (node.level == 2)
        return (node.name.size() == 4 ? QStringLiteral("       ") : QStringLiteral("   ")) + node.name;
    // expanded() is false while funcList_ is still null, which covers any query made before the
    // view exists.
    if (node.name == kQueryGroup || node.name == kBankGroup)
        return (expanded(&node) ? QStringLiteral("－ ") : QStringLiteral("＋ ")) + node.name;
    return QStringLiteral("    ") + node.name;
}

// Rows in display order: each top-level row, then the children of an expanded group right after
// it. With the group at position 3 expanded and holding 5 children, the rows are 0 to 3, the
// children 4 to 8, and the next top-level entry 9.
QList<QModelIndex> ETradeFuncListView::visibleRows() const
{
    QList<QModelIndex> rows;
    for (const auto& top : rootNode_->children) {
        const QModelIndex index = indexOf(top.get());
        rows << index;
        if (funcList_->isExpanded(index))
            for (int row = 0; row < model_->rowCount(index); ++row)
                rows << model_->index(row, 0, index);
    }
    return rows;
}

int ETradeFuncListView::visibleRowCount() const { return int(visibleRows().size()); }

QString ETradeFuncListView::rowText(int row) const
{
    const QList<QModelIndex> rows = visibleRows();
    // An out-of-range row gives an empty string.
    return row >= 0 && row < rows.size() ? rows.at(row).data().toString() : QString();
}

int ETradeFuncListView::selectedRow() const
{
    const QModelIndexList selected = funcList_->selectionModel()->selectedIndexes();
    // A selected child of a collapsed group is not among the visible rows, so indexOf yields -1
    // for it.
    return selected.isEmpty() ? -1 : int(visibleRows().indexOf(selected.first()));
}

QRect ETradeFuncListView::rowRect(int row) const
{
    const QList<QModelIndex> rows = visibleRows();
    if (row < 0 || row >= rows.size())
        return {};
    return funcList_->visualRect(rows.at(row));
}

// Positions follow the resource's order; a leaf at that position gives nullptr, which expandGroup
// and toggleGroup ignore.
Node* ETradeFuncListView::topGroup(int position) const
{
    if (position >= int(rootNode_->children.size()))
        return nullptr;
    Node* node = rootNode_->children[size_t(position)].get();
    return node->isGroup ? node : nullptr;
}

bool ETradeFuncListView::expanded(const Node* node) const
{
    return node && node->level == 1 && node->isGroup && funcList_ && funcList_->isExpanded(indexOf(node));
}

void ETradeFuncListView::expandGroup(Node* node)
{
    if (node && node->level == 1 && node->isGroup)
        funcList_->expand(indexOf(node));
}

// Leaves and null are ignored, so callers may pass any node.
void ETradeFuncListView::toggleGroup(Node* node)
{
    if (!node || node->level != 1 || !node->isGroup)
        return;
    const QModelIndex index = indexOf(node);
    funcList_->setExpanded(index, !funcList_->isExpanded(index));
}

void ETradeFuncListView::selectRow(const QModelIndex& index)
{
    // ClearAndSelect keeps a single selected row and moves the current index with it; scrollTo
    // brings the row into view.
    funcList_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    funcList_->scrollTo(index);
}

// ---- Highlighting by code.

void ETradeFuncListView::dealSelect(int32_t typeID, int32_t paraOne)
{
    // Group position 3 is expanded for (6104, 12) and for 6102 with any kind but 2; position 4 for
    // 6103. (6102, 57) expands position 3, while (6102, 2) expands nothing, so its rows are found
    // only when they are top-level or already shown.
    if ((typeID == 6104 && paraOne == 12) || (typeID == 6102 && paraOne != 2))
        expandGroup(topGroup(3));
    else if (typeID == 6103)
        expandGroup(topGroup(4));
    // The entry of the function among the rows shown, whatever the order of the resource.
    for (const QModelIndex& index : visibleRows())
        if (namesFunction(nodeAt(index)->name, typeID, paraOne)) {
            // The first visible match wins; if none is visible, the previous selection stays.
            selectRow(index);
            return;
        }
}

void ETradeFuncListView::test(const QString& text)
{
    const int value = text.toInt();
    // Non-numeric text reads as 0, which maps to -1, so nothing is selected.
    const int row = value == 50 ? 56 : value == 15 ? 22 : value == 14 ? 19 : -1;
    const QList<QModelIndex> rows = visibleRows();
    if (row >= 0 && row < rows.size())
        selectRow(rows.at(row));
}

void ETradeFuncListView::segmentClick()
{
    // Only expands and never collapses, so clicking the segment again changes nothing.
    expandGroup(topGroup(3));
    expandGroup(topGroup(4));
}

// ---- Choosing rows.

void ETradeFuncListView::shouldSelectItem(const QModelIndex& index)
{
    // Tells the release that follows that this press has already toggled, so singleClick does not
    // toggle the group back.
    clickFlag_ = true;
    Node* node = nodeAt(index);
    toggleGroup(node);
    // A group row reaches startFunction too, where its name normally matches neither table and
    // nothing starts.
    startFunction(*node);
    // Selecting after the start leaves the pressed row selected, whatever the start may have
    // selected meanwhile.
    selectRow(index);
}

void ETradeFuncListView::showSelectedAgain(const QModelIndex& index)
{
    const Node* node = nodeAt(index);
    // A group does not restart; its press leaves clickFlag_ clear, so the release that follows
    // toggles it, and that is how a second click on a selected group opens or closes it.
    if (!node || node->isGroup || functionShown(*node))
        return;
    startFunction(*node);
}

bool ETradeFuncListView::functionShown(const Node& node) const
{
    OperProcessDelegate* dispatcher = operProcessDelegate();
    if (!dispatcher)
        return false;
    // Only the trade ID is compared, not the kind: with "卖出" (6101, 1) selected while the body
    // shows 6101 kind 0, the row counts as shown and does not restart.
    if (const TradeFunction* function = functionNamed(node.name))
        return dispatcher->getTradeCurrFunc() == function->typeID;
    // A page may have been closed, replaced by another screen or by another
    // page (the help menu's, a link followed): it is opened again.
    return false;
}

void ETradeFuncListView::singleClick()
{
    // Typed digits go to the keyboard wizard through the panel.
    if (parentWidget())
        parentWidget()->setFocus();
    // Consumes the flag set by shouldSelectItem, so a press on a new row toggles its group exactly
    // once.
    if (clickFlag_) {
        clickFlag_ = false;
        return;
    }
    // Reached after a press on the selected row or on empty space; empty space has just cleared
    // the selection, so nothing toggles.
    const QModelIndexList selected = funcList_->selectionModel()->selectedIndexes();
    if (!selected.isEmpty())
        toggleGroup(nodeAt(selected.first()));
}

void ETradeFuncListView::startFunction(const Node& node)
{
    OperProcessDelegate* dispatcher = operProcessDelegate();
    // Nodes with empty names, or names in neither table, start nothing.
    if (!dispatcher || node.name.isEmpty())
        return;
    // Names in kFunctions are tried before pages.
    if (const TradeFunction* function = functionNamed(node.name)) {
        dispatcher->getTradeProcess(QString(), -1, function->typeID, function->kind, 1, QString());
        return;
    }
    if (kPages.contains(node.name))
        openPage(node.name);
}

void ETradeFuncListView::openPage(const QString& name)
{
    const EGetData* hub = eGetData();
    // Both a missing page and an empty help address end here without opening anything.
    QString address = name == kGuide ? (hub ? hub->helpUrl() : QString()) : textOf(pages_.value(name));
    if (address.isEmpty())
        return;
    const QString account = hub ? hub->inputSave().accout : QString();
    // Each "%@" becomes the percent-encoded account, so characters in it cannot break the address:
    // "a b" becomes "a%20b".
    address.replace(QStringLiteral("%@"), QString::fromLatin1(QUrl::toPercentEncoding(account)));
    // StrictMode makes malformed addresses invalid instead of being repaired, and only http and
    // https reach the dispatcher.
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        qCWarning(lcUi) << "a trade page address is not an http or https address; not opened";
        return;
    }
    // No null check here: the only caller, startFunction, has already returned when the dispatcher
    // is null.
    operProcessDelegate()->getHQProcess(address, -1, kWebPage, -1, -1);
}

void ETradeFuncListView::drawRect(QPainter& painter, const QRectF& dirty)
{
    EUBase::drawRect(painter, dirty);
    // Drawn after the base so the grey band lies behind the segment button.
    painter.fillRect(QRectF(0, 0, width(), kSegmentBand), platform::colours::StatusBarGrey);
}

/*
 * Shows a menu as a tree, lets the user change it with buttons or a double-click, and turns the
 * tree back into nested item arrays. FillTree builds nodes from `items`; from then on the edits
 * work on the nodes, each of which holds its own copy of an item. OnOK and Copy both walk the
 * nodes through BuildItemsFromTree, so they see the current tree. Paste goes the other way: it
 * replaces `items`, then builds a new tree. OnInitDialog has to run before the handlers, because
 * it creates the root they rely on.
 */
#include "editor/MenuItemsPage.h"

#include "controls/StylePage.h"
#include "editor/MenuClipboard.h"
#include "editor/MenuItemDialog.h"
#include "model/MenuItem.h"
#include "platform/ArchiveException.h"
#include "platform/DialogTemplate.h"
#include "resources/GeneralPageTemplate.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeWidget>

#include <vector>

namespace {

using Id = GeneralPageId::Id;

// An item node owns the copy of its item, so removing the node in any way
// (Delete, Paste, the tree's destruction) frees it. The copy's subItems stay
// empty: sub-items are the node's children.
class CMenuItemNode : public QTreeWidgetItem
{
public:
    // Tells item nodes from the root, which is a plain QTreeWidgetItem with the default type.
    // NodeItem relies on it before its static_cast.
    static constexpr int nodeType = QTreeWidgetItem::UserType + 1;

    // Copies field by field to leave subItems behind. BuildItemsFromTree starts from this copy and
    // appends the child nodes, so sub-items kept here would come out twice.
    explicit CMenuItemNode(const CMenuItem& source) : QTreeWidgetItem(nodeType)
    {
        item.text = source.text;
        item.title = source.title;
        item.url = source.url;
        item.target = source.target;
        item.color = source.color;
    }

    // The caption is the item's own and the icon the one all items share,
    // rather than copies in the node's role table: a node then costs one
    // allocation, which is what fills a large menu quickly.
    QVariant data(int column, int role) const override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole))
            return item.text;
        if (column == 0 && role == Qt::DecorationRole)
            return ItemIcon();
        // Other roles and columns still use the base class's table.
        return QTreeWidgetItem::data(column, role);
    }

    void setData(int column, int role, const QVariant& value) override
    {
        // The counterpart of data(): setText arrives here, and a caption stored by the base class
        // would never be read back. emitDataChanged makes the view repaint, which the base class
        // would otherwise see to.
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            item.text = value.toString();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

    static const QIcon& ItemIcon()
    {
        // Created on first use, when the application object already exists, and then shared by all
        // nodes.
        static const QIcon icon(QStringLiteral(":/orvalle/icons/236.png"));
        return icon;
    }

    CMenuItem item;
};

// Over the sheet, not centered on the screen: the page's window is its parent.
bool RunMenuItemDialog(CMenuItemDialogValues& values, QWidget* parent)
{
    CMenuItemDialog dialog(parent);
    dialog.addMode = values.addMode;
    dialog.siteStructure = values.siteStructure;
    dialog.text = values.text;
    dialog.url = values.url;
    dialog.target = values.target;
    // When adding, the dialog keeps the color it was constructed with, since the one in `values`
    // was never set.
    if (!values.addMode)
        dialog.color = values.color;
    // On cancel `values` stays as it was passed in; the results are copied back only after OK.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    values.text = dialog.text;
    values.url = dialog.url;
    values.target = dialog.target;
    values.color = dialog.color;
    return true;
}

// What the item dialog edits; the title follows the caption.
void TakeDialogValues(const CMenuItemDialogValues& values, CMenuItem& item)
{
    item.text = values.text;
    item.title = values.text;
    item.url = values.url;
    item.target = values.target;
    item.color = values.color;
}

} // namespace

CMenuItemsPage::CMenuItemsPage(QWidget* parent) : QWidget(parent)
{
    // Build creates the controls, so it has to come before the FindControl lookups, and
    // ConnectControls has to come after them.
    CDialogBuilder().Build(GeneralPageTemplate(), this);
    tree = FindControl<QTreeWidget>(this, Id::tree);
    moveUpButton = FindControl<QPushButton>(this, Id::moveUp);
    moveDownButton = FindControl<QPushButton>(this, Id::moveDown);
    pasteButton = FindControl<QPushButton>(this, Id::paste);
    Q_ASSERT(tree && moveUpButton && moveDownButton && pasteButton);

    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setIconSize(QSize(16, 16));

    ConnectControls();
}

CMenuItemsPage::~CMenuItemsPage() = default;

void CMenuItemsPage::ConnectControls()
{
    const struct
    {
        int id;
        void (CMenuItemsPage::*handler)();
    } clicks[] = {
        {Id::add, &CMenuItemsPage::OnAdd},           {Id::edit, &CMenuItemsPage::OnEdit},
        {Id::remove, &CMenuItemsPage::OnDelete},     {Id::moveUp, &CMenuItemsPage::OnMoveUp},
        {Id::moveDown, &CMenuItemsPage::OnMoveDown}, {Id::copy, &CMenuItemsPage::OnCopy},
        {Id::paste, &CMenuItemsPage::OnPaste},
    };
    for (const auto& click : clicks) {
        auto* button = FindControl<QPushButton>(this, click.id);
        Q_ASSERT(button);
        connect(button, &QPushButton::clicked, this, click.handler);
    }
    // The root stays open: a collapse of it is undone at once.
    connect(tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* node) {
        // rootItem is read when the signal arrives, so this connection still works after Paste has
        // put a new root in place.
        if (node == rootItem)
            node->setExpanded(true);
    });
    // The tree's own double-click toggling happens as well.
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    // The move handlers depend on this: they don't call UpdateButtons, but reselecting the moved
    // node does.
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &CMenuItemsPage::UpdateButtons);
}

bool CMenuItemsPage::OnInitDialog()
{
    FillTree();
    UpdateButtons();
    UpdatePasteButton();
    return true;
}

// Expects an empty tree, as it adds a root without removing an earlier one. It runs on opening and
// after Paste has cleared the tree.
void CMenuItemsPage::FillTree()
{
    static const QIcon rootIcon(QStringLiteral(":/orvalle/icons/235.png"));
    rootItem = new QTreeWidgetItem(QStringList{QStringLiteral("Menu")});
    rootItem->setIcon(0, rootIcon);
    // The nodes are built under a root the tree does not hold yet and handed
    // over at once: each node added to a shown root would update the view.
    AddItemsToTree(rootItem, items);
    tree->addTopLevelItem(rootItem);
    // Has to follow addTopLevelItem, because the expanded state is kept by the view and not by the
    // node.
    rootItem->setExpanded(true);
}

void CMenuItemsPage::OnOK()
{
    // BuildItemsFromTree appends, so the old entries must go first. Without a root, that is before
    // OnInitDialog, nothing would be added back and `items` would end up empty.
    items.RemoveAll();
    CMenuItem scratch;
    BuildItemsFromTree(rootItem, items, scratch, true);
}

void CMenuItemsPage::OnHelp()
{
    OpenHelpDocument(window());
}

CMenuItem* CMenuItemsPage::NodeItem(QTreeWidgetItem* node)
{
    // Null for no node and for the root, so callers can use the result as their check for an
    // editable item.
    if (!node || node->type() != CMenuItemNode::nodeType)
        return nullptr;
    return &static_cast<CMenuItemNode*>(node)->item;
}

const CMenuItem* CMenuItemsPage::NodeItem(const QTreeWidgetItem* node)
{
    return NodeItem(const_cast<QTreeWidgetItem*>(node));
}

void CMenuItemsPage::AddItemsToTree(QTreeWidgetItem* parent, const CMenuItemArray& source)
{
    // Each level goes in as one list. Iterative, so a deeply nested menu
    // cannot exhaust the stack.
    std::vector<std::pair<QTreeWidgetItem*, const CMenuItemArray*>> pending{{parent, &source}};
    QList<QTreeWidgetItem*> nodes;
    while (!pending.empty()) {
        // A copy, not a reference, because the pop destroys the entry. Levels are taken last in,
        // first out, but each goes under its own node, so the order among siblings is kept.
        auto [under, level] = pending.back();
        pending.pop_back();
        nodes.clear();
        nodes.reserve(level->GetSize());
        for (const CMenuItem& item : *level) {
            auto* node = new CMenuItemNode(item);
            nodes.append(node);
            if (!item.subItems.IsEmpty())
                pending.emplace_back(node, &item.subItems);
        }
        under->insertChildren(under->childCount(), nodes);
    }
}

// Appends the children of `node` to `top` or to parentItem.subItems. With A under the root and B
// under A, the outer call builds A, the inner call puts B into A's subItems, and then A is added
// to `top`.
void CMenuItemsPage::BuildItemsFromTree(QTreeWidgetItem* node, CMenuItemArray& top,
                                        CMenuItem& parentItem, bool topLevel)
{
    if (!node)
        return;
    CMenuItemArray& target = topLevel ? top : parentItem.subItems;
    for (int i = 0; i < node->childCount(); ++i) {
        QTreeWidgetItem* child = node->child(i);
        CMenuItem local;
        if (const CMenuItem* copy = NodeItem(child))
            local = *copy;
        // Must come before the move below, so that `local` already has its sub-items. With
        // topLevel false the call writes only into `local`, which keeps the `target` reference
        // valid.
        BuildItemsFromTree(child, top, local, false);
        const int last = target.GetSize();
        target.SetSize(last + 1);
        target[last] = std::move(local);
    }
}

// Takes the lowest free number: with Item1 and Item3 in the tree the result is Item2. The loop
// ends because the tree has a finite number of nodes.
QString CMenuItemsPage::GetNewItemName() const
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("Item%1").arg(n);
        if (!NameExists(name, rootItem))
            return name;
    }
}

// Searches all levels below `node` but does not compare the caption of `node` itself. Case is
// ignored, so an existing "item2" also rules out "Item2".
bool CMenuItemsPage::NameExists(const QString& name, const QTreeWidgetItem* node) const
{
    if (!node)
        return false;
    std::vector<const QTreeWidgetItem*> pending{node};
    while (!pending.empty()) {
        const QTreeWidgetItem* n = pending.back();
        pending.pop_back();
        for (int i = 0; i < n->childCount(); ++i) {
            const QTreeWidgetItem* c = n->child(i);
            if (c->text(0).compare(name, Qt::CaseInsensitive) == 0)
                return true;
            pending.push_back(c);
        }
    }
    return false;
}

// Returns the same node, or null when the move is refused. All checks come before the node is
// taken out, so a refused move leaves the tree unchanged.
QTreeWidgetItem* CMenuItemsPage::MoveItem(QTreeWidgetItem* node, QTreeWidgetItem* newParent,
                                          InsertAfter insertAfter, bool childCall)
{
    if (!node || !newParent)
        return nullptr;
    if (node == newParent)
        return node;
    if (childCall && node->parent() == newParent)
        insertAfter = InsertAfter::First();
    // A node cannot move into its own subtree: taking it out would take the new parent along.
    for (QTreeWidgetItem* up = newParent; up; up = up->parent()) {
        if (up == node)
            return nullptr;
    }
    // Already in place. Once taken out, the node would no longer be found among the children and
    // would land at the end.
    if (insertAfter.kind == InsertAfter::item && insertAfter.node == node)
        return node;

    // The node travels with its subtree and item copies. Taken out of the
    // tree, it and every node below lose their expansion, so they come back
    // collapsed like freshly inserted nodes.
    QTreeWidgetItem* oldParent = node->parent();
    if (oldParent)
        oldParent->takeChild(oldParent->indexOfChild(node));
    else
        tree->takeTopLevelItem(tree->indexOfTopLevelItem(node));
    node->setSelected(false);

    int index = newParent->childCount();
    if (insertAfter.kind == InsertAfter::first)
        index = 0;
    else if (insertAfter.kind == InsertAfter::item) {
        // Looked up only now, since taking the node out may have shifted its siblings. If the
        // given node is not a child of newParent, the index stays at the end.
        const int after = newParent->indexOfChild(insertAfter.node);
        if (after >= 0)
            index = after + 1;
    }
    newParent->insertChild(index, node);
    return node;
}

QTreeWidgetItem* CMenuItemsPage::SelectedNode() const
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Called once the node is in its new place, so the UpdateButtons run it sets off sees the new
// position.
void CMenuItemsPage::SelectNode(QTreeWidgetItem* node)
{
    tree->setCurrentItem(node);
    node->setSelected(true);
}

void CMenuItemsPage::UpdateButtons()
{
    QTreeWidgetItem* s = SelectedNode();
    QTreeWidgetItem* p = s ? s->parent() : nullptr;
    // The root has no parent, so both buttons are disabled for it, as they are with no selection.
    // The && below also keeps a null `p` from being used.
    const bool movable = s && s != rootItem && p;
    moveUpButton->setEnabled(movable && p->indexOfChild(s) > 0);
    moveDownButton->setEnabled(movable && p->indexOfChild(s) < p->childCount() - 1);
}

void CMenuItemsPage::UpdatePasteButton()
{
    // Checked on opening and after Copy. OnPaste does its own check when it reads the data.
    pasteButton->setEnabled(ClipboardOffersMenuData());
}

bool CMenuItemsPage::RunItemDialog(CMenuItemDialogValues& values)
{
    // Filled in here so that OnAdd and OnEdit need not do it. A runner that has been set takes the
    // place of the real dialog.
    values.siteStructure = siteStructure;
    return itemDialogRunner ? itemDialogRunner(values) : RunMenuItemDialog(values, this);
}

void CMenuItemsPage::OnAdd()
{
    CMenuItemDialogValues values;
    values.addMode = true;
    values.text = GetNewItemName();
    if (!RunItemDialog(values))
        return;
    // The new item becomes the last child of the selected node, not its sibling. With no selection
    // it goes to the top level of the menu.
    QTreeWidgetItem* parent = SelectedNode();
    if (!parent)
        parent = rootItem;
    CMenuItem item;
    TakeDialogValues(values, item);
    parent->addChild(new CMenuItemNode(item));
    parent->setExpanded(true);
}

void CMenuItemsPage::OnEdit()
{
    QTreeWidgetItem* node = SelectedNode();
    CMenuItem* item = NodeItem(node);
    if (!item)
        return;
    CMenuItemDialogValues values;
    values.addMode = false;
    values.text = item->text;
    values.url = item->url;
    values.target = item->target;
    values.color = item->color;
    if (!RunItemDialog(values))
        return;
    // setText goes through setData and so repaints the node; TakeDialogValues writes straight to
    // the item, which the view would not notice.
    node->setText(0, values.text);
    TakeDialogValues(values, *item);
}

void CMenuItemsPage::OnDelete()
{
    QTreeWidgetItem* node = SelectedNode();
    if (!node || node == rootItem)
        return;
    // Deletes the whole subtree along with its item copies, and detaches the node from its parent.
    delete node;
    // Like a tree control, hand the selection to the node that became current.
    if (QTreeWidgetItem* current = tree->currentItem(); current && !current->isSelected())
        current->setSelected(true);
    // Needed even though selection changes already trigger it: that signal can come while the
    // deleted node still counts as a sibling.
    UpdateButtons();
}

void CMenuItemsPage::OnMoveUp()
{
    QTreeWidgetItem* s = SelectedNode();
    if (!s)
        return;
    QTreeWidgetItem* parent = s->parent();
    const int index = parent ? parent->indexOfChild(s) : tree->indexOfTopLevelItem(s);
    // After the sibling two places up, or first when s is second.
    InsertAfter a = InsertAfter::First();
    // For D in A, B, C, D the index is 3, so it goes after child 1, which is B, giving A, B, D, C.
    if (parent && index >= 2)
        a = InsertAfter::After(parent->child(index - 2));
    // Without a parent, s is the root and so is newParent; MoveItem then returns it without
    // changing anything.
    QTreeWidgetItem* newParent = parent ? parent : tree->topLevelItem(0);
    if (QTreeWidgetItem* n = MoveItem(s, newParent, a, false))
        SelectNode(n);
}

void CMenuItemsPage::OnMoveDown()
{
    QTreeWidgetItem* s = SelectedNode();
    if (!s)
        return;
    QTreeWidgetItem* parent = s->parent();
    if (!parent)
        return;
    const int index = parent->indexOfChild(s);
    if (index + 1 >= parent->childCount())
        return;
    QTreeWidgetItem* x = parent->child(index + 1);
    // For A in A, B, C, x is B. Once A is taken out B is at 0, so A goes in at 1, giving B, A, C.
    if (QTreeWidgetItem* n = MoveItem(s, x->parent(), InsertAfter::After(x), false))
        SelectNode(n);
}

void CMenuItemsPage::OnCopy()
{
    CMenuItemArray topLevel;
    CMenuItem scratch;
    // Built from the tree and not from `items`, so edits not yet confirmed with OK are copied too.
    // `items` itself is not changed.
    BuildItemsFromTree(rootItem, topLevel, scratch, true);
    CMenuItemArray records;
    for (const CMenuItem& item : std::as_const(topLevel))
        records.Add(MenuRecord(item));
    CopyToClipboard(records);
    UpdatePasteButton();
}

void CMenuItemsPage::OnPaste()
{
    CMenuItemArray records;
    try {
        // Read into a local array first, so that on false or an exception both the tree and
        // `items` keep their contents.
        if (!PasteFromClipboard(records))
            return;
    } catch (const CArchiveException& e) {
        // Nothing was touched yet; tell the user instead of letting the
        // exception reach the event loop.
        const QString text = tr("The menu on the clipboard cannot be pasted: %1").arg(e.Message());
        if (messageSink)
            messageSink(this, text);
        else
            QMessageBox::warning(this, QStringLiteral("Orvalle"), text);
        return;
    }
    // Paste replaces the whole menu. This also deletes the root, so rootItem must not be used
    // again until FillTree has set a new one.
    tree->clear();
    items.RemoveAll();
    for (const CMenuItem& record : std::as_const(records))
        items.Add(MenuRecord(record)); // nested records are not pasted
    FillTree();
    UpdateButtons();
}

#include "site/SelectPageDialog.h"

#include "platform/DialogTemplate.h"
#include "resources/SelectPageTemplate.h"
#include "site/SiteSearch.h"
#include "site/SiteStructure.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

const LayoutItem selectPageLayout[] = {
    {SelectPageId::tree, LAYOUT_SIZE_X | LAYOUT_SIZE_Y},
    {SelectPageId::ok, LAYOUT_MOVE_X | LAYOUT_MOVE_Y},
    {SelectPageId::cancel, LAYOUT_MOVE_X | LAYOUT_MOVE_Y},
    {-1, 0},
};

enum Image
{
    SiteImage = 0,
    FolderImage = 1,
    PageImage = 2
};

QString ReadLastExpanded()
{
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    return settings.value(u"Settings/LastExpanded"_s).toString();
}

void WriteLastExpanded(const QString& label)
{
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    settings.setValue(u"Settings/LastExpanded"_s, label);
}

// Where a node goes in the tree, and how deep that is below "Web Site".
struct TreeSlot
{
    QTreeWidgetItem* item;
    int depth;
};

} // namespace

const QString CSelectPageDialog::noPageChosen = u"Click 'Select' to choose a page"_s;

CSelectPageDialog::CSelectPageDialog(QWidget* parent)
    : CResizableDialog(SelectPageTemplate(), parent)
{
    tree = FindControl<QTreeWidget>(this, SelectPageId::tree);
    images[SiteImage] = QIcon(u":/orvalle/icons/31718.png"_s);
    images[FolderImage] = QIcon(u":/orvalle/icons/31717.png"_s);
    images[PageImage] = QIcon(u":/orvalle/icons/131.png"_s);
    setWindowIcon(images[SiteImage]);
    ConnectSignals();
}

CSelectPageDialog::~CSelectPageDialog() = default;

void CSelectPageDialog::ConnectSignals()
{
    connect(tree, &QTreeWidget::itemSelectionChanged, this, &CSelectPageDialog::OnSelectionChanged);
    connect(tree, &QTreeWidget::itemExpanded, this, &CSelectPageDialog::OnItemExpanded);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    if (auto* ok = FindControl<QPushButton>(this, SelectPageId::ok))
        connect(ok, &QPushButton::clicked, this, &CSelectPageDialog::accept);
    if (auto* cancel = FindControl<QPushButton>(this, SelectPageId::cancel))
        connect(cancel, &QPushButton::clicked, this, &CSelectPageDialog::reject);
}

const LayoutItem* CSelectPageDialog::GetLayoutTable() const
{
    return selectPageLayout;
}

CSiteNode* CSelectPageDialog::NodeOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<CSiteNode*>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

void CSelectPageDialog::OnInitDialog()
{
    InitResizing(true, true, DialogStyle::SizingBorder);
    tree->setIconSize(QSize(16, 16));

    // Programmatic expansions below are not the user's and are not remembered.
    filling = true;
    webSiteItem = new QTreeWidgetItem(QStringList{u"Web Site"_s});
    webSiteItem->setIcon(0, images[SiteImage]);
    if (siteStructure)
        InsertChildren(&siteStructure->root, webSiteItem);
    // Built detached and added at once: one insertion for the view.
    tree->addTopLevelItem(webSiteItem);
    webSiteItem->setExpanded(true);

    if (!currentPageName.isEmpty() && currentPageName != noPageChosen) {
        if (QTreeWidgetItem* item = FindItemByText(currentPageName)) {
            tree->setCurrentItem(item);
            // Reveal it now: folders the view opens on show would count as
            // the user's expansions.
            tree->scrollToItem(item);
        }
    } else if (const QString last = ReadLastExpanded(); !last.isEmpty()) {
        if (QTreeWidgetItem* item = FindItemByText(last)) {
            tree->scrollToItem(item);
            item->setExpanded(true);
        }
    }
    filling = false;
}

void CSelectPageDialog::InsertChildren(CSiteNode* node, QTreeWidgetItem* item)
{
    if (!node || !item)
        return;
    int baseDepth = 0;
    for (const QTreeWidgetItem* up = item; up != webSiteItem && up->parent(); up = up->parent())
        ++baseDepth;
    FillPageTree(*node, TreeSlot{item, baseDepth}, [this](CSiteNode& child, TreeSlot parent) {
        if (!parent.item || parent.depth >= maxTreeDepth)
            return TreeSlot{nullptr, parent.depth + 1};
        auto* childItem = new QTreeWidgetItem(parent.item);
        childItem->setText(0, child.GetAttribute(u"name"_s));
        childItem->setIcon(0, images[IsFolder(child) ? FolderImage : PageImage]);
        childItem->setData(0, Qt::UserRole,
                           QVariant::fromValue(reinterpret_cast<quintptr>(&child)));
        return TreeSlot{childItem, parent.depth + 1};
    });
}

QTreeWidgetItem* CSelectPageDialog::FindItemByText(const QString& label) const
{
    if (label.isEmpty())
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->text(0).compare(label, Qt::CaseInsensitive) == 0)
            return *it;
    }
    return nullptr;
}

void CSelectPageDialog::accept()
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? nullptr : selected.first();
    if (!item || item == webSiteItem)
        return;
    selectedNode = NodeOf(item);
    if (selectedNode && !IsFolder(*selectedNode))
        QDialog::accept();
}

void CSelectPageDialog::OnSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    const CSiteNode* node = selected.isEmpty() ? nullptr : NodeOf(selected.first());
    if (!node)
        return;
    if (auto* ok = FindControl<QPushButton>(this, SelectPageId::ok))
        ok->setEnabled(!IsFolder(*node));
}

// Every expansion the user makes is remembered, a double-click's included:
// skipping the selected item would never remember a folder opened that way.
void CSelectPageDialog::OnItemExpanded(QTreeWidgetItem* item)
{
    if (filling || !item || item == webSiteItem)
        return;
    WriteLastExpanded(item->text(0));
}

/*
 * Shows the site as a tree, narrows it by typed words and hands back the page the user picks.
 * OnInitDialog fills the tree once, and each item carries the address of its CSiteNode, which
 * NodeOf reads back for sorting, filtering and accepting. The nodes must therefore stay alive and
 * in place while the tree exists. Filtering hides and opens items but does not rebuild them. While
 * the filling flag is set, expansions come from the code and are not saved as the user's last
 * opened folder.
 */
#include "site/SelectPageDialog.h"

#include "platform/DialogTemplate.h"
#include "resources/SelectPageTemplate.h"
#include "site/SiteSearch.h"
#include "site/SiteStructure.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Extra width goes to the filter box and the tree, extra height to the tree alone; the buttons
// keep their distance to the bottom right corner.
const LayoutItem selectPageLayout[] = {
    {SelectPageId::filter, LAYOUT_SIZE_X},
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

// A missing entry yields an empty string, which OnInitDialog takes as nothing to restore.
QString ReadLastExpanded()
{
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    return settings.value(u"Settings/LastExpanded"_s).toString();
}

// The key must stay the same as in ReadLastExpanded, or the folder is not found again.
void WriteLastExpanded(const QString& label)
{
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    settings.setValue(u"Settings/LastExpanded"_s, label);
}

// Where a node goes in the tree, and how deep that is below "Web Site".
struct TreeSlot
{
    // Null when the node was left out of the tree.
    QTreeWidgetItem* item;
    int depth;
};

// Names in the user's language, numbers by their value ("Part 2" before
// "Part 10"), case aside; English where the locale is the plain C one.
QCollator NameCollator()
{
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Every folder's children: folders first, then pages, each by its name; equal
// names keep their order in the description. Without recursion, since a
// site may nest deep.
void SortBelow(QTreeWidgetItem* top)
{
    const QCollator collator = NameCollator();
    // An item without a node sorts among the pages. Names are compared just between two items of
    // the same kind, so "Zoo" as a folder still precedes "About" as a page.
    const auto before = [&collator](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
        const CSiteNode* nodeA = CSelectPageDialog::NodeOf(a);
        const CSiteNode* nodeB = CSelectPageDialog::NodeOf(b);
        const bool folderA = nodeA && IsFolder(*nodeA);
        const bool folderB = nodeB && IsFolder(*nodeB);
        if (folderA != folderB)
            return folderA;
        return collator.compare(a->text(0), b->text(0)) < 0;
    };
    std::vector<QTreeWidgetItem*> pending{top};
    while (!pending.empty()) {
        QTreeWidgetItem* item = pending.back();
        pending.pop_back();
        if (item->childCount() > 1) {
            // Children are detached, sorted as a list and put back in one step.
            QList<QTreeWidgetItem*> children = item->takeChildren();
            std::stable_sort(children.begin(), children.end(), before);
            item->addChildren(children);
        }
        // Runs for a single child too, since that child may hold several of its own.
        for (int i = 0; i < item->childCount(); ++i)
            pending.push_back(item->child(i));
    }
}

bool HoldsEveryWord(const QString& name, const QStringList& words)
{
    // Words may stand anywhere and in any order: "us con" finds "Contact us". An empty list would
    // match every name, so ApplyFilter tests for words first.
    return std::all_of(words.begin(), words.end(), [&name](const QString& word) {
        return name.contains(word, Qt::CaseInsensitive);
    });
}

} // namespace

// Stands in for a page name when none is set; OnInitDialog compares with it and does not search
// the tree for it.
const QString CSelectPageDialog::noPageChosen = u"Click 'Select' to choose a page"_s;

CSelectPageDialog::CSelectPageDialog(QWidget* parent)
    : CResizableDialog(SelectPageTemplate(), parent)
{
    tree = FindControl<QTreeWidget>(this, SelectPageId::tree);
    filterBox = FindControl<QLineEdit>(this, SelectPageId::filter);
    filterBox->setPlaceholderText(u"Words of a page's name"_s);
    filterBox->setClearButtonEnabled(true);
    // Lets eventFilter see the arrow keys before the edit box does.
    filterBox->installEventFilter(this);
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
    // A double-click on a folder also lands in accept, which leaves the dialog open for anything
    // but a page.
    connect(tree, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(filterBox, &QLineEdit::textChanged, this, &CSelectPageDialog::ApplyFilter);
    if (auto* ok = FindControl<QPushButton>(this, SelectPageId::ok))
        connect(ok, &QPushButton::clicked, this, &CSelectPageDialog::accept);
    if (auto* cancel = FindControl<QPushButton>(this, SelectPageId::cancel))
        connect(cancel, &QPushButton::clicked, this, &CSelectPageDialog::reject);
}

const LayoutItem* CSelectPageDialog::GetLayoutTable() const
{
    return selectPageLayout;
}

// Reads back the address that InsertChildren stored. The "Web Site" item has none, so it yields
// null like a null item does.
CSiteNode* CSelectPageDialog::NodeOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<CSiteNode*>(item->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

void CSelectPageDialog::OnInitDialog()
{
    // Comes first because it records the control rectangles at the template size, which also
    // becomes the smallest size.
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
    // Has to follow the insertion: an item that belongs to no tree widget cannot be expanded.
    webSiteItem->setExpanded(true);

    // A current page takes precedence; the remembered folder is used just when no page has been
    // chosen.
    if (!currentPageName.isEmpty() && currentPageName != noPageChosen) {
        if (QTreeWidgetItem* item = FindItemByText(currentPageName)) {
            tree->setCurrentItem(item);
            // Reveal it now: folders the view opens on show would count as
            // the user's expansions.
            tree->scrollToItem(item);
        }
    } else if (const QString last = ReadLastExpanded(); !last.isEmpty()) {
        if (QTreeWidgetItem* item = FindItemByText(last)) {
            // Scrolling also opens the collapsed folders above the item.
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
    // Counts the steps up to "Web Site": 0 for that item itself, 1 for its direct children. The
    // depth limit thus holds wherever the filling starts.
    int baseDepth = 0;
    for (const QTreeWidgetItem* up = item; up != webSiteItem && up->parent(); up = up->parent())
        ++baseDepth;
    FillPageTree(*node, TreeSlot{item, baseDepth}, [this](CSiteNode& child, TreeSlot parent) {
        // At the limit a slot without an item is returned, and the same test then drops whatever
        // is placed below that slot.
        if (!parent.item || parent.depth >= maxTreeDepth)
            return TreeSlot{nullptr, parent.depth + 1};
        auto* childItem = new QTreeWidgetItem(parent.item);
        childItem->setText(0, child.GetAttribute(u"name"_s));
        childItem->setIcon(0, images[IsFolder(child) ? FolderImage : PageImage]);
        // Stores a bare address without taking ownership.
        childItem->setData(0, Qt::UserRole,
                           QVariant::fromValue(reinterpret_cast<quintptr>(&child)));
        return TreeSlot{childItem, parent.depth + 1};
    });
    // Sorting needs the names and nodes of all items, so it waits until the filling is done.
    SortBelow(item);
}

// A first pass hides what does not match, a second brings back the folders above each match. For
// "news", a folder "Blog" holding "News 1" is hidden at first, then shown and opened because of
// that page; a folder "News" shows everything inside it.
void CSelectPageDialog::ApplyFilter(const QString& text)
{
    if (!tree || !webSiteItem)
        return;
    // Text of blanks alone gives no words and so counts as no filter.
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // Folders opened to show matches are the filter's, not the user's.
    const bool wasFilling = std::exchange(filling, true);
    // The open folders are noted just on the change from unfiltered to filtered. Doing it at each
    // keystroke would record folders that the filter itself had opened.
    if (!filtered && !words.isEmpty()) {
        expandedBeforeFilter.clear();
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if ((*it)->isExpanded())
                expandedBeforeFilter.append(*it);
        }
    }

    // In pre-order a folder comes before what it holds, so whether a folder
    // above an item matched is known when the item is reached.
    QHash<const QTreeWidgetItem*, bool> inMatchingFolder;
    std::vector<QTreeWidgetItem*> matches;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* item = *it;
        if (item == webSiteItem)
            continue;
        const bool own = !words.isEmpty() && HoldsEveryWord(item->text(0), words);
        const bool inherited = inMatchingFolder.value(item->parent(), false);
        if (own || inherited)
            inMatchingFolder.insert(item, true);
        // Without words nothing is hidden, so clearing the box brings every item back.
        item->setHidden(!words.isEmpty() && !inherited && !own);
        if (own)
            matches.push_back(item);
    }
    // The folders above a match show and open, up to one already shown; a
    // folder that matches opens too.
    for (QTreeWidgetItem* item : matches) {
        if (const CSiteNode* node = NodeOf(item); node && IsFolder(*node))
            item->setExpanded(true);
        for (QTreeWidgetItem* up = item->parent(); up && up != webSiteItem; up = up->parent()) {
            const bool done = !up->isHidden() && up->isExpanded();
            up->setHidden(false);
            up->setExpanded(true);
            if (done)
                break;
        }
    }

    // When the filter ends, all folders close and the noted ones reopen, which undoes whatever was
    // opened in between. The list holds bare item pointers, so the items must not be replaced
    // while a filter is active.
    if (words.isEmpty() && filtered) {
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (*it != webSiteItem)
                (*it)->setExpanded(false);
        }
        for (QTreeWidgetItem* item : std::as_const(expandedBeforeFilter))
            item->setExpanded(true);
        expandedBeforeFilter.clear();
    }
    // Updated after both comparisons with the old state; set earlier, neither change could be
    // detected.
    filtered = !words.isEmpty();
    webSiteItem->setExpanded(true);

    // Enter takes the first page that matches, unless the selection still shows.
    QTreeWidgetItem* current = tree->currentItem();
    if (filtered && (!current || current == webSiteItem || current->isHidden())) {
        // Matches are in tree order, so this is the topmost page whose own name matches. If just a
        // folder matched, no page is found here and the first page shown inside it is taken
        // instead.
        const auto page =
            std::find_if(matches.begin(), matches.end(), [](const QTreeWidgetItem* item) {
                const CSiteNode* node = NodeOf(item);
                return node && !IsFolder(*node);
            });
        if (page != matches.end())
            tree->setCurrentItem(*page);
        else
            SelectFirstShownPage();
    }
    if (QTreeWidgetItem* shown = tree->currentItem())
        tree->scrollToItem(shown);
    // Restores the earlier value instead of false, so that a call made during filling does not end
    // it early.
    filling = wasFilling;
}

// The first page the filter leaves; none when it leaves no page.
void CSelectPageDialog::SelectFirstShownPage()
{
    // The iterator skips hidden items, and the node test skips folders and "Web Site".
    for (QTreeWidgetItemIterator it(tree, QTreeWidgetItemIterator::NotHidden); *it; ++it) {
        const CSiteNode* node = NodeOf(*it);
        if (node && !IsFolder(*node)) {
            tree->setCurrentItem(*it);
            return;
        }
    }
    tree->clearSelection();
    // With neither a selection nor a current item, accept has nothing to take and the dialog stays
    // open.
    tree->setCurrentItem(nullptr);
}

bool CSelectPageDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Down (or Page Down) in the filter box goes on into the tree.
    if (watched == filterBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_PageDown) {
            // The tree must not receive the focus on an item that the filter has hidden.
            if (!tree->currentItem() || tree->currentItem()->isHidden())
                SelectFirstShownPage();
            tree->setFocus(Qt::TabFocusReason);
            // Stops the edit box from handling the key as well.
            return true;
        }
    }
    return CResizableDialog::eventFilter(watched, event);
}

QTreeWidgetItem* CSelectPageDialog::FindItemByText(const QString& label) const
{
    if (label.isEmpty())
        return nullptr;
    // Returns the first match from the top, ignoring case; pages and folders are compared alike,
    // so of several items with one name the topmost wins.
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
    // Also set when a folder is selected, although the dialog then stays open, so the value counts
    // as a choice just after acceptance.
    selectedNode = NodeOf(item);
    if (selectedNode && !IsFolder(*selectedNode))
        QDialog::accept();
}

void CSelectPageDialog::OnSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = tree->selectedItems();
    const CSiteNode* node = selected.isEmpty() ? nullptr : NodeOf(selected.first());
    // "Web Site" or an empty selection leaves the button as it was; accept turns both down itself.
    if (!node)
        return;
    if (auto* ok = FindControl<QPushButton>(this, SelectPageId::ok))
        ok->setEnabled(!IsFolder(*node));
}

// Every expansion the user makes is remembered, a double-click's included:
// skipping the selected item would never remember a folder opened that way.
void CSelectPageDialog::OnItemExpanded(QTreeWidgetItem* item)
{
    // "Web Site" is opened at every start anyway, so it is not worth remembering.
    if (filling || !item || item == webSiteItem)
        return;
    WriteLastExpanded(item->text(0));
}

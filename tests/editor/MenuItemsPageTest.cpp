/*
 * Drives the menu editor page through real widget events and checks the tree it shows, the item
 * copies its nodes carry and the array it writes back on OK. A fixture builds the page from nested
 * items, replaces the modal item dialog and the message box with recorders, and turns the tree
 * into one line of text, so a whole menu is compared in a single assertion. Two derived fixtures
 * change the surroundings: one lets the page open its own dialog and drives that, the other starts
 * from a cleared clipboard. Items go in before OnInitDialog, and the window has to be exposed
 * before a test clicks in it.
 */
#include "editor/MenuItemsPage.h"
#include "controls/ColorPicker.h"
#include "controls/StylePage.h"
#include "editor/MenuClipboard.h"
#include "editor/MenuItemDialog.h"
#include "model/MenuItem.h"
#include "platform/DialogTemplate.h"
#include "resources/GeneralPageTemplate.h"
#include "resources/MenuItemTemplate.h"
#include "tests/site/QtPrinters.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPaths.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Id = GeneralPageId::Id;
using ItemId = MenuItemId::Id;

CMenuItem Item(const QString& text, std::initializer_list<CMenuItem> subItems = {})
{
    CMenuItem item;
    item.text = text;
    item.title = text + QStringLiteral(" title");
    item.url = QStringLiteral("http://") + text;
    item.target = QStringLiteral("_blank");
    // Filled so that the tests can see it being dropped: node copies and the rebuilt array must
    // have it empty.
    item.reservedText = QStringLiteral("reserved");
    item.color = 0x00112233;
    for (const CMenuItem& sub : subItems)
        item.subItems.Add(sub);
    return item;
}

// The tree as text: label(children,...).
QString Shape(const QTreeWidgetItem* node)
{
    // Recurses depth first and adds brackets only where there are children, so A holding a1 and a2
    // gives "A(a1,a2)" and a leaf gives just its label. The order of siblings shows in the text,
    // which is what the move tests rely on.
    QString text = node->text(0);
    if (node->childCount() == 0)
        return text;
    QStringList children;
    for (int i = 0; i < node->childCount(); ++i)
        children << Shape(node->child(i));
    return text + u'(' + children.join(u',') + u')';
}

// Uses the same notation as the tree version but has no root, so a tree "Menu(A,B)" corresponds to
// "A,B" here. An empty array gives an empty string.
QString Shape(const CMenuItemArray& items)
{
    QStringList parts;
    for (const CMenuItem& item : items)
        parts << (item.subItems.IsEmpty() ? item.text
                                          : item.text + u'(' + Shape(item.subItems) + u')');
    return parts.join(u',');
}

// Searches depth first, starting with the given node itself, and returns the first exact,
// case-sensitive match. Labels in a test menu should therefore be unique; with two equal ones the
// later node is never reached.
QTreeWidgetItem* Find(QTreeWidgetItem* node, const QString& label)
{
    if (node->text(0) == label)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QTreeWidgetItem* found = Find(node->child(i), label))
            return found;
    }
    return nullptr;
}

// Holds one page at a time and what its replaced dialogs have recorded. Open may be called
// repeatedly within a test: it replaces the page but leaves the recordings and the scripted
// answers as they are, so loops that count calls clear them first.
class MenuItemsPageTest : public testing::Test
{
protected:
    // Returns void because the fatal ASSERT macros can only be used in functions without a result.
    void Open(std::initializer_list<CMenuItem> items)
    {
        page = std::make_unique<CMenuItemsPage>();
        for (const CMenuItem& item : items)
            page->items.Add(item);
        page->SetItemDialogRunner([this](CMenuItemDialogValues& values) {
            // Recorded before the answers are written in, so dialogCalls holds what the page
            // proposed, not what the runner returned.
            dialogCalls.push_back(values);
            if (!dialogAccepts)
                return false;
            // The answers are read when the dialog is asked for, not when the page is opened, so a
            // test can still change dialogText or dialogAccepts after Open. The title is not
            // touched here, which lets the tests show that the caption ends up as the title.
            values.text = dialogText;
            values.url = QStringLiteral("http://new");
            values.target = QStringLiteral("_top");
            values.color = 0x00ABCDEF;
            return true;
        });
        // Collects the texts instead of showing a box, which would otherwise wait for a user.
        page->SetMessageSink([this](QWidget*, const QString& text) { messages << text; });
        page->OnInitDialog();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // The standard menu, "Menu(A(a1(a1x),a2),B,C)". It has three levels, a first, middle and last
    // top-level item, and an only child (a1x), which together cover the edge cases of adding,
    // moving and deleting.
    void OpenNested()
    {
        Open({Item(QStringLiteral("A"), {Item(QStringLiteral("a1"), {Item(QStringLiteral("a1x"))}),
                                         Item(QStringLiteral("a2"))}),
              Item(QStringLiteral("B")), Item(QStringLiteral("C"))});
    }

    QTreeWidget* Tree() const { return page->Tree(); }
    // Starts at the root, so "Menu" finds the root node. The result is null when no node has the
    // label.
    QTreeWidgetItem* Node(const QString& label) const { return Find(page->RootItem(), label); }
    QString TreeShape() const { return Shape(page->RootItem()); }
    QPushButton* Button(int id) const { return FindControl<QPushButton>(page.get(), id); }
    void Click(int id) const { QTest::mouseClick(Button(id), Qt::LeftButton); }
    void Select(const QString& label) const
    {
        QTreeWidgetItem* node = Node(label);
        ASSERT_NE(node, nullptr) << label.toStdString();
        // In a single-selection tree, making a node current also selects it, and the page's
        // buttons act on that selection.
        Tree()->setCurrentItem(node);
    }
    QString Selected() const
    {
        const auto selected = Tree()->selectedItems();
        // The placeholder keeps "nothing selected" apart from every label used in these menus, so
        // the result can be compared as plain text.
        return selected.isEmpty() ? QStringLiteral("<none>") : selected.first()->text(0);
    }

    // Owns the page and its tree. Opening another page destroys the old one, so node and item
    // pointers taken earlier must not be used afterwards.
    std::unique_ptr<CMenuItemsPage> page;
    // One entry for each time the page asked for the item dialog, cancelled ones included.
    std::vector<CMenuItemDialogValues> dialogCalls;
    bool dialogAccepts = true;
    QString dialogText = QStringLiteral("New");
    QStringList messages;
};

TEST_F(MenuItemsPageTest, OpensWithTheMenuNestedUnderAnExpandedRoot)
{
    OpenNested();
    EXPECT_EQ(Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A(a1(a1x),a2),B,C)"));
    EXPECT_TRUE(page->RootItem()->isExpanded());
    EXPECT_FALSE(page->RootItem()->icon(0).isNull());
    EXPECT_FALSE(Node(QStringLiteral("a1x"))->icon(0).isNull());
    // The root stands for the menu as a whole and carries no item, so callers of NodeItem must
    // expect null for it.
    EXPECT_EQ(CMenuItemsPage::NodeItem(page->RootItem()), nullptr);

    // A node's copy keeps the item's fields except the reserved text and the
    // sub-items, which are the node's children.
    const CMenuItem* copy = CMenuItemsPage::NodeItem(Node(QStringLiteral("A")));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->title, QStringLiteral("A title"));
    EXPECT_EQ(copy->url, QStringLiteral("http://A"));
    EXPECT_EQ(copy->target, QStringLiteral("_blank"));
    EXPECT_EQ(copy->color, 0x00112233u);
    EXPECT_TRUE(copy->reservedText.isEmpty());
    EXPECT_TRUE(copy->subItems.IsEmpty());
}

// Checked straight after the call, without running the event loop, so the root has to be open
// again by the time setExpanded returns.
TEST_F(MenuItemsPageTest, TheRootCannotBeCollapsed)
{
    OpenNested();
    page->RootItem()->setExpanded(false);
    EXPECT_TRUE(page->RootItem()->isExpanded());
    QTreeWidgetItem* a = Node(QStringLiteral("A"));
    // A must be open first, or closing it would change nothing. That it stays closed shows the
    // rule applies to the root and not to ordinary nodes.
    a->setExpanded(true);
    a->setExpanded(false);
    EXPECT_FALSE(a->isExpanded());
}

// The new item becomes the last child of the selected node, or of the root when nothing is
// selected. With B selected the result is "B(New)", not a sibling after B.
TEST_F(MenuItemsPageTest, AddPlacesTheNewItemUnderTheSelection)
{
    const struct
    {
        const char* name;
        QString select; // empty: nothing selected
        QString shape;
        // The node that received the item; it has to be open afterwards so that the new child can
        // be seen under it.
        QString expanded;
    } cases[] = {
        {"nothing selected",
         {},
         QStringLiteral("Menu(A(a1(a1x),a2),B,C,New)"),
         QStringLiteral("Menu")},
        {"root selected", QStringLiteral("Menu"), QStringLiteral("Menu(A(a1(a1x),a2),B,C,New)"),
         QStringLiteral("Menu")},
        {"item selected", QStringLiteral("B"), QStringLiteral("Menu(A(a1(a1x),a2),B(New),C)"),
         QStringLiteral("B")},
        {"sub-item selected", QStringLiteral("a1"), QStringLiteral("Menu(A(a1(a1x,New),a2),B,C)"),
         QStringLiteral("a1")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dialogCalls.clear();
        OpenNested();
        if (!c.select.isEmpty())
            Select(c.select);
        // Adding must leave the selection alone, including the case where there is none, so
        // repeated adds go under the same parent.
        const QString selectedBefore = Selected();
        Click(Id::add);
        ASSERT_EQ(dialogCalls.size(), 1u);
        EXPECT_TRUE(dialogCalls[0].addMode);
        // No caption in the standard menu has the form ItemN, so the first number is free.
        EXPECT_EQ(dialogCalls[0].text, QStringLiteral("Item1"));
        EXPECT_EQ(TreeShape(), c.shape);
        EXPECT_TRUE(Node(c.expanded)->isExpanded());
        EXPECT_EQ(Selected(), selectedBefore);

        const CMenuItem* added = CMenuItemsPage::NodeItem(Node(QStringLiteral("New")));
        ASSERT_NE(added, nullptr);
        // The runner set no title, so this one was taken from the caption.
        EXPECT_EQ(added->title, QStringLiteral("New"));
        EXPECT_EQ(added->url, QStringLiteral("http://new"));
        EXPECT_EQ(added->target, QStringLiteral("_top"));
        EXPECT_EQ(added->color, 0x00ABCDEFu);
    }
}

// The dialog is still asked for once; only its refusal keeps the node from being created.
TEST_F(MenuItemsPageTest, CancelledAddChangesNothing)
{
    OpenNested();
    dialogAccepts = false;
    Click(Id::add);
    EXPECT_EQ(dialogCalls.size(), 1u);
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A(a1(a1x),a2),B,C)"));
}

TEST_F(MenuItemsPageTest, NewNamesSkipCaptionsAnywhereInTheTreeIgnoringCase)
{
    Open({});
    EXPECT_EQ(page->GetNewItemName(), QStringLiteral("Item1"));

    Open({Item(QStringLiteral("Item1")),
          Item(QStringLiteral("B"), {Item(QStringLiteral("item2"))})});
    // Item1 is taken at the top level and "item2" inside B, so both nesting and a difference in
    // case count, and 3 is the first free number.
    EXPECT_EQ(page->GetNewItemName(), QStringLiteral("Item3"));
    // The root's own label takes no part.
    Open({Item(QStringLiteral("x"))});
    EXPECT_FALSE(page->NameExists(QStringLiteral("menu"), page->RootItem()));
    EXPECT_TRUE(page->NameExists(QStringLiteral("X"), page->RootItem()));

    // Successive adds keep counting.
    Open({Item(QStringLiteral("Item1")), Item(QStringLiteral("item2"))});
    // The usual runner would rename the item to "New", leaving Item3 free and making the second
    // add propose it again. Returning the values unchanged puts Item3 in the tree, so the next
    // proposal is Item4.
    page->SetItemDialogRunner([this](CMenuItemDialogValues& values) {
        dialogCalls.push_back(values);
        return true; // keep the proposed caption
    });
    Click(Id::add);
    Click(Id::add);
    ASSERT_EQ(dialogCalls.size(), 2u);
    EXPECT_EQ(dialogCalls[0].text, QStringLiteral("Item3"));
    EXPECT_EQ(dialogCalls[1].text, QStringLiteral("Item4"));
}

TEST_F(MenuItemsPageTest, EditChangesCaptionTitleAndLinkOfTheSelectedItem)
{
    OpenNested();
    Select(QStringLiteral("a1"));
    dialogText = QStringLiteral("Renamed");
    // Shape reads the nodes directly and would not notice a view that was never told to repaint,
    // so the model's signal is checked separately. The spy must exist before the click.
    QSignalSpy shownChanged(page->Tree()->model(), &QAbstractItemModel::dataChanged);
    Click(Id::edit);
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_FALSE(shownChanged.isEmpty()) << "the tree is told to show the new caption";
    EXPECT_FALSE(dialogCalls[0].addMode);
    EXPECT_EQ(dialogCalls[0].text, QStringLiteral("a1"));
    EXPECT_EQ(dialogCalls[0].url, QStringLiteral("http://a1"));
    EXPECT_EQ(dialogCalls[0].target, QStringLiteral("_blank"));
    EXPECT_EQ(dialogCalls[0].color, 0x00112233u);

    // Only the caption differs: the sub-item a1x stays under the renamed node.
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A(Renamed(a1x),a2),B,C)"));
    const CMenuItem* copy = CMenuItemsPage::NodeItem(Node(QStringLiteral("Renamed")));
    EXPECT_EQ(copy->text, QStringLiteral("Renamed"));
    // The title was "a1 title" before; an accepted edit overwrites it with the new caption.
    EXPECT_EQ(copy->title, QStringLiteral("Renamed"));
    EXPECT_EQ(copy->url, QStringLiteral("http://new"));
    EXPECT_EQ(copy->color, 0x00ABCDEFu);
}

// Edit through the page's own dialog, driven as a user would drive it.
class MenuItemsPageRealDialogTest : public MenuItemsPageTest
{
protected:
    void SetUp() override
    {
        // The dialog keeps the address history in the user's settings.
        ASSERT_TRUE(profile.isValid());
        RedirectUserSettings(profile.path());
    }

    // Sets no dialog runner, so Edit falls through to the page's own modal dialog.
    void OpenWithTheRealDialog()
    {
        page = std::make_unique<CMenuItemsPage>();
        page->items.Add(Item(QStringLiteral("A"), {Item(QStringLiteral("a1"))}));
        page->items.Add(Item(QStringLiteral("B")));
        page->OnInitDialog();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    static void Choose(QWidget* dialog, int listId, int entry)
    {
        auto* list = FindControl<QComboBox>(dialog, listId);
        ASSERT_NE(list, nullptr) << listId;
        list->setCurrentIndex(entry);
        // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex,
        // so it is sent by hand for code that listens to it.
        emit list->activated(entry);
    }

    // Edit opens the item dialog modally: make the changes in it, then press
    // the button. A dialog the button did not close is closed here, so that a
    // fault fails the test instead of hanging it.
    void EditThrough(const std::function<void(CMenuItemDialog&)>& changes, int button)
    {
        bool driven = false;
        // Must be armed before the click below, which does not return until the modal dialog has
        // closed. The callback runs inside that click, so the locals it captures by reference are
        // still alive.
        WhenModal([&](QWidget* modal) {
            driven = true;
            auto* dialog = qobject_cast<CMenuItemDialog*>(modal);
            if (!dialog) {
                ADD_FAILURE() << "the modal window is not the item dialog";
                modal->close();
                return;
            }
            // A fatal assertion inside the callback leaves only the callback; the button is still
            // pressed and the dialog still closes.
            changes(*dialog);
            if (auto* push = FindControl<QPushButton>(dialog, button))
                push->click();
            // Also reached when the button was not found.
            if (dialog->isVisible()) {
                ADD_FAILURE() << "button " << button << " left the dialog open";
                dialog->reject();
            }
        });
        Click(Id::edit);
        // Without this, an Edit that opened no dialog would pass unnoticed, as none of the checks
        // in the callback would have run.
        EXPECT_TRUE(driven);
    }

    // Compares the five fields the item dialog can affect. Reserved text and sub-items are left
    // out, because a node's copy does not hold them.
    static void ExpectItem(const CMenuItem* item, const CMenuItem& expected)
    {
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text, expected.text);
        EXPECT_EQ(item->title, expected.title);
        EXPECT_EQ(item->url, expected.url);
        EXPECT_EQ(item->target, expected.target);
        EXPECT_EQ(item->color, expected.color);
    }

    // Deletes its directory when the fixture goes, so it has to be a member: the settings must
    // stay available for as long as a test opens dialogs.
    QTemporaryDir profile;
};

TEST_F(MenuItemsPageRealDialogTest, CancelKeepsTheItemAndOkTakesTheNewCaptionAndColor)
{
    OpenWithTheRealDialog();
    Select(QStringLiteral("a1"));
    // A copy by value, since the node's own item is what the edits are meant to change.
    const CMenuItem before = *CMenuItemsPage::NodeItem(Node(QStringLiteral("a1")));

    EditThrough(
        [](CMenuItemDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Edit Menu Item"));
            auto* caption = FindControl<QLineEdit>(&dialog, ItemId::text);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->text(), QStringLiteral("a1"));
            caption->setText(QStringLiteral("Discarded"));
            // Changes the link type, target and address as well as the caption, so that a field
            // written through before OK would show up in the comparison after Cancel.
            Choose(&dialog, ItemId::linkType, CMenuItemDialog::Email);
            Choose(&dialog, ItemId::target, 2);
            FindControl<QComboBox>(&dialog, ItemId::value)->setEditText(QStringLiteral("_top"));
        },
        ItemId::cancel);
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A(a1),B)"));
    ExpectItem(CMenuItemsPage::NodeItem(Node(QStringLiteral("a1"))), before);

    EditThrough(
        [](CMenuItemDialog& dialog) {
            // Cancel left nothing behind in the next dialog either.
            auto* caption = FindControl<QLineEdit>(&dialog, ItemId::text);
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->text(), QStringLiteral("a1"));
            caption->setText(QStringLiteral("Renamed"));
            auto* color = FindControl<CColorPicker>(&dialog, ItemId::color);
            ASSERT_NE(color, nullptr);
            EXPECT_EQ(color->GetColor(), COLORREF(0x00112233));
            color->SetColor(0x00445566);
        },
        ItemId::ok);
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A(Renamed),B)"));
    // Starts from the original item, so the untouched URL and target must come through the dialog
    // and OK unchanged. The title follows the caption.
    CMenuItem expected = before;
    expected.text = QStringLiteral("Renamed");
    expected.title = QStringLiteral("Renamed");
    expected.color = 0x00445566;
    ExpectItem(CMenuItemsPage::NodeItem(Node(QStringLiteral("Renamed"))), expected);
}

TEST_F(MenuItemsPageTest, DoubleClickEditsTheItem)
{
    OpenNested();
    QTreeWidgetItem* b = Node(QStringLiteral("B"));
    // The rectangle is in viewport coordinates, so the mouse events go to the viewport and not to
    // the tree widget.
    const QRect rect = Tree()->visualItemRect(b);
    // A real double click begins with a single one, which also lets the view note the pressed
    // node. Exactly one dialog call afterwards shows that the single click opens nothing by
    // itself.
    QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, rect.center());
    ASSERT_EQ(dialogCalls.size(), 1u);
    EXPECT_FALSE(dialogCalls[0].addMode);
    EXPECT_EQ(dialogCalls[0].text, QStringLiteral("B"));
}

// The recordings are not cleared between the two rounds, so the list must stay empty through both.
TEST_F(MenuItemsPageTest, EditAndDeleteIgnoreTheRootAndAnEmptySelection)
{
    for (bool selectRoot : {false, true}) {
        SCOPED_TRACE(selectRoot ? "root" : "nothing");
        OpenNested();
        if (selectRoot)
            Select(QStringLiteral("Menu"));
        Click(Id::edit);
        Click(Id::remove);
        EXPECT_TRUE(dialogCalls.empty());
        EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A(a1(a1x),a2),B,C)"));
    }
}

TEST_F(MenuItemsPageTest, DeleteRemovesTheWholeSubtreeWithoutAsking)
{
    OpenNested();
    Select(QStringLiteral("a1"));
    Click(Id::remove);
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A(a2),B,C)"));
    EXPECT_TRUE(messages.isEmpty());
    // The selected node is gone, but the selection must pass to some other node; which one is left
    // open here.
    EXPECT_NE(Selected(), QStringLiteral("<none>"));

    Select(QStringLiteral("A"));
    Click(Id::remove);
    Select(QStringLiteral("B"));
    Click(Id::remove);
    Select(QStringLiteral("C"));
    Click(Id::remove);
    // The root remains even when the last item has been deleted.
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu"));
}

// One page serves all rows, so the buttons have to be updated on each change of selection. Only
// siblings count: a2 cannot go down although B follows it in the tree, and the only child a1x can
// go neither way.
TEST_F(MenuItemsPageTest, MoveButtonsFollowThePlaceAmongSiblings)
{
    OpenNested();
    const struct
    {
        QString select;
        bool up;
        bool down;
    } cases[] = {
        {QStringLiteral("Menu"), false, false}, {QStringLiteral("A"), false, true},
        {QStringLiteral("B"), true, true},      {QStringLiteral("C"), true, false},
        {QStringLiteral("a1x"), false, false},  {QStringLiteral("a2"), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select.toStdString());
        Select(c.select);
        EXPECT_EQ(Button(Id::moveUp)->isEnabled(), c.up);
        EXPECT_EQ(Button(Id::moveDown)->isEnabled(), c.down);
    }
}

// A move swaps the node with its neighbour, so A down and B up give the same shape, and only the
// selection tells them apart.
TEST_F(MenuItemsPageTest, MovedNodesKeepTheirSubtreeComeOutCollapsedAndStaySelected)
{
    const struct
    {
        const char* name;
        QString select;
        int button;
        QString shape;
    } cases[] = {
        {"down from the top", QStringLiteral("A"), Id::moveDown,
         QStringLiteral("Menu(B,A(a1(a1x),a2),C)")},
        {"up from the bottom", QStringLiteral("C"), Id::moveUp,
         QStringLiteral("Menu(A(a1(a1x),a2),C,B)")},
        {"up to the top", QStringLiteral("B"), Id::moveUp,
         QStringLiteral("Menu(B,A(a1(a1x),a2),C)")},
        {"down to the bottom", QStringLiteral("B"), Id::moveDown,
         QStringLiteral("Menu(A(a1(a1x),a2),C,B)")},
        {"within a sub-menu", QStringLiteral("a1"), Id::moveDown,
         QStringLiteral("Menu(A(a2,a1(a1x)),B,C)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenNested();
        QTreeWidgetItem* a = Node(QStringLiteral("A"));
        // A and a1 are opened first, so that a node coming out collapsed is a visible change.
        a->setExpanded(true);
        Node(QStringLiteral("a1"))->setExpanded(true);
        Select(c.select);
        Click(c.button);
        EXPECT_EQ(TreeShape(), c.shape);
        EXPECT_EQ(Selected(), c.select);
        EXPECT_FALSE(Node(c.select)->isExpanded());
        if (c.select == QStringLiteral("A")) {
            EXPECT_FALSE(Node(QStringLiteral("a1"))->isExpanded()) << "moved with A";
        }
        // The item copies travel with the nodes.
        EXPECT_EQ(CMenuItemsPage::NodeItem(Node(QStringLiteral("a1x")))->url,
                  QStringLiteral("http://a1x"));
    }
}

TEST_F(MenuItemsPageTest, MoveItemRefusesTheNodesOwnSubtree)
{
    OpenNested();
    QTreeWidgetItem* a = Node(QStringLiteral("A"));
    // Putting A below its own descendant a1x would cut the branch off from the root, so the move
    // is refused with null.
    EXPECT_EQ(
        page->MoveItem(a, Node(QStringLiteral("a1x")), CMenuItemsPage::InsertAfter::Last(), false),
        nullptr);
    // Moving a node onto itself returns that node and changes nothing, while a null node gives
    // null. Callers can thus take a non-null result as a node that is in the tree.
    EXPECT_EQ(page->MoveItem(a, a, CMenuItemsPage::InsertAfter::Last(), false), a);
    EXPECT_EQ(page->MoveItem(nullptr, a, CMenuItemsPage::InsertAfter::Last(), false), nullptr);
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A(a1(a1x),a2),B,C)"));

    // Elsewhere, any place works: C as a2's sub-item.
    QTreeWidgetItem* moved = page->MoveItem(Node(QStringLiteral("C")), Node(QStringLiteral("a2")),
                                            CMenuItemsPage::InsertAfter::Last(), false);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A(a1(a1x),a2(C)),B)"));
}

// Combines a move and an add before OK, so the rebuilt array has to reflect the edited tree: C
// stands before B, and New is inside a2.
TEST_F(MenuItemsPageTest, OkRebuildsTheItemsInTreeOrderWithEmptyReservedTexts)
{
    OpenNested();
    Select(QStringLiteral("C"));
    Click(Id::moveUp);
    Select(QStringLiteral("a2"));
    Click(Id::add);
    page->OnOK();
    EXPECT_EQ(Shape(page->items), QStringLiteral("A(a1(a1x),a2(New)),C,B"));
    // Follows A, a1, a1x, the deepest path, to show that fields survive at the third level too.
    const CMenuItem& a1x = page->items[0].subItems[0].subItems[0];
    EXPECT_EQ(a1x.url, QStringLiteral("http://a1x"));
    EXPECT_EQ(a1x.title, QStringLiteral("a1x title"));
    EXPECT_EQ(a1x.color, 0x00112233u);
    // Walks all levels with a stack of pointers into the array, which stay valid because nothing
    // changes it meanwhile.
    std::vector<const CMenuItemArray*> pending{&page->items};
    while (!pending.empty()) {
        const CMenuItemArray* level = pending.back();
        pending.pop_back();
        for (const CMenuItem& item : *level) {
            EXPECT_TRUE(item.reservedText.isEmpty()) << item.text.toStdString();
            pending.push_back(&item.subItems);
        }
    }
}

TEST_F(MenuItemsPageTest, HelpOpensTheManual)
{
    OpenNested();
    QStringList opened;
    // The replacement captures the local list by reference, so the previous opener must be put
    // back before the test ends.
    const HelpDocumentOpener previous = SetHelpDocumentOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    page->OnHelp();
    SetHelpDocumentOpener(previous);
    // Comparing whole lists also checks that the manual was opened exactly once.
    EXPECT_EQ(opened, QStringList{HelpDocumentPath()});
}

// Copy and Paste between two pages, i.e. two menu objects.
class MenuItemsClipboardTest : public MenuItemsPageTest
{
protected:
    // The clipboard belongs to the application and outlives each page, so content from an earlier
    // test would affect whether Paste is enabled.
    void SetUp() override { QGuiApplication::clipboard()->clear(); }

    static void PutOnClipboard(const QByteArray& payload)
    {
        auto* data = new QMimeData;
        data->setData(MenuDataMimeType(), payload);
        // The clipboard takes ownership of the data object, so it is not deleted here.
        QGuiApplication::clipboard()->setMimeData(data);
    }
};

TEST_F(MenuItemsClipboardTest, CopyThenPasteIntoAnotherMenu)
{
    OpenNested();
    EXPECT_FALSE(Button(Id::paste)->isEnabled());
    Click(Id::copy);
    // Copy has to refresh the button on the same page; the page opened next must find the data by
    // itself.
    EXPECT_TRUE(Button(Id::paste)->isEnabled());

    Open({Item(QStringLiteral("Old"), {Item(QStringLiteral("OldSub"))})});
    EXPECT_TRUE(Button(Id::paste)->isEnabled());
    // Paste replaces the whole menu instead of adding to it: Old and OldSub are gone.
    Click(Id::paste);
    // Top-level items only, with their texts and the default color.
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A,B,C)"));
    EXPECT_TRUE(page->RootItem()->isExpanded());
    const CMenuItem* a = CMenuItemsPage::NodeItem(Node(QStringLiteral("A")));
    EXPECT_EQ(a->url, QStringLiteral("http://A"));
    EXPECT_EQ(a->target, QStringLiteral("_blank"));
    EXPECT_EQ(a->title, QStringLiteral("A title"));
    // The source color was 0x00112233, so this shows that colors do not travel with the copy,
    // whereas titles, URLs and targets do.
    EXPECT_EQ(a->color, 0x000000FFu);
    page->OnOK();
    EXPECT_EQ(Shape(page->items), QStringLiteral("A,B,C"));
}

TEST_F(MenuItemsClipboardTest, PasteTakesOnlyTheTopLevelRecords)
{
    CMenuItemArray records;
    CMenuItem parent;
    parent.text = QStringLiteral("P");
    parent.reservedText = QStringLiteral("not kept");
    CMenuItem child;
    child.text = QStringLiteral("child");
    parent.subItems.Add(child);
    records.Add(parent);
    // Fills the clipboard without a source page, so the child and the reserved text are really
    // part of the records handed over.
    CopyToClipboard(records);

    OpenNested();
    Click(Id::paste);
    EXPECT_EQ(TreeShape(), QStringLiteral("Menu(P)"));
    EXPECT_TRUE(CMenuItemsPage::NodeItem(Node(QStringLiteral("P")))->reservedText.isEmpty());
}

TEST_F(MenuItemsClipboardTest, PasteWithoutUsableDataChangesNothing)
{
    const struct
    {
        const char* name;
        std::function<void()> prepare;
        // Whether the user is told. Having nothing to paste is silent; data in the page's own
        // format that cannot be read is reported.
        bool message;
    } cases[] = {
        {"empty clipboard", [] { QGuiApplication::clipboard()->clear(); }, false},
        {"other program's text", [] { QGuiApplication::clipboard()->setText(QStringLiteral("x")); },
         false},
        {"zero records", [] { PutOnClipboard(QByteArray::fromHex("0000")); }, false},
        {"truncated payload", [] { PutOnClipboard(QByteArray::fromHex("0200FFFEFF03610062")); },
         true},
        {"corrupt count", [] { PutOnClipboard(QByteArray::fromHex("FFFFFFFFFF7F")); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        OpenNested();
        // The button's state is a snapshot: force it on to reach the handler.
        PutOnClipboard(QByteArray::fromHex("0000"));
        // Has to come before prepare, while the clipboard still holds the page's format;
        // afterwards the update could disable the button and the click would have no effect.
        page->UpdatePasteButton();
        c.prepare();
        Click(Id::paste);
        EXPECT_EQ(TreeShape(), QStringLiteral("Menu(A(a1(a1x),a2),B,C)"));
        EXPECT_EQ(messages.size(), c.message ? 1 : 0);
        // value(0) gives an empty string when the list is empty, so a missing message fails the
        // check instead of stopping the run.
        if (c.message) {
            EXPECT_TRUE(messages.value(0).contains(QStringLiteral("cannot be pasted")));
        }
    }
}

// Copying an empty menu still puts data on the clipboard, with the same bytes as the "zero
// records" case above, so pasting it leaves the target menu as it was.
TEST_F(MenuItemsClipboardTest, CopyOfAnEmptyMenuWritesTwoBytes)
{
    Open({});
    Click(Id::copy);
    // The object stays owned by the clipboard and must not be kept or deleted.
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(MenuDataMimeType()), QByteArray::fromHex("0000"));
}

} // namespace

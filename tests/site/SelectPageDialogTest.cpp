/*
 * Runs the page selection dialog as a real window with simulated mouse and keyboard input, on a
 * site parsed from a short XML text. A test first prepares the inputs, namely the site, the
 * current page name and the remembered folder in the settings, and then calls show(), which builds
 * the tree and applies them. After that it works on tree items found by label and reads the
 * outcome from result(), selectedNode and the settings entry. That entry is shared state between
 * dialogs, so the fixture points the settings at a temporary profile before a dialog is shown.
 */
#include "site/SelectPageDialog.h"

#include "platform/DialogTemplate.h"
#include "resources/SelectPageTemplate.h"
#include "site/SiteStructure.h"
#include "tests/support/TestPaths.h"
#include "tests/support/WindowSize.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSizeGrip>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Deep stands after its sibling pages here, so a tree that merely kept this order would fail the
// sorting check. The bookmarks and the page below the image are present to be left out of the
// tree.
const QString siteText = uR"(<site>
<folder name="Docs">
  <page name="Intro" url="./docs/intro.html"><bookmark name="top"/></page>
  <page name="Usage" url="./docs/usage.html"/>
  <folder name="Deep"><page name="Details" url="./docs/deep/details.html"/></folder>
</folder>
<page name="Home" url="./index.html" current_page="true"><bookmark name="news"/></page>
<image name="Logo"><page name="Hidden below an image"/></image>
</site>)"_s;

// Each item as its depth below "Web Site" in blanks, then its label.
QStringList TreeOutline(QTreeWidget* tree)
{
    QStringList lines;
    // The iterator walks in pre-order and also visits items below collapsed parents, so the
    // outline does not depend on what is expanded.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        int depth = 0;
        // A top-level item has a null parent and gets no blanks; Intro has Docs and Web Site above
        // it and gets two.
        for (auto* up = (*it)->parent(); up; up = up->parent())
            ++depth;
        lines << QString(depth, u' ') + (*it)->text(0);
    }
    return lines;
}

// Opens its own QSettings on each call. Objects on the same settings within one process see each
// other's changes at once, so this returns the dialog's latest write, or an empty string if there
// is no entry.
QString LastExpanded()
{
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    return settings.value(u"Settings/LastExpanded"_s).toString();
}

// Call this before show(), because the remembered folder takes effect while the dialog opens.
void SetLastExpanded(const QString& label)
{
    QSettings settings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    settings.setValue(u"Settings/LastExpanded"_s, label);
}

class SelectPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Redirecting has to come before the dialog is shown, or it would work on entries outside
        // this test's profile and one test could influence the next.
        ASSERT_TRUE(profile.isValid());
        RedirectUserSettings(profile.path());
        site.Parse(siteText);
        // The dialog is given the address, so a test may still parse another text into site, as
        // long as it does so before show().
        dialog.siteStructure = &site;
    }

    QTreeWidget* Tree() { return dialog.Tree(); }
    // The lookup ignores case and returns the first match in tree order, or null when no label
    // matches.
    QTreeWidgetItem* Item(const QString& label) { return dialog.FindItemByText(label); }
    QPushButton* Button(int id) { return FindControl<QPushButton>(&dialog, id); }

    // The item's ancestors must be expanded, since an item below a collapsed parent has no valid
    // rectangle to click. A failed ASSERT leaves this helper but not the calling test.
    void DoubleClick(QTreeWidgetItem* item)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QRect r = Tree()->visualItemRect(item);
        ASSERT_TRUE(r.isValid());
        // A double-click arrives after the press and release of its first click.
        QTest::mouseClick(Tree()->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(Tree()->viewport(), Qt::LeftButton, {}, r.center());
    }

    // Members are destroyed in reverse order: the dialog goes first, then the site it points to,
    // and last the directory that holds the settings.
    QTemporaryDir profile;
    CSiteStructure site;
    CSelectPageDialog dialog;
};

TEST_F(SelectPageTest, ShowsFoldersThenPagesByNameWithoutBookmarks)
{
    dialog.show();
    EXPECT_EQ(TreeOutline(Tree()),
              (QStringList{u"Web Site"_s, u" Docs"_s, u"  Deep"_s, u"   Details"_s, u"  Intro"_s,
                           u"  Usage"_s, u" Home"_s}));
    EXPECT_TRUE(dialog.WebSiteItem()->isExpanded());
    EXPECT_FALSE(Item(u"Docs"_s)->isExpanded());
    // The root is made by the dialog and has no site node behind it, so users of NodeOf() must
    // expect null.
    EXPECT_EQ(CSelectPageDialog::NodeOf(dialog.WebSiteItem()), nullptr);
    CSiteNode* intro = CSelectPageDialog::NodeOf(Item(u"Intro"_s));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->GetAttribute(u"url"_s), u"./docs/intro.html"_s);
    EXPECT_EQ(dialog.windowTitle(), u"Select Page"_s);
    EXPECT_FALSE(dialog.windowIcon().isNull());
    EXPECT_FALSE(Item(u"Docs"_s)->icon(0).isNull());
    // With neither a page name nor a remembered folder, opening selects nothing.
    EXPECT_EQ(Tree()->currentItem(), nullptr);
}

// A site's description lists pages by their file names; the dialog shows
// their titles, so it orders by those: folders first, numbers by value,
// case aside, equal names in the description's order.
TEST_F(SelectPageTest, SortsByTheNamesItShows)
{
    site.Parse(uR"(<site>
<page name="Welcome" url="./index.html"/>
<page name="About us" url="./about.html"/>
<folder name="tutorial">
  <page name="Part 10" url="./tutorial/a.html"/>
  <page name="part 2" url="./tutorial/b.html"/>
  <page name="Part 1" url="./tutorial/c.html"/>
</folder>
<page name="Zebra" url="./a.html"/>
<folder name="API"><page name="x" url="./api/1.html"/><page name="X" url="./api/2.html"/></folder>
<page name="about us" url="./b.html"/>
</site>)"_s);
    dialog.show();
    QTreeWidgetItem* api = Item(u"API"_s);
    ASSERT_NE(api, nullptr);
    // "Part 10" follows "part 2" because 10 is greater than 2, although as plain text "1" sorts
    // before "2". "About us" and "about us" count as equal and keep the order in which the
    // description lists them.
    EXPECT_EQ(TreeOutline(Tree()),
              (QStringList{u"Web Site"_s, u" API"_s, u"  x"_s, u"  X"_s, u" tutorial"_s,
                           u"  Part 1"_s, u"  part 2"_s, u"  Part 10"_s, u" About us"_s,
                           u" about us"_s, u" Welcome"_s, u" Zebra"_s}));
    EXPECT_EQ(CSelectPageDialog::NodeOf(api->child(0))->GetAttribute(u"url"_s), u"./api/1.html"_s);
}

TEST_F(SelectPageTest, FilterKeepsThePagesWhoseNamesHoldEveryWord)
{
    // No item has this label, so opening expands no folder for it, and any write by the dialog
    // would show up as a changed value.
    SetLastExpanded(u"Nowhere"_s);
    dialog.show();
    QLineEdit* filter = dialog.FilterBox();
    ASSERT_EQ(filter, FindControl<QLineEdit>(&dialog, SelectPageId::filter));
    // NotHidden tests the item's own flag alone. An item below a collapsed or hidden parent would
    // still be returned, so the ancestors are checked as well.
    const auto shown = [&] {
        QStringList lines;
        for (QTreeWidgetItemIterator it(Tree(), QTreeWidgetItemIterator::NotHidden); *it; ++it) {
            bool visible = true;
            for (auto* up = (*it)->parent(); up; up = up->parent())
                visible = visible && up->isExpanded() && !up->isHidden();
            if (visible)
                lines << (*it)->text(0);
        }
        return lines;
    };
    const QStringList everything = shown();
    // No name contains this text, so everything below the root gets hidden. Clearing the box must
    // bring back both the visible items and their expansion.
    QTest::keyClicks(filter, u"zzz"_s);
    filter->clear();
    EXPECT_EQ(shown(), everything);
    // A row's selected page is the first match in tree order. For "t" both Details and Intro
    // match, and Details wins because the folder Deep sorts before the pages of Docs. For "deep"
    // the folder's name matches, yet the selection goes to the page inside it. "ai  det" shows
    // that words may come in any order and that extra blanks do not matter.
    const struct
    {
        const char* name;
        QString typed;
        QStringList shown;
        QString selected; // empty: none
    } rows[] = {
        {"one page, its folder opened",
         u"INTRO"_s,
         {u"Web Site"_s, u"Docs"_s, u"Intro"_s},
         u"Intro"_s},
        {"every word, anywhere in the name",
         u"ai  det"_s,
         {u"Web Site"_s, u"Docs"_s, u"Deep"_s, u"Details"_s},
         u"Details"_s},
        {"a folder with all it holds",
         u"deep"_s,
         {u"Web Site"_s, u"Docs"_s, u"Deep"_s, u"Details"_s},
         u"Details"_s},
        {"pages in several folders",
         u"t"_s,
         {u"Web Site"_s, u"Docs"_s, u"Deep"_s, u"Details"_s, u"Intro"_s},
         u"Details"_s},
        {"nothing", u"zzz"_s, {u"Web Site"_s}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // keyClicks() adds to the text already in the box, so without this the rows would run into
        // each other.
        filter->clear();
        QTest::keyClicks(filter, row.typed);
        EXPECT_EQ(shown(), row.shown);
        QTreeWidgetItem* current = Tree()->currentItem();
        // No current item is mapped to an empty string, which is what the last row expects.
        EXPECT_EQ(current ? current->text(0) : QString(), row.selected);
    }
    EXPECT_EQ(LastExpanded(), u"Nowhere"_s) << "the filter's folders are not the user's";

    // Emptied, the tree is as it was before filtering, the page selected
    // while filtering revealed.
    filter->clear();
    QTest::keyClicks(filter, u"det"_s);
    filter->clear();
    EXPECT_EQ(Tree()->currentItem(), Item(u"Details"_s));
    EXPECT_EQ(shown(), (QStringList{u"Web Site"_s, u"Docs"_s, u"Deep"_s, u"Details"_s, u"Intro"_s,
                                    u"Usage"_s, u"Home"_s}));
    EXPECT_EQ(LastExpanded(), u"Nowhere"_s);

    // Typing, Down into the tree, Enter: the first match is taken.
    QTest::keyClicks(filter, u"us"_s);
    EXPECT_EQ(Tree()->currentItem(), Item(u"Usage"_s));
    // Down is handled by the filter box, which passes the focus on to the tree.
    QTest::keyClick(filter, Qt::Key_Down);
    EXPECT_EQ(dialog.focusWidget(), Tree());
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_NE(dialog.selectedNode, nullptr);
    EXPECT_EQ(dialog.selectedNode->GetAttribute(u"url"_s), u"./docs/usage.html"_s);
}

TEST_F(SelectPageTest, FilterWithoutAMatchLeavesOkWithNothingToTake)
{
    dialog.currentPageName = u"Home"_s;
    dialog.show();
    ASSERT_EQ(Tree()->currentItem(), Item(u"Home"_s));
    QTest::keyClicks(dialog.FilterBox(), u"hom"_s);
    EXPECT_EQ(Tree()->currentItem(), Item(u"Home"_s)) << "a selection still shown stays";
    // The box now holds "homx", which no name contains, so the selection of Home has to go.
    QTest::keyClicks(dialog.FilterBox(), u"x"_s);
    EXPECT_TRUE(Tree()->selectedItems().isEmpty());
    // With no selection a click on OK neither closes the dialog nor sets selectedNode.
    Button(SelectPageId::ok)->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.selectedNode, nullptr);
}

TEST_F(SelectPageTest, ResizingStretchesTheTreeAndMovesTheButtons)
{
    ASSERT_TRUE(ShowAndWait(dialog));
    QSizeGrip* grip = dialog.Grip();
    ASSERT_NE(grip, nullptr);
    EXPECT_EQ(grip->objectName(), ControlName(CResizableDialog::sizeGripId));
    const QRect tree = Tree()->geometry();
    const QRect ok = Button(SelectPageId::ok)->geometry();
    const QRect cancel = Button(SelectPageId::cancel)->geometry();
    const QSize start = dialog.size();
    // QRect::bottomRight() is the last pixel inside the rectangle, so a grip flush with the corner
    // ends at width - 1 and height - 1.
    EXPECT_EQ(grip->geometry().bottomRight(), QPoint(start.width() - 1, start.height() - 1));

    ASSERT_TRUE(ResizeAndWait(dialog, start + QSize(100, 50))) << dialog.size().width();
    // The tree takes up the whole growth with its right and bottom edges, while the buttons keep
    // their size and travel by the same amount. This keeps the gaps between them constant.
    EXPECT_EQ(Tree()->geometry(), tree.adjusted(0, 0, 100, 50));
    EXPECT_EQ(Button(SelectPageId::ok)->geometry(), ok.translated(100, 50));
    EXPECT_EQ(Button(SelectPageId::cancel)->geometry(), cancel.translated(100, 50));
    EXPECT_EQ(grip->geometry().bottomRight(),
              QPoint(start.width() + 100 - 1, start.height() + 50 - 1));
    EXPECT_TRUE(grip->isVisible());

    // Back to the start: every control returns to its recorded place.
    ASSERT_TRUE(ResizeAndWait(dialog, start));
    EXPECT_EQ(Tree()->geometry(), tree);
    EXPECT_EQ(Button(SelectPageId::ok)->geometry(), ok);

    // Never smaller than it opened.
    dialog.resize(start - QSize(80, 60));
    QTest::qWait(50); // time for a size the server might still confirm
    EXPECT_EQ(dialog.size(), start);
    EXPECT_EQ(dialog.minimumSize(), start);
    EXPECT_EQ(Tree()->geometry(), tree);
}

TEST_F(SelectPageTest, MaximizeHidesTheGripAndRestoreBringsItBack)
{
    ASSERT_TRUE(ShowAndWait(dialog));
    const QRect tree = Tree()->geometry();
    const QRect ok = Button(SelectPageId::ok)->geometry();
    QSizeGrip* grip = dialog.Grip();
    ASSERT_NE(grip, nullptr);

    dialog.showMaximized();
    // The window system may apply the new state later, so the test waits for it instead of reading
    // it at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.windowState() & Qt::WindowMaximized; }));
    QCoreApplication::processEvents();
    // isHidden() reports an explicit hide, independent of whether the window itself is on screen.
    EXPECT_TRUE(grip->isHidden());
    // Without a window manager the size stays; the controls follow whatever it is.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        // The minimum size equals the opening size, so the difference is how far the window really
        // grew. It is zero when the size has not changed, and the comparison still holds.
        const QSize grown = dialog.size() - dialog.minimumSize();
        return Tree()->geometry() == tree.adjusted(0, 0, grown.width(), grown.height());
    }));

    dialog.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tree()->geometry() == tree; }));
    EXPECT_FALSE(grip->isHidden());

    // Passing through the minimized state must not disturb the recorded layout or leave the grip
    // hidden.
    dialog.showMinimized();
    QCoreApplication::processEvents();
    dialog.showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Tree()->geometry() == tree; }));
    EXPECT_FALSE(grip->isHidden());
    EXPECT_EQ(Button(SelectPageId::ok)->geometry(), ok);
}

TEST_F(SelectPageTest, PreselectsThePageNamedInAnyCase)
{
    // Not an ancestor of the page: revealing it must not overwrite the entry.
    SetLastExpanded(u"Nowhere"_s);
    dialog.currentPageName = u"dEtAiLs"_s;
    dialog.show();
    QTreeWidgetItem* details = Item(u"Details"_s);
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(Tree()->selectedItems(), QList<QTreeWidgetItem*>{details});
    EXPECT_TRUE(Item(u"Deep"_s)->isExpanded()); // scrolled into view
    EXPECT_TRUE(Button(SelectPageId::ok)->isEnabled());
    // Pending events are run first so that a delayed write to the settings would be noticed too.
    QCoreApplication::processEvents();
    EXPECT_EQ(LastExpanded(), u"Nowhere"_s); // opening remembers nothing
}

TEST_F(SelectPageTest, PreselectionFallsBackOnlyWithoutAName)
{
    struct Row
    {
        const char* name;
        QString currentPageName;
        QString lastExpanded;
        bool docsExpanded;
    };
    // Only an empty name or the placeholder text leads to the remembered folder. In the third row
    // the name matches nothing, and Docs stays closed although it is remembered. The lower-case
    // "docs" in the first row shows that the entry is matched without regard to case.
    const Row rows[] = {
        {"emptyNameUsesLastExpanded", {}, u"docs"_s, true},
        {"placeholderUsesLastExpanded", u"Click 'Select' to choose a page"_s, u"Docs"_s, true},
        {"unmatchedNameDoesNotFallBack", u"Nowhere"_s, u"Docs"_s, false},
        {"unmatchedLastExpandedIsIgnored", {}, u"Nowhere"_s, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetLastExpanded(row.lastExpanded);
        // The choice is made while opening, so each row needs a new dialog. Its settings entry
        // must be written beforehand.
        CSelectPageDialog d;
        d.siteStructure = &site;
        d.currentPageName = row.currentPageName;
        d.show();
        EXPECT_EQ(d.FindItemByText(u"Docs"_s)->isExpanded(), row.docsExpanded);
        EXPECT_TRUE(d.Tree()->selectedItems().isEmpty());
        // Expanding the remembered folder on opening must not rewrite the entry: the first row
        // still reads "docs", not the label "Docs".
        EXPECT_EQ(LastExpanded(), row.lastExpanded);
    }
}

TEST_F(SelectPageTest, DoubleClickClosesOnAPageAndTogglesAFolder)
{
    SetLastExpanded(u"Docs"_s);
    dialog.show();
    // Deep can be clicked only while Docs is open, which the remembered entry takes care of.
    ASSERT_TRUE(Item(u"Docs"_s)->isExpanded());

    QTreeWidgetItem* deep = Item(u"Deep"_s);
    DoubleClick(deep);
    EXPECT_TRUE(dialog.isVisible());
    // A double-click on a folder stores its node although the dialog stays open. A set
    // selectedNode is therefore no sign of acceptance; result() is.
    EXPECT_EQ(dialog.selectedNode, CSelectPageDialog::NodeOf(deep));
    EXPECT_TRUE(deep->isExpanded());
    EXPECT_FALSE(Button(SelectPageId::ok)->isEnabled());
    EXPECT_EQ(LastExpanded(), u"Deep"_s);

    // Details has become visible through the double-click that expanded Deep, so the order of the
    // two steps matters.
    QTreeWidgetItem* details = Item(u"Details"_s);
    DoubleClick(details);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(dialog.selectedNode, CSelectPageDialog::NodeOf(details));
    EXPECT_EQ(dialog.selectedNode->GetAttribute(u"name"_s), u"Details"_s);
}

TEST_F(SelectPageTest, OkNeedsAPageAndFollowsTheSelection)
{
    dialog.show();
    QPushButton* ok = Button(SelectPageId::ok);

    ok->click(); // nothing selected
    EXPECT_TRUE(dialog.isVisible());
    // The root has no node, so OK has nothing to return and the dialog stays open.
    Tree()->setCurrentItem(dialog.WebSiteItem());
    ok->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.selectedNode, nullptr);

    Tree()->setCurrentItem(Item(u"Docs"_s));
    EXPECT_FALSE(ok->isEnabled());
    Tree()->setCurrentItem(dialog.WebSiteItem()); // leaves the button as it was
    EXPECT_FALSE(ok->isEnabled());
    Tree()->setCurrentItem(Item(u"Home"_s));
    EXPECT_TRUE(ok->isEnabled());
    // Selecting the root keeps the button's last state: disabled after Docs, enabled after Home.
    // An enabled button thus does not prove that a page is selected, and the click has to check
    // the selection itself.
    Tree()->setCurrentItem(dialog.WebSiteItem());
    EXPECT_TRUE(ok->isEnabled());

    // Enter in the tree is the dialog's default button.
    Tree()->setCurrentItem(Item(u"Home"_s));
    Tree()->setFocus();
    QTest::keyClick(Tree(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_NE(dialog.selectedNode, nullptr);
    EXPECT_EQ(dialog.selectedNode->GetAttribute(u"url"_s), u"./index.html"_s);
}

TEST_F(SelectPageTest, CancelCloses)
{
    dialog.show();
    // With a page selected OK would be allowed, so the rejected result shows that Cancel ignores
    // the selection.
    Tree()->setCurrentItem(Item(u"Home"_s));
    Button(SelectPageId::cancel)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(SelectPageTest, RemembersOnlyTheUsersExpansionsOfFoldersAndPages)
{
    SetLastExpanded(u"Nowhere"_s);
    dialog.show();
    QTreeWidgetItem* webSite = dialog.WebSiteItem();
    // Opening the root again counts as a user's expansion but is not remembered, since the root is
    // no folder or page of the site.
    Tree()->collapseItem(webSite);
    Tree()->expandItem(webSite);
    EXPECT_EQ(LastExpanded(), u"Nowhere"_s);

    Tree()->expandItem(Item(u"Docs"_s));
    EXPECT_EQ(LastExpanded(), u"Docs"_s);
    Tree()->expandItem(Item(u"Deep"_s));
    // Collapsing writes nothing. After both folders are closed the entry still names Deep, the
    // last one expanded.
    Tree()->collapseItem(Item(u"Deep"_s));
    Tree()->collapseItem(Item(u"Docs"_s));
    EXPECT_EQ(LastExpanded(), u"Deep"_s);
}

TEST_F(SelectPageTest, DuplicateLabelsFindTheFirstInPreOrder)
{
    site.Parse(
        uR"(<site><folder name="A"><folder name="x"><page name="X" url="1"/></folder></folder>
<page name="x" url="2"/></site>)"_s);
    dialog.currentPageName = u"X"_s;
    dialog.show();
    // Three items match when case is ignored: the folder x in A, the page X inside it and the page
    // x at the top level. Pre-order reaches the folder first, so preselection picks it even though
    // it is not a page.
    QTreeWidgetItem* first = dialog.FindItemByText(u"x"_s);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->parent()->text(0), u"A"_s);
    EXPECT_EQ(Tree()->selectedItems(), QList<QTreeWidgetItem*>{first});
    EXPECT_EQ(dialog.FindItemByText(u"web site"_s), dialog.WebSiteItem());
    // An empty text finds nothing rather than the first item.
    EXPECT_EQ(dialog.FindItemByText(QString()), nullptr);
}

TEST_F(SelectPageTest, SiteWithoutPagesShowsOnlyTheSite)
{
    // An empty description and one with just an image both give a bare root. The page name "a" is
    // the image's name, which must not be found either.
    for (const QString& text : {QString(), u"<site><image name=\"a\"/></site>"_s}) {
        CSiteStructure empty;
        empty.Parse(text);
        CSelectPageDialog d;
        d.siteStructure = &empty;
        d.currentPageName = u"a"_s;
        d.show();
        EXPECT_EQ(TreeOutline(d.Tree()), QStringList{u"Web Site"_s});
        FindControl<QPushButton>(&d, SelectPageId::ok)->click();
        EXPECT_TRUE(d.isVisible());
        FindControl<QPushButton>(&d, SelectPageId::cancel)->click();
        EXPECT_EQ(d.result(), QDialog::Rejected);
    }
    CSelectPageDialog none; // no site at all
    none.show();
    EXPECT_EQ(TreeOutline(none.Tree()), QStringList{u"Web Site"_s});
}

TEST_F(SelectPageTest, DeeplyNestedSiteOpensAndCloses)
{
    // A walk that used one stack frame per level could run out of stack at this depth, which
    // concerns parsing, building the tree and destroying it alike.
    constexpr int depth = 100000;
    QString text = u"<site>"_s;
    // The folders are never closed, so the parser must also cope with a text that ends inside open
    // elements.
    for (int i = 0; i < depth; ++i)
        text += u"<folder name=\"f%1\">"_s.arg(i);
    text += u"<page name=\"bottom\" url=\"b.html\"/>"_s;
    CSiteStructure deep;
    deep.Parse(text);

    QElapsedTimer timer;
    timer.start();
    // "bottom" lies below the depth limit and cannot be selected, while "f900" lies above it and
    // can.
    for (const QString& name : {u"bottom"_s, u"f900"_s}) {
        SCOPED_TRACE(name.toStdString());
        SetLastExpanded(u"f999"_s);
        // Owned by the loop body, so the dialog is destroyed at the end of each pass and its
        // teardown counts towards the measured time.
        auto d = std::make_unique<CSelectPageDialog>();
        d->siteStructure = &deep;
        d->currentPageName = name;
        d->show();
        QCoreApplication::processEvents();
        // The tree stops at its depth limit; what it shows still works.
        EXPECT_EQ(d->FindItemByText(u"bottom"_s), nullptr);
        // Numbering starts at f0, so f999 is the thousandth nested folder. It has no children in
        // the tree although the site goes on with f1000.
        QTreeWidgetItem* lastShown = d->FindItemByText(u"f999"_s);
        ASSERT_NE(lastShown, nullptr);
        EXPECT_EQ(lastShown->childCount(), 0);
        if (name == u"f900"_s) {
            EXPECT_EQ(d->Tree()->selectedItems().size(), 1);
        }
        FindControl<QPushButton>(d.get(), SelectPageId::cancel)->click();
        EXPECT_EQ(d->result(), QDialog::Rejected);
    }
    // The limit covers both passes together, from construction to destruction of the dialogs;
    // parsing happened before the timer started.
    EXPECT_LT(timer.elapsed(), 20000);
}

} // namespace

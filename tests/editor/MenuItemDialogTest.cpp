/*
 * Drives CMenuItemDialog as a user would and checks the text, url, target and color it hands back.
 * The fixture parses a small site, fills the dialog's public fields before show() and then reaches
 * the controls by their template ids. The address decides the link type (External, Email, File,
 * Page or Smart), and the type decides which input, buttons and lists are usable; page names and
 * bookmarks come from the site structure. List choices change url and target at once, while typed
 * text is checked after OK, which also stores the address in the URL history. Callbacks stand in
 * for the file chooser and, except in one modal case, for the Select Page dialog.
 */
#include "editor/MenuItemDialog.h"

#include "controls/ColorPicker.h"
#include "controls/HistoryComboBox.h"
#include "platform/DialogTemplate.h"
#include "resources/MenuItemTemplate.h"
#include "resources/SelectPageTemplate.h"
#include "site/SelectPageDialog.h"
#include "site/SiteStructure.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPaths.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Home is the current page, and its bookmarks are written out of order to show the sorting. The
// folder inside Intro holds a bookmark that must not turn up among Intro's own.
const QString siteText = uR"(<site>
<page name="Home" url="./index.html" current_page="true"><bookmark name="news"/><bookmark name="Contact"/></page>
<folder name="Docs">
  <page name="Intro" url="./docs/intro.html"><bookmark name="top"/><bookmark name="bottom"/>
    <folder name="Inner"><bookmark name="not direct"/></folder></page>
</folder>
</site>)"_s;

// Stands in the page field while no page is chosen. It is display text and must not end up in the
// address.
const QString prompt = u"Click 'Select' to choose a page"_s;

using Id = MenuItemId::Id;

// The user picking a list entry.
void Choose(QWidget* dialog, int listId, int entry)
{
    // The assertions leave this function only. After a failure here the calling test goes on with
    // the old choice.
    auto* list = FindControl<QComboBox>(dialog, listId);
    ASSERT_NE(list, nullptr);
    ASSERT_LT(entry, list->count());
    // setCurrentIndex doesn't emit activated, which QComboBox keeps for choices made by the user,
    // so the signal is sent by hand on the next line.
    list->setCurrentIndex(entry);
    emit list->activated(entry);
}

QStringList Entries(QComboBox* list)
{
    QStringList entries;
    for (int i = 0; i < list->count(); ++i)
        entries << list->itemText(i);
    return entries;
}

// Every test starts with a freshly parsed site and an empty settings directory, so no address
// history carries over from one test to the next.
class MenuItemDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(profile.isValid());
        // Has to come before the first dialog is opened, because dialogs read and write the
        // address history in the user settings.
        RedirectUserSettings(profile.path());
        site.Parse(siteText);
    }

    // Opens the dialog in edit mode unless told otherwise. The fields are set between construction
    // and show(), since the constructor runs too early to see them. A second call replaces the
    // dialog, so control pointers taken from the earlier one are dangling afterwards.
    CMenuItemDialog& Open(const QString& url, const QString& target = QString(),
                          const QString& text = u"Item"_s, bool addMode = false)
    {
        dialog = std::make_unique<CMenuItemDialog>();
        dialog->siteStructure = &site;
        dialog->addMode = addMode;
        dialog->text = text;
        dialog->url = url;
        dialog->target = target;
        // A COLORREF is 0x00BBGGRR, so this is red 0x99, green 0x66 and blue 0x33.
        dialog->color = 0x00336699;
        dialog->show();
        return *dialog;
    }

    template<class T = QWidget> T* Control(int id) { return FindControl<T>(dialog.get(), id); }
    // isHidden() asks about the control itself. isVisible() would also be false whenever the
    // dialog is not on screen.
    bool Shown(int id) { return !Control(id)->isHidden(); }
    bool Enabled(int id) { return Control(id)->isEnabled(); }
    QString UrlBoxText() { return Control<QComboBox>(Id::urlBox)->currentText(); }
    QString Bookmark() { return Control<QComboBox>(Id::bookmark)->currentText(); }
    int Index(int id) { return Control<QComboBox>(id)->currentIndex(); }
    // The one input visible at the shared address place.
    int AddressInput()
    {
        // Stays 0 if none of the four is shown. The loop doesn't stop at the first hit, so that a
        // second visible input is reported.
        int visible = 0;
        for (int id : {Id::urlBox, Id::pageField, Id::fileField, Id::smartLink}) {
            if (Shown(id)) {
                EXPECT_EQ(visible, 0) << "two inputs at the address place";
                visible = id;
            }
        }
        return visible;
    }
    bool PressOk()
    {
        // click() does nothing on a disabled button. The dialog then stays open and the function
        // returns false.
        Control<QPushButton>(Id::ok)->click();
        return dialog->result() == QDialog::Accepted && !dialog->isVisible();
    }
    QStringList History()
    {
        CHistoryComboBox box;
        // Reads the stored list into a box of its own, so the answer is what was written to the
        // settings and not what the dialog happens to show.
        box.LoadFromRegistry(u"URL_History"_s);
        return Entries(&box);
    }

    // The order of these members matters. They are destroyed from last to first, so the dialog
    // goes before the site it points to and before the settings directory is removed.
    QTemporaryDir profile;
    CSiteStructure site;
    std::unique_ptr<CMenuItemDialog> dialog;
};

TEST_F(MenuItemDialogTest, AddOpensAsAPageLinkWithTheDefaultColor)
{
    // Built without Open(), because the dialog's own defaults for add mode, address and color are
    // what is tested here.
    dialog = std::make_unique<CMenuItemDialog>();
    dialog->siteStructure = &site;
    dialog->text = u"Item 6"_s;
    dialog->show();
    EXPECT_EQ(dialog->windowTitle(), u"Add Menu Item"_s);
    EXPECT_EQ(dialog->focusWidget(), Control(Id::text)); // typing names the item
    EXPECT_EQ(Control<QLineEdit>(Id::text)->text(), u"Item 6"_s);
    EXPECT_EQ(Index(Id::linkType), CMenuItemDialog::Page);
    EXPECT_EQ(AddressInput(), int(Id::pageField));
    EXPECT_EQ(Control<QLineEdit>(Id::pageField)->text(), prompt);
    EXPECT_EQ(Control<QLabel>(Id::addressLabel)->text(), u"&Page:"_s);
    EXPECT_EQ(Index(Id::target), 0);
    EXPECT_FALSE(Enabled(Id::value));
    EXPECT_TRUE(Shown(Id::select));
    // Pure red, as the lowest byte of a COLORREF is the red part.
    EXPECT_EQ(dialog->colorButton->GetColor(), COLORREF(0x000000FF));
    // Mnemonics reach the controls of custom classes too.
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text() == u"&Color:") {
            EXPECT_EQ(label->buddy(), dialog->colorButton);
        } else if (label->text() == u"&Page:") {
            EXPECT_EQ(label->buddy(), Control(Id::pageField));
        }
    }
    // The current page's bookmarks, sorted after the empty entry.
    EXPECT_EQ(Entries(Control<QComboBox>(Id::bookmark)),
              (QStringList{QString(), u"Contact"_s, u"news"_s}));

    ASSERT_TRUE(PressOk());
    // The prompt in the page field is not taken for an address, and the target stays empty
    // although the list shows its first entry.
    EXPECT_EQ(dialog->url, QString());
    EXPECT_EQ(dialog->target, QString());
    EXPECT_EQ(dialog->color, COLORREF(0x000000FF));
    EXPECT_EQ(dialog->text, u"Item 6"_s);
}

TEST_F(MenuItemDialogTest, EditModeChangesTheCaption)
{
    Open(u"http://a.org"_s);
    EXPECT_EQ(dialog->windowTitle(), u"Edit Menu Item"_s);
    EXPECT_EQ(dialog->colorButton->GetColor(), COLORREF(0x00336699));
}

// One stored address and the whole layout the dialog has to derive from it.
struct DecodeRow
{
    const char* name;
    QString url;
    int linkType;
    QString label;
    // Id of the one control expected at the shared address place.
    int input;
    QString shownText; // what the visible input shows
    QString bookmark;
    // Whether the Select and Browse buttons are shown. The next two flags tell whether the target
    // and bookmark lists can be used.
    bool select;
    bool browse;
    bool targetEnabled;
    bool bookmarkEnabled;
};

TEST_F(MenuItemDialogTest, DecodesTheAddressIntoALayout)
{
    using D = CMenuItemDialog;
    const QString none;
    const DecodeRow rows[] = {
        {"http", u"http://a.org/x"_s, D::External, u"&URL:"_s, Id::urlBox, u"http://a.org/x"_s,
         none, false, false, true, false},
        {"https", u"https://a.org"_s, D::External, u"&URL:"_s, Id::urlBox, u"https://a.org"_s, none,
         false, false, true, false},
        {"ftp", u"FTP://files.org/a.zip"_s, D::External, u"&URL:"_s, Id::urlBox,
         u"FTP://files.org/a.zip"_s, none, false, false, true, false},
        {"mailto", u"MailTo:me@a.org"_s, D::Email, u"T&o:"_s, Id::urlBox, u"MailTo:me@a.org"_s,
         none, false, false, false, false},
        {"fileWithPath", u"file://C:\\pics\\a b.jpg"_s, D::File, u"Filename:"_s, Id::fileField,
         u"C:\\pics\\a b.jpg"_s, none, false, true, true, false},
        // Kept as they are on OK, though neither begins with "file://".
        {"fileWithoutSlashes", u"file:C:\\x.pdf"_s, D::File, u"Filename:"_s, Id::fileField,
         u"C:\\x.pdf"_s, none, false, true, true, false},
        {"fileInCapitals", u"FILE://C:/X.PDF"_s, D::File, u"Filename:"_s, Id::fileField,
         u"C:/X.PDF"_s, none, false, true, true, false},
        {"fileUrl", u"file:///home/me/a.pdf"_s, D::File, u"Filename:"_s, Id::fileField,
         u"/home/me/a.pdf"_s, none, false, true, true, false},
        {"existingPage", u"./docs/intro.html"_s, D::Page, u"&Page:"_s, Id::pageField, u"Intro"_s,
         none, true, false, true, true},
        {"pageWithBookmark", u"./docs/intro.html#top"_s, D::Page, u"&Page:"_s, Id::pageField,
         u"Intro"_s, u"top"_s, true, false, true, true},
        {"pageWithMissingBookmark", u"./docs/intro.html#gone"_s, D::External, u"&URL:"_s,
         Id::urlBox, u"./docs/intro.html#gone"_s, none, false, false, true, false},
        {"missingPage", u"./gone.html"_s, D::External, u"&URL:"_s, Id::urlBox, u"./gone.html"_s,
         none, false, false, true, false},
        {"currentPageBookmark", u"#NEWS"_s, D::Page, u"&Page:"_s, Id::pageField, prompt, u"news"_s,
         true, false, true, true},
        {"relative", u"about.html"_s, D::External, u"&URL:"_s, Id::urlBox, u"about.html"_s, none,
         false, false, true, false},
        {"smartParent", u"smartlink://parent"_s, D::Smart, u"Type:"_s, Id::smartLink,
         u"Parent Page"_s, none, false, false, true, false},
        {"smartChild", u"smartlink://child"_s, D::Smart, u"Type:"_s, Id::smartLink, u"Child Page"_s,
         none, false, false, true, false},
        {"smartNext", u"smartlink://next"_s, D::Smart, u"Type:"_s, Id::smartLink, u"Next Page"_s,
         none, false, false, true, false},
        {"smartPrevious", u"smartlink://previous"_s, D::Smart, u"Type:"_s, Id::smartLink,
         u"Previous Page "_s, none, false, false, true, false},
        {"smartBack", u"smartlink://back"_s, D::Smart, u"Type:"_s, Id::smartLink, u"Back"_s, none,
         false, false, true, false},
        {"smartClose", u"smartlink://close"_s, D::Smart, u"Type:"_s, Id::smartLink,
         u"Close the current browser window"_s, none, false, false, true, false},
        {"smartPrint", u"smartlink://print"_s, D::Smart, u"Type:"_s, Id::smartLink,
         u"Print the current page"_s, none, false, false, true, false},
        {"smartReload", u"smartlink://reload"_s, D::Smart, u"Type:"_s, Id::smartLink,
         u"Reload Page"_s, none, false, false, true, false},
        {"smartUnknown", u"smartlink://Back"_s, D::Smart, u"Type:"_s, Id::smartLink, none, none,
         false, false, true, false},
        {"empty", QString(), D::Page, u"&Page:"_s, Id::pageField, prompt, none, true, false, true,
         true},
    };
    for (const DecodeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The target "_blank" also covers the mailto row: its target list is disabled, yet the
        // stored target has to survive OK.
        Open(row.url, u"_blank"_s);
        EXPECT_EQ(Index(Id::linkType), row.linkType);
        EXPECT_EQ(Control<QLabel>(Id::addressLabel)->text(), row.label);
        ASSERT_EQ(AddressInput(), row.input);
        const QWidget* input = Control(row.input);
        // GetControlText reads line edits and combo boxes alike, so one check serves all four
        // inputs.
        EXPECT_EQ(GetControlText(input), row.shownText);
        EXPECT_EQ(Bookmark(), row.bookmark);
        EXPECT_EQ(Shown(Id::select), row.select);
        EXPECT_EQ(Shown(Id::browse), row.browse);
        EXPECT_EQ(Enabled(Id::target), row.targetEnabled);
        EXPECT_EQ(Enabled(Id::bookmark), row.bookmarkEnabled);
        // Opening and confirming changes neither the address nor the target.
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(dialog->url, row.url);
        EXPECT_EQ(dialog->target, u"_blank"_s);
    }
}

TEST_F(MenuItemDialogTest, PageLinkListsThatPagesDirectBookmarks)
{
    Open(u"./docs/intro.html#bottom"_s);
    // Sorted, though the site has top before bottom. "not direct" is missing because it belongs to
    // the folder inside the page.
    EXPECT_EQ(Entries(Control<QComboBox>(Id::bookmark)),
              (QStringList{QString(), u"bottom"_s, u"top"_s}));
    EXPECT_EQ(Bookmark(), u"bottom"_s);
}

// A real page has more template ids than headings; the ones the host marks
// as headings come first, in the page's order, the rest sorted after them.
TEST_F(MenuItemDialogTest, BookmarkListOffersThePagesHeadingsFirst)
{
    site.Parse(uR"(<site>
<page name="Guide" url="./guide.html" current_page="true">
  <bookmark name="sidebar"/><bookmark name="setup" heading="true"/><bookmark name="Nav"/>
  <bookmark name="usage" heading="TRUE"/><bookmark name="api" heading="true"/>
  <bookmark name="footer" heading="false"/>
</page>
</site>)"_s);
    Open(u"./guide.html#api"_s);
    QComboBox* bookmarks = Control<QComboBox>(Id::bookmark);
    // The headings setup, usage and api keep the page's order, and "TRUE" counts as a heading just
    // like "true". The rest is sorted without regard to case; otherwise Nav would come before
    // footer.
    EXPECT_EQ(Entries(bookmarks), (QStringList{QString(), u"setup"_s, u"usage"_s, u"api"_s,
                                               u"footer"_s, u"Nav"_s, u"sidebar"_s}));
    EXPECT_EQ(Bookmark(), u"api"_s);
    // Entry 0 is the empty one, so entry 1 is the first heading. Choosing it replaces "#api" in
    // the address at once, before OK.
    Choose(dialog.get(), Id::bookmark, 1);
    EXPECT_EQ(dialog->url, u"./guide.html#setup"_s);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"./guide.html#setup"_s);
}

// A stored address, the link type picked for it, and the state the dialog must be in afterwards.
struct SwitchRow
{
    const char* name;
    QString url;
    int linkType;
    QString newUrl;
    QString newTarget;
    // Index in the target list: 0 is the same window, 1 a new window, 2 a name given in the value
    // box.
    int targetMode;
    int focus;
};

TEST_F(MenuItemDialogTest, SwitchingTheLinkTypeResetsAddressAndTarget)
{
    using D = CMenuItemDialog;
    const SwitchRow rows[] = {
        {"externalToEmail", u"http://a.org"_s, D::Email, u"mailto:"_s, QString(), 0, Id::urlBox},
        {"emailToExternal", u"mailto:me@a.org"_s, D::External, u"http://"_s, u"_top"_s, 2,
         Id::urlBox},
        {"fileToExternal", u"file://C:\\a.jpg"_s, D::External, u"http://"_s, u"_top"_s, 2,
         Id::urlBox},
        {"pageToExternalKeepsAddress", u"./docs/intro.html#top"_s, D::External,
         u"./docs/intro.html#top"_s, u"_top"_s, 2, Id::urlBox},
        {"externalToFile", u"http://a.org"_s, D::File, u"file://"_s, QString(), 0, Id::fileField},
        {"externalToPage", u"http://a.org"_s, D::Page, QString(), u"_top"_s, 2, Id::select},
        {"externalToSmart", u"http://a.org"_s, D::Smart, u"smartlink://parent"_s, u"_top"_s, 2,
         Id::smartLink},
        {"smartToExternal", u"smartlink://print"_s, D::External, u"http://"_s, u"_top"_s, 2,
         Id::urlBox},
        {"smartToSmartKeepsTheChoice", u"smartlink://print"_s, D::Smart, u"smartlink://print"_s,
         u"_top"_s, 2, Id::smartLink},
    };
    for (const SwitchRow& row : rows) {
        SCOPED_TRACE(row.name);
        Open(row.url, u"_top"_s);
        Choose(dialog.get(), Id::linkType, row.linkType);
        EXPECT_EQ(dialog->url, row.newUrl);
        EXPECT_EQ(dialog->target, row.newTarget);
        EXPECT_EQ(Index(Id::target), row.targetMode);
        EXPECT_EQ(Enabled(Id::value), row.targetMode == 2);
        EXPECT_EQ(Control<QComboBox>(Id::value)->currentText(), row.newTarget);
        EXPECT_EQ(Index(Id::linkType), row.linkType);
        // Holds for the row that keeps "#top" in its address too: outside a page link the fragment
        // is plain text and no bookmark stays selected.
        EXPECT_EQ(Bookmark(), QString());
        if (row.linkType == D::Page) {
            EXPECT_EQ(Control<QLineEdit>(Id::pageField)->text(), prompt);
        }
        // Null while the application has no active window, as can happen in a test run. The focus
        // is then left unchecked.
        if (QWidget* focus = QApplication::focusWidget()) {
            QWidget* expected = Control(row.focus);
            // The focus may also sit on a child widget of the expected control.
            EXPECT_TRUE(focus == expected || expected->isAncestorOf(focus));
        }
        // OK doesn't reject an address that is still a bare prefix. It is stored as it stands.
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(dialog->url, row.newUrl);
        EXPECT_EQ(dialog->target, row.newTarget);
    }
}

TEST_F(MenuItemDialogTest, PickingTheShownEntryAgainKeepsWhatWasTyped)
{
    Open(u"http://a.org"_s, u"frame"_s);
    Control<QComboBox>(Id::urlBox)->setEditText(u"http://typed.org"_s);
    Choose(dialog.get(), Id::linkType, CMenuItemDialog::External);
    EXPECT_EQ(UrlBoxText(), u"http://typed.org"_s);
    Control<QComboBox>(Id::value)->setEditText(u"other"_s);
    // The same for the target list: picking entry 2 after another entry empties the value box, but
    // picking it again must not.
    Choose(dialog.get(), Id::target, 2);
    EXPECT_EQ(Control<QComboBox>(Id::value)->currentText(), u"other"_s);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"http://typed.org"_s);
    EXPECT_EQ(dialog->target, u"other"_s);
}

TEST_F(MenuItemDialogTest, FileTypeKeepsTheFileNameAndStoresItOnOk)
{
    Open(u"file://C:\\old.txt"_s);
    Choose(dialog.get(), Id::linkType, CMenuItemDialog::External);
    Choose(dialog.get(), Id::linkType, CMenuItemDialog::File);
    EXPECT_EQ(Control<QLineEdit>(Id::fileField)->text(), u"C:\\old.txt"_s);
    Control<QLineEdit>(Id::fileField)->setText(u"D:\\new.txt"_s);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"file://D:\\new.txt"_s);

    // A link in another spelling is kept while its path is, and rewritten
    // in the stored form once the path changes.
    Open(u"FILE://C:/X.PDF"_s);
    Choose(dialog.get(), Id::linkType, CMenuItemDialog::External);
    Choose(dialog.get(), Id::linkType, CMenuItemDialog::File);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"FILE://C:/X.PDF"_s);
    Open(u"file:C:\\x.pdf"_s);
    Control<QLineEdit>(Id::fileField)->setText(u"C:\\y.pdf"_s);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"file://C:\\y.pdf"_s);
}

TEST_F(MenuItemDialogTest, SmartLinkListSetsTheAddress)
{
    Open(u"http://a.org"_s);
    Choose(dialog.get(), Id::linkType, CMenuItemDialog::Smart);
    EXPECT_TRUE(Shown(Id::smartLink));
    // The entry the user reads, and the address it stores.
    const struct
    {
        QString entry;
        QString address;
    } rows[] = {
        {u"Parent Page"_s, u"smartlink://parent"_s},
        {u"Child Page"_s, u"smartlink://child"_s},
        {u"Next Page"_s, u"smartlink://next"_s},
        {u"Previous Page "_s, u"smartlink://previous"_s},
        {u"Back"_s, u"smartlink://back"_s},
        {u"Close the current browser window"_s, u"smartlink://close"_s},
        {u"Print the current page"_s, u"smartlink://print"_s},
        {u"Reload Page"_s, u"smartlink://reload"_s},
    };
    auto* list = Control<QComboBox>(Id::smartLink);
    // Together with the lookups below this shows that the list has exactly these entries, without
    // fixing their order.
    EXPECT_EQ(list->count(), int(std::size(rows)));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.entry.toStdString());
        // findText compares the whole text, so the blank at the end of "Previous Page " has to be
        // there.
        const int entry = list->findText(row.entry);
        ASSERT_GE(entry, 0);
        Choose(dialog.get(), Id::smartLink, entry);
        EXPECT_EQ(dialog->url, row.address);
    }
    // The loop ends on another entry, so what OK stores must come from this choice.
    Choose(dialog.get(), Id::smartLink, list->findText(u"Back"_s));
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"smartlink://back"_s);
}

TEST_F(MenuItemDialogTest, TargetModes)
{
    Open(u"http://a.org"_s);
    EXPECT_EQ(Index(Id::target), 0); // an empty target shows "same window" and stays empty

    Choose(dialog.get(), Id::target, 1);
    EXPECT_EQ(dialog->target, u"_blank"_s);
    EXPECT_FALSE(Enabled(Id::value));

    // Entry 2 starts with an empty name. The "_blank" of the entry before is not carried over into
    // the box.
    Choose(dialog.get(), Id::target, 2);
    EXPECT_EQ(dialog->target, QString());
    EXPECT_EQ(Control<QComboBox>(Id::value)->currentText(), QString());
    EXPECT_TRUE(Enabled(Id::value));
    Control<QComboBox>(Id::value)->setEditText(u"mainFrame"_s);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->target, u"mainFrame"_s);

    Open(u"http://a.org"_s, u"_top"_s);
    EXPECT_EQ(Index(Id::target), 2);
    EXPECT_EQ(Control<QComboBox>(Id::value)->currentText(), u"_top"_s);
    EXPECT_TRUE(Enabled(Id::value));
    // Picking the same window by hand stores "_self", unlike an empty target on opening, which
    // shows the same entry but stays empty.
    Choose(dialog.get(), Id::target, 0);
    EXPECT_EQ(dialog->target, u"_self"_s);
    EXPECT_FALSE(Enabled(Id::value));

    // "_self" and "_blank" are recognised whatever their case. "_parent" has no entry of its own,
    // so it is shown as a name in the value box.
    const struct
    {
        QString target;
        int mode;
    } decode[] = {{u"_SELF"_s, 0}, {u"_Blank"_s, 1}, {u"_parent"_s, 2}, {u"frame"_s, 2}};
    for (const auto& d : decode) {
        SCOPED_TRACE(d.target.toStdString());
        Open(u"http://a.org"_s, d.target);
        EXPECT_EQ(Index(Id::target), d.mode);
        EXPECT_EQ(Enabled(Id::value), d.mode == 2);
    }
}

TEST_F(MenuItemDialogTest, BookmarkChoiceEditsTheHashPart)
{
    Open(u"./docs/intro.html"_s);
    // Looked up by name because the list is sorted: bottom is entry 1 and top is entry 2, the
    // reverse of their order in the site.
    const int top = ComboFindStringExact(Control<QComboBox>(Id::bookmark), -1, u"top"_s);
    const int bottom = ComboFindStringExact(Control<QComboBox>(Id::bookmark), -1, u"bottom"_s);
    Choose(dialog.get(), Id::bookmark, top);
    EXPECT_EQ(dialog->url, u"./docs/intro.html#top"_s);
    // The new bookmark replaces the old fragment instead of being added behind it.
    Choose(dialog.get(), Id::bookmark, bottom);
    EXPECT_EQ(dialog->url, u"./docs/intro.html#bottom"_s);
    // The empty entry removes the fragment together with its "#".
    Choose(dialog.get(), Id::bookmark, 0);
    EXPECT_EQ(dialog->url, u"./docs/intro.html"_s);
    Choose(dialog.get(), Id::bookmark, 0); // nothing left to remove
    EXPECT_EQ(dialog->url, u"./docs/intro.html"_s);

    // With no page chosen the list shows the current page's bookmarks: the
    // link goes through that page, since "#news" alone would be looked for
    // on every page the menu is on.
    Open(QString());
    Choose(dialog.get(), Id::bookmark,
           ComboFindStringExact(Control<QComboBox>(Id::bookmark), -1, u"news"_s));
    EXPECT_EQ(dialog->url, u"./index.html#news"_s);
    // The choice has turned the empty address into a link to the current page, so the page's name
    // takes the place of the prompt.
    EXPECT_EQ(Control<QLineEdit>(Id::pageField)->text(), u"Home"_s);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"./index.html#news"_s);

    // The list keeps the bookmarks of the page picked last when the link
    // starts over as a page link: they are linked through that page.
    Open(u"./docs/intro.html"_s);
    Choose(dialog.get(), Id::linkType, CMenuItemDialog::External);
    Choose(dialog.get(), Id::linkType, CMenuItemDialog::Page);
    Choose(dialog.get(), Id::bookmark,
           ComboFindStringExact(Control<QComboBox>(Id::bookmark), -1, u"top"_s));
    EXPECT_EQ(dialog->url, u"./docs/intro.html#top"_s);
    EXPECT_EQ(Control<QLineEdit>(Id::pageField)->text(), u"Intro"_s);
}

// A page without an address gives a bookmark nothing to link through: it is
// not taken.
TEST_F(MenuItemDialogTest, ABookmarkWithoutAPageAddressIsRefused)
{
    site.Parse(u"<site><page name=\"Home\" current_page=\"true\"><bookmark name=\"news\"/>"
               u"</page></site>"_s);
    Open(QString());
    Choose(dialog.get(), Id::bookmark, 1);
    // Entry 1 is "news". With no address to put before "#news", the list goes back to its empty
    // entry and the link stays empty.
    EXPECT_EQ(Bookmark(), QString());
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, QString());
}

// Ids the description cannot show (as generated help pages have: <CursorHold>)
// come with their address; the link uses it, the list only the name.
TEST_F(MenuItemDialogTest, ABookmarkLinksByItsIdWhateverItsName)
{
    // Two bookmarks share a shown name. The first brings its own percent-encoded fragment; the
    // second has no url, so its name serves as the fragment.
    site.Parse(u"<site><page name=\"autocmd\" url=\"./autocmd.html\" current_page=\"true\">"
               u"<bookmark name=\"\u2039CursorHold\u203A\" url=\"#%3CCursorHold%3E\"/>"
               u"<bookmark name=\"\u2039CursorHold\u203A\"/>"
               u"<bookmark name=\"printf-%\"/></page></site>"_s);
    Open(u"./autocmd.html"_s);
    auto* list = Control<QComboBox>(Id::bookmark);
    EXPECT_EQ(Entries(list), (QStringList{QString(), u"printf-%"_s, u"\u2039CursorHold\u203A"_s,
                                          u"\u2039CursorHold\u203A"_s}));
    // Entries with equal names keep the page's order, so entry 2 is the bookmark that has its own
    // address.
    Choose(dialog.get(), Id::bookmark, 2);
    EXPECT_EQ(dialog->url, u"./autocmd.html#%3CCursorHold%3E"_s);
    Choose(dialog.get(), Id::bookmark, 1);
    // A name used as the fragment goes in unchanged: the "%" is not encoded.
    EXPECT_EQ(dialog->url, u"./autocmd.html#printf-%"_s);

    // Opened again, each link shows its own entry, though two share a name.
    for (const QString& fragment : {u"%3CCursorHold%3E"_s, u"\u2039CursorHold\u203A"_s}) {
        Open(u"./autocmd.html#"_s + fragment);
        EXPECT_EQ(Index(Id::linkType), CMenuItemDialog::Page);
        EXPECT_EQ(Bookmark(), u"\u2039CursorHold\u203A"_s);
        // The shown text can't tell the two entries apart. The data of the entry holds the
        // fragment, which proves that the right one is selected.
        EXPECT_EQ(Control<QComboBox>(Id::bookmark)->currentData().toString(), fragment);
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(dialog->url, u"./autocmd.html#"_s + fragment);
    }
}

TEST_F(MenuItemDialogTest, OkNeedsACaption)
{
    // The empty third argument is the caption. Without one OK starts out disabled, and each key
    // typed below must bring its state up to date.
    Open(u"http://a.org"_s, QString(), QString());
    auto* ok = Control<QPushButton>(Id::ok);
    EXPECT_FALSE(ok->isEnabled());
    QTest::keyClick(Control<QLineEdit>(Id::text), Qt::Key_A);
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClick(Control<QLineEdit>(Id::text), Qt::Key_Backspace);
    EXPECT_FALSE(ok->isEnabled());
    // Return goes to the default button, and that is still disabled, so the dialog must stay open.
    QTest::keyClick(Control<QLineEdit>(Id::text), Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClicks(Control<QLineEdit>(Id::text), u"Shop"_s);
    QTest::keyClick(Control<QLineEdit>(Id::text), Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->text, u"Shop"_s);
}

// Only OK is the default button: Enter on any focused button confirms the
// dialog, while Space still presses the button that has the focus.
TEST_F(MenuItemDialogTest, EnterPressesOkWhereverTheFocusIsSpaceTheFocusedButton)
{
    int pageDialogs = 0;
    // The runner counts its calls and answers like Cancel. A key that wrongly pressed Select would
    // show up in the count instead of opening a modal dialog that nobody closes.
    const auto open = [&] {
        Open(u"./docs/intro.html"_s);
        dialog->SetSelectPageRunner([&](CSelectPageDialog&) {
            ++pageDialogs;
            return false;
        });
        // Focus and popups need a window that is really on screen, so the keys are sent after it
        // has been exposed.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    };
    for (int id : {int(Id::color), int(Id::select)}) {
        SCOPED_TRACE(id);
        open();
        auto* button = Control<QPushButton>(id);
        // The key goes to the focused button; an inactive window on X has no focus.
        button->setFocus();
        // Qt makes push buttons in a dialog auto-default. A focused one would then take Enter for
        // itself instead of leaving it to OK.
        EXPECT_FALSE(button->autoDefault());
        QTest::keyClick(button, Qt::Key_Return);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the palette opened";
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
    }
    EXPECT_EQ(pageDialogs, 0);
    EXPECT_TRUE(Control<QPushButton>(Id::ok)->isDefault());

    open();
    dialog->colorButton->setFocus();
    QTest::keyClick(dialog->colorButton, Qt::Key_Space);
    QWidget* palette = QApplication::activePopupWidget();
    ASSERT_NE(palette, nullptr);
    // Escape has to close the palette alone. If it reached the dialog, the dialog would be
    // cancelled and the next check would fail.
    QTest::keyClick(palette, Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    Control<QPushButton>(Id::select)->setFocus();
    QTest::keyClick(Control<QPushButton>(Id::select), Qt::Key_Space);
    EXPECT_EQ(pageDialogs, 1);
}

TEST_F(MenuItemDialogTest, OkRemembersTheAddressCancelDoesNot)
{
    Open(u"http://first.org"_s);
    Control<QComboBox>(Id::urlBox)->setEditText(u"http://typed.org"_s);
    Control<QLineEdit>(Id::text)->setText(u"Changed"_s);
    Control<QPushButton>(Id::cancel)->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    // Neither the address the dialog was opened with nor the typed one is stored on Cancel.
    EXPECT_EQ(History(), QStringList());

    Open(u"http://first.org"_s);
    Control<QComboBox>(Id::urlBox)->setEditText(u"http://typed.org"_s);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"http://typed.org"_s);
    EXPECT_EQ(History(), QStringList{u"http://typed.org"_s});

    // The next opening offers it, and keeps the item's own address in the box.
    Open(u"http://other.org"_s);
    EXPECT_EQ(Entries(Control<QComboBox>(Id::urlBox)), QStringList{u"http://typed.org"_s});
    EXPECT_EQ(UrlBoxText(), u"http://other.org"_s);
}

TEST_F(MenuItemDialogTest, UnwritableHistoryStillCloses)
{
    // A directory where the settings file should be: nothing can be stored.
    const QString file = profile.path() + u'/' + QCoreApplication::organizationName() + u'/' +
                         QCoreApplication::applicationName() + u".conf"_s;
    ASSERT_TRUE(QDir().mkpath(file));
    Open(u"http://a.org"_s);
    Control<QComboBox>(Id::urlBox)->setEditText(u"http://b.org"_s);
    // A history that can't be saved must not keep the dialog open or lose the address.
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"http://b.org"_s);
    EXPECT_EQ(History(), QStringList()); // it really was not stored
}

TEST_F(MenuItemDialogTest, BrowseStoresTheChosenPathInStoredForm)
{
    Open(u"file://C:\\old.txt"_s);
    int asked = 0;
    // Captured by reference below, so changing this variable changes what the chooser returns on
    // the next click.
    QString answer = u"/home/me/pics/a b.jpg"_s;
    dialog->SetFileChooser([&](QWidget* parent) {
        EXPECT_EQ(parent, dialog.get());
        ++asked;
        return answer;
    });
    Control<QPushButton>(Id::browse)->click();
    EXPECT_EQ(asked, 1);
    // The chosen path is stored with backslashes: "/home/me" becomes "\home\me".
    EXPECT_EQ(Control<QLineEdit>(Id::fileField)->text(), u"\\home\\me\\pics\\a b.jpg"_s);

    answer.clear(); // cancelled: nothing changes
    Control<QPushButton>(Id::browse)->click();
    EXPECT_EQ(Control<QLineEdit>(Id::fileField)->text(), u"\\home\\me\\pics\\a b.jpg"_s);

    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"file://\\home\\me\\pics\\a b.jpg"_s);
}

TEST_F(MenuItemDialogTest, SelectPageTakesTheChosenPage)
{
    Open(u"./docs/intro.html#top"_s);
    QString askedName;
    QString preselected;
    // Runs in place of the modal loop. It operates the dialog itself and returns whether a page
    // was accepted.
    dialog->SetSelectPageRunner([&](CSelectPageDialog& select) {
        EXPECT_EQ(select.siteStructure, &site);
        askedName = select.currentPageName;
        select.show();
        if (QTreeWidgetItem* current = select.Tree()->currentItem())
            preselected = current->text(0);
        select.Tree()->setCurrentItem(select.FindItemByText(u"Home"_s));
        FindControl<QPushButton>(&select, SelectPageId::ok)->click();
        return select.result() == QDialog::Accepted;
    });
    Control<QPushButton>(Id::select)->click();
    // The dialog is asked with the page's name, without the bookmark "top", and opens with that
    // page already selected.
    EXPECT_EQ(askedName, u"Intro"_s);
    EXPECT_EQ(preselected, u"Intro"_s);
    EXPECT_EQ(Control<QLineEdit>(Id::pageField)->text(), u"Home"_s);
    // The new page replaces the whole address. The old "#top" belonged to Intro and must not be
    // carried over to Home.
    EXPECT_EQ(dialog->url, u"./index.html"_s);
    EXPECT_EQ(Entries(Control<QComboBox>(Id::bookmark)),
              (QStringList{QString(), u"Contact"_s, u"news"_s}));
    EXPECT_EQ(Index(Id::bookmark), 0);

    // Cancel in the Select Page dialog changes nothing.
    dialog->SetSelectPageRunner([](CSelectPageDialog&) { return false; });
    Control<QPushButton>(Id::select)->click();
    EXPECT_EQ(dialog->url, u"./index.html"_s);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(dialog->url, u"./index.html"_s);
}

// A page is found by its address, so a page whose name is not its file name
// reopens as the page it is (the file name "about" named no page, and the
// link fell back to an external address).
TEST_F(MenuItemDialogTest, PageLinksAreFoundByTheirAddress)
{
    // The page named "intro" is a trap: a search by file name for "./docs/intro.html" would find
    // it, although its address is a different one.
    site.Parse(uR"(<site>
<page name="About us" url="./about.html"><bookmark name="team"/></page>
<folder name="docs"><page name="Getting started" url="./docs/intro.html"/></folder>
<page name="intro" url="./intro-by-name.html"/>
</site>)"_s);
    const struct
    {
        const char* name;
        QString url;
        QString shown;
        QString bookmark;
    } rows[] = {
        {"nameIsNotTheFileName", u"./about.html"_s, u"About us"_s, QString()},
        {"withABookmark", u"./about.html#team"_s, u"About us"_s, u"team"_s},
        {"addressBeforeFileName", u"./docs/intro.html"_s, u"Getting started"_s, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Open(row.url);
        EXPECT_EQ(Index(Id::linkType), CMenuItemDialog::Page);
        EXPECT_EQ(AddressInput(), int(Id::pageField));
        EXPECT_EQ(Control<QLineEdit>(Id::pageField)->text(), row.shown);
        EXPECT_EQ(Bookmark(), row.bookmark);
        ASSERT_TRUE(PressOk());
        EXPECT_EQ(dialog->url, row.url);
    }

    // Picked with Select, stored by address, reopened by title.
    Open(QString(), QString(), u"Item"_s, true);
    dialog->SetSelectPageRunner([](CSelectPageDialog& select) {
        select.show();
        select.Tree()->setCurrentItem(select.FindItemByText(u"About us"_s));
        FindControl<QPushButton>(&select, SelectPageId::ok)->click();
        return select.result() == QDialog::Accepted;
    });
    Control<QPushButton>(Id::select)->click();
    ASSERT_TRUE(PressOk());
    // A copy, because the next Open() destroys the dialog that owns the string.
    const QString stored = dialog->url;
    EXPECT_EQ(stored, u"./about.html"_s);
    Open(stored);
    EXPECT_EQ(Index(Id::linkType), CMenuItemDialog::Page);
    EXPECT_EQ(Control<QLineEdit>(Id::pageField)->text(), u"About us"_s);
}

TEST_F(MenuItemDialogTest, SelectPageRunsModally)
{
    Open(QString());
    // Set up before the click, because the click doesn't return until the modal dialog has been
    // closed, which the callback does.
    WhenModal([this](QWidget* modal) {
        auto* select = qobject_cast<CSelectPageDialog*>(modal);
        ASSERT_NE(select, nullptr);
        // Over the item dialog it came from, which is itself over the sheet.
        ASSERT_NE(select->windowHandle(), nullptr);
        EXPECT_EQ(select->windowHandle()->transientParent(), dialog->windowHandle());
        // Lower case on purpose: the search ignores case and finds "Home".
        select->Tree()->setCurrentItem(select->FindItemByText(u"home"_s));
        FindControl<QPushButton>(select, SelectPageId::ok)->click();
    });
    Control<QPushButton>(Id::select)->click();
    EXPECT_EQ(dialog->url, u"./index.html"_s);
    EXPECT_EQ(Control<QLineEdit>(Id::pageField)->text(), u"Home"_s);
}

TEST_F(MenuItemDialogTest, WithoutASiteEverythingFallsBackToExternal)
{
    // siteStructure is left unset. With the site of the fixture "#news" would open as a page link,
    // but here there is no page to look it up in.
    dialog = std::make_unique<CMenuItemDialog>();
    dialog->text = u"x"_s;
    dialog->url = u"#news"_s;
    dialog->show();
    EXPECT_EQ(Index(Id::linkType), CMenuItemDialog::External);
    EXPECT_EQ(Control<QComboBox>(Id::bookmark)->count(), 0);
    Choose(dialog.get(), Id::linkType, CMenuItemDialog::Page);
    dialog->SetSelectPageRunner([](CSelectPageDialog& select) {
        select.show();
        // The tree still has its root item, just without pages below it.
        EXPECT_EQ(select.Tree()->topLevelItem(0)->childCount(), 0);
        // OK without a page to take must leave the dialog open, so it has to be cancelled
        // afterwards.
        FindControl<QPushButton>(&select, SelectPageId::ok)->click();
        EXPECT_TRUE(select.isVisible());
        FindControl<QPushButton>(&select, SelectPageId::cancel)->click();
        return false;
    });
    Control<QPushButton>(Id::select)->click();
    ASSERT_TRUE(PressOk());
    // Switching to Page had already cleared "#news", and the cancelled selection adds nothing.
    EXPECT_EQ(dialog->url, QString());
}

TEST_F(MenuItemDialogTest, DuplicateAndDeeplyNestedPages)
{
    // Deep enough that a search which calls itself once for each level would risk running out of
    // stack.
    constexpr int depth = 100000;
    QString text =
        u"<site><page name=\"dup\" url=\"./first/dup.html\"><bookmark name=\"one\"/></page>"_s;
    for (int i = 0; i < depth; ++i)
        text += u"<folder name=\"f\">"_s;
    // The folders are left open, so both pages lie 100000 levels down. "TRUE" in capitals also
    // marks the current page, which is where "#deep" is looked up.
    text += u"<page name=\"bottom\" url=\"./bottom.html\" current_page=\"TRUE\">"
            u"<bookmark name=\"deep\"/></page><page name=\"dup\" url=\"./second/dup.html\"/>"_s;
    site.Parse(text);

    // Started after parsing, so the limit at the end covers the three times the dialog is opened
    // and searches the tree, not the reading of the site.
    QElapsedTimer timer;
    timer.start();
    Open(u"#deep"_s);
    EXPECT_EQ(Index(Id::linkType), CMenuItemDialog::Page);
    EXPECT_EQ(Bookmark(), u"deep"_s);
    ASSERT_TRUE(PressOk());

    // Pages of the same name are told apart by their addresses, however deep.
    Open(u"./second/dup.html"_s);
    EXPECT_EQ(Index(Id::linkType), CMenuItemDialog::Page);
    EXPECT_EQ(Control<QLineEdit>(Id::pageField)->text(), u"dup"_s);
    // The second "dup" has no bookmarks. A search by name would have found the first page and
    // listed its "one".
    EXPECT_EQ(Entries(Control<QComboBox>(Id::bookmark)), QStringList{QString()});
    ASSERT_TRUE(PressOk());
    Open(u"./first/dup.html#one"_s);
    EXPECT_EQ(Control<QLineEdit>(Id::pageField)->text(), u"dup"_s);
    EXPECT_EQ(Bookmark(), u"one"_s);
    Control<QPushButton>(Id::cancel)->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_LT(timer.elapsed(), 20000);
}

} // namespace

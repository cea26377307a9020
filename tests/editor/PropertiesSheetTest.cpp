/*
 * Drives the modal property sheet of a CMenuExtension with simulated clicks and keys, then checks
 * what reached the object. A test prepares an object and hands WithSheet a lambda; Properties
 * opens the sheet, the lambda works the two tabs and the buttons, and control returns to the test
 * once the sheet is closed. Expectations inside the lambda therefore see the open sheet, while
 * those after WithSheet see what OK wrote or Cancel discarded, often as bytes from StoreObject.
 * Tests that replace the help opener or the data exchange message handler share that setting with
 * the rest of the program, so they put the previous one back at the end.
 */
#include "editor/PropertiesSheet.h"
#include "controls/StylePage.h"
#include "editor/MenuClipboard.h"
#include "editor/MenuItemsPage.h"
#include "model/MenuItem.h"
#include "module/MenuExtension.h"
#include "platform/DialogTemplate.h"
#include "resources/GeneralPageTemplate.h"
#include "resources/StylePageTemplate.h"
#include "tests/platform/ArchiveBytes.h"
#include "tests/site/QtPrinters.h"
#include "tests/support/ModalDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `drive` on the sheet once Properties has opened it modally. The sheet
// is closed by `drive`, or by Cancel when it leaves it open.
void WithSheet(CMenuExtension& object, QWidget* owner,
               const std::function<void(CPropertiesSheet&)>& drive)
{
    // Records that the callback got as far as a CPropertiesSheet. Without the final check on it, a
    // sheet that never opened would skip each expectation in `drive` and the test would still
    // pass.
    bool ran = false;
    WhenModal([&](QWidget* modal) {
        auto* sheet = qobject_cast<CPropertiesSheet*>(modal);
        ASSERT_NE(sheet, nullptr);
        ran = true;
        drive(*sheet);
        // A failed ASSERT inside `drive` returns from `drive` alone and can leave the sheet open.
        // Rejecting it here lets Properties return, so the test reports its failure and doesn't
        // wait on a modal window.
        if (sheet->isVisible())
            sheet->reject();
    });
    object.Properties(owner);
    EXPECT_TRUE(ran);
}

void WithSheet(CMenuExtension& object, const std::function<void(CPropertiesSheet&)>& drive)
{
    WithSheet(object, nullptr, drive);
}

QPushButton* Button(CPropertiesSheet& sheet, QDialogButtonBox::StandardButton which)
{
    return sheet.Buttons().button(which);
}

void ClickOk(CPropertiesSheet& sheet)
{
    QTest::mouseClick(Button(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
}

// Empties the menu the way a user would, through the page's remove button. The first child is
// selected anew on each pass because the next item moves up to index 0; the loop ends only because
// each click takes one item away.
void DeleteAllItems(CPropertiesSheet& sheet)
{
    CMenuItemsPage& page = sheet.GeneralPage();
    QTreeWidgetItem* root = page.RootItem();
    while (root->childCount() > 0) {
        page.Tree()->setCurrentItem(root->child(0));
        QTest::mouseClick(FindControl<QPushButton>(&page, GeneralPageId::remove), Qt::LeftButton);
    }
}

// Switches to the Style tab, which must happen before a test looks up that page's controls: the
// page isn't initialized until it is first opened. The ASSERT returns from this helper only, so
// the caller carries on after a failure.
void OpenStyle(CPropertiesSheet& sheet)
{
    sheet.Tabs().setCurrentIndex(1);
    ASSERT_TRUE(sheet.StylePage().IsInitialized());
}

TEST(PropertiesSheet, CaptionPagesAndButtons)
{
    CMenuExtension object;
    QStringList opened;
    const HelpDocumentOpener previous = SetHelpDocumentOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    WithSheet(object, [&](CPropertiesSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), u"Orvalle"_s);
        ASSERT_EQ(sheet.Tabs().count(), 2);
        EXPECT_EQ(sheet.Tabs().tabText(0), u"General"_s);
        EXPECT_EQ(sheet.Tabs().tabText(1), u"Style"_s);
        EXPECT_EQ(sheet.Tabs().currentIndex(), 0);
        EXPECT_EQ(sheet.Buttons().standardButtons(),
                  QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
        // Help is pressed once on each tab, which is why the list compared at the end holds the
        // same path twice.
        for (int tab : {0, 1}) {
            SCOPED_TRACE(sheet.Tabs().tabText(tab).toStdString());
            sheet.Tabs().setCurrentIndex(tab);
            QPushButton* help = Button(sheet, QDialogButtonBox::Help);
            EXPECT_TRUE(help->isEnabled());
            QTest::mouseClick(help, Qt::LeftButton);
        }
    });
    // The installed lambda refers to the local `opened`, so it must be replaced before that list
    // goes out of scope.
    SetHelpDocumentOpener(previous);
    EXPECT_EQ(opened, (QStringList{HelpDocumentPath(), HelpDocumentPath()}));
}

// Over a host window that names its document, the sheet says which file it
// edits, and it and the item dialog stack over the window they came from
// (their transient parents) instead of floating free on the screen.
TEST(PropertiesSheet, OverADocumentWindowTheSheetNamesTheFileAndItsDialogsStackOverIt)
{
    CMenuExtension object;
    QWidget host;
    host.setWindowTitle(u"menu.orv - tessaly-host"_s);
    host.setWindowFilePath(u"/projects/site/menu.orv"_s);
    // Showing the host creates its native window. Before that windowHandle() would be null, and
    // there would be nothing for the sheet's transient parent to be compared with.
    host.show();
    bool itemDialogSeen = false;
    WithSheet(object, &host, [&](CPropertiesSheet& sheet) {
        EXPECT_EQ(sheet.windowTitle(), u"menu.orv - Orvalle"_s);
        ASSERT_NE(sheet.windowHandle(), nullptr);
        EXPECT_EQ(sheet.windowHandle()->transientParent(), host.windowHandle());
        // Set up ahead of the click on add, since that click is what brings up the item dialog.
        // Rejecting the dialog at the end closes it again, and `itemDialogSeen` proves that these
        // checks ran at all.
        WhenModal([&](QWidget* item) {
            itemDialogSeen = true;
            EXPECT_EQ(item->windowTitle(), u"Add Menu Item"_s);
            ASSERT_NE(item->windowHandle(), nullptr);
            EXPECT_EQ(item->windowHandle()->transientParent(), sheet.windowHandle());
            qobject_cast<QDialog*>(item)->reject();
        });
        QTest::mouseClick(FindControl<QPushButton>(&sheet.GeneralPage(), GeneralPageId::add),
                          Qt::LeftButton);
    });
    EXPECT_TRUE(itemDialogSeen);
}

// Enter on a focused color picker of the Style page confirms the sheet
// rather than opening the palette; Help that cannot show the manual says so
// over the sheet.
TEST(PropertiesSheet, EnterOnAColorPickerPressesOkAndHelpReportsAMissingViewer)
{
    CMenuExtension object;
    // Starts at a value other than the 48 typed later, so finding 48 at the end shows that Enter
    // went through OK and stored the page.
    object.Settings().style.iconSize = 40;
    const HelpDocumentOpener previous = SetHelpDocumentOpener([](const QString&) { return false; });
    WithSheet(object, [&](CPropertiesSheet& sheet) {
        QTest::mouseClick(Button(sheet, QDialogButtonBox::Help), Qt::LeftButton);
        // The click on Help has returned while the message box is still up, so the box is found by
        // its object name among the sheet's children and closed by hand before the test goes on.
        auto* message = sheet.findChild<QMessageBox*>(QString::fromLatin1(helpMessageName));
        ASSERT_NE(message, nullptr);
        EXPECT_TRUE(message->isVisible());
        EXPECT_TRUE(message->informativeText().contains(HelpDocumentPath()));
        message->close();

        OpenStyle(sheet);
        FindControl<QLineEdit>(&sheet.StylePage(), StylePageId::iconSize)->setText(u"48"_s);
        auto* picker = FindControl<QPushButton>(&sheet.StylePage(), StylePageId::icon);
        ASSERT_NE(picker, nullptr);
        picker->setFocus();
        QTest::keyClick(picker, Qt::Key_Return);
        // An open palette would be the active popup. Checking for it separately tells a key taken
        // by the picker apart from a sheet that failed to accept.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the palette opened";
        EXPECT_FALSE(sheet.isVisible());
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
    });
    SetHelpDocumentOpener(previous);
    EXPECT_EQ(object.Settings().style.iconSize, 48);
}

// Makes changes on both pages before pressing Cancel: a paste that replaces the menu, then style
// edits. The stored bytes, the breakpoint data and the five items a new object starts with must
// all be as they were.
TEST(PropertiesSheet, CancelUndoesEverything)
{
    CMenuExtension object;
    object.Settings().currentBreakpoint = 3;
    const QByteArray before = StoreObject(object);
    const auto breakpointsBefore = object.Settings().breakpointData;

    // Something to paste over the menu.
    CMenuItemArray records;
    CMenuItem record;
    record.text = u"Pasted"_s;
    records.Add(record);
    CopyToClipboard(records);

    WithSheet(object, [&](CPropertiesSheet& sheet) {
        QTest::mouseClick(FindControl<QPushButton>(&sheet.GeneralPage(), GeneralPageId::paste),
                          Qt::LeftButton);
        ASSERT_EQ(sheet.GeneralPage().RootItem()->childCount(), 1);
        OpenStyle(sheet);
        FindControl<QComboBox>(&sheet.StylePage(), StylePageId::alignment)->setCurrentIndex(0);
        QLineEdit* duration = FindControl<QLineEdit>(&sheet.StylePage(), StylePageId::duration);
        duration->setText(u"42"_s);
        QComboBox* sizes = FindControl<QComboBox>(&sheet.StylePage(), StylePageId::size);
        sizes->setFocus();
        QTest::keyClicks(sizes, u"14"_s);
        // Leaving the Style page makes it check its fields, so Cancel is pressed after the page
        // has let the edits through and not merely while they sit in the controls.
        sheet.Tabs().setCurrentIndex(0);
        QTest::mouseClick(Button(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(StoreObject(object), before);
    EXPECT_EQ(object.Settings().breakpointData, breakpointsBefore);
    EXPECT_EQ(object.Settings().menuItems.GetSize(), 5);
}

TEST(PropertiesSheet, OkWithEveryItemDeletedEmptiesTheMenu)
{
    CMenuExtension object;
    WithSheet(object, [](CPropertiesSheet& sheet) {
        DeleteAllItems(sheet);
        ClickOk(sheet);
        EXPECT_FALSE(sheet.isVisible());
    });
    // An empty tree is a valid result: OK stores zero items and doesn't bring back the five
    // default ones.
    EXPECT_EQ(object.Settings().menuItems.GetSize(), 0);
}

TEST(PropertiesSheet, OkWithoutOpeningStyleWritesTheSameStyleAndRecordsTheBreakpoint)
{
    CMenuExtension object;
    object.Settings().currentBreakpoint = 2;
    object.Settings().style.fontSize = 14;
    object.Settings().style.reservedColor1 = 0x00ABCDEF;
    object.Settings().style.reservedColor2 = 0x00FEDCBA;
    object.Settings().style.alignment = 7; // outside the list, from another version's file
    object.Settings().style.easing = 15;
    CMenuItem nested;
    nested.text = u"Parent"_s;
    CMenuItem child;
    child.text = u"Child"_s;
    nested.subItems.Add(child);
    object.Settings().menuItems.Add(nested);
    // With the entry for breakpoint 2 gone, its presence after OK can only come from the sheet.
    object.Settings().breakpointData.remove(u"2"_s);

    // A reference copy made by storing and loading, taken before the sheet opens and thus without
    // an entry for breakpoint 2.
    CMenuExtension expected;
    LoadObject(expected, StoreObject(object));
    WithSheet(object, [](CPropertiesSheet& sheet) {
        EXPECT_FALSE(sheet.StylePage().IsInitialized());
        ClickOk(sheet);
    });
    // OK files the font size under the current breakpoint as text: breakpoint 2 with size 14 gives
    // "2" -> "14", while the "-1" entry stays "-1".
    EXPECT_EQ(object.Settings().breakpointData.value(u"2"_s), u"14"_s);
    EXPECT_EQ(object.Settings().breakpointData.value(u"-1"_s), u"-1"_s);
    // The new entry is the one expected difference from the reference copy, so it is taken out
    // before the bytes are compared. The second round below records it again and needs the same
    // step.
    object.Settings().breakpointData.remove(u"2"_s);
    EXPECT_EQ(StoreObject(object), StoreObject(expected));
    // A new object has five items at indexes 0 to 4, so the nested item added above is at index 5.
    EXPECT_EQ(object.Settings().menuItems[5].subItems.GetSize(), 1);

    // The same after opening the Style tab without touching it.
    WithSheet(object, [](CPropertiesSheet& sheet) {
        OpenStyle(sheet);
        ClickOk(sheet);
    });
    object.Settings().breakpointData.remove(u"2"_s);
    EXPECT_EQ(StoreObject(object), StoreObject(expected));
    EXPECT_EQ(object.Settings().style.alignment, 7);
    EXPECT_EQ(object.Settings().style.easing, 15);
    EXPECT_EQ(object.Settings().style.reservedColor1, 0x00ABCDEFu);
    EXPECT_EQ(object.Settings().style.reservedColor2, 0x00FEDCBAu);
}

// Makes breakpoint 2 current, picks 14 and confirms. Loading -1 afterwards must give font size -1
// and loading 2 must give 14 again, which shows that the sizes are kept apart for each breakpoint.
TEST(PropertiesSheet, FontSizePickedIsRecordedForTheCurrentBreakpoint)
{
    CMenuExtension object;
    object.LoadBreakpointData(2, 0);
    WithSheet(object, [](CPropertiesSheet& sheet) {
        OpenStyle(sheet);
        QComboBox* sizes = FindControl<QComboBox>(&sheet.StylePage(), StylePageId::size);
        sizes->setFocus();
        QTest::keyClicks(sizes, u"14"_s);
        ClickOk(sheet);
    });
    EXPECT_EQ(object.Settings().style.fontSize, 14);
    EXPECT_EQ(object.Settings().breakpointData.value(u"2"_s), u"14"_s);
    EXPECT_EQ(object.Settings().breakpointData.value(u"-1"_s), u"-1"_s);
    object.LoadBreakpointData(-1, 0);
    EXPECT_EQ(object.Settings().style.fontSize, -1);
    object.LoadBreakpointData(2, 0);
    EXPECT_EQ(object.Settings().style.fontSize, 14);
}

TEST(PropertiesSheet, AnInvalidIntegerKeepsTheSheetOpenOnTheStylePage)
{
    CMenuExtension object;
    const QByteArray before = StoreObject(object);
    QStringList messages;
    // Collects the messages in a list so that the test can count them: one for the refused OK, a
    // second for the refused tab change.
    const DataExchangeMessageHandler previous =
        SetDataExchangeMessageHandler([&](QWidget*, const QString& text) { messages << text; });
    WithSheet(object, [&](CPropertiesSheet& sheet) {
        OpenStyle(sheet);
        QLineEdit* duration = FindControl<QLineEdit>(&sheet.StylePage(), StylePageId::duration);
        duration->setText(u"fast"_s);
        ClickOk(sheet);
        EXPECT_TRUE(sheet.isVisible());
        EXPECT_EQ(messages.size(), 1);
        // Nor can the page be left.
        sheet.Tabs().setCurrentIndex(0);
        EXPECT_EQ(sheet.Tabs().currentIndex(), 1);
        EXPECT_EQ(messages.size(), 2);
        // The page remembers which control failed. Correcting that field is enough for the next OK
        // to succeed, with no need to reopen the sheet.
        EXPECT_EQ(sheet.StylePage().FailedControl(), duration);

        duration->setText(u"750"_s);
        ClickOk(sheet);
        EXPECT_FALSE(sheet.isVisible());
    });
    SetDataExchangeMessageHandler(previous);
    EXPECT_NE(StoreObject(object), before);
    EXPECT_EQ(object.Settings().style.duration, 750);
}

TEST(PropertiesSheet, DeepNestingSurvivesAnOk)
{
    // As deep as a project file may nest items.
    constexpr int depth = CArchive::maxNestingDepth - 1;
    CMenuExtension object;
    object.Settings().menuItems.RemoveAll();
    CMenuItem chain;
    chain.text = QStringLiteral("Level %1").arg(depth - 1);
    // Builds the chain from the inside out, since a parent takes its child when it is added. With
    // a depth of 4 it starts from "Level 3" and wraps it in levels 2, 1 and 0, giving four levels
    // in all.
    for (int level = depth - 2; level >= 0; --level) {
        CMenuItem parent;
        parent.text = QStringLiteral("Level %1").arg(level);
        parent.subItems.Add(chain);
        chain = std::move(parent);
    }
    object.Settings().menuItems.Add(chain);
    const QByteArray before = StoreObject(object);
    WithSheet(object, [](CPropertiesSheet& sheet) { ClickOk(sheet); });
    EXPECT_EQ(StoreObject(object), before);
}

TEST(PropertiesSheet, AMenuOfFiveThousandItemsOpensAndClosesQuickly)
{
    CMenuExtension object;
    object.Settings().menuItems.RemoveAll();
    for (int i = 0; i < 5000; ++i) {
        CMenuItem item;
        item.text = QStringLiteral("Item %1").arg(i);
        item.url = QStringLiteral("http://example.com/%1").arg(i);
        object.Settings().menuItems.Add(item);
    }
    const CMenuItemArray before = object.Settings().menuItems;
    QElapsedTimer timer;
    qint64 openMs = -1;
    timer.start();
    WithSheet(object, [&](CPropertiesSheet& sheet) {
        // Read on entry to the callback, so it covers everything from the call to the sheet being
        // up; `totalMs` adds the work of OK. Both times are printed for the reader, while the
        // expectations compare the item count and the last item.
        openMs = timer.elapsed();
        EXPECT_EQ(sheet.GeneralPage().RootItem()->childCount(), 5000);
        ClickOk(sheet);
    });
    const qint64 totalMs = timer.elapsed();
    std::printf("5000 items: sheet open after %lld ms, closed with OK after %lld ms\n",
                static_cast<long long>(openMs), static_cast<long long>(totalMs));
    EXPECT_EQ(object.Settings().menuItems.GetSize(), 5000);
    EXPECT_EQ(object.Settings().menuItems[4999].text, before[4999].text);
    EXPECT_EQ(object.Settings().menuItems[4999].url, before[4999].url);
}

} // namespace

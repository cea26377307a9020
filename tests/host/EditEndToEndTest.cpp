// tessaly-host edit driven as a user would: the same command code the binary
// runs, on the real module, with clicks and keys on the sheet's widgets
// (found by control id). Then the saved file is published with the real
// program and the page is checked, in the markup and in Chromium.
#include "host/Commands.h"
#include "host/MenuFileDialog.h"
#include "host/ModuleLoader.h"
#include "host/ObjectFile.h"
#include "module/MenuExtension.h"
#include "platform/ObjectBytes.h"
#include "resources/GeneralPageTemplate.h"
#include "resources/MenuItemTemplate.h"
#include "resources/SelectPageTemplate.h"
#include "resources/StylePageTemplate.h"
#include "tests/site/QtPrinters.h"
#include "tests/support/FullDisk.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPaths.h"
#include "tests/support/HostRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Drives the edit command in-process and then judges it by the files it leaves behind. The fixture
// loads the module and saves a new object to a scratch file. A test hands Edit a callback, which
// runs while RunEdit is blocked in its modal sheet, clicks the widgets there and closes the sheet.
// After RunEdit returns, the test rereads the file as bytes, or loads it into a second object and
// compares settings. A handler for a dialog has to be registered before the click or call that
// opens it, because that call does not return until the dialog is closed; nested dialogs therefore
// need nested handlers.
const QString moduleFile = QStringLiteral(ORVALLE_BINARY_DIR "/bin/Orvalle.uqvx");

// Works because a control's object name is its id in decimal, and findChild searches the whole
// subtree below the parent. A null parent, an unknown id or a widget of another type all give
// null, so a test that goes on to use the result should assert it first.
template<class T = QWidget> T* Control(QWidget* parent, int id)
{
    return parent ? parent->findChild<T*>(QString::number(id)) : nullptr;
}

// Takes the first tab widget found below the sheet. Page 0 holds the controls of GeneralPageId and
// page 1 those of StylePageId; the tests rely on that order.
QTabWidget* Tabs(QWidget* sheet)
{
    return sheet->findChild<QTabWidget*>();
}

// Asks the button box by role rather than by caption, so the lookup does not depend on the
// button's text. Null when there is no box or the box lacks that button.
QPushButton* SheetButton(QWidget* sheet, QDialogButtonBox::StandardButton which)
{
    auto* box = sheet->findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

// A file that cannot be opened reads as an empty array, the same as an empty file.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The status stays -1 unless the program ended by itself, so a comparison with 0 also fails after
// a crash or a timeout.
struct ProcessRun
{
    int status = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects its output; used for the browser script. The caller is
// blocked for up to timeoutMs, two minutes by default.
ProcessRun Execute(const QString& program, const QStringList& args, int timeoutMs = 120000)
{
    QProcess process;
    process.start(program, args);
    ProcessRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // The second wait reaps the killed process, since a QProcess should not be destroyed while
        // its program is still running.
        process.waitForFinished();
        run.err = QStringLiteral("timed out");
        return run;
    }
    // After a crash exitCode() means nothing, so it is replaced by -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Gives a test its own directory, a loaded module and a menu file with a new object's content.
// Tests that compare with "a new object" or count on its five items depend on this starting point.
class EditCommandTest : public testing::Test
{
protected:
    // The settings are redirected before the module is loaded and before a dialog can open, so
    // that nothing is read from or written to the real ones. An ASSERT failing here keeps the test
    // body from running.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The item dialog remembers addresses in the user's settings.
        RedirectUserSettings(dir.filePath(u"settings"_s));
        QString error;
        ASSERT_TRUE(module.Load(moduleFile, &error)) << error.toStdString();
        file = dir.filePath(u"menu.orv"_s);
        auto object = module.Create();
        ASSERT_TRUE(SaveObjectFile(*object, file, &error)) << error.toStdString();
    }

    // Runs the command on path and returns its exit status. The callback may capture the caller's
    // locals by reference, because RunEdit has returned before Edit does. An ASSERT inside the
    // callback leaves only the callback, not the test, so the test has to check the status or the
    // results afterwards.
    int Edit(const QString& path, std::function<void(QWidget*)> drive,
             const QStringList& options = {})
    {
        // Catches a command that returns without showing a sheet; otherwise the expectations
        // inside the callback would be skipped unnoticed.
        bool drove = false;
        WhenModal([&, drive = std::move(drive)](QWidget* sheet) {
            drove = true;
            // The sheet names the file it edits.
            EXPECT_EQ(sheet->windowTitle(), QFileInfo(path).fileName() + u" - Orvalle"_s);
            drive(sheet);
            // A callback that stopped at a failed ASSERT, or that has no reason to close the
            // sheet, leaves it open. Cancel then ends the modal loop; without it RunEdit would not
            // return.
            if (sheet->isVisible())
                QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        // Blocks until the sheet is closed, which is why the handler above is registered first.
        // Options follow the path on the command line.
        const int status = RunEdit(module, QStringList{path} + options);
        EXPECT_TRUE(drove);
        return status;
    }

    // Declared first and so destroyed last: the directory with the files is removed after the
    // module loader is gone.
    QTemporaryDir dir;
    CModuleLoader module;
    QString file;
};

// The first run makes a real change and drops it with Cancel; the second presses OK after only
// visiting a page. Neither may write the file.
TEST_F(EditCommandTest, CancelAndAnUnchangedOkLeaveTheFileAlone)
{
    const QByteArray before = ReadAll(file);
    const QDateTime written = QFileInfo(file).lastModified();
    EXPECT_EQ(
        Edit(file,
             [](QWidget* sheet) {
                 auto* tree = Control<QTreeWidget>(Tabs(sheet)->widget(0), GeneralPageId::tree);
                 // Makes the first menu item current, so that the remove button has an item to act
                 // on.
                 tree->setCurrentItem(tree->topLevelItem(0)->child(0));
                 QTest::mouseClick(
                     Control<QPushButton>(Tabs(sheet)->widget(0), GeneralPageId::remove),
                     Qt::LeftButton);
                 QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
             }),
        0);
    EXPECT_EQ(Edit(file,
                   [](QWidget* sheet) {
                       Tabs(sheet)->setCurrentIndex(1);
                       QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
                   }),
              0);
    EXPECT_EQ(ReadAll(file), before);
    // Equal bytes alone would not show a save that rewrote the same content; the modification time
    // does.
    EXPECT_EQ(QFileInfo(file).lastModified(), written);
}

// Started without a file, as the desktop entry starts it: the file dialog
// picks an existing menu or names a new one, which gets a new object's bytes
// before its sheet opens; a cancelled dialog ends the command with nothing
// written.
TEST_F(EditCommandTest, WithoutAFileTheFileDialogOpensOrCreatesTheMenu)
{
    const QString created = dir.filePath(u"created.orv"_s);
    bool shown = false;
    // The outer handler gets the file dialog, the inner one the sheet that opens after it. The
    // inner handler is registered before accept(), since the sheet comes up once the file dialog
    // has closed.
    WhenModal([&](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        EXPECT_EQ(files->objectName(), QString::fromUtf16(menuFileDialogName));
        WhenModal([&](QWidget* sheet) {
            shown = true;
            EXPECT_EQ(sheet->windowTitle(), u"created.orv - Orvalle"_s);
            QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        files->selectFile(created);
        // QFileDialog declares accept() protected while QDialog has it public; the cast reaches
        // the same virtual function.
        static_cast<QDialog*>(files)->accept();
    });
    EXPECT_EQ(RunEdit(module, {}), 0);
    EXPECT_TRUE(shown);
    // The fixture's file was saved from a new object and has not been touched yet, so it serves as
    // the reference.
    EXPECT_EQ(ReadAll(created), ReadAll(file)) << "a new object's bytes";

    // An existing file opens as it is.
    auto object = std::make_unique<CMenuExtension>();
    // An empty menu differs from a new one with its five items. A child count of 0 in the sheet
    // thus proves that the stored file was loaded and not replaced by a new object.
    object->Settings().menuItems.RemoveAll();
    QString error;
    ASSERT_TRUE(SaveObjectFile(*object, file, &error));
    const QByteArray emptied = ReadAll(file);
    // Reset, or the true left from the first run would hide a sheet that did not open.
    shown = false;
    WhenModal([&](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        WhenModal([&](QWidget* sheet) {
            shown = true;
            EXPECT_EQ(sheet->windowTitle(), u"menu.orv - Orvalle"_s);
            auto* tree = Control<QTreeWidget>(Tabs(sheet)->widget(0), GeneralPageId::tree);
            ASSERT_NE(tree, nullptr);
            EXPECT_EQ(tree->topLevelItem(0)->childCount(), 0);
            QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        files->selectFile(file);
        static_cast<QDialog*>(files)->accept();
    });
    EXPECT_EQ(RunEdit(module, {}), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(ReadAll(file), emptied);

    // Cancel: no sheet, no file.
    WhenModal([](QWidget* modal) {
        auto* files = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(files, nullptr);
        files->reject();
    });
    // Lists files only, so directories such as the one for the settings do not enter the
    // comparison.
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(RunEdit(module, {}), 0);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

// A JSON menu opens as its object file does and is saved back as JSON, in
// the form it had: every setting, or only those a new menu lacks.
TEST_F(EditCommandTest, AJsonMenuIsSavedBackAsJsonInTheFormItHad)
{
    // Shared by both passes of the loop: changes a single setting and presses OK, so whatever else
    // differs in the saved file comes from the save itself.
    const auto setDuration = [](QWidget* sheet) {
        Tabs(sheet)->setCurrentIndex(1);
        QLineEdit* duration = Control<QLineEdit>(Tabs(sheet)->widget(1), StylePageId::duration);
        ASSERT_NE(duration, nullptr);
        duration->setText(u"900"_s);
        QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
    };
    // The last argument of SaveObjectFile picks the form of the starting file. Edit is not told
    // which it is, so the form found afterwards must have been taken from the file.
    for (bool shortForm : {false, true}) {
        SCOPED_TRACE(shortForm ? "short" : "full");
        const QString json = dir.filePath(shortForm ? u"short.json"_s : u"full.json"_s);
        auto object = module.Create();
        QString error;
        ASSERT_TRUE(SaveObjectFile(*object, json, &error, shortForm)) << error.toStdString();
        EXPECT_EQ(Edit(json, setDuration), 0);
        const QByteArray text = ReadAll(json);
        EXPECT_TRUE(text.startsWith("{\n  \"$schema\": \"file://")) << text.toStdString();
        EXPECT_TRUE(text.contains("\"duration\": 900")) << text.toStdString();
        // iconSize is not edited, so it tells the forms apart: the full file must contain it, and
        // the short one, which lists only what differs from a new menu, must not.
        EXPECT_EQ(text.contains("\"iconSize\""), !shortForm) << text.toStdString();

        // What was saved loads as the edited object.
        auto loaded = module.Create();
        ASSERT_TRUE(LoadObjectFile(*loaded, json, &error)) << error.toStdString();
        // Builds the expected object independently: a new object with a JSON file of just the
        // edited duration loaded into it. Comparing the stored bytes of both reveals a change in
        // any stored setting, not only in the duration.
        const QString expectedFile = dir.filePath(u"expected.json"_s);
        QFile expected(expectedFile);
        ASSERT_TRUE(expected.open(QIODevice::WriteOnly));
        expected.write(R"({"animation": {"duration": 900}})");
        // Closing flushes the text to disk before LoadObjectFile opens the file by name.
        expected.close();
        auto reference = module.Create();
        ASSERT_TRUE(LoadObjectFile(*reference, expectedFile, &error)) << error.toStdString();
        EXPECT_EQ(StoreToBytes(*loaded), StoreToBytes(*reference));
    }
}

// The menu sits in a folder of its own, so that the folder can be renamed under the open sheet
// without disturbing the fixture's directory.
TEST_F(EditCommandTest, AFailedSaveKeepsTheOldFileAndSaysWhy)
{
    const QString folder = dir.filePath(u"project"_s);
    const QString away = dir.filePath(u"project-moved"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + u"/menu.orv"_s;
    ASSERT_TRUE(QFile::copy(file, target));
    const QByteArray before = ReadAll(target);
    // Capturing starts before the command and is ended right after it, ahead of the expectations,
    // so the text is available to their messages.
    testing::internal::CaptureStderr();
    const int status = Edit(target, [&](QWidget* sheet) {
        Tabs(sheet)->setCurrentIndex(1);
        QLineEdit* duration = Control<QLineEdit>(Tabs(sheet)->widget(1), StylePageId::duration);
        ASSERT_NE(duration, nullptr);
        duration->setText(u"900"_s);
        // The folder goes away while the sheet is open (a drive unplugged, a
        // folder renamed): the temporary file cannot be made.
        ASSERT_TRUE(QDir().rename(folder, away));
        QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(err.contains(u"not saved"_s)) << err.toStdString();
    EXPECT_TRUE(err.contains(target)) << err.toStdString();
    // A failed save must not recreate the missing folder; the old content is looked for under the
    // new name instead.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(ReadAll(away + u"/menu.orv"_s), before);
}

TEST_F(EditCommandTest, OkOnAFullDiskKeepsTheOldFileAndNamesTheCause)
{
    // Needs a small file system of its own that can be filled up; where that cannot be mounted,
    // the test is skipped with the reason.
    CFullDisk disk;
    if (!disk.Mounted())
        GTEST_SKIP() << disk.WhyNot().toStdString();
    const QString target = disk.Path(u"menu.orv"_s);
    ASSERT_TRUE(QFile::copy(file, target));
    const QByteArray before = ReadAll(target);
    // The order matters: the menu is copied while there is room, then the disk is filled, and only
    // then are the entries listed, so whatever Fill() adds is part of the expected list.
    disk.Fill();
    const QStringList entries = disk.Entries();

    testing::internal::CaptureStderr();
    const int status = Edit(target, [&](QWidget* sheet) {
        Tabs(sheet)->setCurrentIndex(1);
        QLineEdit* duration = Control<QLineEdit>(Tabs(sheet)->widget(1), StylePageId::duration);
        ASSERT_NE(duration, nullptr);
        duration->setText(u"900"_s);
        QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(status, 1);
    // The platform plugin may add notes of its own; the host's line is whole.
    EXPECT_TRUE(err.contains(u"\ntessaly-host: not saved, the file is unchanged: "_s + target +
                             u": cannot write: No space left on device\n"_s) ||
                err.startsWith(u"tessaly-host: not saved, the file is unchanged: "_s + target +
                               u": cannot write: No space left on device\n"_s))
        << err.toStdString();
    EXPECT_EQ(ReadAll(target), before);
    EXPECT_EQ(disk.Entries(), entries) << "a temporary file is left";
}

// Checks that a large menu survives opening and OK with its count and stored choices intact. The
// times are printed for the reader; no expectation limits them.
TEST_F(EditCommandTest, AFileOfFiveThousandItemsOpensAndClosesWithOkQuickly)
{
    auto object = std::make_unique<CMenuExtension>();
    object->Settings().menuItems.RemoveAll();
    for (int i = 0; i < 5000; ++i) {
        CMenuItem item;
        item.text = QStringLiteral("Item %1").arg(i);
        item.url = QStringLiteral("http://example.com/%1").arg(i);
        item.reservedText = QStringLiteral("kept");
        object->Settings().menuItems.Add(item);
    }
    // Both values must come back unchanged after the style page has been shown and OK pressed,
    // which is checked on the reloaded object.
    object->Settings().style.alignment = 7;
    object->Settings().style.easing = 15;
    QString error;
    ASSERT_TRUE(SaveObjectFile(*object, file, &error));

    QElapsedTimer timer;
    qint64 openedMs = -1;
    timer.start();
    EXPECT_EQ(Edit(file,
                   [&](QWidget* sheet) {
                       // Read first in the callback, so it covers loading and opening only. What
                       // remains of the total is the clicking, OK and the save.
                       openedMs = timer.elapsed();
                       auto* tree =
                           Control<QTreeWidget>(Tabs(sheet)->widget(0), GeneralPageId::tree);
                       ASSERT_NE(tree, nullptr);
                       EXPECT_EQ(tree->topLevelItem(0)->childCount(), 5000);
                       Tabs(sheet)->setCurrentIndex(1);
                       QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
                   }),
              0);
    const qint64 totalMs = timer.elapsed();
    std::printf("edit of 5000 items: load and open %lld ms, OK and save %lld ms, total %lld ms\n",
                static_cast<long long>(openedMs), static_cast<long long>(totalMs - openedMs),
                static_cast<long long>(totalMs));

    auto reloaded = std::make_unique<CMenuExtension>();
    ASSERT_TRUE(LoadObjectFile(*reloaded, file, &error)) << error.toStdString();
    EXPECT_EQ(reloaded->Settings().menuItems.GetSize(), 5000);
    // Unset choices keep the stored values; the sheet empties reserved texts.
    EXPECT_EQ(reloaded->Settings().style.alignment, 7);
    EXPECT_EQ(reloaded->Settings().style.easing, 15);
    EXPECT_TRUE(reloaded->Settings().menuItems[0].reservedText.isEmpty());
}

// Follows one edit through the whole chain: widgets, saved file, published page, browser. The
// later steps compare against values read back from the saved file or typed here.
TEST_F(EditCommandTest, EditedMenuIsPublishedAndShownInTheBrowser)
{
    const int status = Edit(file, [](QWidget* sheet) {
        QWidget* general = Tabs(sheet)->widget(0);
        // Add an item through the real item dialog.
        WhenModal([](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), u"Add Menu Item"_s);
            QLineEdit* text = Control<QLineEdit>(dialog, MenuItemId::text);
            ASSERT_NE(text, nullptr);
            // The field may already hold a proposed text; selecting it makes the typed keys
            // replace it instead of adding to it.
            text->selectAll();
            QTest::keyClicks(text, u"Contact"_s);
            auto* url = Control<QComboBox>(dialog, MenuItemId::urlBox);
            ASSERT_NE(url, nullptr);
            url->lineEdit()->selectAll();
            QTest::keyClicks(url->lineEdit(), u"http://example.com/contact"_s);
            QTest::mouseClick(Control<QPushButton>(dialog, MenuItemId::ok), Qt::LeftButton);
        });
        // This click returns only after the item dialog has closed, so the lines below already see
        // the new item.
        QTest::mouseClick(Control<QPushButton>(general, GeneralPageId::add), Qt::LeftButton);
        auto* tree = Control<QTreeWidget>(general, GeneralPageId::tree);
        ASSERT_NE(tree, nullptr);
        // Five items of a new menu plus the added one; the new item goes last, at index 5.
        ASSERT_EQ(tree->topLevelItem(0)->childCount(), 6);
        EXPECT_EQ(tree->topLevelItem(0)->child(5)->text(0), u"Contact"_s);

        Tabs(sheet)->setCurrentIndex(1);
        QWidget* style = Tabs(sheet)->widget(1);
        auto* alignment = Control<QComboBox>(style, StylePageId::alignment);
        ASSERT_NE(alignment, nullptr);
        alignment->setFocus();
        // Typing the name of an entry selects it in the focused combo box, as it does for a user.
        // The choice is stored as alignment 0, checked after reloading.
        QTest::keyClicks(alignment, u"left"_s);
        EXPECT_EQ(alignment->currentText(), u"left"_s);

        // The trigger's background from the palette. The stored gray is not
        // one of its cells, so the first arrow reaches "More Colors..." and
        // the second the first cell.
        auto* background = Control<QPushButton>(style, StylePageId::background);
        ASSERT_NE(background, nullptr);
        QTest::mouseClick(background, Qt::LeftButton);
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        QTest::keyClick(popup, Qt::Key_Right);
        QTest::keyClick(popup, Qt::Key_Right);
        QTest::keyClick(popup, Qt::Key_Return);
        // Lets pending events run, so that the popup's closing is finished before the next line
        // asks for an active popup.
        QTest::qWait(0);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

        QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_EQ(status, 0);

    auto edited = std::make_unique<CMenuExtension>();
    QString error;
    ASSERT_TRUE(LoadObjectFile(*edited, file, &error)) << error.toStdString();
    ASSERT_EQ(edited->Settings().menuItems.GetSize(), 6);
    EXPECT_EQ(edited->Settings().menuItems[5].text, u"Contact"_s);
    EXPECT_EQ(edited->Settings().menuItems[5].url, u"http://example.com/contact"_s);
    EXPECT_EQ(edited->Settings().style.alignment, 0);
    const COLORREF color = edited->Settings().style.backgroundColor;
    EXPECT_NE(color, 0x00424242u) << "the picked background";
    // A COLORREF keeps red in the low byte, then green, then blue, while the page writes red
    // first. For example 0x00332211 gives 11, 22 and 33, hence "#112233". The width of 2 with '0'
    // as fill keeps a small part such as 5 as "05".
    const QString hex = QStringLiteral("#%1%2%3")
                            .arg(color & 0xFF, 2, 16, QChar(u'0'))
                            .arg((color >> 8) & 0xFF, 2, 16, QChar(u'0'))
                            .arg((color >> 16) & 0xFF, 2, 16, QChar(u'0'))
                            .toUpper();

    const QString site = dir.filePath(u"site"_s);
    const HostRun publish = Host({u"publish"_s, file, u"--out"_s, site});
    ASSERT_EQ(publish.status, 0) << publish.err.toStdString();
    const QString html = QString::fromUtf8(ReadAll(site + u"/index.html"_s));
    EXPECT_TRUE(html.contains(u">Contact<"_s)) << html.toStdString();
    EXPECT_TRUE(html.contains(u"href=\"http://example.com/contact\""_s));
    EXPECT_TRUE(html.contains(u"   left: -"_s)) << "the left alignment";
    EXPECT_TRUE(html.contains(hex, Qt::CaseInsensitive)) << hex.toStdString();

    // The browser: the trigger at the top left, six rings, the new one linked.
    const QString node = QStandardPaths::findExecutable(u"node"_s);
    // By now the saved file and the markup have been checked; only the browser part is skipped
    // when a tool is missing.
    if (node.isEmpty() || QStandardPaths::findExecutable(u"chromium"_s).isEmpty())
        GTEST_SKIP() << "node or chromium missing (scripts/bootstrap installs them)";
    const ProcessRun browser = Execute(
        node, {QStringLiteral(ORVALLE_SOURCE_DIR "/tests/e2e/edited-menu.js"), site, u"Contact"_s,
               u"http://example.com/contact"_s, hex, ScreenshotPath(u"menu-edited-open.png"_s)});
    EXPECT_EQ(browser.status, 0) << browser.out.toStdString() << browser.err.toStdString();
    std::printf("%s", browser.out.toUtf8().constData());
}

// The tree of the Select Page dialog, one line per item, indented by level.
QString TreeText(QTreeWidgetItem* item, int level = 0)
{
    // Two spaces per level: an item at level 3, such as "API reference" under Web Site, docs and
    // api, is indented by six.
    QString text = QString(2 * level, u' ') + item->text(0) + u'\n';
    for (int i = 0; i < item->childCount(); ++i)
        text += TreeText(item->child(i), level + 1);
    return text;
}

TEST_F(EditCommandTest, SiteDirPagesArePickedByTitleAndReopenAsThatPage)
{
    // Passed to both runs below, so that the second one has the same site in which to look up the
    // page.
    const QStringList site{u"--site-dir"_s,
                           QStringLiteral(ORVALLE_SOURCE_DIR "/tests/host/site-fixture")};
    QString tree;
    QString shownAfterSelect;
    const int status = Edit(
        file,
        [&](QWidget* sheet) {
            // Three modal windows are nested here: sheet, item dialog, page dialog. Each handler
            // is registered just before the click that opens its window, and each click returns
            // once that window has closed.
            WhenModal([&](QWidget* dialog) {
                WhenModal([&](QWidget* select) {
                    auto* pages = Control<QTreeWidget>(select, SelectPageId::tree);
                    ASSERT_NE(pages, nullptr);
                    tree = TreeText(pages->topLevelItem(0));
                    // Without MatchRecursive only top-level items would be searched, and the pages
                    // lie below the root.
                    const auto found =
                        pages->findItems(u"About us"_s, Qt::MatchExactly | Qt::MatchRecursive);
                    ASSERT_EQ(found.size(), 1);
                    pages->setCurrentItem(found[0]);
                    QTest::mouseClick(Control<QPushButton>(select, SelectPageId::ok),
                                      Qt::LeftButton);
                });
                QTest::mouseClick(Control<QPushButton>(dialog, MenuItemId::select), Qt::LeftButton);
                // Read between the two dialogs: the page has been picked, and the item dialog is
                // still open.
                shownAfterSelect = Control<QLineEdit>(dialog, MenuItemId::pageField)->text();
                QTest::mouseClick(Control<QPushButton>(dialog, MenuItemId::ok), Qt::LeftButton);
            });
            QTest::mouseClick(Control<QPushButton>(Tabs(sheet)->widget(0), GeneralPageId::add),
                              Qt::LeftButton);
            QTest::mouseClick(SheetButton(sheet, QDialogButtonBox::Ok), Qt::LeftButton);
        },
        site);
    ASSERT_EQ(status, 0);
    // Folders come before pages, and a folder is listed even when no page is shown in it. Titles
    // are sorted without regard to case: "contact form" stands between "Café crème" and "Cut off".
    EXPECT_EQ(tree, uR"(Web Site
  docs
    api
      API reference
    Getting started
    Windows notes
  images
  About us
  Café crème
  contact form
  Cut off
  News
  Say 'hi' & ‹more›
  Welcome
)"_s);
    EXPECT_EQ(shownAfterSelect, u"About us"_s);

    auto edited = module.Create();
    QString error;
    ASSERT_TRUE(LoadObjectFile(*edited, file, &error)) << error.toStdString();
    ASSERT_EQ(edited->GetURLCount(), 6);
    // The item keeps the page's relative address, not the title that the dialog showed.
    EXPECT_EQ(edited->GetURL(5), u"./about.html"_s);

    // Reopened, the item shows the page by its title.
    int linkType = -1;
    // Filled in by the innermost handler and checked after the command has ended; the starting
    // values fail the expectations if that handler does not run.
    QString shown;
    bool pageFieldShown = false;
    EXPECT_EQ(Edit(
                  file,
                  [&](QWidget* sheet) {
                      QWidget* general = Tabs(sheet)->widget(0);
                      auto* items = Control<QTreeWidget>(general, GeneralPageId::tree);
                      items->setCurrentItem(items->topLevelItem(0)->child(5));
                      WhenModal([&](QWidget* dialog) {
                          linkType =
                              Control<QComboBox>(dialog, MenuItemId::linkType)->currentIndex();
                          shown = Control<QLineEdit>(dialog, MenuItemId::pageField)->text();
                          // isHidden() reports the field's own state, whatever its parents'
                          // visibility, so it tells whether the dialog itself put the field away.
                          pageFieldShown = !Control(dialog, MenuItemId::pageField)->isHidden();
                          // Only the item dialog is cancelled here; the sheet stays open, and Edit
                          // closes it with its own Cancel.
                          QTest::mouseClick(Control<QPushButton>(dialog, MenuItemId::cancel),
                                            Qt::LeftButton);
                      });
                      QTest::mouseClick(Control<QPushButton>(general, GeneralPageId::edit),
                                        Qt::LeftButton);
                  },
                  site),
              0);
    EXPECT_EQ(linkType, 1);
    EXPECT_EQ(shown, u"About us"_s);
    EXPECT_TRUE(pageFieldShown);
}

} // namespace

/*
 * Drives the style page as a user would, from the stored style through its controls and back, and
 * checks the manual that its Help opens. Open makes a page with the default style, lets the test
 * alter it, and only then has OnInitDialog bring it to the controls; Save runs the exchange the
 * other way and reports whether it went through. A recurring rule is that values the controls
 * cannot represent survive untouched until the user picks something else. The help tests replace
 * the opener or the desktop's launcher and watch what is opened or reported.
 */
#include "controls/StylePage.h"

#include "controls/ColorPicker.h"
#include "controls/FontComboBox.h"
#include "model/MenuSettings.h"
#include "output/Easing.h"
#include "platform/DialogTemplate.h"
#include "platform/UpDownControl.h"
#include "resources/StylePageTemplate.h"
#include "tests/site/QtPrinters.h"
#include "tests/support/TestPaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Id = StylePageId::Id;

class StylePageTest : public testing::Test
{
protected:
    // May be called several times in one test. Each call replaces the page, so control pointers
    // taken from an earlier one are dead afterwards.
    void Open(const std::function<void(CStylePage&)>& adjust = {})
    {
        page = std::make_unique<CStylePage>();
        // The style of a new object, as the sheet hands it to the page.
        page->style = NewMenuSettings().style;
        // Has to come before OnInitDialog, which brings the style to the controls; a later change
        // would not be what the page starts with.
        if (adjust)
            adjust(*page);
        page->OnInitDialog();
        page->show();
        // The tests go on to send keys and move the focus, which needs a window that is really on
        // the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // A control that is not found is reported with its id, and the null still goes back to the
    // caller.
    template<class T = QWidget> T* Control(int id) const
    {
        T* control = FindControl<T>(page.get(), id);
        EXPECT_NE(control, nullptr) << id;
        return control;
    }
    QString Text(int id) const
    {
        // Lists are tried first, since both kinds of control are asked for by id alone. An id that
        // is no list must then be a line edit.
        if (auto* combo = FindControl<QComboBox>(page.get(), id))
            return combo->currentText();
        return Control<QLineEdit>(id)->text();
    }
    void Type(int id, const QString& text) const
    {
        QLineEdit* edit = Control<QLineEdit>(id);
        // The selection makes the first key replace the old text instead of adding to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // True moves the controls' contents into the page's style. The result is false when a field is
    // refused.
    bool Save() const { return page->UpdateData(true); }

    std::unique_ptr<CStylePage> page;
};

TEST_F(StylePageTest, ShowsTheDefaults)
{
    Open();
    const struct
    {
        int id;
        QString text;
    } shown[] = {
        {Id::iconSize, u"32"_s},
        {Id::startAngle, u"200"_s},
        {Id::alignment, u"right"_s},
        {Id::startScale, u"0.5"_s},
        {Id::extraOffset, u"0"_s},
        {Id::endScale, u"1.0"_s},
        {Id::triggerText, u"="_s},
        {Id::shape, u"circle"_s},
        {Id::size, u"auto"_s},
        {Id::fontStyle, u"normal"_s},
        {Id::easing, u"cubic-bezier 1"_s},
        {Id::duration, u"500"_s},
    };
    for (const auto& s : shown)
        EXPECT_EQ(Text(s.id), s.text) << s.id;
    // A COLORREF holds blue, green and red from the high byte down. These defaults are all greys,
    // the same in either byte order.
    const struct
    {
        int id;
        COLORREF color;
    } colors[] = {{Id::text, 0x00FFFFFF},
                  {Id::textHover, 0x00000000},
                  {Id::icon, 0x00FFFFFF},
                  {Id::background, 0x00424242},
                  {Id::backgroundHover, 0x00424242},
                  {Id::iconHover, 0x00FFFFFF}};
    for (const auto& c : colors)
        EXPECT_EQ(Control<CColorPicker>(c.id)->GetColor(), c.color) << c.id;
}

TEST_F(StylePageTest, EveryControlIsShownAlsoWhenBuiltWhileTheTabShows)
{
    // Qt shows the children a widget has when it is shown, but a child added to a visible parent
    // stays hidden until it is shown itself. Building while the page shows is therefore a case of
    // its own.
    for (bool visibleFirst : {false, true}) {
        SCOPED_TRACE(visibleFirst ? "built while showing" : "built before showing");
        page = std::make_unique<CStylePage>();
        page->style = NewMenuSettings().style;
        if (visibleFirst)
            page->show();
        page->OnInitDialog();
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        for (int id : std::initializer_list<int>{
                 Id::text, Id::textHover, Id::icon, Id::background, Id::backgroundHover,
                 Id::iconHover, Id::face, Id::size, Id::iconSize, Id::iconSizeSpin, Id::easing})
            EXPECT_TRUE(Control(id)->isVisible()) << id;
    }
}

// A null combo gives an empty list, so a control that was not found ends in a plain mismatch.
QStringList Entries(const QComboBox* combo)
{
    QStringList entries;
    for (int i = 0; combo && i < combo->count(); ++i)
        entries << combo->itemText(i);
    return entries;
}

TEST_F(StylePageTest, ListsShowTheirTemplateEntriesAndTheSizesThenAuto)
{
    Open();
    for (const DialogControl& control : StylePageTemplate().controls) {
        // Controls without entries in the template are passed over, among them the size list,
        // which is checked separately below.
        if (control.entries.isEmpty())
            continue;
        SCOPED_TRACE(control.id);
        EXPECT_EQ(Entries(Control<QComboBox>(control.id)), control.entries);
    }
    // The size list is no template's: the page fills it.
    EXPECT_EQ(Entries(Control<QComboBox>(Id::size)),
              (QStringList{u"6"_s,  u"7"_s,  u"8"_s,  u"9"_s,  u"10"_s, u"11"_s,  u"12"_s,
                           u"13"_s, u"14"_s, u"15"_s, u"16"_s, u"18"_s, u"20"_s,  u"22"_s,
                           u"24"_s, u"26"_s, u"28"_s, u"32"_s, u"36"_s, u"40"_s,  u"48"_s,
                           u"56"_s, u"64"_s, u"72"_s, u"80"_s, u"96"_s, u"auto"_s}));
    EXPECT_TRUE(Control<QComboBox>(Id::triggerText)->isEditable());
    EXPECT_FALSE(Control<QComboBox>(Id::alignment)->isEditable());
}

// The page stores the picked entry's index; the stylesheet turns the index
// back into a timing function, which must be the one the entry names.
TEST_F(StylePageTest, EachEasingEntryWritesTheTimingFunctionItNames)
{
    Open();
    QComboBox* easings = Control<QComboBox>(Id::easing);
    QStringList written;
    for (int i = 0; i < easings->count(); ++i) {
        const QString entry = easings->itemText(i);
        SCOPED_TRACE(entry.toStdString());
        easings->setCurrentIndex(i);
        ASSERT_TRUE(Save());
        const QString function = GetEasing(page->style.easing);
        // The "cubic-bezier 1" kind of entry is only a numbered label, so just the start of the
        // function can be compared. The other entries are themselves the function's name and must
        // come out unchanged.
        if (entry.startsWith(u"cubic-bezier "_s))
            EXPECT_TRUE(function.startsWith(u"cubic-bezier("_s)) << function.toStdString();
        else
            EXPECT_EQ(function, entry);
        written << function;
    }
    // Equal counts after dropping repeats prove that no two entries lead to the same function,
    // which a swapped or doubled index could otherwise hide.
    written.removeDuplicates();
    EXPECT_EQ(written.size(), easings->count()) << "every entry writes its own function";
    // The entries take the indexes 0 to count - 1, so the count itself is the first index without
    // a function.
    EXPECT_TRUE(GetEasing(easings->count()).isEmpty()) << "no function beyond the list";
}

TEST_F(StylePageTest, FontSizeFollowsOnlyTheUsersPick)
{
    // The stored size is a number, with -1 for "auto". 17 is not in the list, so nothing is shown
    // for it, yet saving must give back 17.
    const struct
    {
        const char* name;
        int stored;
        QString pick; // empty: no pick
        QString shown;
        int saved;
    } cases[] = {
        {"size outside the list kept", 17, {}, {}, 17},
        {"size in the list shown", 48, {}, u"48"_s, 48},
        {"auto picked", 12, u"auto"_s, u"12"_s, -1},
        {"48 picked", -1, u"48"_s, u"auto"_s, 48},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open([&](CStylePage& p) { p.style.fontSize = c.stored; });
        QComboBox* sizes = Control<QComboBox>(Id::size);
        EXPECT_EQ(sizes->currentText(), c.shown);
        if (!c.pick.isEmpty()) {
            // Pick with the keyboard, as a user does in a closed list.
            sizes->setFocus();
            // The keys run as one search through the closed list: "4" goes to 40 and the "8" after
            // it to 48. A pick by keyboard also emits the signal of a user's choice, activated,
            // which setCurrentIndex does not.
            QTest::keyClicks(sizes, c.pick);
            EXPECT_EQ(sizes->currentText(), c.pick);
        }
        ASSERT_TRUE(Save());
        EXPECT_EQ(page->style.fontSize, c.saved);
    }
}

TEST_F(StylePageTest, TriggerTextSelectsTheFirstEntryItBegins)
{
    // The stored text selects the first entry that starts with it. Each entry starts with the
    // empty text, so an empty value lands on entry 0 and is saved as "=". "Menu" starts none of
    // them and stays as free text.
    const struct
    {
        const char* name;
        QString stored;
        int index; // -1: shown in the edit field only
        QString saved;
    } cases[] = {
        {"a listed symbol", u"v"_s, 8, u"v"_s},
        {"an unknown text", u"Menu"_s, -1, u"Menu"_s},
        {"empty selects the first entry", {}, 0, u"="_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open([&](CStylePage& p) { p.style.triggerText = c.stored; });
        QComboBox* combo = Control<QComboBox>(Id::triggerText);
        // For a text that is in no entry, only the shown text is compared.
        if (c.index >= 0) {
            EXPECT_EQ(combo->currentIndex(), c.index);
        }
        EXPECT_EQ(combo->currentText(), c.saved);
        ASSERT_TRUE(Save());
        EXPECT_EQ(page->style.triggerText, c.saved);
    }
}

TEST_F(StylePageTest, TypedTriggerTextKeepsItsCase)
{
    // "X" and "V" differ from the listed "x" and "v" only in case; Enter and
    // leaving the field must not swap them for the list's entries.
    for (const QString& typed : {u"X"_s, u"V"_s, u"Menu"_s}) {
        SCOPED_TRACE(typed.toStdString());
        Open();
        QComboBox* combo = Control<QComboBox>(Id::triggerText);
        combo->lineEdit()->selectAll();
        QTest::keyClicks(combo->lineEdit(), typed);
        QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
        // Moving the focus away ends the editing, the second moment after Enter at which a combo
        // box could replace the typed text.
        Control(Id::iconSize)->setFocus();
        QCoreApplication::processEvents();
        ASSERT_TRUE(Save());
        EXPECT_EQ(page->style.triggerText, typed);
    }
}

TEST_F(StylePageTest, TypedIntegersAreStoredAsTypedWhateverTheSpinRange)
{
    Open();
    // The numbers lie outside what the arrows allow: 5000 is above 999, -2000 below -999, 720
    // above 360 and 123456 above 9999. The ranges limit only stepping, not typing.
    Type(Id::iconSize, u"5000"_s);
    Type(Id::extraOffset, u"-2000"_s);
    Type(Id::startAngle, u"720"_s);
    Type(Id::duration, u"123456"_s);
    // The scale is kept as text, so the blank at its end must come back too.
    Type(Id::startScale, u"0.25 "_s);
    ASSERT_TRUE(Save());
    EXPECT_EQ(page->style.iconSize, 5000);
    EXPECT_EQ(page->style.extraOffset, -2000);
    EXPECT_EQ(page->style.startAngle, 720);
    EXPECT_EQ(page->style.duration, 123456);
    EXPECT_EQ(page->style.startScale, u"0.25 "_s);
}

TEST_F(StylePageTest, SpinArrowsStopAtTheirRanges)
{
    const struct
    {
        int spin;
        int edit;
        int lower;
        int upper;
    } spins[] = {
        {Id::iconSizeSpin, Id::iconSize, 0, 999},
        {Id::startAngleSpin, Id::startAngle, 0, 360},
        {Id::extraOffsetSpin, Id::extraOffset, -999, 999},
        {Id::durationSpin, Id::duration, 0, 9999},
    };
    Open();
    for (const auto& s : spins) {
        SCOPED_TRACE(s.spin);
        auto* spin = Control<CUpDownControl>(s.spin);
        EXPECT_EQ(spin->GetBuddy(), Control<QLineEdit>(s.edit));
        EXPECT_EQ(spin->GetLower(), s.lower);
        EXPECT_EQ(spin->GetUpper(), s.upper);
        // One step larger than the widest range, 0 to 9999, so it reaches the end from wherever
        // the value stands. The step must stop there and not wrap round.
        spin->StepBy(-20000);
        EXPECT_EQ(Text(s.edit), QString::number(s.lower));
        spin->StepBy(20000);
        EXPECT_EQ(Text(s.edit), QString::number(s.upper));
    }
    // The arrow keys in the edit step too, and stop at the end of the range.
    QLineEdit* offset = Control<QLineEdit>(Id::extraOffset);
    // The loop above left this edit at its upper end, 999, so Up has no room and Down gives 998.
    offset->setFocus();
    QTest::keyClick(offset, Qt::Key_Up);
    EXPECT_EQ(offset->text(), u"999"_s);
    QTest::keyClick(offset, Qt::Key_Down);
    EXPECT_EQ(offset->text(), u"998"_s);
}

TEST_F(StylePageTest, AnInvalidIntegerStopsTheExchangeAtThatEdit)
{
    std::vector<QString> messages;
    // The handler collects the messages in a local vector, so the previous one must be put back
    // before the test ends.
    const DataExchangeMessageHandler previous = SetDataExchangeMessageHandler(
        [&](QWidget*, const QString& text) { messages.push_back(text); });
    const struct
    {
        int id;
    } fields[] = {{Id::duration}, {Id::startAngle}, {Id::iconSize}, {Id::extraOffset}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.id);
        // Emptied for each field, so that a size of 1 means one message for one failed save: the
        // exchange stops at the first bad field.
        messages.clear();
        Open();
        // Starts with digits on purpose: the text must be refused as a whole and not read as 12.
        Type(f.id, u"12a"_s);
        EXPECT_FALSE(Save());
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(page->FailedControl(), Control<QLineEdit>(f.id));
    }
    // Checked in exchange order: duration before icon size.
    Open();
    // Typed in the opposite order to the exchange, so the failed control shows that the order of
    // the exchange decides and not the order of typing.
    Type(Id::iconSize, u"x"_s);
    Type(Id::duration, u"y"_s);
    EXPECT_FALSE(Save());
    EXPECT_EQ(page->FailedControl(), Control<QLineEdit>(Id::duration));
    SetDataExchangeMessageHandler(previous);
}

TEST_F(StylePageTest, OutOfRangeListValuesPassThroughUnlessPicked)
{
    Open([](CStylePage& p) {
        // None of these is the index of an entry. The lists then select nothing, and saving
        // without a selection has to leave the stored number as it was.
        p.style.alignment = 7;
        p.style.easing = 15;
        p.style.shape = 2;
        p.style.fontStyle = -1;
    });
    EXPECT_EQ(Control<QComboBox>(Id::alignment)->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>(Id::easing)->currentIndex(), -1);
    ASSERT_TRUE(Save());
    EXPECT_EQ(page->style.alignment, 7);
    EXPECT_EQ(page->style.easing, 15);
    EXPECT_EQ(page->style.shape, 2);
    EXPECT_EQ(page->style.fontStyle, -1);

    // With an entry selected, the next save takes its index in place of the 7.
    Control<QComboBox>(Id::alignment)->setCurrentIndex(1);
    ASSERT_TRUE(Save());
    EXPECT_EQ(page->style.alignment, 1);
}

TEST_F(StylePageTest, ConfirmingUntouchedKeepsAllSettings)
{
    // Values off the defaults, each within its list.
    CMenuSettings stored = NewMenuSettings();
    // Some of these cannot be shown as they are: 17 is in no size entry, 5000 and -45 lie outside
    // their arrows' ranges, and the face is not expected on the system. They must survive all the
    // same.
    stored.style.fontSize = 17;
    stored.style.fontStyle = 3;
    // No byte value occurs twice across the eight colours, so mixed-up fields or swapped colour
    // channels show as a difference.
    stored.style.textColor = 0x00010203;
    stored.style.textHoverColor = 0x00040506;
    stored.style.reservedColor1 = 0x00070809;
    stored.style.reservedColor2 = 0x000A0B0C;
    stored.style.duration = 1234;
    stored.style.easing = 14;
    stored.style.iconSize = 5000;
    stored.style.alignment = 3;
    stored.style.iconColor = 0x000D0E0F;
    stored.style.iconHoverColor = 0x00101112;
    stored.style.backgroundColor = 0x00131415;
    stored.style.backgroundHoverColor = 0x00161718;
    stored.style.startAngle = -45;
    stored.style.startScale = u"0.1"_s;
    stored.style.triggerText = u"Go"_s;
    stored.style.extraOffset = -7;
    stored.style.endScale = u"2"_s;
    stored.style.shape = 1;
    stored.style.fontName = u"No Such Face"_s;

    page = std::make_unique<CStylePage>();
    page->style = stored.style;
    page->OnInitDialog();
    page->show();
    ASSERT_TRUE(Save());

    const CMenuStyle& expected = stored.style;
    const CMenuStyle& actual = page->style;
// Puts the field's name into the failure message. The members are listed by hand, so a new one in
// the style needs its own value above and its own line here to be covered.
#define SAME(field) EXPECT_EQ(actual.field, expected.field) << #field
    SAME(fontName);
    SAME(fontSize);
    SAME(fontStyle);
    SAME(textColor);
    SAME(textHoverColor);
    SAME(reservedColor1);
    SAME(reservedColor2);
    SAME(duration);
    SAME(easing);
    SAME(iconSize);
    SAME(alignment);
    SAME(iconColor);
    SAME(iconHoverColor);
    SAME(backgroundColor);
    SAME(backgroundHoverColor);
    SAME(startAngle);
    SAME(startScale);
    SAME(triggerText);
    SAME(extraOffset);
    SAME(endScale);
    SAME(shape);
#undef SAME
}

// The box shows the face the menu uses: the installed one of that name, or
// the name itself when the system lacks it (Arial, the default, on many
// Linux systems), never another face that merely begins like it.
TEST_F(StylePageTest, FaceShownIsTheStoredFaceEvenWhenNotInstalled)
{
    const QStringList typical{u"Agency FB"_s, u"Arial"_s, u"Arial Black"_s, u"Courier New"_s};
    const QStringList noArial{u"Arial Black"_s, u"Courier New"_s, u"Times"_s};
    // What is shown and what is saved can differ: "arial black" appears under the installed
    // spelling, "Arial Black", but is saved as stored. "Arial B" is only the beginning of an
    // installed name, so it gets an entry of its own, sorted in among the others.
    const struct
    {
        const char* name;
        QStringList faces;
        QString stored;
        QString shown;
        QStringList entries; // empty: the installed faces alone
    } cases[] = {
        {"Arial over Arial Black", typical, u"Arial"_s, u"Arial"_s, {}},
        {"same name in another case", typical, u"arial black"_s, u"Arial Black"_s, {}},
        {"default Arial missing",
         noArial,
         u"Arial"_s,
         u"Arial"_s,
         {u"Arial"_s, u"Arial Black"_s, u"Courier New"_s, u"Times"_s}},
        {"a prefix is no face",
         typical,
         u"Arial B"_s,
         u"Arial B"_s,
         {u"Agency FB"_s, u"Arial"_s, u"Arial B"_s, u"Arial Black"_s, u"Courier New"_s}},
        {"no faces at all", {}, u"Verdana"_s, u"Verdana"_s, {u"Verdana"_s}},
        {"empty name shows none", typical, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FontSource previous = CFontComboBox::SetDefaultFontSource([&] {
            QList<FontFace> faces;
            for (const QString& face : c.faces)
                faces.append(FontFace{face, false});
            return faces;
        });
        Open([&](CStylePage& p) { p.style.fontName = c.stored; });
        // Can go back as soon as the page is open, because a box keeps the source it was
        // constructed with.
        CFontComboBox::SetDefaultFontSource(previous);
        auto* faces = Control<QComboBox>(Id::face);
        EXPECT_EQ(Text(Id::face), c.shown);
        QStringList entries;
        for (int i = 0; i < faces->count(); ++i)
            entries << faces->itemText(i);
        EXPECT_EQ(entries, c.entries.isEmpty() ? c.faces : c.entries);
        // Only the added entry says the face is not installed.
        for (int i = 0; i < faces->count(); ++i) {
            // An entry the source did not report can only be the one added for the stored face,
            // and that one must carry the tip. The others must have none.
            const bool added = !c.faces.contains(faces->itemText(i));
            EXPECT_EQ(faces->itemData(i, Qt::ToolTipRole).toString(),
                      added ? CFontComboBox::MissingFaceTip() : QString())
                << qPrintable(faces->itemText(i));
        }
        ASSERT_TRUE(Save());
        EXPECT_EQ(page->style.fontName, c.stored) << "only a pick changes the face";
    }

    // A pick does, the missing face's entry included.
    const FontSource previous = CFontComboBox::SetDefaultFontSource([&] {
        QList<FontFace> faces;
        for (const QString& face : noArial)
            faces.append(FontFace{face, false});
        return faces;
    });
    Open();
    CFontComboBox::SetDefaultFontSource(previous);
    QComboBox* faces = Control<QComboBox>(Id::face);
    faces->setFocus();
    QTest::keyClick(faces, Qt::Key_Down);
    // Checked without a save: picking a face changes the style at once.
    EXPECT_EQ(page->style.fontName, u"Arial Black"_s);
    QTest::keyClick(faces, Qt::Key_Up);
    EXPECT_EQ(page->style.fontName, u"Arial"_s);
}

TEST(HelpDocument, TheManualSitsBesideTheModuleUnderItsName)
{
    // The module's extension has to be replaced whole: cutting only ".qvx" out of ".qvx64" would
    // leave ".pdf64". The last case shows that a folder's name is changed as well, not just the
    // end of the path.
    const struct
    {
        const char* name;
        QString module;
        QString manual;
    } cases[] = {
        {"this platform's module", u"/opt/tessaly/Orvalle.uqvx"_s, u"/opt/tessaly/Orvalle.pdf"_s},
        {"32-bit Windows module", u"/opt/Orvalle.qvx"_s, u"/opt/Orvalle.pdf"_s},
        {"64-bit Windows module", u"/opt/Orvalle.qvx64"_s, u"/opt/Orvalle.pdf"_s},
        {"every occurrence, folders included", u"/a.qvx/Orvalle.uqvx"_s, u"/a.pdf/Orvalle.pdf"_s},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HelpDocumentPathFor(c.module), c.manual) << c.name;

    QStringList opened;
    // Returning true reports the manual as shown. The lambda writes to a local list, so the
    // previous opener is restored before the test ends.
    const HelpDocumentOpener previous = SetHelpDocumentOpener([&](const QString& path) {
        opened << path;
        return true;
    });
    CStylePage page;
    page.OnHelp();
    SetHelpDocumentOpener(previous);
    EXPECT_EQ(opened, QStringList{HelpDocumentPath()});
}

// The message that says the manual could not be shown, once it is up.
QMessageBox* HelpMessage(const QWidget* owner)
{
    QMessageBox* box = nullptr;
    // Polls for up to five seconds, because a launcher that fails does so only after it has
    // started, some time after the call that opens the manual has returned. Null means that no
    // visible message came in that time.
    const bool shown = QTest::qWaitFor(
        [&] {
            box = owner->findChild<QMessageBox*>(QString::fromLatin1(helpMessageName));
            return box && box->isVisible();
        },
        5000);
    return shown ? box : nullptr;
}

// Help says so, with the manual's path, when the manual cannot be shown: a
// missing file, no program for it, or the desktop's launcher failing after
// it started (as xdg-open does without a PDF viewer), for either page.
TEST(HelpDocument, AManualThatCannotBeShownIsReportedWithItsPath)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString manual = dir.filePath(u"Orvalle.pdf"_s);
    QFile pdf(manual);
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
    pdf.close();
    const QString launched = dir.filePath(u"launched"_s);
    // A desktop launcher that ends as told, noting what it was asked to open.
    const auto launcher = [&](int exitCode) {
        QFile script(dir.filePath(u"bin/xdg-open"_s));
        EXPECT_TRUE(QDir(dir.path()).mkpath(u"bin"_s));
        EXPECT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The first place takes the path of the note and the second the exit code. The script
        // writes its first argument without a line end, so the note can be compared with the
        // manual's path directly.
        script.write(u"#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n"_s.arg(launched)
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        // Without the execute permission the script could not be started from the PATH.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // An old note would look like a new launch, so it goes whenever a launcher is set up.
        QFile::remove(launched);
    };
    const QByteArray path = qgetenv("PATH");
    // The temporary folder becomes the whole PATH, which keeps an installed xdg-open from being
    // found. The script still runs, because it names its shell by full path.
    qputenv("PATH", dir.filePath(u"bin"_s).toLocal8Bit());

    QWidget owner;
    owner.show();
    {
        SCOPED_TRACE("the launcher opens it");
        launcher(0);
        OpenHelpDocumentAt(manual, &owner);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(launched); }, 5000));
        // The note is written before the launcher ends, so a wrong message could still follow it.
        // This leaves time for one to appear.
        QTest::qWait(100);
        EXPECT_EQ(owner.findChild<QMessageBox*>(), nullptr);
        QFile note(launched);
        ASSERT_TRUE(note.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(note.readAll()), manual);
    }
    // Exit code 3 is a launcher that starts and then fails, -1 one that is not there, and both
    // give the same text. The missing manual has to stay last: its launcher removes the note of
    // the first case, which the check after the loop depends on.
    const struct
    {
        const char* name;
        QString path;
        int exitCode; // -1: no launcher on the PATH
        QString says;
    } cases[] = {
        {"no viewer for PDF files", manual, 3, u"No program to show PDF files was found."_s},
        {"no launcher at all", manual, -1, u"No program to show PDF files was found."_s},
        {"no manual", dir.filePath(u"missing.pdf"_s), 0, u"The manual is not installed."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exitCode >= 0)
            launcher(c.exitCode);
        else
            QFile::remove(dir.filePath(u"bin/xdg-open"_s));
        OpenHelpDocumentAt(c.path, &owner);
        QMessageBox* box = HelpMessage(&owner);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), c.says);
        EXPECT_TRUE(box->informativeText().endsWith(c.path)) << qPrintable(box->informativeText());
        box->button(QMessageBox::Ok)->click();
        // The closed message is deleted through deleteLater, which needs the event delivered here.
        // Otherwise the next round could find the old box.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(owner.findChild<QMessageBox*>(), nullptr);
    }
    EXPECT_FALSE(QFile::exists(launched)) << "a missing manual is not handed to the desktop";
    qputenv("PATH", path);

    // The page's Help reports over the window it is in.
    const HelpDocumentOpener previous = SetHelpDocumentOpener([](const QString&) { return false; });
    CStylePage page;
    page.show();
    page.OnHelp();
    SetHelpDocumentOpener(previous);
    // The search starts at the page, so it succeeds only if the message is a child of the page or
    // of something in it.
    QMessageBox* box = HelpMessage(&page);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->informativeText().endsWith(QDir::toNativeSeparators(HelpDocumentPath())));
    box->close();
}

} // namespace

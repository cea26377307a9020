/*
 * Checks that a dialog template, a description of controls measured in dialog units, becomes a set
 * of placed and configured Qt widgets. The unit conversion is tested first with fixed base units;
 * the other tests build one shared template with CDialogBuilder and look controls up by id through
 * FindControl. Expected geometry there is computed with the CDialogUnits that Build returns, so it
 * follows whatever font was found. Factories for custom classes must be registered before Build
 * runs. The last test steps an up-down control against the edit it was paired with during the
 * build.
 */
#include "platform/DialogTemplate.h"

#include "platform/UpDownControl.h"

#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSizeGrip>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

TEST(DialogUnitsTest, ConvertsEdgesWithTheFontsBaseUnits)
{
    // Horizontal units are quarters of the first number and vertical units are eighths of the
    // second. One unit is 1 * 6 / 4 = 1.5, rounded to 2, and 1 * 13 / 8 = 1.625, also 2. Halves
    // round away from zero, so -1 gives -2 horizontally.
    const CDialogUnits units(6, 13);
    const struct
    {
        int du;
        int x;
        int y;
    } rows[] = {{0, 0, 0},   {1, 2, 2},       {2, 3, 3},    {4, 6, 7},
                {8, 12, 13}, {300, 450, 488}, {-1, -2, -2}, {-2, -3, -3}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.du);
        EXPECT_EQ(units.X(row.du), row.x);
        EXPECT_EQ(units.Y(row.du), row.y);
    }
    // Neighbours stay flush: a rectangle's width comes from its converted edges.
    EXPECT_EQ(units.MapRect(QRect(1, 1, 1, 1)), QRect(2, 2, 1, 1));
    // The left edge 187 gives 280.5, so 281, and the right edge 237 gives 355.5, so 356, which
    // leaves a width of 75. Vertically 234 gives 380 and 248 gives 403, a height of 23.
    EXPECT_EQ(units.MapRect(QRect(187, 234, 50, 14)), QRect(281, 380, 75, 23));
    EXPECT_EQ(units.MapSize(QSize(300, 254)), QSize(450, 413));
    EXPECT_EQ(CDialogUnits(0, -5).BaseX(), 1); // never a zero divisor downstream
}

TEST(DialogUnitsTest, BaseUnitsComeFromTheAverageCharacter)
{
    const QFont font = CDialogUnits::TemplateFont(u"MS Shell Dlg"_s, 8);
    EXPECT_EQ(font.pointSize(), 8);
    const QFontMetrics metrics(font);
    const CDialogUnits units(font);
    const int alphabet =
        metrics.horizontalAdvance(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"_s);
    // The string holds 52 letters, so dividing by 26 gives twice the average width, and adding 1
    // before halving rounds it. A width of 340 gives 13, then 14 / 2 = 7.
    EXPECT_EQ(units.BaseX(), (alphabet / 26 + 1) / 2);
    EXPECT_EQ(units.BaseY(), metrics.height());
}

class CCustomEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;
};

class CCustomCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
};

const DialogTemplate& TestTemplate()
{
    using namespace ControlStyle;
    // The order of the controls carries meaning. Each label with a mnemonic stands just before the
    // control it leads to, and the up-down control 14 follows the edit 13 that becomes its buddy.
    // Moving an entry changes buddies and Tab order. The object is shared by the tests, so one
    // that needs a variation works on a copy.
    static const DialogTemplate t{
        4242,
        u"Test Dialog"_s,
        {200, 120},
        u"MS Shell Dlg"_s,
        8,
        DialogStyle::SystemMenu,
        {
            {-1, ControlKind::GroupBox, u"Group"_s, {4, 2, 192, 60}},
            {-1, ControlKind::Label, u"&Name:"_s, {8, 12, 40, 12}},
            {10, ControlKind::Edit, u"initial"_s, {50, 12, 100, 12}, Border | ReadOnly},
            {-1, ControlKind::Label, u"&List:"_s, {8, 28, 40, 12}},
            {11,
             ControlKind::ComboDropList,
             {},
             {50, 28, 100, 80},
             Sorted,
             {u"delta"_s, u"Alpha"_s, u"charlie"_s, u"Bravo"_s}},
            {12, ControlKind::ComboDropDown, {}, {50, 44, 100, 80}, 0, {u"z"_s, u"a"_s}},
            {13, ControlKind::Edit, {}, {8, 64, 40, 12}},
            {14,
             ControlKind::UpDown,
             {},
             {48, 64, 11, 12},
             UpDownAutoBuddy | UpDownAlignRight | UpDownSetBuddyInt | UpDownArrowKeys,
             {},
             0,
             999},
            {15, ControlKind::TreeView, {}, {70, 64, 60, 30}, TreeLinesAtRoot | Hidden},
            {16, ControlKind::CheckBox, u"&Check"_s, {140, 64, 50, 12}, Disabled},
            {1, ControlKind::DefPushButton, u"OK"_s, {90, 100, 50, 14}},
            {2, ControlKind::PushButton, u"Cancel"_s, {145, 100, 50, 14}},
        }};
    return t;
}

TEST(DialogBuilderTest, BuildsControlsAtTheirTemplatePlaces)
{
    QDialog dialog;
    const CDialogUnits units = CDialogBuilder().Build(TestTemplate(), &dialog);
    EXPECT_EQ(dialog.windowTitle(), u"Test Dialog"_s);
    EXPECT_EQ(dialog.size(), units.MapSize(QSize(200, 120)));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()); // no sizing border

    auto* edit = FindControl<QLineEdit>(&dialog, 10);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->geometry(), units.MapRect(QRect(50, 12, 100, 12)));
    EXPECT_EQ(edit->text(), u"initial"_s);
    EXPECT_TRUE(edit->isReadOnly());

    // Combo boxes keep their place and width; the rectangle's height is the list's.
    auto* list = FindControl<QComboBox>(&dialog, 11);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->geometry().topLeft(), units.MapRect(QRect(50, 28, 100, 80)).topLeft());
    EXPECT_EQ(list->width(), units.MapRect(QRect(50, 28, 100, 80)).width());
    // The template's height of 80 units is not used for the closed box, which takes the height its
    // style asks for.
    EXPECT_EQ(list->height(), list->sizeHint().height());
    EXPECT_FALSE(list->isEditable());
    EXPECT_TRUE(IsSortedCombo(list));
    // The template names no initial choice, so a filled list must still start with nothing
    // selected.
    EXPECT_EQ(list->currentIndex(), -1);
    QStringList sorted;
    for (int i = 0; i < list->count(); ++i)
        sorted << list->itemText(i);
    EXPECT_EQ(sorted, (QStringList{u"Alpha"_s, u"Bravo"_s, u"charlie"_s, u"delta"_s}));

    auto* dropDown = FindControl<QComboBox>(&dialog, 12);
    EXPECT_TRUE(dropDown->isEditable());
    EXPECT_FALSE(IsSortedCombo(dropDown));
    // Without the Sorted style the entries keep the template's order, "z" before "a".
    EXPECT_EQ(dropDown->itemText(0), u"z"_s);

    EXPECT_TRUE(FindControl<QTreeWidget>(&dialog, 15)->isHidden());
    EXPECT_FALSE(FindControl(&dialog, 16)->isEnabled());
    EXPECT_TRUE(FindControl<QPushButton>(&dialog, 1)->isDefault());
    EXPECT_FALSE(FindControl<QPushButton>(&dialog, 2)->isDefault());
    EXPECT_EQ(FindControl(&dialog, 99), nullptr);

    // Labels carry no id; their mnemonics lead to the next control.
    QLabel* name = nullptr;
    QLabel* listLabel = nullptr;
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        EXPECT_TRUE(label->objectName().isEmpty());
        if (label->text() == u"&Name:")
            name = label;
        if (label->text() == u"&List:")
            listLabel = label;
    }
    ASSERT_TRUE(name && listLabel);
    EXPECT_EQ(name->buddy(), edit);
    EXPECT_EQ(listLabel->buddy(), list);
}

TEST(DialogBuilderTest, FactoriesCreateCustomClassesById)
{
    QDialog dialog;
    int asked = 0;
    CDialogBuilder builder;
    // SetFactory applies to a single id and SetKindFactory to every control of a kind. The first
    // call returns the builder, which lets the second be chained to it.
    builder.SetFactory(12, CDialogBuilder::Create<CCustomCombo>())
        .SetKindFactory(ControlKind::Edit, [&](const DialogControl& control, QWidget* parent) {
            ++asked;
            EXPECT_EQ(control.kind, ControlKind::Edit);
            return new CCustomEdit(parent);
        });
    const CDialogUnits units = builder.Build(TestTemplate(), &dialog);
    // The template has two controls of kind Edit, 10 and 13, so the kind factory is asked twice.
    EXPECT_EQ(asked, 2);
    auto* combo = dynamic_cast<CCustomCombo*>(FindControl(&dialog, 12));
    ASSERT_NE(combo, nullptr);
    // The factory does no more than construct the widget. Editability, entries, geometry and the
    // read-only state are applied by the builder afterwards, to custom classes as to ordinary
    // ones.
    EXPECT_TRUE(combo->isEditable());
    EXPECT_EQ(combo->count(), 2);
    auto* edit = dynamic_cast<CCustomEdit*>(FindControl(&dialog, 10));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->geometry(), units.MapRect(QRect(50, 12, 100, 12)));
    EXPECT_TRUE(edit->isReadOnly());
}

TEST(DialogBuilderTest, PagesAndResizableDialogsAreNotFixed)
{
    // The parent makes page a child widget and not a window of its own, which is what separates it
    // from the fixed-size dialog case.
    QWidget host;
    QWidget page(&host);
    const CDialogUnits units = CDialogBuilder().Build(TestTemplate(), &page);
    // The template size is only a lower bound for a page. QWIDGETSIZE_MAX is Qt's default maximum,
    // so no upper limit was set.
    EXPECT_EQ(page.minimumSize(), units.MapSize(QSize(200, 120)));
    EXPECT_EQ(page.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    // Copies the template, since the shared one is const and the other tests expect it without
    // these styles.
    DialogTemplate resizable = TestTemplate();
    resizable.style |= DialogStyle::SizingBorder | DialogStyle::MaximizeBox;
    QDialog dialog;
    CDialogBuilder().Build(resizable, &dialog);
    EXPECT_NE(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(DialogBuilderTest, AddingToASortedListNeverSelects)
{
    QComboBox plain;
    // Returns the index of the new entry, which for an unsorted box is the end. QComboBox by
    // itself selects the first entry added to an empty box, so -1 below shows that the helper
    // prevents this.
    EXPECT_EQ(AddComboString(&plain, u"b"_s), 0);
    EXPECT_EQ(AddComboString(&plain, u"a"_s), 1);
    EXPECT_EQ(plain.currentIndex(), -1);

    QDialog dialog;
    CDialogBuilder().Build(TestTemplate(), &dialog);
    auto* list = FindControl<QComboBox>(&dialog, 11);
    // Clearing removes the entries but not the sorted mark set during the build, so the additions
    // below are still put in order.
    list->clear();
    EXPECT_EQ(AddComboString(list, QString()), 0);
    EXPECT_EQ(AddComboString(list, u"b"_s), 1);
    // "A" goes between the empty text at 0 and "b", which moves from 1 to 2. The "a" added next
    // lands after its equal at 2 and pushes "b" to 3.
    EXPECT_EQ(AddComboString(list, u"A"_s), 1);
    EXPECT_EQ(AddComboString(list, u"a"_s), 2); // equal texts keep their order
    EXPECT_EQ(list->itemText(1), u"A"_s);
    EXPECT_EQ(list->currentIndex(), -1);

    auto* dropDown = FindControl<QComboBox>(&dialog, 12);
    dropDown->clear();
    // Set after clear(), which also empties the field of an editable box. Adding an entry must
    // then leave the typed text alone.
    dropDown->setEditText(u"typed"_s);
    AddComboString(dropDown, u"entry"_s);
    EXPECT_EQ(dropDown->currentText(), u"typed"_s);
    EXPECT_EQ(AddComboString(nullptr, u"x"_s), -1);
}

// Records what the builder had given it when it was told to complete itself.
class CCompletingEdit : public QLineEdit, public CTemplateControl
{
public:
    using QLineEdit::QLineEdit;
    void TemplateApplied() override
    {
        // Takes a snapshot instead of checking the state later, because only the values at the
        // moment of the call show that geometry, text and style were applied before it. The
        // counter reveals a second call.
        ++completed;
        geometryThen = geometry();
        textThen = text();
        readOnlyThen = isReadOnly();
    }
    int completed = 0;
    QRect geometryThen;
    QString textThen;
    bool readOnlyThen = false;
};

// The next control the Tab key reaches.
QWidget* NextTabStop(QWidget* widget)
{
    // Qt's focus chain is circular, so the walk ends at the starting widget if there is no other
    // stop, and that widget is returned. Only the focus policy is tested; hidden or disabled
    // widgets are not skipped.
    QWidget* next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

TEST(DialogBuilderTest, ACustomControlIsMadeInItsTemplatePlace)
{
    QDialog dialog;
    CCompletingEdit* made = nullptr;
    CDialogBuilder builder;
    builder.SetFactory(10, [&](const DialogControl&, QWidget* parent) {
        // The assignment yields the new pointer, so the test keeps a typed view of the control
        // while the parent owns it. made is captured by reference and must outlive the Build call.
        return made = new CCompletingEdit(parent);
    });
    const CDialogUnits units = builder.Build(TestTemplate(), &dialog);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parentWidget(), &dialog) << "the dialog owns it";
    EXPECT_EQ(dialog.findChildren<QWidget*>(ControlName(10)).size(), 1) << "nothing stands in";
    EXPECT_EQ(FindControl(&dialog, 10), made);

    EXPECT_EQ(made->completed, 1);
    EXPECT_EQ(made->geometryThen, units.MapRect(QRect(50, 12, 100, 12)));
    EXPECT_EQ(made->textThen, u"initial"_s);
    EXPECT_TRUE(made->readOnlyThen);

    // Its label's mnemonic leads to it and Tab goes on to the next template control.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == u"&Name:") {
            EXPECT_EQ(label->buddy(), made);
        }
    }
    // The "&List:" label stands between 10 and 11 in the template. Labels take no focus by
    // default, so the walk passes over it.
    EXPECT_EQ(NextTabStop(made), FindControl(&dialog, 11));
}

TEST(UpDownControlTest, StepsItsBuddyWithinTheRange)
{
    QDialog dialog;
    const CDialogUnits units = CDialogBuilder().Build(TestTemplate(), &dialog);
    auto* edit = FindControl<QLineEdit>(&dialog, 13);
    auto* upDown = FindControl<CUpDownControl>(&dialog, 14);
    ASSERT_TRUE(edit && upDown);
    EXPECT_EQ(upDown->GetBuddy(), edit);
    // Attached to the buddy's right end, which gave up that room.
    const QRect editRect = units.MapRect(QRect(8, 64, 40, 12));
    // The arrows lie inside the edit's original rectangle, flush with its right end, and the edit
    // is shortened to make room. QRect::right() is the last column inside the rectangle, hence the
    // + 1 in the next check.
    EXPECT_EQ(upDown->geometry().right(), editRect.right());
    EXPECT_EQ(edit->geometry().right() + 1, upDown->geometry().left());
    EXPECT_EQ(upDown->height(), edit->height());
    EXPECT_EQ(upDown->GetLower(), 0);
    EXPECT_EQ(upDown->GetUpper(), 999);

    int notified = 0;
    QObject::connect(upDown, &CUpDownControl::positionChanged, [&] { ++notified; });
    // The rows run in order on one control and the last depends on the one before it: " 12 " steps
    // to 13, and since "abc" is no number the next step starts from 13 and gives 14. A typed 5000
    // is beyond the upper limit, so stepping brings it to 999.
    const struct
    {
        const char* name;
        QString typed;
        int steps;
        QString after;
    } rows[] = {
        {"up", u"41"_s, 1, u"42"_s},
        {"down", u"41"_s, -1, u"40"_s},
        {"stopsAtTheTop", u"999"_s, 1, u"999"_s},
        {"stopsAtTheBottom", u"0"_s, -1, u"0"_s},
        {"outOfRangeComesBack", u"5000"_s, 1, u"999"_s},
        {"blanksAroundTheNumber", u" 12 "_s, 1, u"13"_s},
        {"notANumberStepsFromTheLastPosition", u"abc"_s, 1, u"14"_s},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        edit->setText(row.typed);
        upDown->StepBy(row.steps);
        EXPECT_EQ(edit->text(), row.after);
    }
    // One notification for each step, including the two rows where the value stays at a limit.
    EXPECT_EQ(notified, int(std::size(rows)));

    // Typing is never limited by the range.
    edit->setText(u"5000"_s);
    // The position is read from the buddy's text, so it can lie outside the range until the next
    // step.
    EXPECT_EQ(upDown->GetPos(), 5000);
    EXPECT_EQ(edit->text(), u"5000"_s);

    edit->setText(u"7"_s);
    // UpDownArrowKeys in the template lets the arrow keys step the control while the edit receives
    // the keys: 7 goes up to 8, then twice down to 6.
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->text(), u"8"_s);
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->text(), u"6"_s);

    // A disabled control ignores steps made from code as well, so the text stays at 6.
    upDown->setEnabled(false);
    upDown->StepBy(1);
    EXPECT_EQ(edit->text(), u"6"_s);
}

} // namespace

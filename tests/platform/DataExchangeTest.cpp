/*
 * Exercises the exchange between a page's widgets and its member variables in both directions, and
 * the integer parser and combo box searches that belong to it. CTestPage lists its fields in
 * DoDataExchange; UpdateData(false) pushes the members into the widgets and UpdateData(true) pulls
 * them back, stopping at the first field that cannot be read. Widgets are looked up by object
 * name, the decimal id, so they must be named and parented before the first exchange. Later tests
 * call the DDX functions directly on single controls, without a page.
 */
#include "platform/DataExchange.h"
#include "platform/ColorRef.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Records validation messages instead of showing a modal box.
struct MessageRecorder
{
    QStringList messages;
    // The handler that was installed before this one. The destructor puts it back, so nested
    // recorders must end in reverse order, which block scope gives them.
    DataExchangeMessageHandler previous;
    MessageRecorder()
    {
        // The handler captures this, so the recorder has to stay at one address while it is
        // installed. A copy would also restore the previous handler a second time.
        previous = SetDataExchangeMessageHandler(
            [this](QWidget*, const QString& text) { messages << text; });
    }
    ~MessageRecorder() { SetDataExchangeMessageHandler(previous); }
};

// A control class data exchange knows nothing of: its USER property is its value.
class CCaptionBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString caption READ Caption WRITE SetCaption USER true)

public:
    using QWidget::QWidget;
    QString Caption() const { return caption; }
    // Only stores the text, with no signal or repaint: the exchange needs nothing but the READ and
    // WRITE sides of the USER property.
    void SetCaption(const QString& text) { caption = text; }

private:
    QString caption;
};

// A page shaped like the template-built ones: widgets named by their ids.
class CTestPage : public QWidget, public CDataExchangeHost
{
public:
    // The two defaults differ so that a test can tell which member was written; the invalid
    // integer test relies on second still being 2.
    int first = 1, second = 2;
    QString name;
    // -1 means that nothing is selected, as in QComboBox::currentIndex().
    int index = -1;
    QString choice;
    // Set by the last statement of DoDataExchange, so it stays false when a failing field cuts the
    // exchange short. Nothing in the class clears it; a test must do that before the exchange it
    // watches.
    bool reachedEnd = false;

    CTestPage()
    {
        // The parent owns the widget and makes it visible to findChild, and the name, "10" for id
        // 10, is what Edit and Combo search for. The same pointer comes back as a QWidget*, which
        // is why the combo boxes are cast below.
        auto add = [this](QWidget* w, int id) {
            w->setParent(this);
            w->setObjectName(QString::number(id));
            return w;
        };
        add(new QLineEdit, 10);
        add(new QLineEdit, 11);
        add(new QLineEdit, 12);
        auto* list = static_cast<QComboBox*>(add(new QComboBox, 20));
        list->addItems({QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")});
        auto* combo = static_cast<QComboBox*>(add(new QComboBox, 21));
        // An editable box can show text that matches none of its entries, which the "xyz" row of
        // the edge test depends on.
        combo->setEditable(true);
        combo->addItems({QStringLiteral("="), QStringLiteral("v"), QStringLiteral("Value")});
    }
    QLineEdit* Edit(int id) { return findChild<QLineEdit*>(QString::number(id)); }
    QComboBox* Combo(int id) { return findChild<QComboBox*>(QString::number(id)); }

protected:
    void DoDataExchange(CDataExchange* pDX) override
    {
        // The order matters to the failure test: bad text in 11 is met after first has been saved
        // and before name is reached.
        DDX_Text(pDX, 10, first);
        DDX_Text(pDX, 11, second);
        DDX_Text(pDX, 12, name);
        DDX_CBIndex(pDX, 20, index);
        DDX_CBString(pDX, 21, choice);
        reachedEnd = true;
    }
};

TEST(DialogInteger, ReadsWhatThePlatformParserAccepts)
{
    struct Row
    {
        const char16_t* text;
        bool ok;
        int value;
    };
    // The rows next to the int limits show that one step too far is refused, not wrapped. Blanks
    // may surround a number but not split it. The lowest int is written as -2147483647 - 1 because
    // 2147483648 alone does not fit an int.
    const Row rows[] = {
        {u"5000", true, 5000},
        {u"  -999 ", true, -999},
        {u"+7", true, 7},
        {u"0", true, 0},
        {u"2147483647", true, 2147483647},
        {u"-2147483648", true, -2147483647 - 1},
        {u"2147483648", false, 0},
        {u"99999999999999999999", false, 0},
        {u"", false, 0},
        {u"   ", false, 0},
        {u"-", false, 0},
        {u"12a", false, 0},
        {u"1 2", false, 0},
        {u"0x10", false, 0},
        {u"1.5", false, 0},
        {u"abc", false, 0},
    };
    for (const Row& row : rows) {
        const QString text = QString::fromUtf16(row.text);
        // No row expects 42, so a parser that stored zero or a partial number on failure would be
        // noticed.
        int value = 42;
        EXPECT_EQ(ParseDialogInteger(text, value), row.ok) << qPrintable(text);
        if (row.ok)
            EXPECT_EQ(value, row.value) << qPrintable(text);
        else
            EXPECT_EQ(value, 42) << "a failed read leaves the value: " << qPrintable(text);
    }
}

TEST(DataExchange, RoundTripsMembersThroughControls)
{
    MessageRecorder recorder;
    CTestPage page;
    page.first = 5000;
    page.second = -3;
    page.name = QStringLiteral("0.5");
    page.index = 2;
    page.choice = QStringLiteral("V");
    ASSERT_TRUE(page.UpdateData(false));
    EXPECT_EQ(page.Edit(10)->text(), QStringLiteral("5000"));
    EXPECT_EQ(page.Edit(11)->text(), QStringLiteral("-3"));
    EXPECT_EQ(page.Edit(12)->text(), QStringLiteral("0.5"));
    EXPECT_EQ(page.Combo(20)->currentIndex(), 2);
    // First entry beginning with the text, ignoring case: "v", not "Value".
    EXPECT_EQ(page.Combo(21)->currentIndex(), 1);

    // Fields 11 and 12 are left alone, so the save must read back what the load wrote there. The
    // blanks around 12 go through the same parser as the table above.
    page.Edit(10)->setText(QStringLiteral(" 12 "));
    page.Combo(20)->setCurrentIndex(0);
    page.Combo(21)->setEditText(QStringLiteral("typed"));
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.first, 12);
    EXPECT_EQ(page.second, -3);
    EXPECT_EQ(page.index, 0);
    EXPECT_EQ(page.choice, QStringLiteral("typed"));
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST(DataExchange, ComboStringAndIndexEdges)
{
    CTestPage page;
    struct Row
    {
        const char* name;
        QString choice;
        int expectedIndex;
        QString expectedText;
    };
    const Row rows[] = {
        {"empty text selects the first entry", QString(), 0, QStringLiteral("=")},
        {"no entry begins with it: shown in the field", QStringLiteral("xyz"), -1,
         QStringLiteral("xyz")},
    };
    for (const Row& row : rows) {
        // Clears the selection left by the row before, which could otherwise pass for this row's
        // result.
        page.Combo(21)->setCurrentIndex(-1);
        page.choice = row.choice;
        // Has to be set again for each row, because the save at the end of the loop body replaces
        // it with -1. The list has entries 0 to 2.
        page.index = 7; // outside the list
        ASSERT_TRUE(page.UpdateData(false));
        EXPECT_EQ(page.Combo(21)->currentIndex(), row.expectedIndex) << row.name;
        EXPECT_EQ(page.Combo(21)->currentText(), row.expectedText) << row.name;
        EXPECT_EQ(page.Combo(20)->currentIndex(), -1)
            << "an index outside the list selects nothing";
        ASSERT_TRUE(page.UpdateData(true));
        EXPECT_EQ(page.choice, row.expectedText) << row.name;
        EXPECT_EQ(page.index, -1) << "nothing selected saves -1";
    }
}

TEST(DataExchange, InvalidIntegerStopsAtThatFieldAndFocusesIt)
{
    MessageRecorder recorder;
    CTestPage page;
    page.show();
    ASSERT_TRUE(page.UpdateData(false));
    page.Edit(10)->setText(QStringLiteral("7"));
    page.Edit(11)->setText(QStringLiteral("seven"));
    page.Edit(12)->setText(QStringLiteral("changed"));
    // Differs from the text in field 12, so a save that ran past the failure would show up in the
    // member.
    page.name = QStringLiteral("kept");
    page.reachedEnd = false;

    EXPECT_FALSE(page.UpdateData(true));
    EXPECT_EQ(recorder.messages, QStringList{QStringLiteral("Please enter an integer.")});
    EXPECT_EQ(page.FailedControl(), page.Edit(11));
    // focusWidget() gives the child that last received setFocus within the page, so the check does
    // not need the window to be active.
    EXPECT_EQ(page.focusWidget(), page.Edit(11));
    EXPECT_EQ(page.Edit(11)->selectedText(), QStringLiteral("seven"));
    EXPECT_EQ(page.first, 7) << "fields before the failure were saved";
    EXPECT_EQ(page.second, 2) << "the failing member is untouched";
    EXPECT_EQ(page.name, QStringLiteral("kept")) << "the exchange stopped at the failure";
    EXPECT_FALSE(page.reachedEnd);

    // Only the bad field is corrected. The second save must also forget the failed control
    // recorded by the first.
    page.Edit(11)->setText(QStringLiteral("8"));
    EXPECT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.FailedControl(), nullptr);
    EXPECT_EQ(page.second, 8);
}

TEST(DataExchange, TextIsTheValuePropertyOfWhateverClassTheControlIs)
{
    struct Row
    {
        const char* name;
        // A factory and not a finished widget, because each row's control is parented to a window
        // that lives for one pass of the loop and deletes it.
        std::function<QWidget*()> make;
        QString loaded; // shown after loading "v"
        QString typed;  // what the user changes it to
        std::function<void(QWidget*, const QString&)> type;
    };
    const auto edit = [] { return new QLineEdit; };
    const auto list = [] {
        auto* combo = new QComboBox;
        // "Value" stands first on purpose: a search by beginning that ignores case would take
        // entry 0 for "v", while the exact text is entry 1.
        combo->addItems({u"Value"_s, u"v"_s});
        return combo;
    };
    const auto dropDown = [list] {
        QComboBox* combo = list();
        combo->setEditable(true);
        return combo;
    };
    const Row rows[] = {
        {"line edit", edit, u"v"_s, u"typed"_s,
         [](QWidget* w, const QString& t) { static_cast<QLineEdit*>(w)->setText(t); }},
        {"editable combo box: the field", dropDown, u"v"_s, u"typed"_s,
         [](QWidget* w, const QString& t) { static_cast<QComboBox*>(w)->setEditText(t); }},
        // The exact entry, where DDX_CBString would pick the first beginning with it.
        {"list: the selected entry", list, u"v"_s, u"Value"_s,
         [](QWidget* w, const QString&) { static_cast<QComboBox*>(w)->setCurrentIndex(0); }},
        {"a class of its own", [] { return new CCaptionBox; }, u"v"_s, u"typed"_s,
         [](QWidget* w, const QString& t) { static_cast<CCaptionBox*>(w)->SetCaption(t); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget window;
        QWidget* control = row.make();
        control->setParent(&window);
        QString value = u"v"_s;
        CDataExchange load(&window, false);
        DDX_Text(&load, control, value);
        EXPECT_EQ(GetControlText(control), row.loaded);
        // Reads the property through the meta-object too, so that GetControlText is compared with
        // the control's own value and not just with itself.
        EXPECT_EQ(control->metaObject()->userProperty().read(control).toString(), row.loaded);
        row.type(control, row.typed);
        CDataExchange save(&window, true);
        DDX_Text(&save, control, value);
        EXPECT_EQ(value, row.typed);
    }
}

TEST(DataExchange, AControlWithoutTheValuesTypeLeavesMemberAndControl)
{
    QWidget window;
    auto* label = new QLabel(u"caption"_s, &window); // no value property at all
    auto* button = new QPushButton(&window);         // its value is "checked", a bool
    QString text = u"kept"_s;
    COLORREF color = 0x00123456;
    // Saves first, while both members hold recognisable values, then loads to see that the
    // controls are not written either.
    CDataExchange save(&window, true);
    DDX_Text(&save, label, text);
    DDX_Value(&save, button, color, "color picker");
    EXPECT_EQ(text, u"kept"_s);
    EXPECT_EQ(color, 0x00123456u);
    CDataExchange load(&window, false);
    DDX_Text(&load, label, text);
    DDX_Value(&load, button, color, "color picker");
    EXPECT_EQ(label->text(), u"caption"_s);
    EXPECT_FALSE(button->isChecked());
}

TEST(ComboSearch, StartsAfterTheGivenEntryAndWraps)
{
    QComboBox combo;
    combo.addItems({QStringLiteral("Arial"), QStringLiteral("Arial Black"),
                    QStringLiteral("Courier"), QStringLiteral("arial narrow")});
    // The second argument is the entry to start after, so -1 begins at the top. Starting after 1
    // looks at 2 and then 3, where "arial narrow" matches; starting after 3 wraps to 0.
    EXPECT_EQ(ComboFindString(&combo, -1, QStringLiteral("ARIAL")), 0);
    EXPECT_EQ(ComboFindString(&combo, 0, QStringLiteral("Arial")), 1);
    EXPECT_EQ(ComboFindString(&combo, 1, QStringLiteral("Arial")), 3);
    EXPECT_EQ(ComboFindString(&combo, 3, QStringLiteral("Arial")), 0) << "wraps to the start";
    EXPECT_EQ(ComboFindString(&combo, 0, QStringLiteral("Cour")), 2);
    EXPECT_EQ(ComboFindString(&combo, -1, QStringLiteral("Times")), -1);
    // Looks at 1, 2, 3 and finally 0. "Arial Black" is passed over because the whole text has to
    // match, though case does not.
    EXPECT_EQ(ComboFindStringExact(&combo, 0, QStringLiteral("ARIAL")), 0)
        << "exact search starting after the first entry still finds it last";
    EXPECT_EQ(ComboFindStringExact(&combo, -1, QStringLiteral("Arial B")), -1);

    combo.setCurrentIndex(2);
    EXPECT_EQ(ComboSelectString(&combo, -1, QStringLiteral("Times")), -1);
    EXPECT_EQ(combo.currentIndex(), 2) << "no match leaves the selection";
    // An empty text would match the first entry of a filled box, but here there is no entry to
    // return, so the result is -1.
    QComboBox empty;
    EXPECT_EQ(ComboFindString(&empty, -1, QString()), -1);
}

} // namespace

#include "DataExchangeTest.moc"

#pragma once

// Dialog templates: a dialog's controls as data, turned into widgets at their
// template positions. Each widget's objectName is its control id in decimal,
// so code and tests find a control by id.
//
//     // resources/ExampleTemplate.cpp
//     const DialogTemplate& ExampleTemplate()
//     {
//         static const DialogTemplate t{
//             1234, u"Example"_s, {200, 80}, u"MS Shell Dlg"_s, 8, DialogStyle::SystemMenu,
//             {
//                 {-1, ControlKind::Label, u"&Name:"_s, {7, 9, 40, 8}},
//                 {1001, ControlKind::Edit, {}, {50, 7, 143, 12}, ControlStyle::Border},
//                 {1002, ControlKind::ComboDropList, {}, {50, 24, 80, 60}, 0, {u"a"_s, u"b"_s}},
//                 {1003, ControlKind::Edit, {}, {50, 41, 40, 12}},
//                 {1004, ControlKind::UpDown, {}, {90, 41, 11, 14},
//                  ControlStyle::UpDownAutoBuddy | ControlStyle::UpDownAlignRight |
//                      ControlStyle::UpDownSetBuddyInt | ControlStyle::UpDownArrowKeys,
//                  {}, 0, 999},
//                 {1, ControlKind::DefPushButton, u"OK"_s, {89, 60, 50, 14}},
//                 {2, ControlKind::PushButton, u"Cancel"_s, {143, 60, 50, 14}},
//             }};
//         return t;
//     }
//
//     // the dialog or page: a custom class is made in place, at the control's
//     // position in the template (and so in the tab order), owned by the dialog
//     CDialogBuilder builder;
//     builder.SetFactory(1002, CDialogBuilder::Create<CMyCombo>()); // a subclass for one id
//     builder.Build(ExampleTemplate(), this);
//     auto* name = FindControl<QLineEdit>(this, 1001);
//
// Ids live in one enum beside each template (resources/*Template.h), which the
// template, its dialog and the tests share.
//
// Combo box rectangles give the dropped-down height, as in the templates they
// come from; the closed box takes the height its style needs. Labels become
// buddies of the next control, so their "&" mnemonics move the focus there.

#include "platform/DialogUnits.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <utility>
#include <vector>

class QComboBox;

using namespace Qt::StringLiterals;

enum class ControlKind
{
    Label,         // QLabel
    GroupBox,      // QGroupBox, a frame only: controls stay children of the dialog
    PushButton,    // QPushButton
    DefPushButton, // QPushButton, the dialog's default
    CheckBox,      // QCheckBox
    RadioButton,   // QRadioButton; ControlStyle::Group starts a new group
    Edit,          // QLineEdit
    ComboDropDown, // editable QComboBox
    ComboDropList, // QComboBox without an edit field
    TreeView,      // QTreeWidget, one column, no header
    UpDown,        // CUpDownControl
    SizeGrip,      // QSizeGrip
};

namespace ControlStyle {
enum : unsigned
{
    Disabled = 1u << 0,
    Hidden = 1u << 1,
    ReadOnly = 1u << 2,          // edit
    Sorted = 1u << 3,            // combo box: AddComboString keeps entries in order
    Border = 1u << 4,            // edit, tree view (edits and trees have a frame anyway)
    AutoHScroll = 1u << 5,       // edit, combo box (Qt's line edits always scroll)
    TreeButtons = 1u << 6,       // expand buttons beside items with children
    TreeLines = 1u << 7,         // lines between items
    TreeLinesAtRoot = 1u << 8,   // top-level items get buttons and lines too
    TreeShowSelAlways = 1u << 9, // selection stays visible without focus
    TreeFullRowSelect = 1u << 10,
    UpDownAutoBuddy = 1u << 11,   // buddy = the control created just before
    UpDownAlignRight = 1u << 12,  // sits at the buddy's right edge; the buddy shrinks
    UpDownSetBuddyInt = 1u << 13, // writes the position into the buddy as a plain integer
    UpDownArrowKeys = 1u << 14,   // Up and Down in the buddy step the position
    Group = 1u << 15,             // first radio button of a group
    NoTabStop = 1u << 16,
};
}

namespace DialogStyle {
enum : unsigned
{
    SystemMenu = 1u << 0,
    MaximizeBox = 1u << 1,
    MinimizeBox = 1u << 2,
    SizingBorder = 1u << 3, // resizable; otherwise the dialog keeps its template size
};
}

// One control of a template. Rectangles are x, y, width, height in dialog units.
struct DialogControl
{
    DialogControl() = default;
    DialogControl(int controlId, ControlKind controlKind, QString controlCaption, QRect units,
                  unsigned controlStyle = 0, QStringList listEntries = {}, int lower = 0,
                  int upper = 100)
        : id(controlId), kind(controlKind), caption(std::move(controlCaption)), rect(units),
          style(controlStyle), entries(std::move(listEntries)), rangeMin(lower), rangeMax(upper)
    {
    }

    int id = -1; // -1: a control nobody refers to (labels, group boxes)
    ControlKind kind = ControlKind::Label;
    QString caption;
    QRect rect;
    unsigned style = 0;
    QStringList entries; // combo box contents, in order
    int rangeMin = 0;    // up-down range
    int rangeMax = 100;
};

struct DialogTemplate
{
    int id = 0;
    QString caption;
    QSize size; // client area, dialog units
    QString fontFace;
    int fontPointSize = 8;
    unsigned style = 0;
    std::vector<DialogControl> controls;
};

// A control class that completes itself from its template state (a picker fits
// its height to the arrow, a font list fills itself), as a Windows control does
// when it is subclassed. The builder calls TemplateApplied once, after it gave
// the control its geometry, caption, entries and style.
class CTemplateControl
{
public:
    virtual ~CTemplateControl() = default;
    virtual void TemplateApplied() = 0;
};

// Turns a template into the children of a widget.
class CDialogBuilder
{
public:
    // Creates the widget for a control as a child of parent; the builder then sets
    // its id, geometry, caption, entries and initial state as for a standard control
    // of its kind, and last calls TemplateApplied if it is a CTemplateControl.
    using Factory = std::function<QWidget*(const DialogControl& control, QWidget* parent)>;

    CDialogBuilder& SetFactory(int controlId, Factory factory);
    CDialogBuilder& SetKindFactory(ControlKind kind, Factory factory);

    // A factory for a widget class constructed from its parent alone.
    template<class W> static Factory Create()
    {
        return [](const DialogControl&, QWidget* parent) -> QWidget* { return new W(parent); };
    }

    // Creates the controls in template order (which is the tab order) and sizes
    // the widget: a top-level window also gets the caption, its window buttons
    // and, unless it has a sizing border, a fixed size.
    CDialogUnits Build(const DialogTemplate& dialogTemplate, QWidget* dialog) const;

    // The standard widget of a control's kind, without geometry or state.
    static QWidget* CreateStandard(const DialogControl& control, QWidget* parent);

private:
    QWidget* CreateControl(const DialogControl& control, QWidget* parent) const;

    std::map<int, Factory> idFactories;
    std::map<ControlKind, Factory> kindFactories;
};

inline QString ControlName(int id)
{
    return QString::number(id);
}

// The direct child of dialog built for control id (or null).
template<class T = QWidget> T* FindControl(const QWidget* dialog, int id)
{
    return dialog ? dialog->findChild<T*>(ControlName(id), Qt::FindDirectChildrenOnly) : nullptr;
}

// Adds an entry as a list box does: at its sorted place (ignoring case) when
// the combo box has the Sorted style, else at the end. Returns its index.
int AddComboString(QComboBox* combo, const QString& text);
bool IsSortedCombo(const QComboBox* combo);

/*
 * Turns template data into live child widgets of a dialog or page. For each control Build takes a
 * widget from an id factory, a kind factory or CreateStandard, then names it, applies its style,
 * entries and caption, places it, and ties up-downs and radio buttons to their neighbours. A
 * second pass gives labels their buddies, and the window itself is sized last. The order of
 * controls in the template therefore decides up-down buddies, radio groups and mnemonic targets.
 * The Sorted style stays on the combo box as a property, so AddComboString can keep later
 * additions in order too.
 */
#include "platform/DialogTemplate.h"

#include "platform/UpDownControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSizeGrip>
#include <QTreeWidget>

namespace {

// Name of the dynamic property that carries the Sorted style on the combo box after the template
// has been applied.
const char* const sortedProperty = "orvalleSortedCombo";

bool IsComboKind(ControlKind kind)
{
    return kind == ControlKind::ComboDropDown || kind == ControlKind::ComboDropList;
}

// Labels and frames are skipped when a mnemonic looks for its target.
bool TakesFocus(ControlKind kind)
{
    return kind != ControlKind::Label && kind != ControlKind::GroupBox &&
           kind != ControlKind::SizeGrip && kind != ControlKind::UpDown;
}

void ApplyCaption(QWidget* widget, const QString& caption)
{
    // QAbstractButton covers push buttons, check boxes and radio buttons alike. Widgets that match
    // no branch, such as trees or combo boxes without an edit field, ignore their caption.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        button->setText(caption);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(caption);
    else if (auto* group = qobject_cast<QGroupBox*>(widget))
        group->setTitle(caption);
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(caption);
    else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable())
        combo->setEditText(caption);
}

// Tests the class of the widget as well as the template kind, so a subclass made by a factory gets
// the same treatment as the standard widget, and a factory's unrelated widget is left alone.
void ApplyKind(QWidget* widget, const DialogControl& control)
{
    const unsigned style = control.style;
    if (auto* combo = qobject_cast<QComboBox*>(widget); combo && IsComboKind(control.kind)) {
        combo->setEditable(control.kind == ControlKind::ComboDropDown);
        if (combo->isEditable())
            combo->setInsertPolicy(QComboBox::NoInsert);
        // Must be set before the entries go in, since AddComboString reads it to choose each
        // position.
        combo->setProperty(sortedProperty, (style & ControlStyle::Sorted) != 0);
        for (const QString& entry : control.entries)
            AddComboString(combo, entry);
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setReadOnly((style & ControlStyle::ReadOnly) != 0);
    if (auto* tree = qobject_cast<QTreeWidget*>(widget)) {
        tree->setColumnCount(1);
        tree->setHeaderHidden(true);
        tree->setUniformRowHeights(true);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        tree->setRootIsDecorated((style & ControlStyle::TreeLinesAtRoot) != 0);
        tree->setItemsExpandable(true);
        tree->setExpandsOnDoubleClick(true);
        tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        tree->setAllColumnsShowFocus((style & ControlStyle::TreeFullRowSelect) != 0);
    }
    // Enter presses the dialog's default button wherever the focus is: an
    // auto-default button would take Enter for itself while focused, so a
    // color picker would open its palette instead of confirming the dialog.
    // Space still presses the focused button.
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        const bool isDefault = control.kind == ControlKind::DefPushButton;
        button->setAutoDefault(isDefault);
        button->setDefault(isDefault);
    }
}

} // namespace

// A second factory for the same id replaces the first. Returning the builder lets calls be
// chained.
CDialogBuilder& CDialogBuilder::SetFactory(int controlId, Factory factory)
{
    idFactories[controlId] = std::move(factory);
    return *this;
}

CDialogBuilder& CDialogBuilder::SetKindFactory(ControlKind kind, Factory factory)
{
    kindFactories[kind] = std::move(factory);
    return *this;
}

QWidget* CDialogBuilder::CreateStandard(const DialogControl& control, QWidget* parent)
{
    switch (control.kind) {
    case ControlKind::Label:
        return new QLabel(parent);
    case ControlKind::GroupBox:
        return new QGroupBox(parent);
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
        return new QPushButton(parent);
    case ControlKind::CheckBox:
        return new QCheckBox(parent);
    case ControlKind::RadioButton:
        return new QRadioButton(parent);
    case ControlKind::Edit:
        return new QLineEdit(parent);
    case ControlKind::ComboDropDown:
    case ControlKind::ComboDropList:
        return new QComboBox(parent);
    case ControlKind::TreeView:
        return new QTreeWidget(parent);
    case ControlKind::UpDown:
        return new CUpDownControl(parent);
    case ControlKind::SizeGrip:
        return new QSizeGrip(parent);
    }
    // Reached only for a kind value outside the enum; a plain widget keeps the result non-null.
    return new QWidget(parent);
}

QWidget* CDialogBuilder::CreateControl(const DialogControl& control, QWidget* parent) const
{
    QWidget* widget = nullptr;
    // An id factory wins over a kind factory. Id -1 is excluded because many controls share it, so
    // a factory registered under -1 is not used.
    if (const auto byId = idFactories.find(control.id);
        control.id != -1 && byId != idFactories.end())
        widget = byId->second(control, parent);
    else if (const auto byKind = kindFactories.find(control.kind); byKind != kindFactories.end())
        widget = byKind->second(control, parent);
    // No factory matched, or the chosen one returned null; in both cases the standard widget takes
    // the place, so callers get a widget whatever a factory does.
    if (!widget)
        widget = CreateStandard(control, parent);
    // Geometry is relative to the parent and the dialog must own its controls, so a widget that a
    // factory created elsewhere is moved here.
    if (widget->parentWidget() != parent)
        widget->setParent(parent);
    return widget;
}

CDialogUnits CDialogBuilder::Build(const DialogTemplate& dialogTemplate, QWidget* dialog) const
{
    // The font comes first: the dialog units are measured from it, and the child widgets inherit
    // it for their size hints.
    dialog->setFont(
        CDialogUnits::TemplateFont(dialogTemplate.fontFace, dialogTemplate.fontPointSize));
    const CDialogUnits units(dialog->font());

    std::vector<QWidget*> created;
    created.reserve(dialogTemplate.controls.size());
    QButtonGroup* radioGroup = nullptr;
    QWidget* previous = nullptr;
    for (const DialogControl& control : dialogTemplate.controls) {
        QWidget* widget = CreateControl(control, dialog);
        if (control.id != -1)
            widget->setObjectName(ControlName(control.id));
        // Kind before caption: a combo box becomes editable in ApplyKind, and ApplyCaption sets
        // edit text only on an editable one.
        ApplyKind(widget, control);
        ApplyCaption(widget, control.caption);

        QRect rect = units.MapRect(control.rect);
        if (IsComboKind(control.kind) && qobject_cast<QComboBox*>(widget))
            rect.setHeight(widget->sizeHint().height());
        widget->setGeometry(rect);

        if (auto* upDown = qobject_cast<CUpDownControl*>(widget)) {
            upDown->SetRange(control.rangeMin, control.rangeMax);
            upDown->SetBuddyInt((control.style & ControlStyle::UpDownSetBuddyInt) != 0);
            upDown->SetArrowKeys((control.style & ControlStyle::UpDownArrowKeys) != 0);
            // The buddy must stand directly before the up-down in the template; by now it has its
            // final geometry. If that control is not a line edit, the cast passes null.
            if (control.style & ControlStyle::UpDownAutoBuddy)
                upDown->SetBuddy(qobject_cast<QLineEdit*>(previous),
                                 (control.style & ControlStyle::UpDownAlignRight) != 0);
        }
        if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            // Radio buttons join the current group until one carries the Group style, and other
            // controls in between do not end it. A (Group), B, C (Group), D gives the groups A-B
            // and C-D. Without the groups, Qt would treat all sibling radio buttons as one
            // exclusive set.
            if (!radioGroup || (control.style & ControlStyle::Group)) {
                radioGroup = new QButtonGroup(dialog);
            }
            radioGroup->addButton(radio);
        }
        if (control.style & ControlStyle::NoTabStop)
            widget->setFocusPolicy(Qt::FocusPolicy(widget->focusPolicy() & ~Qt::TabFocus));
        if (control.style & ControlStyle::Disabled)
            widget->setEnabled(false);
        if (control.style & ControlStyle::Hidden)
            widget->hide();
        // CTemplateControl is not a QObject, hence dynamic_cast. The call comes after all other
        // settings for this control, but controls further down the template do not exist yet.
        if (auto* custom = dynamic_cast<CTemplateControl*>(widget))
            custom->TemplateApplied();
        created.push_back(widget);
        previous = widget;
    }

    // A label's mnemonic moves the focus to the next control that can take it.
    for (std::size_t i = 0; i < created.size(); ++i) {
        auto* label = qobject_cast<QLabel*>(created[i]);
        if (!label)
            continue;
        for (std::size_t j = i + 1; j < created.size(); ++j) {
            if (TakesFocus(dialogTemplate.controls[j].kind)) {
                label->setBuddy(created[j]);
                break;
            }
        }
    }

    const QSize client = units.MapSize(dialogTemplate.size);
    if (dialog->isWindow()) {
        dialog->setWindowTitle(dialogTemplate.caption);
        Qt::WindowFlags flags =
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
        if (dialogTemplate.style & DialogStyle::SystemMenu)
            flags |= Qt::WindowSystemMenuHint;
        if (dialogTemplate.style & DialogStyle::MaximizeBox)
            flags |= Qt::WindowMaximizeButtonHint;
        if (dialogTemplate.style & DialogStyle::MinimizeBox)
            flags |= Qt::WindowMinimizeButtonHint;
        // Qt hides a visible widget when its window flags change, so build the dialog before
        // showing it.
        dialog->setWindowFlags(flags);
        if (dialogTemplate.style & DialogStyle::SizingBorder)
            dialog->resize(client);
        else
            dialog->setFixedSize(client);
    } else {
        // An embedded page may grow with its container but not shrink below its template size.
        dialog->setMinimumSize(client);
        dialog->resize(client);
    }
    return units;
}

bool IsSortedCombo(const QComboBox* combo)
{
    return combo && combo->property(sortedProperty).toBool();
}

int AddComboString(QComboBox* combo, const QString& text)
{
    if (!combo)
        return -1;
    int index = combo->count();
    if (IsSortedCombo(combo)) {
        // The first entry that sorts after the text; equal texts keep their order.
        int low = 0;
        int high = combo->count();
        while (low < high) {
            const int mid = (low + high) / 2;
            // Going right on equality puts a new text after its equals. Adding "b" to a, B, c: mid
            // 1 is "B", equal when case is ignored, so low becomes 2; mid 2 is "c", so high
            // becomes 2, and "b" goes in at index 2. The search relies on the list being in order
            // already.
            if (QString::compare(combo->itemText(mid), text, Qt::CaseInsensitive) <= 0)
                low = mid + 1;
            else
                high = mid;
        }
        index = low;
    }
    // Adding never selects, as in a list box: a first entry would otherwise
    // become current (and replace the edit text of an editable box).
    const bool noSelection = combo->currentIndex() < 0;
    // Read before the insertion, which can overwrite it.
    const QString editText = combo->currentText();
    combo->insertItem(index, text);
    if (noSelection && combo->currentIndex() >= 0) {
        // Clearing the selection also empties the edit field, so the saved text is put back
        // afterwards.
        combo->setCurrentIndex(-1);
        if (combo->isEditable())
            combo->setEditText(editText);
    }
    return index;
}

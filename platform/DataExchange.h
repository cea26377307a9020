#pragma once

// Dialog data exchange: moving values between a dialog's controls and its members.
//
// Controls are found by id: every widget built from a dialog template has its control
// id, in decimal, as objectName; custom controls are made in place by the template
// builder's factory. A dialog or page derives from QWidget (or QDialog) and from
// CDataExchangeHost, and lists its bindings in DoDataExchange, in the order the design
// gives; the same list serves both directions:
//
//   class CMyPage : public QWidget, public CDataExchangeHost {
//       int duration = 0;
//       QString triggerText;
//       COLORREF iconColor = 0;
//   protected:
//       void DoDataExchange(CDataExchange* pDX) override
//       {
//           DDX_Text(pDX, 320, duration);         // saving fails on a non-integer
//           DDX_CBString(pDX, 5085, triggerText);
//           DDX_ColorPicker(pDX, 152, iconColor); // controls/ColorPicker.h
//       }
//   };
//
//   page.UpdateData(false);          // members -> controls ("write the controls")
//   if (!page.UpdateData(true))      // controls -> members ("read the controls")
//       return;                      // the message was shown and the failing control has
//                                    // the focus (FailedControl()): stay on the page
//
// A control's value is its USER property, so the exchange needs to know no control
// class: QLineEdit's text, QComboBox's currentText (the edit field of an editable box,
// the selected entry of a list; custom combo boxes and an up-down's buddy edit inherit
// theirs), CColorPicker's color. Only the combo box functions (DDX_CBIndex, the
// prefix search of DDX_CBString) are about combo boxes as such.
//
// A failing DDX function reports its message (ReportError) and calls Fail(), which throws
// CDataExchangeFailure out of DoDataExchange; UpdateData catches it. Nothing else should.
// Tests replace the modal message box with SetDataExchangeMessageHandler.

#include <QMetaType>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <exception>
#include <functional>

class QComboBox;

class CDataExchange
{
public:
    CDataExchange(QWidget* window, bool saveAndValidate);

    // true: controls -> members (and validate); false: members -> controls.
    bool IsSaving() const { return saveAndValidate; }
    bool IsLoading() const { return !saveAndValidate; }

    // Finds the control with this id among the window's descendants and marks it as
    // the control a failure refers to. Null (with a warning) when there is none.
    QWidget* PrepareCtrl(int id);
    QWidget* PrepareCtrl(QWidget* control);
    // The same for an edit: on failure its text is selected as well as focused.
    QWidget* PrepareEditCtrl(int id);
    QWidget* PrepareEditCtrl(QWidget* control);

    // Shows a validation message over the window (through the installed handler).
    void ReportError(const QString& text) const;
    // Stops the exchange at the last prepared control.
    [[noreturn]] void Fail();

    const bool saveAndValidate;

private:
    QPointer<QWidget> window;
    QPointer<QWidget> lastControl;
    bool lastControlIsEdit = false;
};

// Thrown by CDataExchange::Fail; caught by CDataExchangeHost::UpdateData.
class CDataExchangeFailure : public std::exception
{
public:
    CDataExchangeFailure(QWidget* failedControl, bool isEdit) : control(failedControl), edit(isEdit)
    {
    }
    const char* what() const noexcept override { return "data exchange failed"; }
    QWidget* Control() const { return control; }
    bool IsEdit() const { return edit; }

private:
    QPointer<QWidget> control;
    bool edit;
};

// The mixin that gives a dialog or page UpdateData.
class CDataExchangeHost
{
public:
    virtual ~CDataExchangeHost() = default;

    // Runs DoDataExchange in the given direction. Returns false when a control failed
    // validation; that control then has the focus.
    bool UpdateData(bool saveAndValidate = true);
    // The control that stopped the last UpdateData, null after a successful one.
    QWidget* FailedControl() const { return failedControl; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX) = 0;
    // The widget whose descendants carry the control ids: by default this object itself
    // (the class must then also derive from QWidget).
    virtual QWidget* DataExchangeWindow();

private:
    QPointer<QWidget> failedControl;
};

// Replaces the validation message box, e.g. in tests; returns the previous handler.
// A null handler restores the default (a modal warning box).
using DataExchangeMessageHandler = std::function<void(QWidget* parent, const QString& text)>;
DataExchangeMessageHandler SetDataExchangeMessageHandler(DataExchangeMessageHandler handler);

// The platform's integer reading: optional blanks, an optional sign, decimal digits,
// optional blanks; the value must fit an int. Anything else is not an integer.
bool ParseDialogInteger(const QString& text, int& value);

// The value of a control: its USER property. Reading a control without one gives an
// invalid QVariant, writing one fails; both warn.
QVariant GetControlValue(const QWidget* control);
bool SetControlValue(QWidget* control, const QVariant& value);
// The value as text, e.g. what an edit or a combo box shows.
QString GetControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);

// Combo box searches with the list's rules: case-insensitive; the search starts after
// the entry `startAfter` (-1: from the first entry) and wraps around, so every entry is
// looked at once. Return the index found or -1.
int ComboFindString(const QComboBox* combo, int startAfter, const QString& prefix);
int ComboFindStringExact(const QComboBox* combo, int startAfter, const QString& text);
// Selects the entry ComboFindString finds; leaves the selection alone when none matches.
int ComboSelectString(QComboBox* combo, int startAfter, const QString& prefix);

// Text: a control's value as text. Loading a list selects the entry with exactly that
// text (DDX_CBString searches by prefix).
void DDX_Text(CDataExchange* pDX, int id, QString& value);
void DDX_Text(CDataExchange* pDX, QWidget* control, QString& value);
// Integer text; saving fails with "Please enter an integer." on anything else.
void DDX_Text(CDataExchange* pDX, int id, int& value);
void DDX_Text(CDataExchange* pDX, QWidget* control, int& value);

// The selected index of a combo box; -1 when nothing is selected.
void DDX_CBIndex(CDataExchange* pDX, int id, int& index);
void DDX_CBIndex(CDataExchange* pDX, QWidget* control, int& index);

// Combo box text. Saving reads the value (currentText). Loading selects the first
// entry that begins with the text; if none does, an editable box shows the text in
// its field and a list keeps its selection.
void DDX_CBString(CDataExchange* pDX, int id, QString& value);
void DDX_CBString(CDataExchange* pDX, QWidget* control, QString& value);

// A control whose value is of type T as it is (no text in between), e.g. a color
// picker's COLORREF. A control whose value has another type is left alone, with a
// warning naming `what` it should have been.
bool IsControlValueOf(const QWidget* control, QMetaType type, const char* what);
template<class T> void DDX_Value(CDataExchange* pDX, QWidget* control, T& value, const char* what)
{
    if (!control)
        return;
    pDX->PrepareCtrl(control);
    if (!IsControlValueOf(control, QMetaType::fromType<T>(), what))
        return;
    if (pDX->IsSaving())
        value = GetControlValue(control).template value<T>();
    else
        SetControlValue(control, QVariant::fromValue(value));
}

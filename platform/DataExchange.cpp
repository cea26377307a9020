/*
 * Moves values between a window's controls and the variables bound to them, and turns a bad entry
 * into a focused control and a false result. UpdateData builds one CDataExchange per run and hands
 * it to DoDataExchange; the DDX functions take the direction from it, look controls up through it
 * and record in it the control in hand. Fail puts that record into its exception, so a control
 * must be prepared before its value is checked. A missing control or one of the wrong type logs a
 * warning and its binding is skipped, while the run goes on.
 */
#include "platform/DataExchange.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaProperty>
#include <QVariant>

#include <limits>

namespace {

// The handler lives in a function-local static, so it exists from the first call on, whatever the
// order in which other globals are set up. It starts out empty, which ReportError takes as the
// message box.
DataExchangeMessageHandler& MessageHandler()
{
    static DataExchangeMessageHandler handler;
    return handler;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QWidget* FindControl(QWidget* window, int id)
{
    if (!window)
        return nullptr;
    // The search is recursive, so controls nested inside pages or frames are found too. An id
    // should be unique below the window.
    return window->findChild<QWidget*>(QString::number(id));
}

QWidget* Missing(int id)
{
    qWarning("data exchange: no control with id %d", id);
    return nullptr;
}

template<class T> T* ControlAs(QWidget* control, const char* what)
{
    if (!control)
        return nullptr;
    T* typed = qobject_cast<T*>(control);
    if (!typed)
        qWarning("data exchange: control %s is not a %s", qPrintable(control->objectName()), what);
    return typed;
}

// The result may be invalid after the warning, so callers test isValid() before they read or
// write.
QMetaProperty UserProperty(const QWidget* control)
{
    const QMetaProperty property = control->metaObject()->userProperty();
    if (!property.isValid())
        qWarning("data exchange: control %s (%s) has no value property",
                 qPrintable(control->objectName()), control->metaObject()->className());
    return property;
}

} // namespace

CDataExchange::CDataExchange(QWidget* exchangeWindow, bool save)
    : saveAndValidate(save), window(exchangeWindow)
{
}

QWidget* CDataExchange::PrepareCtrl(int id)
{
    QWidget* control = FindControl(window, id);
    // A missing id leaves lastControl as it was; the DDX functions here return on the null and so
    // never reach Fail with the earlier control.
    if (!control)
        return Missing(id);
    return PrepareCtrl(control);
}

QWidget* CDataExchange::PrepareCtrl(QWidget* control)
{
    lastControl = control;
    lastControlIsEdit = false;
    return control;
}

QWidget* CDataExchange::PrepareEditCtrl(int id)
{
    QWidget* control = FindControl(window, id);
    if (!control)
        return Missing(id);
    return PrepareEditCtrl(control);
}

QWidget* CDataExchange::PrepareEditCtrl(QWidget* control)
{
    lastControl = control;
    lastControlIsEdit = true;
    return control;
}

void CDataExchange::ReportError(const QString& text) const
{
    if (const DataExchangeMessageHandler& handler = MessageHandler())
        handler(window, text);
    else
        QMessageBox::warning(window, QGuiApplication::applicationDisplayName(), text);
}

void CDataExchange::Fail()
{
    // The control travels inside the exception because the CDataExchange is gone by the time a
    // caller of UpdateData looks at FailedControl().
    throw CDataExchangeFailure(lastControl, lastControlIsEdit);
}

bool CDataExchangeHost::UpdateData(bool saveAndValidate)
{
    failedControl = nullptr;
    CDataExchange exchange(DataExchangeWindow(), saveAndValidate);
    try {
        // Bindings run in their listed order and nothing is rolled back: when the third of five
        // fails on saving, the first two members already hold their new values and the last two
        // keep their old ones.
        DoDataExchange(&exchange);
    } catch (const CDataExchangeFailure& failure) {
        failedControl = failure.Control();
        // The QPointer reads null if the control was destroyed while the message was on screen, or
        // if no control had been prepared.
        if (QWidget* control = failedControl) {
            control->setFocus(Qt::OtherFocusReason);
            if (failure.IsEdit()) {
                if (auto* edit = qobject_cast<QLineEdit*>(control))
                    edit->selectAll();
                else if (auto* combo = qobject_cast<QComboBox*>(control);
                         combo && combo->lineEdit())
                    combo->lineEdit()->selectAll();
            }
        }
        return false;
    }
    return true;
}

QWidget* CDataExchangeHost::DataExchangeWindow()
{
    // CDataExchangeHost is no relative of QWidget, so this is a cross cast that works only through
    // the derived object's run-time type. It gives null when the class is not a widget; where
    // asserts are compiled out, lookups by id then end in the "no control" warning.
    QWidget* self = dynamic_cast<QWidget*>(this);
    Q_ASSERT_X(self, "UpdateData", "override DataExchangeWindow or derive from QWidget");
    return self;
}

DataExchangeMessageHandler SetDataExchangeMessageHandler(DataExchangeMessageHandler handler)
{
    DataExchangeMessageHandler previous = std::move(MessageHandler());
    MessageHandler() = std::move(handler);
    return previous;
}

// Writes value only on success, so a caller's variable survives bad input. " -12 " gives -12,
// while "", "-", "1 2" and "3.5" are refused.
bool ParseDialogInteger(const QString& text, int& value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    const qsizetype firstDigit = i;
    // Accumulate as a negative number so that INT_MIN fits.
    long long magnitude = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        magnitude = magnitude * 10 + (text[i].unicode() - u'0');
        // The limit is 2147483648, one above INT_MAX, because the sign is applied later. Testing
        // after each digit also keeps the long long far from overflow, however long the text is.
        if (magnitude > static_cast<long long>(std::numeric_limits<int>::max()) + 1)
            return false;
        ++i;
    }
    if (i == firstDigit)
        return false;
    while (i < n && IsBlank(text[i]))
        ++i;
    if (i != n)
        return false;
    const long long signedValue = negative ? -magnitude : magnitude;
    // "2147483648" gets past the loop but is refused here; "-2147483648" is INT_MIN and passes.
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

QVariant GetControlValue(const QWidget* control)
{
    if (!control)
        return {};
    const QMetaProperty property = UserProperty(control);
    return property.isValid() ? property.read(control) : QVariant();
}

bool SetControlValue(QWidget* control, const QVariant& value)
{
    if (!control)
        return false;
    const QMetaProperty property = UserProperty(control);
    return property.isValid() && property.write(control, value);
}

QString GetControlText(const QWidget* control)
{
    // An invalid QVariant converts to an empty string, so a null control or one without a value
    // property reads as empty text.
    return GetControlValue(control).toString();
}

void SetControlText(QWidget* control, const QString& text)
{
    SetControlValue(control, text);
}

bool IsControlValueOf(const QWidget* control, QMetaType type, const char* what)
{
    if (!control)
        return false;
    const QMetaProperty property = control->metaObject()->userProperty();
    // The types must be identical: a text property is refused for a number even where QVariant
    // could convert it.
    if (property.isValid() && property.metaType() == type)
        return true;
    qWarning("data exchange: control %s is not a %s", qPrintable(control->objectName()), what);
    return false;
}

namespace {

template<class Match> int ComboSearch(const QComboBox* combo, int startAfter, const Match& matches)
{
    const int count = combo ? combo->count() : 0;
    if (count == 0)
        return -1;
    const int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int step = 0; step < count; ++step) {
        // The modulo wraps the search round to the top. With 4 entries and startAfter 2 the order
        // is 3, 0, 1, 2, so the starting entry itself is tried last.
        const int index = (first + step) % count;
        if (matches(combo->itemText(index)))
            return index;
    }
    return -1;
}

} // namespace

int ComboFindString(const QComboBox* combo, int startAfter, const QString& prefix)
{
    return ComboSearch(combo, startAfter, [&](const QString& entry) {
        return entry.startsWith(prefix, Qt::CaseInsensitive);
    });
}

int ComboFindStringExact(const QComboBox* combo, int startAfter, const QString& text)
{
    return ComboSearch(combo, startAfter, [&](const QString& entry) {
        return entry.compare(text, Qt::CaseInsensitive) == 0;
    });
}

int ComboSelectString(QComboBox* combo, int startAfter, const QString& prefix)
{
    const int index = ComboFindString(combo, startAfter, prefix);
    if (index >= 0)
        combo->setCurrentIndex(index);
    return index;
}

void DDX_Text(CDataExchange* pDX, int id, QString& value)
{
    // The overloads taking an id pass a null control on when the lookup fails, and the overloads
    // taking a control return on it.
    DDX_Text(pDX, pDX->PrepareEditCtrl(id), value);
}

void DDX_Text(CDataExchange* pDX, QWidget* control, QString& value)
{
    // Checked before anything is moved: saving from a control without a value property would
    // otherwise overwrite the member with empty text.
    if (!control || !UserProperty(control).isValid())
        return;
    pDX->PrepareEditCtrl(control);
    if (pDX->IsSaving())
        value = GetControlText(control);
    else
        SetControlText(control, value);
}

void DDX_Text(CDataExchange* pDX, int id, int& value)
{
    DDX_Text(pDX, pDX->PrepareEditCtrl(id), value);
}

void DDX_Text(CDataExchange* pDX, QWidget* control, int& value)
{
    if (!control || !UserProperty(control).isValid())
        return;
    pDX->PrepareEditCtrl(control);
    if (pDX->IsLoading()) {
        SetControlText(control, QString::number(value));
        return;
    }
    int parsed = 0;
    if (!ParseDialogInteger(GetControlText(control), parsed)) {
        pDX->ReportError(QStringLiteral("Please enter an integer."));
        // Fail throws, so the assignment below is reached only with a parsed number and the member
        // keeps its old value on bad input.
        pDX->Fail();
    }
    value = parsed;
}

void DDX_CBIndex(CDataExchange* pDX, int id, int& index)
{
    DDX_CBIndex(pDX, pDX->PrepareCtrl(id), index);
}

void DDX_CBIndex(CDataExchange* pDX, QWidget* control, int& index)
{
    QComboBox* combo = ControlAs<QComboBox>(pDX->PrepareCtrl(control), "combo box");
    if (!combo)
        return;
    if (pDX->IsSaving())
        index = combo->currentIndex();
    else
        combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

void DDX_CBString(CDataExchange* pDX, int id, QString& value)
{
    DDX_CBString(pDX, pDX->PrepareCtrl(id), value);
}

void DDX_CBString(CDataExchange* pDX, QWidget* control, QString& value)
{
    QComboBox* combo = ControlAs<QComboBox>(pDX->PrepareCtrl(control), "combo box");
    if (!combo)
        return;
    if (pDX->IsSaving()) {
        value = GetControlText(combo);
        return;
    }
    // The search comes first even for an editable box, so typing "Re" into the member can load the
    // entry "Red"; the text goes into the edit field as it is only when no entry begins with it.
    if (ComboSelectString(combo, -1, value) < 0 && combo->isEditable())
        combo->setEditText(value);
}

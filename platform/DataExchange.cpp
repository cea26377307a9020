#include "platform/DataExchange.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVariant>

#include <limits>

namespace {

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

void AdoptComboEntries(const QComboBox* from, QComboBox* to)
{
    to->setEditable(from->isEditable());
    to->setMaxVisibleItems(from->maxVisibleItems());
    to->setInsertPolicy(from->insertPolicy());
    to->setSizeAdjustPolicy(from->sizeAdjustPolicy());
    // A control class may have filled itself already (it is usually still empty).
    if (to->count() == 0) {
        for (int i = 0; i < from->count(); ++i)
            to->addItem(from->itemIcon(i), from->itemText(i), from->itemData(i));
        to->setCurrentIndex(from->currentIndex());
    }
    if (from->isEditable())
        to->setEditText(from->currentText());
}

} // namespace

CDataExchange::CDataExchange(QWidget* exchangeWindow, bool save)
    : saveAndValidate(save), window(exchangeWindow)
{
}

QWidget* CDataExchange::PrepareCtrl(int id)
{
    QWidget* control = FindControl(window, id);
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
    throw CDataExchangeFailure(lastControl, lastControlIsEdit);
}

bool CDataExchangeHost::UpdateData(bool saveAndValidate)
{
    failedControl = nullptr;
    CDataExchange exchange(DataExchangeWindow(), saveAndValidate);
    try {
        DoDataExchange(&exchange);
    } catch (const CDataExchangeFailure& failure) {
        failedControl = failure.Control();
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
    if (signedValue > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

QString GetControlText(const QWidget* control)
{
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<const QTextEdit*>(control))
        return rich->toPlainText();
    return control ? control->windowTitle() : QString();
}

void SetControlText(QWidget* control, const QString& text)
{
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable())
            combo->setEditText(text);
        else
            combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        rich->setPlainText(text);
    } else if (control) {
        control->setWindowTitle(text);
    }
}

namespace {

template<class Match> int ComboSearch(const QComboBox* combo, int startAfter, const Match& matches)
{
    const int count = combo ? combo->count() : 0;
    if (count == 0)
        return -1;
    const int first = (startAfter < 0 || startAfter >= count) ? 0 : startAfter + 1;
    for (int step = 0; step < count; ++step) {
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
    DDX_Text(pDX, pDX->PrepareEditCtrl(id), value);
}

void DDX_Text(CDataExchange* pDX, QWidget* control, QString& value)
{
    if (!control)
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
    if (!control)
        return;
    pDX->PrepareEditCtrl(control);
    if (pDX->IsLoading()) {
        SetControlText(control, QString::number(value));
        return;
    }
    int parsed = 0;
    if (!ParseDialogInteger(GetControlText(control), parsed)) {
        pDX->ReportError(QStringLiteral("Please enter an integer."));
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
        value = combo->currentText();
        return;
    }
    if (ComboSelectString(combo, -1, value) < 0 && combo->isEditable())
        combo->setEditText(value);
}

void DDX_Control(CDataExchange* pDX, int id, QWidget& control)
{
    // Once attached, the control itself carries the id, so a later exchange finds it.
    DDX_Control(pDX, pDX->PrepareCtrl(id), control);
}

void DDX_Control(CDataExchange* pDX, QWidget* templateWidget, QWidget& control)
{
    if (!templateWidget)
        return;
    pDX->PrepareCtrl(&control);
    if (templateWidget == &control)
        return;

    QWidget* parent = templateWidget->parentWidget();
    control.setParent(parent);
    control.setObjectName(templateWidget->objectName());
    control.setGeometry(templateWidget->geometry());
    if (templateWidget->testAttribute(Qt::WA_SetFont))
        control.setFont(templateWidget->font());
    control.setEnabled(templateWidget->isEnabled());
    control.setToolTip(templateWidget->toolTip());
    control.setFocusPolicy(templateWidget->focusPolicy());
    control.setSizePolicy(templateWidget->sizePolicy());
    control.setMinimumSize(templateWidget->minimumSize());
    control.setMaximumSize(templateWidget->maximumSize());
    for (const QByteArray& name : templateWidget->dynamicPropertyNames())
        if (!name.startsWith("_orvalle_"))
            control.setProperty(name.constData(), templateWidget->property(name.constData()));

    if (auto* from = qobject_cast<QAbstractButton*>(templateWidget)) {
        if (auto* to = qobject_cast<QAbstractButton*>(&control)) {
            to->setText(from->text());
            to->setIcon(from->icon());
            to->setCheckable(from->isCheckable());
            to->setChecked(from->isChecked());
        }
    }
    if (auto* from = qobject_cast<QPushButton*>(templateWidget)) {
        if (auto* to = qobject_cast<QPushButton*>(&control)) {
            to->setDefault(from->isDefault());
            to->setAutoDefault(from->autoDefault());
            to->setFlat(from->isFlat());
        }
    }
    if (auto* from = qobject_cast<QComboBox*>(templateWidget)) {
        if (auto* to = qobject_cast<QComboBox*>(&control))
            AdoptComboEntries(from, to);
    }
    if (auto* from = qobject_cast<QLineEdit*>(templateWidget)) {
        if (auto* to = qobject_cast<QLineEdit*>(&control)) {
            to->setText(from->text());
            to->setReadOnly(from->isReadOnly());
        }
    }

    // Take the template widget's place in the layout, the stacking and the tab order.
    if (parent && parent->layout())
        delete parent->layout()->replaceWidget(templateWidget, &control);
    if (parent) {
        control.stackUnder(templateWidget);
        QWidget::setTabOrder(templateWidget, &control);
    }
    // Only a template widget hidden on purpose hides its successor; one merely not shown
    // yet (created after its window appeared) must not leave the control invisible.
    const bool explicitlyHidden = templateWidget->testAttribute(Qt::WA_WState_ExplicitShowHide) &&
                                  templateWidget->testAttribute(Qt::WA_WState_Hidden);
    control.setVisible(!explicitlyHidden);
    const bool hadFocus = templateWidget->hasFocus();
    delete templateWidget;
    if (hadFocus)
        control.setFocus(Qt::OtherFocusReason);

    AttachControlOnce(&control);
}

void AttachControlOnce(QWidget* control)
{
    static const char* const attachedProperty = "_orvalle_attached";
    auto* attachable = dynamic_cast<CAttachableControl*>(control);
    if (!attachable || control->property(attachedProperty).toBool())
        return;
    control->setProperty(attachedProperty, true);
    attachable->PreSubclassWindow();
}

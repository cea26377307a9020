/*
 * Steps an integer kept as text in a buddy line edit. Arrow clicks and the Up and Down keys caught
 * by the event filter both end in StepBy, which takes the current value from GetPos, bounds it,
 * writes it back through SetPos and emits positionChanged. SetPos itself neither bounds the value
 * nor emits.
 */
#include "platform/UpDownControl.h"

#include "platform/DataExchange.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cstdint>

CUpDownControl::CUpDownControl(QWidget* parent)
    : QWidget(parent), upButton(new QToolButton(this)), downButton(new QToolButton(this))
{
    const struct
    {
        QToolButton* button;
        Qt::ArrowType arrow;
        int step;
    } arrows[] = {{upButton, Qt::UpArrow, 1}, {downButton, Qt::DownArrow, -1}};
    // Without a focus policy, a click on an arrow leaves the keyboard focus in the edit.
    for (const auto& a : arrows) {
        a.button->setArrowType(a.arrow);
        a.button->setAutoRepeat(true);
        a.button->setFocusPolicy(Qt::NoFocus);
        const int step = a.step;
        connect(a.button, &QToolButton::clicked, this, [this, step] { StepBy(step); });
    }
    setFocusPolicy(Qt::NoFocus);
}

void CUpDownControl::SetBuddy(QLineEdit* edit, bool alignRight)
{
    if (buddy)
        buddy->removeEventFilter(this);
    buddy = edit;
    if (!edit)
        return;
    edit->installEventFilter(this);
    if (alignRight && edit->parentWidget() == parentWidget()) {
        const QRect b = edit->geometry();
        // The edit keeps at least one pixel. With an edit 100 wide and a control 16 wide, the edit
        // shrinks to 84 and the control starts where it ends.
        const int w = std::min(width(), std::max(0, b.width() - 1));
        edit->setGeometry(b.x(), b.y(), b.width() - w, b.height());
        setGeometry(b.x() + b.width() - w, b.y(), w, b.height());
    }
}

void CUpDownControl::SetRange(int low, int high)
{
    lower = low;
    upper = high;
}

void CUpDownControl::SetPos(int value)
{
    position = value;
    if (QLineEdit* edit = GetBuddy(); edit && buddyInt)
        edit->setText(QString::number(value));
}

int CUpDownControl::GetPos() const
{
    if (const QLineEdit* edit = GetBuddy()) {
        int value = 0;
        if (ParseDialogInteger(edit->text(), value))
            return value;
    }
    return position;
}

void CUpDownControl::StepBy(int steps)
{
    if (!isEnabled())
        return;
    // A reversed range counts down with the up arrow, as its ends are written.
    const int direction = lower <= upper ? 1 : -1;
    // Summed in 64 bits, so a step up from the largest int is clamped instead of overflowing. In
    // the range 0 to 100 a typed 5000 steps to 5001 and lands on 100.
    const std::int64_t wanted = std::int64_t(GetPos()) + std::int64_t(steps) * direction;
    const std::int64_t low = std::min(lower, upper);
    const std::int64_t high = std::max(lower, upper);
    const int value = int(std::clamp(wanted, low, high));
    SetPos(value);
    emit positionChanged(value);
}

bool CUpDownControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy && arrowKeys && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            StepBy(key->key() == Qt::Key_Up ? 1 : -1);
            // Consumed, so the edit does not handle the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CUpDownControl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // For an odd height the lower button takes the extra pixel: 21 splits into 10 and 11.
    const int half = height() / 2;
    upButton->setGeometry(0, 0, width(), half);
    downButton->setGeometry(0, half, width(), height() - half);
}

#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

// A pair of arrows that steps the integer in a buddy edit. The edit itself
// accepts any text: the range only bounds what the arrows produce, so a typed
// 5000 stays 5000 until an arrow is used.
class CUpDownControl : public QWidget
{
    Q_OBJECT

public:
    explicit CUpDownControl(QWidget* parent = nullptr);

    // With alignRight the control takes the buddy's right end, which shrinks
    // by the control's width.
    void SetBuddy(QLineEdit* edit, bool alignRight);
    QLineEdit* GetBuddy() const { return qobject_cast<QLineEdit*>(buddy.data()); }

    void SetRange(int lower, int upper);
    int GetLower() const { return lower; }
    int GetUpper() const { return upper; }

    // Writing the position into the buddy (plain decimal, no separators).
    void SetBuddyInt(bool on) { buddyInt = on; }
    // Up and Down keys in the buddy step the position.
    void SetArrowKeys(bool on) { arrowKeys = on; }

    void SetPos(int position);
    // The buddy's integer as typed (unbounded); the last position when the
    // buddy holds no integer or there is none.
    int GetPos() const;

    // One arrow click per step (negative: down). The result is kept in range.
    void StepBy(int steps);

signals:
    void positionChanged(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* upButton;
    QToolButton* downButton;
    // Held as a QObject: the filter still sees the edit while it is being
    // destroyed, when it is no longer a QLineEdit.
    QPointer<QObject> buddy;
    int lower = 0;
    int upper = 100;
    int position = 0;
    bool buddyInt = true;
    bool arrowKeys = true;
};

#pragma once

#include "controls/ColorPalette.h"
#include "platform/Rect.h"

#include <QWidget>

class QPainter;

// Notifications between popup, picker and the picker's parent; the numbers are the
// window messages a Windows parent would receive (WM_USER + 1001 ...).
enum ColorNotification : int
{
    COLORN_SELCHANGE = 0x0400 + 1001,
    COLORN_DROPDOWN = 0x0400 + 1002,
    COLORN_CLOSEUP = 0x0400 + 1003,
    COLORN_SELENDOK = 0x0400 + 1004,
    COLORN_SELENDCANCEL = 0x0400 + 1005,
};

// The palette window a color picker opens under itself. It owns itself: once it has
// reported its result it closes and deletes itself. While open it holds the mouse
// and keyboard (a Qt::Popup), highlights the entry under the mouse or reached with
// the arrow keys and reports each highlight change.
class CColorPopup : public QWidget
{
    Q_OBJECT

public:
    static constexpr int colorCount = namedColorCount;
    static constexpr int columnCount = 14;
    static constexpr int rowCount = (colorCount + columnCount - 1) / columnCount;
    static constexpr int customIndex = -2; // the "More Colors..." entry
    static constexpr int noIndex = -1;
    static constexpr COLORREF hotFillColor = 0x00C2F1FC;
    static constexpr COLORREF hotFrameColor = 0x003695F2;

    struct Layout
    {
        RECT windowRect; // screen coordinates
        RECT customRect; // client coordinates
    };
    // Places the popup at topLeft and fits it to the screen: shifted left at the right
    // edge, and above the picker (pickerHeight) when it would reach below the bottom.
    static Layout ComputeLayout(QPoint topLeft, QSize customTextSize, int margin, int cellSize,
                                const QRect& screen, int pickerHeight);
    static int CellSizeFor(int margin);

    // Heap only; Create shows it. The owner (the picker) is the parent and receives
    // colorMessage.
    explicit CColorPopup(QWidget* owner);
    ~CColorPopup() override;

    bool Create(QPoint topLeft, COLORREF color, const QString& customText);

    int HotIndex() const { return hotIndex; }
    int ChosenIndex() const { return chosenIndex; }
    COLORREF CurrentColor() const { return currentColor; }
    int Margin() const { return margin; }
    RECT CustomRect() const { return customRect; }
    bool IsDialogOpen() const { return dialogOpen; }

    static int IndexOfColor(COLORREF color);
    static int CellAt(int row, int column);
    static int RowOf(int index);
    static int ColumnOf(int index);
    bool CellBounds(int index, RECT& rect) const;
    // The tooltip text at a client point: the cell's name, empty elsewhere.
    QString ToolTipAt(QPoint point) const;

signals:
    // COLORN_SELCHANGE, COLORN_SELENDOK or COLORN_SELENDCANCEL with a COLORREF.
    void colorMessage(int code, uint color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void ConnectSignals();
    int ToolCellAt(QPoint point) const;
    void PaintCell(QPainter& painter, int index) const;
    void HighlightCell(int index);
    void RepaintEntry(int index);
    void FinishPick(int message);
    bool RunColorDialog(COLORREF& color);
    void OnApplicationStateChanged(Qt::ApplicationState state);

    int margin = 2;
    int cellSize = 18;
    int hotIndex = noIndex;
    int chosenIndex = noIndex;
    QString customText;
    RECT customRect;
    RECT windowRect;
    COLORREF initialColor = 0;
    COLORREF currentColor = 0;
    bool dialogOpen = false;
    bool finished = false;
};

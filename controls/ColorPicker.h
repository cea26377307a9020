#pragma once

#include "controls/ColorPopup.h"
#include "controls/ThemeBinding.h"
#include "platform/ColorRef.h"
#include "platform/DataExchange.h"
#include "platform/DialogTemplate.h"
#include "platform/Rect.h"

#include <QPushButton>

// A push button that shows a color as a swatch with a drop-down arrow; a click opens
// the palette popup under it. The picker reports to whoever connects to colorNotify
// (its parent, as a dialog's message map would): COLORN_DROPDOWN when the popup
// opens, COLORN_SELCHANGE while the user moves over the palette, then COLORN_CLOSEUP
// followed by COLORN_SELENDOK or COLORN_SELENDCANCEL. Its value (the USER property) is
// the color, which DDX_ColorPicker exchanges with a COLORREF member.
class CColorPicker : public QPushButton, public CTemplateControl
{
    Q_OBJECT
    Q_PROPERTY(uint color READ GetColor WRITE SetColor USER true)

public:
    // Drawn as the button face; GetColor still returns it.
    static constexpr COLORREF defaultColor = 0xFF000000;

    struct Metrics
    {
        int edgeX = 2;
        int edgeY = 2;
        int horizontalThumb = 16;
        int verticalThumb = 16;
    };
    struct Geometry
    {
        QSize size;
        RECT arrowRect;
    };
    // The height fits the arrow box; the width only grows.
    static Geometry ComputeGeometry(QSize current, const Metrics& metrics);
    static Metrics StyleMetrics(const QStyle* style);

    explicit CColorPicker(QWidget* parent = nullptr, CThemeLibrary* library = ThemeLibrary());
    ~CColorPicker() override;

    // A picker made at run time rather than by a template builder.
    void Create(const QRect& rect, QWidget* parent, int controlId);

    COLORREF GetColor() const { return selectedColor; }
    void SetColor(COLORREF color);
    QString CustomText() const { return customText; }
    void SetCustomText(const QString& text) { customText = text; }
    bool IsDropped() const { return dropped; }
    RECT ArrowRect() const { return arrowRect; }
    int ControlId() const;

    void AdjustSize();
    // Fits the template button's height to the arrow box.
    void TemplateApplied() override;

signals:
    void colorNotify(int code, uint color, int controlId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void ConnectSignals();
    void OnClicked();
    void OnPopupMessage(int code, uint color);
    void NotifyParent(int code, COLORREF color);
    void DrawArrow(QPainter& painter, bool selected, bool disabled);
    QColor ButtonFace() const;

    CThemeBinding themeBinding;
    bool dropped = false;
    COLORREF selectedColor = 0;
    RECT arrowRect;
    int arrowSize = 16;
    int edgeWidth = 2;
    int edgeHeight = 2;
    QString customText;
};

// Saving: value = the picker's color; loading: the picker shows value.
void DDX_ColorPicker(CDataExchange* pDX, int controlId, COLORREF& value);
void DDX_ColorPicker(CDataExchange* pDX, QWidget* control, COLORREF& value);

#pragma once

#include "platform/ColorRef.h"
#include "platform/DataExchange.h"

#include <QString>
#include <QWidget>

#include <functional>

class CFontComboBox;
class CUpDownControl;
class QComboBox;

// The "Style" page of the property sheet: the look and animation of the menu.
// It holds its own copy of the settings it edits; the sheet fills the members
// before it opens and reads them back after OK.
class CStylePage : public QWidget, public CDataExchangeHost
{
    Q_OBJECT

public:
    explicit CStylePage(QWidget* parent = nullptr);

    // Builds the controls and shows the members; run when the tab is first opened.
    bool OnInitDialog();
    bool IsInitialized() const { return initialized; }
    void OnHelp();

    QString fontName;
    int fontSize = -1;
    COLORREF textColor = 0;
    COLORREF textHoverColor = 0;
    COLORREF reservedColor1 = 0;
    COLORREF reservedColor2 = 0;
    COLORREF iconColor = 0;
    COLORREF backgroundColor = 0;
    COLORREF iconHoverColor = 0;
    COLORREF backgroundHoverColor = 0;
    int duration = 0;
    int easing = -1;
    int startAngle = 0;
    int fontStyle = -1;
    int iconSize = 0;
    int alignment = -1;
    QString triggerText;
    QString startScale;
    int extraOffset = 0;
    QString endScale;
    int shape = -1;

    // The 26 sizes of the size list; "auto" follows them.
    static const int fontSizes[26];

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void ConnectControls();
    void OnFaceSelected(int index);
    void OnSizeSelected(int index);

    bool initialized = false;
    // Template controls, children of the page.
    CFontComboBox* faceList = nullptr;
    QComboBox* sizeList = nullptr;
    CUpDownControl* iconSizeSpin = nullptr;
    CUpDownControl* startAngleSpin = nullptr;
    CUpDownControl* extraOffsetSpin = nullptr;
    CUpDownControl* durationSpin = nullptr;
};

// The 21 settings the page edits, between the settings record and the page,
// in one list for both directions.
template<class From, class To> void CopyStyleSettings(const From& from, To& to)
{
    to.fontName = from.fontName;
    to.fontSize = from.fontSize;
    to.fontStyle = from.fontStyle;
    to.textColor = from.textColor;
    to.textHoverColor = from.textHoverColor;
    to.reservedColor1 = from.reservedColor1;
    to.reservedColor2 = from.reservedColor2;
    to.duration = from.duration;
    to.easing = from.easing;
    to.iconSize = from.iconSize;
    to.alignment = from.alignment;
    to.iconColor = from.iconColor;
    to.iconHoverColor = from.iconHoverColor;
    to.backgroundColor = from.backgroundColor;
    to.backgroundHoverColor = from.backgroundHoverColor;
    to.startAngle = from.startAngle;
    to.startScale = from.startScale;
    to.triggerText = from.triggerText;
    to.extraOffset = from.extraOffset;
    to.endScale = from.endScale;
    to.shape = from.shape;
}

// The manual beside a module file: its extension (".qvx64", ".qvx", ".uqvx")
// made ".pdf", wherever it occurs in the path.
QString HelpDocumentPathFor(const QString& modulePath);
// The manual beside this module.
QString HelpDocumentPath();
// Opens the manual beside the module. The result of the opener is not looked at.
void OpenHelpDocument();

// Replaces what OpenHelpDocument does with the path (tests); returns the
// previous opener. A null opener restores the desktop's.
using HelpDocumentOpener = std::function<void(const QString& path)>;
HelpDocumentOpener SetHelpDocumentOpener(HelpDocumentOpener opener);

#pragma once

#include "controls/HelpDocument.h"
#include "model/MenuSettings.h"
#include "platform/ColorRef.h"
#include "platform/DataExchange.h"

#include <QString>
#include <QWidget>

#include <functional>

class CFontComboBox;
class CUpDownControl;
class QComboBox;

// The "Style" page of the property sheet: the look and animation of the menu.
// It holds its own copy of the style it edits; the sheet fills it before the
// page opens and reads it back after OK.
class CStylePage : public QWidget, public CDataExchangeHost
{
    Q_OBJECT

public:
    explicit CStylePage(QWidget* parent = nullptr);

    // Builds the controls and shows the members; run when the tab is first opened.
    bool OnInitDialog();
    bool IsInitialized() const { return initialized; }
    void OnHelp();

    // The settings the page edits.
    CMenuStyle style;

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

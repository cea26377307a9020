#include "controls/StylePage.h"

#include "controls/ColorPicker.h"
#include "controls/FontComboBox.h"
#include "platform/DialogTemplate.h"
#include "platform/UpDownControl.h"
#include "resources/StylePageTemplate.h"

#include <QComboBox>

namespace {

constexpr int autoSizeIndex = 26;

constexpr int pickerIds[] = {StylePageId::icon,      StylePageId::background,
                             StylePageId::iconHover, StylePageId::backgroundHover,
                             StylePageId::text,      StylePageId::textHover};

// A drop-down list's selected index. A stored index outside the list shows
// no selection; saving that unchanged keeps the stored value instead of
// replacing it with -1, so values written by other versions survive an OK.
void ExchangeListIndex(CDataExchange* pDX, int id, int& index)
{
    if (pDX->IsSaving()) {
        auto* combo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
        if (combo && combo->currentIndex() < 0)
            return;
    }
    DDX_CBIndex(pDX, id, index);
}

} // namespace

const int CStylePage::fontSizes[26] = {6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 18, 20,
                                       22, 24, 26, 28, 32, 36, 40, 48, 56, 64, 72, 80, 96};

CStylePage::CStylePage(QWidget* parent) : QWidget(parent)
{
    // The controls come with the first opening; the sheet needs the size now.
    const DialogTemplate& page = StylePageTemplate();
    setFont(CDialogUnits::TemplateFont(page.fontFace, page.fontPointSize));
    setMinimumSize(CDialogUnits(font()).MapSize(page.size));
}

bool CStylePage::OnInitDialog()
{
    if (initialized)
        return true;
    initialized = true;
    CDialogBuilder builder;
    for (int picker : pickerIds)
        builder.SetFactory(picker, CDialogBuilder::Create<CColorPicker>());
    builder.SetFactory(StylePageId::face, CDialogBuilder::Create<CFontComboBox>());
    builder.Build(StylePageTemplate(), this);
    faceList = FindControl<CFontComboBox>(this, StylePageId::face);
    sizeList = FindControl<QComboBox>(this, StylePageId::size);
    iconSizeSpin = FindControl<CUpDownControl>(this, StylePageId::iconSizeSpin);
    startAngleSpin = FindControl<CUpDownControl>(this, StylePageId::startAngleSpin);
    extraOffsetSpin = FindControl<CUpDownControl>(this, StylePageId::extraOffsetSpin);
    durationSpin = FindControl<CUpDownControl>(this, StylePageId::durationSpin);
    // Typed trigger text is stored as typed: the default completer would
    // turn "X" into the list's "x" when the field loses focus.
    if (auto* trigger = FindControl<QComboBox>(this, StylePageId::triggerText))
        trigger->setCompleter(nullptr);
    UpdateData(false);
    // The page is built when its tab opens, i.e. while it is showing, and
    // children made then stay hidden until shown. The template hides nothing.
    for (QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        control->show();

    // Face: the stored name, listed if the system lacks it. Another face in
    // its place (one that begins like it, or an Arial) would show a font the
    // page does not use. style.fontName changes only when the user picks one.
    faceList->SelectFace(style.fontName);

    sizeList->clear();
    for (int size : fontSizes)
        sizeList->addItem(QString::asprintf("%d", size));
    sizeList->addItem(QStringLiteral("auto"));
    int sizeIndex = -1;
    if (style.fontSize == -1) {
        sizeIndex = autoSizeIndex;
    } else {
        for (int i = 0; i < autoSizeIndex; ++i) {
            if (fontSizes[i] == style.fontSize) {
                sizeIndex = i;
                break;
            }
        }
    }
    sizeList->setCurrentIndex(sizeIndex);

    iconSizeSpin->SetRange(0, 999);
    extraOffsetSpin->SetRange(-999, 999);
    startAngleSpin->SetRange(0, 360);
    durationSpin->SetRange(0, 9999);

    ConnectControls();
    return true;
}

void CStylePage::ConnectControls()
{
    // activated, not currentIndexChanged: only the user's picks change the
    // members, never the selections made while the page opens.
    connect(faceList, &QComboBox::activated, this, &CStylePage::OnFaceSelected);
    connect(sizeList, &QComboBox::activated, this, &CStylePage::OnSizeSelected);
}

void CStylePage::DoDataExchange(CDataExchange* pDX)
{
    using Id = StylePageId::Id;
    DDX_Text(pDX, Id::duration, style.duration);
    ExchangeListIndex(pDX, Id::easing, style.easing);
    DDX_Text(pDX, Id::startAngle, style.startAngle);
    ExchangeListIndex(pDX, Id::fontStyle, style.fontStyle);
    DDX_Text(pDX, Id::iconSize, style.iconSize);
    ExchangeListIndex(pDX, Id::alignment, style.alignment);
    DDX_CBString(pDX, Id::triggerText, style.triggerText);
    DDX_Text(pDX, Id::startScale, style.startScale);
    DDX_Text(pDX, Id::extraOffset, style.extraOffset);
    DDX_Text(pDX, Id::endScale, style.endScale);
    ExchangeListIndex(pDX, Id::shape, style.shape);
    DDX_ColorPicker(pDX, Id::textHover, style.textHoverColor);
    DDX_ColorPicker(pDX, Id::text, style.textColor);
    DDX_ColorPicker(pDX, Id::icon, style.iconColor);
    DDX_ColorPicker(pDX, Id::background, style.backgroundColor);
    DDX_ColorPicker(pDX, Id::iconHover, style.iconHoverColor);
    DDX_ColorPicker(pDX, Id::backgroundHover, style.backgroundHoverColor);
}

void CStylePage::OnFaceSelected(int index)
{
    if (index >= 0)
        style.fontName = faceList->itemText(index);
}

void CStylePage::OnSizeSelected(int index)
{
    if (index < 0)
        return;
    const QString text = sizeList->itemText(index);
    style.fontSize = text == QStringLiteral("auto") ? -1 : text.toInt();
}

void CStylePage::OnHelp()
{
    OpenHelpDocument(window());
}

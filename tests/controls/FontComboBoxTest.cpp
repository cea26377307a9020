#include "controls/FontComboBox.h"
#include "ControlTestSupport.h"

#include <QAbstractItemView>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QStringList Entries(const QComboBox& combo)
{
    QStringList names;
    for (int i = 0; i < combo.count(); ++i)
        names << combo.itemText(i);
    return names;
}

// A page whose template list 5043 the font box takes over.
class CFontPage : public QWidget, public CDataExchangeHost
{
public:
    CFontComboBox faces;

    explicit CFontPage(FontSource source)
    {
        faces.SetFontSource(std::move(source));
        auto* placeholder = new QComboBox(this);
        placeholder->setObjectName(QStringLiteral("5043"));
        placeholder->setGeometry(10, 10, 140, 24);
    }

protected:
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 5043, faces); }
};

FontSource Fixed(QList<FontFace> faces)
{
    return [faces] { return faces; };
}

TEST(FontComboBox, FillsWhenAttachedWithoutSymbolVerticalEmptyOrRepeatedFaces)
{
    const QList<FontFace> reported = {
        {QStringLiteral("Times New Roman")},
        {QStringLiteral("@MS Gothic")},
        {QStringLiteral("Symbol"), true},
        {QStringLiteral("arial black")},
        {QStringLiteral("Arial")},
        {QString()},
        {QStringLiteral("   ")},
        {QStringLiteral("Wingdings"), true},
        {QStringLiteral("MS Gothic")},
        {QStringLiteral("Arial")},
        {QStringLiteral("Courier New")},
        {QStringLiteral("ARIAL")},
        {QStringLiteral("Webdings"), true},
        {QStringLiteral("@Arial Unicode")},
    };
    const QStringList expected = {QStringLiteral("Arial"), QStringLiteral("arial black"),
                                  QStringLiteral("Courier New"), QStringLiteral("MS Gothic"),
                                  QStringLiteral("Times New Roman")};

    QList<FontFace> reversed = reported;
    std::reverse(reversed.begin(), reversed.end());
    QList<FontFace> rotated = reported;
    std::rotate(rotated.begin(), rotated.begin() + 5, rotated.end());
    for (const QList<FontFace>& order : {reported, reversed, rotated}) {
        CFontPage page(Fixed(order));
        EXPECT_EQ(page.faces.count(), 0) << "nothing before it is attached";
        ASSERT_TRUE(page.UpdateData(false));
        // Case variants of one face are one entry, spelled as it came first.
        EXPECT_EQ(Entries(page.faces).join(u'|').toLower(), expected.join(u'|').toLower());
        ASSERT_TRUE(page.UpdateData(true));
        EXPECT_EQ(page.faces.count(), expected.size()) << "filled once";
    }
}

TEST(FontComboBox, AddStringKeepsTheOrderAndDefaultSourceIsReplaceable)
{
    const FontSource previous = CFontComboBox::SetDefaultFontSource(
        Fixed({{QStringLiteral("Verdana")}, {QStringLiteral("Arial")}}));
    CFontComboBox box;
    CFontComboBox::SetDefaultFontSource(previous);
    box.Fill();
    EXPECT_EQ(Entries(box), (QStringList{QStringLiteral("Arial"), QStringLiteral("Verdana")}));
    EXPECT_EQ(box.AddString(QStringLiteral("courier")), 1);
    EXPECT_EQ(box.AddString(QStringLiteral("Zapf")), 3);
    EXPECT_EQ(box.AddString(QStringLiteral("a")), 0);
}

TEST(FontComboBox, SystemSourceListsInstalledFacesSorted)
{
    CFontComboBox box;
    box.SetFontSource(CFontComboBox::SystemFontSource());
    box.Fill();
    const QStringList names = Entries(box);
    for (int i = 1; i < names.size(); ++i)
        EXPECT_LE(names[i - 1].compare(names[i], Qt::CaseInsensitive), 0) << qPrintable(names[i]);
    for (const QString& name : names) {
        EXPECT_FALSE(name.startsWith(u'@'));
        EXPECT_NE(QFontDatabase::writingSystems(name), QList{QFontDatabase::Symbol})
            << qPrintable(name);
    }
    SaveScreenshot(QStringLiteral("font_combo_closed"), {&box});
}

TEST(FontComboBox, ScreenshotOpen)
{
    CFontPage page(Fixed({{QStringLiteral("Arial")},
                          {QStringLiteral("Courier New")},
                          {QStringLiteral("DejaVu Sans")},
                          {QStringLiteral("Georgia")},
                          {QStringLiteral("Times New Roman")},
                          {QStringLiteral("Verdana")}}));
    page.resize(200, 200);
    page.show();
    ASSERT_TRUE(page.UpdateData(false));
    page.faces.setCurrentIndex(0);
    page.faces.showPopup();
    QWidget* list = page.faces.view()->window();
    ASSERT_TRUE(list->isVisible());
    SaveScreenshot(QStringLiteral("font_combo_open"), {&page.faces, list});
    page.faces.hidePopup();
}

} // namespace

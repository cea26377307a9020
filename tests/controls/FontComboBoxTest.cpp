/*
 * Checks the font box's list: which of the faces a source reports end up in it, under which names
 * and in which order. Most tests inject a fixed source; the one that reads the installed fonts can
 * check only properties that hold on whatever system runs it. A box built through CFontPage comes
 * out of the dialog builder already filled, while a loose one waits for Fill.
 */
#include "controls/FontComboBox.h"
#include "ControlTestSupport.h"
#include "platform/DialogTemplate.h"
#include "resources/StylePageTemplate.h"

#include <QAbstractItemView>
#include <QFontDatabase>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The id the control has on its real page.
constexpr int faceId = StylePageId::face;

QStringList Entries(const QComboBox& combo)
{
    QStringList names;
    for (int i = 0; i < combo.count(); ++i)
        names << combo.itemText(i);
    return names;
}

// A page whose sorted template list the builder makes a font box, as on
// the style page.
class CFontPage : public QWidget
{
public:
    // The QWidget base is complete before this initializer runs, so Build can already use the page
    // as parent and search it for the box.
    explicit CFontPage(FontSource source) : faces(Build(std::move(source))) {}

    CFontComboBox& faces;

private:
    CFontComboBox& Build(FontSource source)
    {
        const DialogTemplate page{
            1,
            {},
            {150, 60},
            u"MS Shell Dlg"_s,
            8,
            0,
            {{faceId, ControlKind::ComboDropList, {}, {7, 7, 85, 99}, ControlStyle::Sorted}}};
        CDialogBuilder()
            .SetFactory(faceId,
                        [&source](const DialogControl&, QWidget* parent) {
                            auto* box = new CFontComboBox(parent);
                            // The source is set inside the factory because the list is expected to
                            // be filled by the time Build returns. Capturing it by reference is
                            // enough, since the builder is a temporary that is gone before the
                            // parameter is.
                            box->SetFontSource(source);
                            return box;
                        })
            .Build(page, this);
        return *FindControl<CFontComboBox>(this, faceId);
    }
};

FontSource Fixed(QList<FontFace> faces)
{
    // The list is captured by copy, so the source stays usable after the argument is gone and
    // reports the same faces on each call.
    return [faces] { return faces; };
}

TEST(FontComboBox, FillsWhenBuiltWithoutSymbolVerticalEmptyOrRepeatedFaces)
{
    // Fourteen reports leave five entries: three symbol faces, two names with @, two blank names
    // and two repeats of Arial drop out.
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
    // Rotating by five puts the empty name first, while reversing puts "ARIAL" ahead of "Arial".
    // The result may not depend on which of them the box meets first.
    std::rotate(rotated.begin(), rotated.begin() + 5, rotated.end());
    const struct
    {
        const char* name;
        QList<FontFace> faces;
    } orders[] = {{"as reported", reported}, {"reversed", reversed}, {"rotated", rotated}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        CFontComboBox loose;
        loose.SetFontSource(Fixed(order.faces));
        EXPECT_EQ(loose.count(), 0) << "a box no builder made fills only when told";
        CFontPage page(Fixed(order.faces));
        // Case variants of one face are one entry, spelled as it came first.
        EXPECT_EQ(Entries(page.faces).join(u'|').toLower(), expected.join(u'|').toLower());
    }
}

// Qt names a family that several foundries make "Nimbus Sans [urw]", which
// as a font-family in a stylesheet matches nothing: the list offers the
// family's own name, once.
TEST(FontComboBox, ListsFamiliesByTheirStylesheetNamesWithoutFoundries)
{
    // Eight faces become six entries: the two Nimbus Sans foundries merge and the symbol face
    // drops out. The sort goes by the converted names and ignores case, so "monospace" comes
    // before "Nimbus Sans".
    CFontPage page(Fixed({
        {QStringLiteral("Nimbus Sans [urw]")},
        {QStringLiteral("Nimbus Sans [UKWN]")},
        {QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Noto Sans Mono [GOOG]")},
        {QStringLiteral("Standard Symbols PS [urw]"), true},
        {QStringLiteral("[Brackets] Regular")},
        {QStringLiteral("Sans Serif")},
        {QStringLiteral("Monospace")},
    }));
    EXPECT_EQ(Entries(page.faces),
              (QStringList{QStringLiteral("[Brackets] Regular"), QStringLiteral("DejaVu Sans"),
                           QStringLiteral("monospace"), QStringLiteral("Nimbus Sans"),
                           QStringLiteral("Noto Sans Mono"), QStringLiteral("sans-serif")}));

    // Only a bracketed part at the end, with a name before it, counts as a foundry, so "[urw]"
    // alone stays whole. The generic names are matched after that cut and as whole names:
    // "Monospace [urw]" becomes "monospace", but "Sans Serif Collection" is left as it is.
    const struct
    {
        const char* reported;
        const char* family;
    } names[] = {
        {"Nimbus Sans [urw]", "Nimbus Sans"},
        {"Nimbus Sans", "Nimbus Sans"},
        {"  URW Gothic [urw]  ", "URW Gothic"},
        {"Name [with] Brackets", "Name [with] Brackets"},
        {"[urw]", "[urw]"},
        {"Serif", "serif"},
        {"Sans Serif", "sans-serif"},
        {"Monospace [urw]", "monospace"},
        {"Sans Serif Collection", "Sans Serif Collection"},
    };
    for (const auto& n : names)
        EXPECT_EQ(CFontComboBox::FamilyName(QString::fromLatin1(n.reported)),
                  QString::fromLatin1(n.family))
            << n.reported;
}

TEST(FontComboBox, AddStringKeepsTheOrderAndDefaultSourceIsReplaceable)
{
    const FontSource previous = CFontComboBox::SetDefaultFontSource(
        Fixed({{QStringLiteral("Verdana")}, {QStringLiteral("Arial")}}));
    CFontComboBox box;
    // Restored before Fill on purpose: the box must still list the faces of the source that was
    // the default when it was constructed.
    CFontComboBox::SetDefaultFontSource(previous);
    box.Fill();
    EXPECT_EQ(Entries(box), (QStringList{QStringLiteral("Arial"), QStringLiteral("Verdana")}));
    // The returned index is the sorted place: "courier" goes between Arial and Verdana at 1,
    // "Zapf" after all three at 3, and "a" ahead of Arial at 0.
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
        EXPECT_EQ(CFontComboBox::FamilyName(name), name) << "a foundry in the name";
        // A generic family is a stylesheet keyword and need not be installed under that name.
        EXPECT_TRUE(CFontComboBox::IsGenericFamily(name) || QFontDatabase::hasFamily(name))
            << qPrintable(name);
        // Only a face whose sole writing system is Symbol is ruled out; one that has Symbol among
        // others may be listed.
        EXPECT_NE(QFontDatabase::writingSystems(name), QList{QFontDatabase::Symbol})
            << qPrintable(name);
    }
}

} // namespace

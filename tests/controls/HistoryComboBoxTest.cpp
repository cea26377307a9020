/*
 * Checks the address box that keeps its history in the user's settings, from loading and searching
 * to adding and writing back. The fixture points the settings at a temporary folder; Put prepares
 * stored values, Confirm enters an address as the field's text and adds it, and Stored reads back
 * what reached the settings. An entry is stored as its text, a bar and its data, under the
 * section's name followed by the position. The settings path has to be set before a box loads,
 * since the tests count on starting from an empty store.
 */
#include "controls/HistoryComboBox.h"
#include "ControlTestSupport.h"
#include "platform/DataExchange.h"
#include "platform/DialogTemplate.h"
#include "resources/MenuItemTemplate.h"
#include "tests/support/TestPaths.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

// The id the control has on its real page.
constexpr int urlBoxId = MenuItemId::urlBox;

// Serves as both the settings group and the start of each value's name, so position 2 is the value
// URL_History2 in the group URL_History.
const QString section = QStringLiteral("URL_History");

// Every test gets its own settings location, never the user's.
class HistoryTest : public testing::Test
{
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so nothing is written without the
        // redirection.
        ASSERT_TRUE(dir.isValid());
        RedirectUserSettings(dir.path());
    }
    static QSettings Store()
    {
        return QSettings(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    }
    static void Put(std::map<int, QString> values)
    {
        // The settings object lives only for this call, and its destructor writes pending changes
        // out. Positions not named in the map keep what they had.
        QSettings settings(QCoreApplication::organizationName(),
                           QCoreApplication::applicationName());
        settings.beginGroup(section);
        for (const auto& [position, value] : values)
            settings.setValue(section + QString::number(position), value);
    }
    static std::map<int, QString> Stored()
    {
        QSettings settings(QCoreApplication::organizationName(),
                           QCoreApplication::applicationName());
        settings.beginGroup(section);
        std::map<int, QString> values;
        for (const QString& key : settings.childKeys())
            values[key.mid(section.size()).toInt()] = settings.value(key).toString();
        return values;
    }
    static QStringList Entries(const QComboBox& box)
    {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return texts;
    }
    // Returns the entry's index, or -1 when the address is refused. A known address returns the
    // index it already has.
    static int Confirm(CHistoryComboBox& box, const QString& text)
    {
        box.setEditText(text);
        return box.AddCurrentText();
    }
};

TEST_F(HistoryTest, FirstUseStoresTheAddressFollowedByABar)
{
    CHistoryComboBox box;
    box.LoadFromRegistry(section);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.ValuePrefix(), section);
    EXPECT_EQ(Confirm(box, QStringLiteral("http://www.example.com/")), 0);
    EXPECT_EQ(Stored(), (std::map<int, QString>{{0, QStringLiteral("http://www.example.com/|")}}));
    EXPECT_TRUE(
        QFile::exists(dir.filePath(QCoreApplication::organizationName() + u'/' +
                                   QCoreApplication::applicationName() + QStringLiteral(".conf"))))
        << "beside the host application's own settings";
}

TEST_F(HistoryTest, WhatIsKeptAndWhatIsRefused)
{
    struct Row
    {
        const char* name;
        QString typed;
        int index;
        QString stored;
    };
    // The blanks around an address go before it is judged, which is why the padded scheme is
    // refused too. The bare scheme is refused only in small letters. An address with "./" in it is
    // refused wherever that stands, and "../" contains it as well.
    const Row rows[] = {
        {"the bare scheme", QStringLiteral("http://"), -1, {}},
        {"the bare scheme with blanks", QStringLiteral("  http://  "), -1, {}},
        {"empty", QString(), -1, {}},
        {"blanks only", QStringLiteral(" \t "), -1, {}},
        {"parent folder", QStringLiteral("../page.html"), -1, {}},
        {"current folder", QStringLiteral("./page.html"), -1, {}},
        {"./ inside", QStringLiteral("http://a.com/x/./y"), -1, {}},
        {"the scheme in capitals is an address", QStringLiteral("HTTP://"), 0,
         QStringLiteral("HTTP://|")},
        {"trimmed", QStringLiteral("  http://b.com/  "), 0, QStringLiteral("http://b.com/|")},
        {"mail", QStringLiteral("mailto:a@b.c"), 0, QStringLiteral("mailto:a@b.c|")},
    };
    for (const Row& row : rows) {
        // A folder for each row, named after it. Without this, an address kept by one row would be
        // loaded by the next, and neither index 0 nor an empty store could be expected.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           dir.filePath(QString::fromLatin1(row.name)));
        CHistoryComboBox box;
        box.LoadFromRegistry(section);
        EXPECT_EQ(Confirm(box, row.typed), row.index) << row.name;
        if (row.index < 0) {
            EXPECT_EQ(box.count(), 0) << row.name;
            EXPECT_TRUE(Stored().empty()) << row.name;
        } else {
            EXPECT_EQ(box.itemText(row.index) + u'|', row.stored) << row.name;
            EXPECT_EQ(Stored(), (std::map<int, QString>{{0, row.stored}})) << row.name;
        }
    }
}

TEST_F(HistoryTest, SameAddressInOtherCaseIsFoundAndEverythingRewritten)
{
    Put({{0, QStringLiteral("http://a.com|")}, {1, QStringLiteral("http://b.com|x")}});
    CHistoryComboBox box;
    box.LoadFromRegistry(section);
    // Changed after the box has loaded, so the final check can tell where the stored values come
    // from: confirming a known address must write both entries again from the box's own list.
    Put({{0, QStringLiteral("changed elsewhere")}, {1, QStringLiteral("changed elsewhere")}});
    EXPECT_EQ(Confirm(box, QStringLiteral(" HTTP://A.COM ")), 0)
        << "the first entry is searched too";
    EXPECT_EQ(Confirm(box, QStringLiteral("http://B.com")), 1);
    EXPECT_EQ(Entries(box),
              (QStringList{QStringLiteral("http://a.com"), QStringLiteral("http://b.com")}));
    // The first spelling stays although other case was typed, and the data "x" behind the second
    // bar survives the rewrite.
    EXPECT_EQ(Stored(), (std::map<int, QString>{{0, QStringLiteral("http://a.com|")},
                                                {1, QStringLiteral("http://b.com|x")}}));
}

TEST_F(HistoryTest, SixteenEntriesDropTheOldest)
{
    std::map<int, QString> full;
    for (int i = 0; i < 16; ++i)
        full[i] = QStringLiteral("http://site%1.com|").arg(i);
    Put(full);
    CHistoryComboBox box;
    box.LoadFromRegistry(section);
    ASSERT_EQ(box.count(), 16);
    // The list is full at 16, so site0 goes, the others move down one place and the new address
    // takes the last index, 15.
    EXPECT_EQ(Confirm(box, QStringLiteral("http://new.com")), 15);
    EXPECT_EQ(box.count(), 16);
    EXPECT_EQ(box.currentText(), QStringLiteral("http://new.com")) << "the field keeps its text";
    std::map<int, QString> shifted;
    // Position 0 now holds site1 and position 14 holds site15.
    for (int i = 0; i < 15; ++i)
        shifted[i] = QStringLiteral("http://site%1.com|").arg(i + 1);
    shifted[15] = QStringLiteral("http://new.com|");
    EXPECT_EQ(Stored(), shifted);
}

TEST_F(HistoryTest, LoadingSplitsAndStopsAtTheFirstGapOrOverlongValue)
{
    struct Row
    {
        const char* name;
        std::map<int, QString> stored;
        QStringList texts;
        QStringList data;
    };
    // The limit applies to the stored value as a whole: 259 characters load, 260 do not.
    const QString longest(259, u'a');
    const QString tooLong(260, u'b');
    // Loading goes up from position 0 and ends at the first value that is missing, empty or too
    // long. With values at 0 and 2 only the first is loaded, and an empty value at 0 leaves the
    // list empty although position 1 has one. Of "a|b|c" the text is "a", the data "b", and the
    // rest is lost.
    const Row rows[] = {
        {"text, data and a dropped rest",
         {{0, QStringLiteral("a|b|c")}},
         {QStringLiteral("a")},
         {QStringLiteral("b")}},
        {"no bar", {{0, QStringLiteral("plain")}}, {QStringLiteral("plain")}, {QString()}},
        {"a gap at 1",
         {{0, QStringLiteral("x|")}, {2, QStringLiteral("z|")}},
         {QStringLiteral("x")},
         {QString()}},
        {"an empty value", {{0, QString()}, {1, QStringLiteral("y|")}}, {}, {}},
        {"259 characters fit", {{0, longest}}, {longest}, {QString()}},
        {"260 characters end the loading",
         {{0, QStringLiteral("x|")}, {1, tooLong}, {2, QStringLiteral("z|")}},
         {QStringLiteral("x")},
         {QString()}},
    };
    for (const Row& row : rows) {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           dir.filePath(QString::fromLatin1(row.name)));
        Put(row.stored);
        CHistoryComboBox box;
        box.LoadFromRegistry(section);
        EXPECT_EQ(Entries(box), row.texts) << row.name;
        QStringList data;
        for (int i = 0; i < box.count(); ++i)
            data << box.EntryData(i);
        EXPECT_EQ(data, row.data) << row.name;
    }
}

TEST_F(HistoryTest, SavingWritesTextBarDataAndLeavesHigherPositions)
{
    // The 300 characters at position 1 end the loading, so the box knows one entry. The new
    // address therefore gets index 1 and replaces the long value, position 0 loses the "|c" that
    // loading dropped, and position 2 lies beyond the list and is not touched.
    Put({{0, QStringLiteral("a|b|c")}, {1, QString(300, u'x')}, {2, QStringLiteral("old|")}});
    CHistoryComboBox box;
    box.LoadFromRegistry(section);
    ASSERT_EQ(box.count(), 1);
    EXPECT_EQ(Confirm(box, QStringLiteral("http://n.com")), 1);
    EXPECT_EQ(Stored(), (std::map<int, QString>{{0, QStringLiteral("a|b")},
                                                {1, QStringLiteral("http://n.com|")},
                                                {2, QStringLiteral("old|")}}));
}

TEST_F(HistoryTest, UnwritableSettingsKeepTheListInMemory)
{
    // A settings folder below a plain file can never be created, whoever runs the test.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, blocker.fileName());

    CHistoryComboBox box;
    box.LoadFromRegistry(section);
    EXPECT_EQ(Confirm(box, QStringLiteral("http://a.com")), 0);
    EXPECT_EQ(Confirm(box, QStringLiteral("http://b.com")), 1);
    // Found in the box's own list, as nothing could be stored: the failed writes must not cost the
    // entries already added.
    EXPECT_EQ(Confirm(box, QStringLiteral("http://A.com")), 0);
    EXPECT_EQ(Entries(box),
              (QStringList{QStringLiteral("http://a.com"), QStringLiteral("http://b.com")}));
    EXPECT_FALSE(box.WriteEntry(0, QStringLiteral("x|")));
}

TEST_F(HistoryTest, WithoutAKeyTheFieldWorksWithoutHistory)
{
    CHistoryComboBox box;
    box.LoadFromRegistry(QString()); // no section: the key cannot be opened
    EXPECT_EQ(box.ValuePrefix(), QString());
    // The address is still accepted into the list; only the writing is missing, as the next two
    // checks show.
    EXPECT_EQ(Confirm(box, QStringLiteral("http://a.com")), 0);
    EXPECT_FALSE(box.WriteEntry(0, QStringLiteral("x|")));
    EXPECT_TRUE(Stored().empty());
}

TEST_F(HistoryTest, MadeFromATemplateBoxEnterAddsNothingByItself)
{
    // Widget and exchange host in one, so that the box is made by the builder and its text travels
    // through DDX_Text, as on a real page.
    struct CUrlPage : QWidget, CDataExchangeHost
    {
        CHistoryComboBox* urlBox = nullptr;
        QString url;
        CUrlPage()
        {
            const DialogTemplate page{1,
                                      {},
                                      {150, 60},
                                      u"MS Shell Dlg"_s,
                                      8,
                                      0,
                                      {{urlBoxId,
                                        ControlKind::ComboDropDown,
                                        {},
                                        {7, 7, 120, 100},
                                        ControlStyle::AutoHScroll}}};
            CDialogBuilder()
                .SetFactory(urlBoxId, CDialogBuilder::Create<CHistoryComboBox>())
                .Build(page, this);
            urlBox = FindControl<CHistoryComboBox>(this, urlBoxId);
        }
        void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, urlBoxId, url); }
    } page;
    ASSERT_NE(page.urlBox, nullptr);
    EXPECT_EQ(page.urlBox->completer(), nullptr) << "the builder's set-up adds no completer";
    page.url = QStringLiteral("http://typed.com");
    // False carries the variable into the field. It runs before the history is loaded, so the
    // check after the loading shows that filling the list leaves the field's text alone.
    ASSERT_TRUE(page.UpdateData(false));
    page.urlBox->LoadFromRegistry(section);
    EXPECT_EQ(page.urlBox->currentText(), QStringLiteral("http://typed.com"));
    // An editable QComboBox inserts its text as a new entry on Enter by default. Here the count
    // must stay 0, because only AddCurrentText may add an address.
    QTest::keyClick(page.urlBox->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(page.urlBox->count(), 0);
    EXPECT_EQ(page.urlBox->AddCurrentText(), 0);
    ASSERT_TRUE(page.UpdateData(true));
    EXPECT_EQ(page.url, QStringLiteral("http://typed.com"));
    EXPECT_EQ(Stored(), (std::map<int, QString>{{0, QStringLiteral("http://typed.com|")}}));
}

TEST_F(HistoryTest, TypedAddressIsNeverCompletedFromTheHistory)
{
    CHistoryComboBox box;
    box.LoadFromRegistry(section);
    box.setEditText(QStringLiteral("http://example.com/page.html"));
    box.AddCurrentText();
    // A prefix, and the same address in other case, stay exactly as typed.
    for (const QString& typed :
         {QStringLiteral("http://ex"), QStringLiteral("HTTP://EXAMPLE.COM/PAGE.HTML")}) {
        box.lineEdit()->clear();
        QTest::keyClicks(box.lineEdit(), typed);
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        EXPECT_EQ(box.currentText(), typed);
    }
}

} // namespace

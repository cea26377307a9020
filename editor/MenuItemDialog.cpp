#include "editor/MenuItemDialog.h"

#include "controls/ColorPicker.h"
#include "controls/HistoryComboBox.h"
#include "model/MenuItem.h"
#include "platform/DialogTemplate.h"
#include "platform/StoredPath.h"
#include "resources/MenuItemTemplate.h"
#include "site/SelectPageDialog.h"
#include "site/SiteSearch.h"
#include "site/SiteStructure.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

using Id = MenuItemId::Id;

// What each link type shows at the shared address and button places.
struct LinkLayoutRow
{
    QString label;
    int input; // the one visible at the address place
    bool select;
    bool browse;
    bool targetEnabled;
    bool bookmarkEnabled;
};

const LinkLayoutRow& LayoutRow(int layout)
{
    static const LinkLayoutRow rows[] = {
        {u"&URL:"_s, Id::urlBox, false, false, true, false},       // External
        {u"&Page:"_s, Id::pageField, true, false, true, true},     // Page
        {u"T&o:"_s, Id::urlBox, false, false, false, false},       // Email
        {u"Filename:"_s, Id::fileField, false, true, true, false}, // File
        {u"Type:"_s, Id::smartLink, false, false, true, false},    // Smart
    };
    return rows[qBound(0, layout, int(std::size(rows)) - 1)];
}

constexpr int addressInputs[] = {Id::urlBox, Id::pageField, Id::fileField, Id::smartLink};

QString BeforeFirst(const QString& s, QChar c)
{
    const qsizetype at = s.indexOf(c);
    return at < 0 ? s : s.left(at);
}

// The Value box's text. An empty target empties the box, where a prefix
// search would pick the first entry.
void ExchangeValueBox(CDataExchange* pDX, int id, QString& value)
{
    auto* box = qobject_cast<QComboBox*>(pDX->PrepareCtrl(id));
    if (box && pDX->IsLoading() && value.isEmpty()) {
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        return;
    }
    DDX_CBString(pDX, box, value);
}

} // namespace

const QStringList CMenuItemDialog::smartLinkAddresses = {
    u"smartlink://parent"_s,   u"smartlink://child"_s,  u"smartlink://next"_s,
    u"smartlink://previous"_s, u"smartlink://back"_s,   u"smartlink://close"_s,
    u"smartlink://print"_s,    u"smartlink://reload"_s,
};

CMenuItemDialog::CMenuItemDialog(QWidget* parent) : CDialog(parent), color(CMenuItem().color)
{
    CDialogBuilder()
        .SetFactory(Id::color, CDialogBuilder::Create<CColorPicker>())
        .SetFactory(Id::urlBox, CDialogBuilder::Create<CHistoryComboBox>())
        .Build(MenuItemTemplate(), this);
    colorButton = FindControl<CColorPicker>(this, Id::color);
    urlBox = FindControl<CHistoryComboBox>(this, Id::urlBox);
    targetList = FindControl<QComboBox>(this, Id::target);
    bookmarkList = FindControl<QComboBox>(this, Id::bookmark);
    fileChooser = [](QWidget* owner) {
        return QFileDialog::getOpenFileName(owner, QString(), QString(), u"All Files (*)"_s);
    };
    selectPageRunner = [](CSelectPageDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
    ConnectSignals();
}

CMenuItemDialog::~CMenuItemDialog() = default;

void CMenuItemDialog::ConnectSignals()
{
    if (auto* caption = FindControl<QLineEdit>(this, Id::text))
        connect(caption, &QLineEdit::textChanged, this, &CMenuItemDialog::UpdateOkButton);
    // Picking the entry a list already shows changes nothing: it would
    // otherwise reset the address or the frame name just typed.
    const struct
    {
        int id;
        void (CMenuItemDialog::*handler)();
        std::function<int()> shown;
    } lists[] = {
        {Id::linkType, &CMenuItemDialog::OnLinkTypeChanged, [this] { return appliedLayout; }},
        {Id::target, &CMenuItemDialog::OnTargetChanged, [this] { return targetMode; }},
        {Id::bookmark, &CMenuItemDialog::OnBookmarkChanged, {}},
        {Id::smartLink, &CMenuItemDialog::OnSmartLinkChanged, {}},
    };
    for (const auto& list : lists) {
        auto* combo = FindControl<QComboBox>(this, list.id);
        if (!combo)
            continue;
        connect(combo, &QComboBox::activated, this,
                [this, handler = list.handler, shown = list.shown](int index) {
                    if (!shown || index != shown())
                        (this->*handler)();
                });
    }
    const struct
    {
        int id;
        void (CMenuItemDialog::*handler)();
    } buttons[] = {
        {Id::select, &CMenuItemDialog::OnSelectPage},
        {Id::browse, &CMenuItemDialog::OnBrowse},
        {Id::ok, &CMenuItemDialog::accept},
        {Id::cancel, &CMenuItemDialog::reject},
    };
    for (const auto& button : buttons) {
        if (auto* push = FindControl<QPushButton>(this, button.id))
            connect(push, &QPushButton::clicked, this, button.handler);
    }
}

void CMenuItemDialog::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, Id::text, text);
    DDX_Text(pDX, Id::urlBox, url);
    DDX_Text(pDX, Id::pageField, pageName);
    DDX_CBIndex(pDX, Id::linkType, linkType);
    ExchangeValueBox(pDX, Id::value, target);
    DDX_Text(pDX, Id::fileField, fileName);
    DDX_CBIndex(pDX, Id::target, targetMode);
    DDX_CBIndex(pDX, Id::smartLink, smartLinkIndex);
    DDX_ColorPicker(pDX, Id::color, color);
}

bool CMenuItemDialog::Exchange(bool saveAndValidate)
{
    const bool outer = !exchanging;
    exchanging = true;
    const bool ok = UpdateData(saveAndValidate);
    if (outer)
        exchanging = false;
    return ok;
}

void CMenuItemDialog::OnInitDialog()
{
    Exchange(false);

    // Loading the history must not replace the address the item has.
    const QString address = urlBox->currentText();
    urlBox->LoadFromRegistry(u"URL_History"_s);
    urlBox->setCurrentIndex(-1);
    urlBox->setEditText(address);

    currentPage = FindCurrentPage(nullptr);
    FillBookmarks(nullptr);

    if (target.isEmpty() || target.compare(u"_self", Qt::CaseInsensitive) == 0)
        targetMode = 0;
    else if (target.compare(u"_blank", Qt::CaseInsensitive) == 0)
        targetMode = 1;
    else
        targetMode = 2;
    targetList->setCurrentIndex(targetMode);

    FindControl(this, Id::browse)->hide();
    FindControl(this, Id::fileField)->hide();

    DecodeAddress();

    if (url.isEmpty()) {
        FindControl<QComboBox>(this, Id::linkType)->setCurrentIndex(Page);
        OnLinkTypeChanged();
    }
    UpdateValueBox();
    if (!addMode)
        setWindowTitle(u"Edit Menu Item"_s);
    UpdateOkButton();
    // The dialog opens on the caption, whatever the layout steps focused.
    if (auto* caption = FindControl<QLineEdit>(this, Id::text))
        caption->setFocus(Qt::OtherFocusReason);
}

void CMenuItemDialog::DecodeAddress()
{
    const qsizetype colon = url.indexOf(u':');
    if (colon < 0) {
        auto* pageField = FindControl<QLineEdit>(this, Id::pageField);
        pageField->setText(CSelectPageDialog::noPageChosen);
        bool laidOut = false;
        // A page is known by its address; its name need not be its file
        // name ("About us" at ./about.html). The file name stays a way to
        // find pages of a description without addresses.
        CSiteNode* page = siteStructure ? FindPageByUrl(*siteStructure, url) : nullptr;
        if (page) {
            pageName = page->GetAttribute(u"name"_s);
        } else if (url.contains(u"./")) {
            pageName = url.mid(url.lastIndexOf(u'/') + 1);
            if (const qsizetype dot = pageName.lastIndexOf(u'.'); dot >= 0)
                pageName.truncate(dot);
            page = FindPageByName(pageName, nullptr);
        }
        if (page) {
            ApplyLayout(Page);
            pageField->setText(pageName);
            FillBookmarks(page);
            laidOut = true;
        }
        if (url.contains(u'#')) {
            const QString bookmark = url.mid(url.indexOf(u'#') + 1);
            const int entry = FindBookmark(bookmark);
            if (entry >= 0) {
                bookmarkList->setCurrentIndex(entry);
                ApplyLayout(Page);
            } else {
                ApplyLayout(External);
            }
            laidOut = true;
        }
        if (!laidOut)
            ApplyLayout(External);
        return;
    }

    const QString scheme = url.left(colon).toLower();
    if (scheme == u"mailto") {
        ApplyLayout(Email);
    } else if (scheme == u"file") {
        ApplyLayout(File);
        // The path after the scheme, with or without "//" and in any case:
        // "file:C:\x.pdf" and "FILE://C:/X.PDF" name a file too, and a path
        // taken from "file://" alone would be lost on OK.
        if (const qsizetype at = url.indexOf(u"file://"); at >= 0)
            fileName = url.mid(at + 7);
        else
            fileName = url.mid(colon + 1 + (url.mid(colon + 1, 2) == u"//" ? 2 : 0));
        openedFileLink = url;
        openedFileName = fileName;
        FindControl<QLineEdit>(this, Id::fileField)->setText(fileName);
    } else if (scheme == u"smartlink") {
        ApplyLayout(Smart);
        // An address outside the vocabulary shows no entry and is kept as it is.
        smartLinkIndex = int(smartLinkAddresses.indexOf(url));
        FindControl<QComboBox>(this, Id::smartLink)->setCurrentIndex(smartLinkIndex);
    } else {
        ApplyLayout(External);
    }
}

void CMenuItemDialog::ApplyLayout(int layout)
{
    const LinkLayoutRow& row = LayoutRow(layout);
    appliedLayout = layout;
    FindControl<QComboBox>(this, Id::linkType)->setCurrentIndex(layout);
    auto* label = FindControl<QLabel>(this, Id::addressLabel);
    label->setText(row.label);
    for (int input : addressInputs) {
        QWidget* widget = FindControl(this, input);
        widget->setVisible(input == row.input);
        if (input == row.input)
            label->setBuddy(widget);
    }
    FindControl(this, Id::select)->setVisible(row.select);
    FindControl(this, Id::browse)->setVisible(row.browse);
    targetList->setEnabled(row.targetEnabled);
    bookmarkList->setEnabled(row.bookmarkEnabled);
}

void CMenuItemDialog::UpdateValueBox()
{
    FindControl(this, Id::value)->setEnabled(targetMode == 2);
}

void CMenuItemDialog::SelectFirstBookmark()
{
    if (bookmarkList->count() > 0)
        bookmarkList->setCurrentIndex(0);
}

void CMenuItemDialog::OnLinkTypeChanged()
{
    Exchange(true);
    switch (linkType) {
    case External:
        // An address taken over from a page link stays.
        if (!url.contains(u"./"))
            url = u"http://"_s;
        ApplyLayout(External);
        break;
    case Page:
        ApplyLayout(Page);
        url.clear();
        pageName = CSelectPageDialog::noPageChosen;
        break;
    case Email:
    case File:
        // The scheme alone, for the user to complete; the target starts over.
        url = linkType == Email ? u"mailto:"_s : u"file://"_s;
        ApplyLayout(linkType);
        target.clear();
        targetMode = 0;
        break;
    case Smart:
        if (smartLinkIndex < 0 || smartLinkIndex >= smartLinkAddresses.size())
            smartLinkIndex = 0;
        url = smartLinkAddresses[smartLinkIndex];
        ApplyLayout(Smart);
        break;
    default:
        return;
    }
    SelectFirstBookmark();
    const int focus = linkType == Page ? Id::select : LayoutRow(linkType).input;
    FindControl(this, focus)->setFocus(Qt::OtherFocusReason);
    Exchange(false);
    UpdateValueBox();
}

void CMenuItemDialog::OnTargetChanged()
{
    Exchange(true);
    static const QString targets[] = {u"_self"_s, u"_blank"_s, QString()};
    if (targetMode >= 0 && targetMode < int(std::size(targets)))
        target = targets[targetMode];
    UpdateValueBox();
    Exchange(false);
}

void CMenuItemDialog::OnSelectPage()
{
    Exchange(true);
    CSelectPageDialog dialog(this);
    dialog.siteStructure = siteStructure;
    dialog.currentPageName = pageName;
    if (!selectPageRunner(dialog))
        return;
    if (CSiteNode* node = dialog.selectedNode) {
        pageName = node->GetAttribute(u"name"_s);
        url = node->GetAttribute(u"url"_s);
        FillBookmarks(node);
    }
    linkType = Page;
    SelectFirstBookmark();
    Exchange(false);
}

void CMenuItemDialog::OnBookmarkChanged()
{
    const int entry = bookmarkList->currentIndex();
    if (entry < 0)
        return;
    Exchange(true);
    const QString bookmark = bookmarkList->itemText(entry);
    if (bookmark.isEmpty()) {
        url = BeforeFirst(url, u'#');
    } else if (linkType == Page) {
        // A bookmark alone would be looked for on whatever page the menu
        // is on: it is linked through the page whose bookmarks the list
        // shows, and refused when that page has no address.
        QString page = BeforeFirst(url, u'#');
        if (page.isEmpty() && bookmarkPage) {
            page = bookmarkPage->GetAttribute(u"url"_s);
            if (!page.isEmpty())
                pageName = bookmarkPage->GetAttribute(u"name"_s);
        }
        if (page.isEmpty()) {
            bookmarkList->setCurrentIndex(0);
            return;
        }
        // The list's address of the bookmark: its name may only show the id.
        const QVariant fragment = bookmarkList->itemData(entry);
        url = page + u'#' + (fragment.isValid() ? fragment.toString() : bookmark);
    }
    Exchange(false);
}

void CMenuItemDialog::OnSmartLinkChanged()
{
    Exchange(true);
    if (smartLinkIndex >= 0 && smartLinkIndex < smartLinkAddresses.size())
        url = smartLinkAddresses[smartLinkIndex];
    Exchange(false);
}

void CMenuItemDialog::OnBrowse()
{
    const QString chosen = fileChooser ? fileChooser(this) : QString();
    if (chosen.isEmpty())
        return;
    Exchange(true);
    // The stored link form: what the field shows is what OK stores.
    fileName = StoredPathFromLocal(chosen);
    Exchange(false);
}

void CMenuItemDialog::accept()
{
    if (!Exchange(true))
        return;
    urlBox->AddCurrentText();
    if (linkType == File)
        url = !openedFileLink.isEmpty() && fileName == openedFileName ? openedFileLink
                                                                      : u"file://"_s + fileName;
    Exchange(false);
    if (Exchange(true))
        QDialog::accept();
}

void CMenuItemDialog::UpdateOkButton()
{
    auto* caption = FindControl<QLineEdit>(this, Id::text);
    // During an exchange the caption field is being written: look at it alone.
    if (!exchanging)
        Exchange(true);
    const bool hasText = exchanging ? !caption->text().isEmpty() : !text.isEmpty();
    FindControl(this, Id::ok)->setEnabled(hasText);
}

CSiteNode* CMenuItemDialog::FindCurrentPage(CSiteNode* start)
{
    return siteStructure ? ::FindCurrentPage(*siteStructure, start) : nullptr;
}

CSiteNode* CMenuItemDialog::FindPageByName(const QString& name, CSiteNode* start)
{
    return siteStructure ? ::FindPageByName(*siteStructure, name, start) : nullptr;
}

void CMenuItemDialog::FillBookmarks(CSiteNode* node)
{
    CSiteNode* page = node ? node : currentPage;
    if (!page || !bookmarkList)
        return;
    bookmarkPage = page;
    bookmarkList->clear();
    AddComboString(bookmarkList, QString());
    // The page's headings first, in the page's order: on a real site most
    // ids belong to its template (navigation, sidebars, scripts), and those
    // follow in the list's sorted order. Each entry keeps the address it
    // links by: its name may only show the id.
    const QList<CPageBookmark> bookmarks = PageBookmarks(*page);
    QList<CPageBookmark> others;
    for (const CPageBookmark& bookmark : bookmarks) {
        if (bookmark.heading)
            bookmarkList->addItem(bookmark.name, bookmark.fragment);
        else
            others.append(bookmark);
    }
    std::stable_sort(others.begin(), others.end(),
                     [](const CPageBookmark& a, const CPageBookmark& b) {
                         return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
                     });
    for (const CPageBookmark& bookmark : others)
        bookmarkList->addItem(bookmark.name, bookmark.fragment);
}

int CMenuItemDialog::FindBookmark(const QString& fragment) const
{
    // By the address first; a link made by name (before descriptions gave
    // addresses, or by hand) is found by its name.
    const int entry = bookmarkList->findData(fragment);
    return entry >= 0 ? entry : ComboFindStringExact(bookmarkList, -1, fragment);
}

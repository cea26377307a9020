#pragma once

#include "platform/ColorRef.h"
#include "platform/DataExchange.h"
#include "platform/Dialog.h"

#include <QDialog>
#include <QString>

#include <functional>

class CColorPicker;
class CHistoryComboBox;
class CSelectPageDialog;
class CSiteNode;
class CSiteStructure;
class QComboBox;

// Adds or edits one menu item: caption, color, link and target. The link is
// one address text and the target one text; the dialog decodes them into its
// controls on opening and encodes the user's choices back on OK.
class CMenuItemDialog : public CDialog, public CDataExchangeHost
{
    Q_OBJECT

public:
    // Entries of the Link To list; Smart is the last, after the four the
    // address place was designed for.
    enum LinkType
    {
        External = 0,
        Page = 1,
        Email = 2,
        File = 3,
        Smart = 4
    };

    // The path the user picked, empty when cancelled.
    using FileChooser = std::function<QString(QWidget* parent)>;
    // Runs the prepared Select Page dialog; true when it ended with OK.
    using SelectPageRunner = std::function<bool(CSelectPageDialog& dialog)>;

    // The smart link addresses, by smart-link list entry.
    static const QStringList smartLinkAddresses;

    explicit CMenuItemDialog(QWidget* parent = nullptr);
    ~CMenuItemDialog() override;

    void SetFileChooser(FileChooser chooser) { fileChooser = std::move(chooser); }
    void SetSelectPageRunner(SelectPageRunner runner) { selectPageRunner = std::move(runner); }

    void OnLinkTypeChanged();
    void OnTargetChanged();
    void OnSelectPage();
    void OnBookmarkChanged();
    void OnSmartLinkChanged();
    void OnBrowse();
    void UpdateOkButton();

    CSiteNode* FindCurrentPage(CSiteNode* start);
    CSiteNode* FindPageByName(const QString& name, CSiteNode* start);
    void FillBookmarks(CSiteNode* node);
    // The Bookmark list's entry that leads to `fragment` (the part of a link
    // after "#"), or -1.
    int FindBookmark(const QString& fragment) const;

    bool addMode = true;
    CSiteStructure* siteStructure = nullptr;
    CSiteNode* currentPage = nullptr;
    // The page whose bookmarks the Bookmark list shows.
    CSiteNode* bookmarkPage = nullptr;
    // A new item starts with the item model's own default color.
    COLORREF color;
    CColorPicker* colorButton = nullptr;
    QString text;
    CHistoryComboBox* urlBox = nullptr;
    QString url;
    QString pageName;
    int linkType = 0;
    QString target;
    QString fileName;
    int targetMode = -1;
    QComboBox* targetList = nullptr;
    QComboBox* bookmarkList = nullptr;
    int smartLinkIndex = 0;

public slots:
    void accept() override; // OnOK

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnInitDialog() override;

private:
    void ConnectSignals();
    // The exchange, marked so that change signals it causes do not start another.
    bool Exchange(bool saveAndValidate);
    void ApplyLayout(int layout);
    void UpdateValueBox();
    void DecodeAddress();
    void SelectFirstBookmark();

    FileChooser fileChooser;
    SelectPageRunner selectPageRunner;
    // A file link as it was opened, and the path shown for it: OK keeps the
    // link as it was while the path is unchanged, whatever its spelling.
    QString openedFileLink;
    QString openedFileName;
    int appliedLayout = -1;
    bool exchanging = false;
};

#pragma once

#include <QDialog>

class CMenuItemsPage;
struct CMenuSettings;
class CSiteStructure;
class CStylePage;
class QDialogButtonBox;
class QTabWidget;

// The modal property sheet "Orvalle" ("menu.orv - Orvalle" over a window
// whose file path names a document): the General page (menu items) and the
// Style page, OK / Cancel / Help, no Apply. The pages work on copies; the
// settings change only in Store, after the sheet ended with OK.
class CPropertiesSheet : public QDialog
{
    Q_OBJECT

public:
    explicit CPropertiesSheet(QWidget* parent = nullptr);
    ~CPropertiesSheet() override;

    // Copies of the menu and the style into the pages; the item dialogs pick
    // pages from `site`, which must outlive the sheet.
    void Load(const CMenuSettings& settings, CSiteStructure& site);
    // The pages' values back into the settings, then the font size recorded
    // for the current breakpoint.
    void Store(CMenuSettings& settings) const;

    CMenuItemsPage& GeneralPage() const { return *generalPage; }
    CStylePage& StylePage() const { return *stylePage; }
    QTabWidget& Tabs() const { return *tabs; }
    QDialogButtonBox& Buttons() const { return *buttons; }

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ConnectControls();
    void InitGeneralPage();
    void OnPageChanged(int index);
    void OnHelp();
    // Reads the controls of the page being left; false keeps it open.
    bool LeavePage(int index);

    QTabWidget* tabs;
    QDialogButtonBox* buttons;
    CMenuItemsPage* generalPage;
    CStylePage* stylePage;
    int activePage = 0;
    bool generalInitialized = false;
    bool switchingBack = false;
};

// Edits the settings in the sheet over `parent`, with the pages of `site` to
// link to; true when it ended with OK (the settings were then written back).
bool RunPropertiesSheet(CMenuSettings& settings, CSiteStructure& site, QWidget* parent);

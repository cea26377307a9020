/*
 * Shows the settings in a modal two-tab dialog and writes them back only on OK. RunPropertiesSheet
 * calls Load, runs the dialog, then calls Store if it was accepted. In between, activePage tracks
 * the page whose edits are still unread: LeavePage reads it on a tab change and again on OK, and a
 * failed read keeps the user there. Qt's parent-child ownership deletes the pages and buttons with
 * the sheet.
 */
#include "editor/PropertiesSheet.h"

#include "controls/StylePage.h"
#include "editor/MenuItemsPage.h"
#include "model/BreakpointStore.h"
#include "model/MenuSettings.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These are compared with tab positions, so they must match the order of the addTab calls.
enum PageIndex
{
    generalIndex = 0,
    styleIndex = 1
};

} // namespace

CPropertiesSheet::CPropertiesSheet(QWidget* parent)
    : QDialog(parent), tabs(new QTabWidget(this)),
      buttons(new QDialogButtonBox(
          QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this)),
      generalPage(new CMenuItemsPage(tabs)), stylePage(new CStylePage(tabs))
{
    // A host that edits a document names it in its window's file path
    // (QWidget::windowFilePath); the sheet then says which file it edits.
    const QString document = parent ? parent->window()->windowFilePath() : QString();
    if (document.isEmpty())
        setWindowTitle(QStringLiteral("Orvalle"));
    else
        setWindowTitle(QStringLiteral("%1 - Orvalle").arg(QFileInfo(document).fileName()));
    setModal(true);
    tabs->addTab(generalPage, QStringLiteral("General"));
    tabs->addTab(stylePage, QStringLiteral("Style"));
    tabs->setCurrentIndex(generalIndex);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Adding the first tab emits currentChanged, so connecting last keeps OnPageChanged out of
    // construction.
    ConnectControls();
}

CPropertiesSheet::~CPropertiesSheet() = default;

void CPropertiesSheet::ConnectControls()
{
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropertiesSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPropertiesSheet::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, &CPropertiesSheet::OnHelp);
    connect(tabs, &QTabWidget::currentChanged, this, &CPropertiesSheet::OnPageChanged);
}

void CPropertiesSheet::Load(const CMenuSettings& settings, CSiteStructure& site)
{
    generalPage->items = settings.menuItems;
    generalPage->siteStructure = &site;
    stylePage->style = settings.style;
}

void CPropertiesSheet::Store(CMenuSettings& settings) const
{
    settings.menuItems = generalPage->items;
    settings.style = stylePage->style;
    // This sees only `settings`, so the new style must be assigned first.
    StoreBreakpointData(settings);
}

void CPropertiesSheet::InitGeneralPage()
{
    // A sheet can be shown more than once, and accept() calls this too; the flag keeps the setup
    // to one run.
    if (!generalInitialized) {
        generalInitialized = true;
        generalPage->OnInitDialog();
    }
}

void CPropertiesSheet::showEvent(QShowEvent* event)
{
    // The first page opens with the sheet; the Style page when its tab is chosen.
    InitGeneralPage();
    QDialog::showEvent(event);
}

bool CPropertiesSheet::LeavePage(int index)
{
    if (index == styleIndex && stylePage->IsInitialized())
        return stylePage->UpdateData(true);
    return true;
}

void CPropertiesSheet::OnPageChanged(int index)
{
    if (switchingBack)
        return;
    // The tab widget has already switched by now. Going from Style (1) to General (0) with a bad
    // edit, index is 0 and activePage still 1; setCurrentIndex(1) re-enters this method, which
    // returns at once because of switchingBack.
    if (!LeavePage(activePage)) {
        // The failing edit has the focus; the page stays until it is corrected.
        switchingBack = true;
        tabs->setCurrentIndex(activePage);
        switchingBack = false;
        return;
    }
    activePage = index;
    // Unlike General, Style is initialized on every entry to its tab.
    if (index == styleIndex)
        stylePage->OnInitDialog();
}

void CPropertiesSheet::accept()
{
    // Checking the active page is enough, as Style was already read if the user left it.
    if (!LeavePage(activePage))
        return;
    InitGeneralPage();
    generalPage->OnOK();
    QDialog::accept();
}

void CPropertiesSheet::OnHelp()
{
    if (activePage == styleIndex)
        stylePage->OnHelp();
    else
        generalPage->OnHelp();
}

bool RunPropertiesSheet(CMenuSettings& settings, CSiteStructure& site, QWidget* parent)
{
    CPropertiesSheet sheet(parent);
    // Must precede exec(), whose show event initializes the General page.
    sheet.Load(settings, site);
    if (sheet.exec() != QDialog::Accepted)
        return false;
    sheet.Store(settings);
    return true;
}

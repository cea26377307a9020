#pragma once

#include "site/ResizableDialog.h"

#include <QIcon>
#include <QList>
#include <QString>

class CSiteNode;
class CSiteStructure;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// Lets the user pick a page of the site from its folder tree. Resizable; the
// folder or page expanded last is remembered across openings. Each folder
// lists its folders, then its pages, by the names shown (a site's titles
// rarely follow its file names); the filter box above the tree keeps the
// pages whose names hold every word typed.
class CSelectPageDialog : public CResizableDialog
{
    Q_OBJECT

public:
    // The tree shows this many levels below "Web Site". Qt's tree view lays
    // expanded items out recursively, so a chain nested deeper would overflow
    // the stack once expanded; no real site comes near it.
    static constexpr int maxTreeDepth = 1000;

    // What a caller's page field shows while no page is chosen; as the page
    // name it preselects nothing.
    static const QString noPageChosen;

    explicit CSelectPageDialog(QWidget* parent = nullptr);
    ~CSelectPageDialog() override;

    // The first item, in pre-order from "Web Site", whose label equals `label`
    // ignoring case; null for an empty label or no match.
    QTreeWidgetItem* FindItemByText(const QString& label) const;
    // Adds node's folders and pages below item, folders first and each by
    // its name, to any depth up to maxTreeDepth levels below "Web Site".
    void InsertChildren(CSiteNode* node, QTreeWidgetItem* item);
    // Shows only the pages and folders whose names hold every word of
    // `text` (ignoring case), the folders above them, and what lies in a
    // folder that matches; empty shows everything again. The filter box
    // calls it as the user types.
    void ApplyFilter(const QString& text);

    QTreeWidget* Tree() const { return tree; }
    QLineEdit* FilterBox() const { return filterBox; }
    QTreeWidgetItem* WebSiteItem() const { return webSiteItem; }
    static CSiteNode* NodeOf(const QTreeWidgetItem* item);

    CSiteStructure* siteStructure = nullptr;
    QString currentPageName;
    CSiteNode* selectedNode = nullptr;

public slots:
    // OK, Enter and a double-click: only a page closes the dialog.
    void accept() override;

protected:
    const LayoutItem* GetLayoutTable() const override;
    void OnInitDialog() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectSignals();
    void OnSelectionChanged();
    void OnItemExpanded(QTreeWidgetItem* item);
    void SelectFirstShownPage();

    QTreeWidget* tree = nullptr;
    QLineEdit* filterBox = nullptr;
    // What was expanded before a filter opened folders, to go back to.
    QList<QTreeWidgetItem*> expandedBeforeFilter;
    bool filtered = false;
    QTreeWidgetItem* webSiteItem = nullptr;
    QIcon images[3];
    bool filling = false;
};

#pragma once

#include "site/ResizableDialog.h"

#include <QIcon>
#include <QString>

class CSiteNode;
class CSiteStructure;
class QTreeWidget;
class QTreeWidgetItem;

// Lets the user pick a page of the site from its folder tree. Resizable; the
// folder or page expanded last is remembered across openings.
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
    // Adds node's folders and pages below item, in text order, to any depth
    // up to maxTreeDepth levels below "Web Site".
    void InsertChildren(CSiteNode* node, QTreeWidgetItem* item);

    QTreeWidget* Tree() const { return tree; }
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

private:
    void ConnectSignals();
    void OnSelectionChanged();
    void OnItemExpanded(QTreeWidgetItem* item);

    QTreeWidget* tree = nullptr;
    QTreeWidgetItem* webSiteItem = nullptr;
    QIcon images[3];
    bool filling = false;
};

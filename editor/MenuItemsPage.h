#pragma once

#include "model/MenuItem.h"
#include "platform/ColorRef.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class CSiteStructure;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// What the page hands the item dialog and reads back on OK. In add mode the
// color is not set, so the dialog's own initial color applies.
struct CMenuItemDialogValues
{
    bool addMode = true;
    CSiteStructure* siteStructure = nullptr;
    QString text;
    QString url;
    QString target;
    COLORREF color = 0;
};

// The "General" page of the property sheet: the menu as a tree under a root
// "Menu". While the page is open the tree is the working state; `items` is read
// once to build it and rebuilt from it by OnOK.
class CMenuItemsPage : public QWidget
{
    Q_OBJECT

public:
    // Runs the item dialog modally; true when it ended with OK.
    using ItemDialogRunner = std::function<bool(CMenuItemDialogValues& values)>;
    // Tells the user why an action could not be done.
    using MessageSink = std::function<void(QWidget* parent, const QString& text)>;

    // Where MoveItem inserts: first or last among the children, or after a node.
    struct InsertAfter
    {
        enum Kind
        {
            first,
            last,
            item
        } kind = last;
        QTreeWidgetItem* node = nullptr;
        static InsertAfter First() { return {first, nullptr}; }
        static InsertAfter Last() { return {last, nullptr}; }
        static InsertAfter After(QTreeWidgetItem* node) { return {item, node}; }
    };

    explicit CMenuItemsPage(QWidget* parent = nullptr);
    ~CMenuItemsPage() override;

    void SetItemDialogRunner(ItemDialogRunner runner) { itemDialogRunner = std::move(runner); }
    void SetMessageSink(MessageSink sink) { messageSink = std::move(sink); }

    bool OnInitDialog();
    void OnOK();
    void OnHelp();

    // Nodes for the items and their sub-items, appended to parent's children.
    void AddItemsToTree(QTreeWidgetItem* parent, const CMenuItemArray& source);
    void BuildItemsFromTree(QTreeWidgetItem* node, CMenuItemArray& top, CMenuItem& parentItem,
                            bool topLevel);
    QString GetNewItemName() const;
    bool NameExists(const QString& name, const QTreeWidgetItem* node) const;
    QTreeWidgetItem* MoveItem(QTreeWidgetItem* node, QTreeWidgetItem* newParent,
                              InsertAfter insertAfter, bool childCall);
    void UpdateButtons();
    void UpdatePasteButton();

    // The item copy a node owns, or null for the root.
    static CMenuItem* NodeItem(QTreeWidgetItem* node);
    static const CMenuItem* NodeItem(const QTreeWidgetItem* node);

    QTreeWidget* Tree() const { return tree; }
    QTreeWidgetItem* RootItem() const { return rootItem; }

    CSiteStructure* siteStructure = nullptr;
    CMenuItemArray items;

private:
    void ConnectControls();
    QTreeWidgetItem* SelectedNode() const;
    void SelectNode(QTreeWidgetItem* node);
    // A new root "Menu" with a node per entry of `items`, open.
    void FillTree();

    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnMoveUp();
    void OnMoveDown();
    void OnCopy();
    void OnPaste();

    bool RunItemDialog(CMenuItemDialogValues& values);

    QTreeWidget* tree = nullptr;
    QPointer<QPushButton> moveUpButton;
    QPointer<QPushButton> moveDownButton;
    QPointer<QPushButton> pasteButton;
    QTreeWidgetItem* rootItem = nullptr;
    ItemDialogRunner itemDialogRunner;
    MessageSink messageSink;
};

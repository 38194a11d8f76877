#pragma once
// One node of a TreeView: its text, picture, text colour, item data and children. A node is
// built whole before it is appended; once in a tree it belongs to its parent (or the tree)
// and lives until the tree removes its nodes. Main thread only.
#include "library/iPlaylistInfoHolder.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <memory>
#include <vector>

class TreeViewModel;

class TreeViewNode {
public:
    explicit TreeViewNode(QString text) : text_(std::move(text)) {}
    // hasExpander False: the node draws no expander, although it may hold children.
    TreeViewNode(QString text, QImage picture, bool hasExpander)
        : text_(std::move(text)), image_(std::move(picture)), hasExpander_(hasExpander) {}

    const QString& Text() const { return text_; }
    bool HasExpander() const { return hasExpander_; }
    const QImage& Image() const { return image_; }
    void SetImage(const QImage& image) { image_ = image; }
    QColor TextColor() const { return textColor_; }
    void SetTextColor(const QColor& colour) { textColor_ = colour; }
    // What the node stands for; null when it carries nothing.
    const std::shared_ptr<const iPlaylistInfoHolder>& ItemData() const { return itemData_; }
    void SetItemData(std::shared_ptr<const iPlaylistInfoHolder> holder) { itemData_ = std::move(holder); }

    int NodeCount() const { return int(children_.size()); }
    // The child at that index (from 0), or null.
    TreeViewNode* Node(int index) const;
    // Makes the node its last child; before the node is in a tree, or through its tree.
    TreeViewNode& AppendNode(std::unique_ptr<TreeViewNode> child);
    // Expands or collapses the node in its tree (nothing while it is in none). `refresh`: the
    // tree redraws at once even while its drawing is locked.
    void SetExpanded(bool expanded, bool refresh);

    TreeViewNode* Parent() const { return parent_; }
    // The node's position among its parent's children (or the tree's root nodes).
    int Row() const { return row_; }

private:
    friend class TreeViewModel;

    QString text_;
    QImage image_;
    bool hasExpander_ = true;
    QColor textColor_ = Qt::black;
    std::shared_ptr<const iPlaylistInfoHolder> itemData_;
    std::vector<std::unique_ptr<TreeViewNode>> children_;
    TreeViewNode* parent_ = nullptr;
    int row_ = 0;
    TreeViewModel* model_ = nullptr;
};

/*
 * Lets a subtree be put together loose, then sends additions and expansion through the model once
 * it has adopted the node, so that the view is told.
 */
#include "library/tree/TreeViewNode.h"

#include "library/tree/TreeViewModel.h"

TreeViewNode* TreeViewNode::Node(int index) const {
    return index >= 0 && index < NodeCount() ? children_[size_t(index)].get() : nullptr;
}

TreeViewNode& TreeViewNode::AppendNode(std::unique_ptr<TreeViewNode> child) {
    if (model_ != nullptr)
        return model_->AppendChild(*this, std::move(child));
    child->parent_ = this;
    // Counted before the push: the third child gets row 2.
    child->row_ = NodeCount();
    children_.push_back(std::move(child));
    return *children_.back();
}

void TreeViewNode::SetExpanded(bool expanded, bool refresh) {
    if (model_ != nullptr && model_->SetExpandedHandler)
        model_->SetExpandedHandler(*this, expanded, refresh);
}

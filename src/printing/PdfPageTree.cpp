/*
 * Builds a balanced page tree from the bottom up: the pages are split evenly over as few leaf
 * nodes as hold maxKids each, then those nodes likewise, until one root remains. The nodes are
 * then renumbered so the root has index 0, and every parent, kid and page-parent index follows
 * that renumbering.
 */
#include "printing/PdfPageTree.h"

#include <algorithm>

PageTreeLayout BalancedPageTree(int pageCount, int maxKids)
{
    PageTreeLayout layout;
    pageCount = std::max(pageCount, 0);
    // With fewer than two kids per node a level would never shrink to one node, and the loop would
    // not end.
    maxKids = std::max(maxKids, 2);
    layout.parentOfPage.assign(size_t(pageCount), 0);

    // Built from the leaves up; the root is moved to the front at the end.
    std::vector<PageTreeNode> nodes;
    std::vector<int> level; // the nodes of the level being grouped
    int items = pageCount;
    bool pages = true;
    do {
        // Ceiling division, at least one group, so zero pages still give one empty root node.
        const int groups = std::max(1, (items + maxKids - 1) / maxKids);
        std::vector<int> above;
        for (int group = 0; group < groups; ++group) {
            // Even split: 300 pages in 2 groups give pages 0 to 149 and 150 to 299; the 64-bit
            // product cannot overflow.
            const int begin = int(static_cast<long long>(items) * group / groups);
            const int end = int(static_cast<long long>(items) * (group + 1) / groups);
            PageTreeNode node;
            node.holdsPages = pages;
            const int index = int(nodes.size());
            for (int item = begin; item < end; ++item) {
                if (pages) {
                    node.kids.push_back(item);
                    layout.parentOfPage[size_t(item)] = index;
                    ++node.count;
                } else {
                    const int child = level[size_t(item)];
                    node.kids.push_back(child);
                    nodes[size_t(child)].parent = index;
                    node.count += nodes[size_t(child)].count;
                }
            }
            nodes.push_back(std::move(node));
            above.push_back(index);
        }
        level = std::move(above);
        items = int(level.size());
        pages = false;
    } while (items > 1);

    // The root (the last node made) becomes node 0; the others keep their
    // order one place further.
    const int root = int(nodes.size()) - 1;
    // With leaves 0 and 1 and root 2, the root becomes 0, node 0 becomes 1 and node 1 becomes 2.
    const auto renumber = [root](int node) { return node == root ? 0 : node + 1; };
    layout.nodes.resize(nodes.size());
    for (int node = 0; node <= root; ++node) {
        PageTreeNode moved = std::move(nodes[size_t(node)]);
        moved.parent = moved.parent < 0 ? -1 : renumber(moved.parent);
        if (!moved.holdsPages) {
            for (int& kid : moved.kids)
                kid = renumber(kid);
        }
        layout.nodes[size_t(renumber(node))] = std::move(moved);
    }
    for (int& parent : layout.parentOfPage)
        parent = renumber(parent);
    return layout;
}

#pragma once

#include <vector>

// The page tree of a PDF of ours: balanced, with at most kPageTreeKids kids
// per node, so that no array of a long run's document comes near the
// 8,191 elements a PDF/A-1 (PDF 1.4) array may hold, and a reader finds a
// page without going through them all.
constexpr int kPageTreeKids = 256;

struct PageTreeNode {
    int parent = -1;        // the node above, -1 for the root
    bool holdsPages = true; // kids are pages, else nodes
    std::vector<int> kids;  // page or node indices, in page order
    int count = 0;          // pages below
};

struct PageTreeLayout {
    std::vector<PageTreeNode> nodes; // the root first
    std::vector<int> parentOfPage;   // the node that holds each page
};

// The tree of `pageCount` pages (at least one), as flat as it can be: one
// node when they fit in it, else each level spread evenly over as few nodes
// as hold it.
PageTreeLayout BalancedPageTree(int pageCount, int maxKids = kPageTreeKids);

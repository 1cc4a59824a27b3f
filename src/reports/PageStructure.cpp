/*
 * Builds the print tree of a page by scanning its bands from top to bottom. Headers and group
 * headers wait for the next data band. Each data band nests under the nearest open data band of a
 * shallower level. Footers and group footers attach to bands that are still open.
 */
#include "PageStructure.h"

#include <algorithm>

namespace calvora::reports {

namespace {

int levelOf(BandType t)
{
    // Master gives 1, detail 2 and anything else 3; only subdetail bands reach the last case.
    return t == BandType::MasterData ? 1 : t == BandType::DetailData ? 2 : 3;
}

}  // namespace

PageStructure PageStructureOf(const ReportPage &page)
{
    PageStructure s;
    std::vector<const ReportBand *> sorted;
    for (const ReportBand &b : page.bands)
        if (b.type != BandType::Unknown)
            sorted.push_back(&b);
    // stable_sort keeps list order for bands with equal tops.
    std::stable_sort(sorted.begin(), sorted.end(), [](auto *a, auto *b) { return a->top < b->top; });

    std::vector<DataNode *> open;  // the data bands whose footers may still follow
    const ReportBand *pendingHeader = nullptr;
    std::vector<const ReportBand *> pendingGroups;
    for (const ReportBand *b : sorted) {
        switch (b->type) {
        // A later band of these single types replaces an earlier one.
        case BandType::ReportTitle: s.title = b; break;
        case BandType::PageHeader: s.pageHeader = b; break;
        case BandType::PageFooter: s.pageFooter = b; break;
        case BandType::ReportSummary: s.summary = b; break;
        case BandType::Child: s.children.insert(b->name, b); break;
        // A waiting header is replaced by a later header, and it is dropped if no data band
        // follows.
        case BandType::Header: pendingHeader = b; break;
        case BandType::GroupHeader: pendingGroups.push_back(b); break;
        case BandType::MasterData:
        case BandType::DetailData:
        case BandType::SubdetailData: {
            auto node = std::make_unique<DataNode>();
            node->band = b;
            node->level = levelOf(b->type);
            node->header = pendingHeader;
            node->groupHeaders = pendingGroups;
            node->groupFooters.assign(pendingGroups.size(), nullptr);
            pendingHeader = nullptr;
            pendingGroups.clear();
            // Closes open bands at the same or a deeper level. After Master, Detail, Master, the
            // second master becomes a new root, and a detail that follows a detail becomes its
            // sibling.
            while (!open.empty() && open.back()->level >= node->level)
                open.pop_back();
            DataNode *raw = node.get();
            if (open.empty())
                s.masters.push_back(std::move(node));
            else
                open.back()->details.push_back(std::move(node));
            open.push_back(raw);
            break;
        }
        case BandType::GroupFooter:
            // Searches the innermost open band first, and within it the last empty slot, so group
            // footers close groups from the inside out: with group headers G1 and G2, the first
            // footer goes to G2 and the next to G1.
            for (auto it = open.rbegin(); it != open.rend(); ++it) {
                auto &footers = (*it)->groupFooters;
                auto slot = std::find(footers.rbegin(), footers.rend(), nullptr);
                if (slot != footers.rend()) {
                    *slot = b;
                    break;
                }
            }
            break;
        case BandType::Footer:
            // The footer goes to the innermost open band, which is closed with it, so later
            // footers and group footers attach to bands further out.
            while (!open.empty()) {
                DataNode *n = open.back();
                open.pop_back();
                if (!n->footer) {
                    n->footer = b;
                    break;
                }
            }
            break;
        case BandType::Unknown: break;
        }
    }
    return s;
}

}  // namespace calvora::reports

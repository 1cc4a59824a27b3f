#pragma once
// How the bands of a page belong together for printing: which data bands are details of
// which, and which header, footer and group bands go with each data band. The design
// order (top to bottom) decides it, as the designer shows the page.

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

#include "ReportModel.h"

namespace calvora::reports {

// A data band with the bands that belong to it.
struct DataNode {
    const ReportBand *band = nullptr;
    int level = 1;
    const ReportBand *header = nullptr;
    const ReportBand *footer = nullptr;
    std::vector<const ReportBand *> groupHeaders;  // outermost first
    std::vector<const ReportBand *> groupFooters;  // same index as the header, may be null
    std::vector<std::unique_ptr<DataNode>> details;
};

struct PageStructure {
    const ReportBand *title = nullptr;
    const ReportBand *pageHeader = nullptr;
    const ReportBand *pageFooter = nullptr;
    const ReportBand *summary = nullptr;
    std::vector<std::unique_ptr<DataNode>> masters;
    QHash<QString, const ReportBand *> children;  // child bands by name
};

// The structure of a page; bands of unknown types take no part.
PageStructure PageStructureOf(const ReportPage &page);

}  // namespace calvora::reports

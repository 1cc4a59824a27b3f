#pragma once

#include "exchange/ExportSheet.h"

namespace calvora {

class DataGrid;

// What a grid shows, as rows for a file: its shown columns in their order under their
// captions, its rows after its filter row and in its sort order (group rows left out).
ExportSheet GridSheet(const DataGrid &grid);

}  // namespace calvora

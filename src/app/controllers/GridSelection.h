#pragma once

#include <QVariantList>

namespace calvora {

class DataGrid;

// The gage_id values of a grid's selected rows, in selection order (the commands work
// through them from the last to the first).
QVariantList SelectedGageIds(const DataGrid &grid);

}  // namespace calvora

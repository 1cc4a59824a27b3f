#pragma once
// Rows of the field layout tables (gagecolumns, calibrationcolumns) as the settings
// pages' field lists add and delete them.

namespace calvora {

class Dataset;
class GageConnection;

// Appends a row at the end of the list: its Order is one past the highest.
void AppendFieldLayoutRow(Dataset &layout);

// Deletes the current row by its id on the connection, then reads the list again, so
// that it shows what the table now holds. An empty list is left alone.
void DeleteFieldLayoutRow(GageConnection &connection, Dataset &layout);

}  // namespace calvora

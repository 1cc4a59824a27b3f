#pragma once
// The window's pages by number and the data set each page's grid shows. The window's
// page machinery and the console script runner (calvora-basic-db), which has data sets
// but no pages, share this map.

namespace calvora {

class DataModule;
class Dataset;

// The ribbon's tabs in order; scripts (setpage@n) and the stored grid layouts use
// these numbers.
enum Page { PageOverdue = 0, PageFindGage = 1, PageEditGage = 2, PageCalibration = 3, PageCheckIn = 4 };

// The three pages that list gages (Overdue, Find Gage, Check-In).
bool isGageListPage(int page);

// The data set behind a page's grid: a gage list, or the calibration history on the
// Calibration page; nullptr for the Edit Gage page and numbers that are no page.
Dataset *pageDataset(DataModule &data, int page);

}  // namespace calvora

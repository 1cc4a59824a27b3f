#pragma once
// What a calibration label is made of, as the Labels settings page holds it: the texts
// and fields of the eight label lines, the printer and the tape.

#include <QString>
#include <array>

#include "settings/Settings.h"

namespace calvora {

struct LabelSetup {
    std::array<QString, kLabelLineCount> texts;   // keys 1, 2, 3, 4, 11, 22, 33, 44
    std::array<QString, kLabelLineCount> fields;  // same order
    QString printer;                              // a printer entry of the settings
    int tapeWidthMM = 0;                          // 0 or less: the printer paper's width
    int tapeYOffset = 0;                          // printer dots
};

}  // namespace calvora

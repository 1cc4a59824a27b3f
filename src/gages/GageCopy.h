#pragma once

#include <QVariant>
#include <functional>

namespace calvora {

class Dataset;
class GageConnection;
class Prompter;

struct CopyOptions {
    bool incrementSuffix = false;  // "Increment when copy"
    int suffixDigits = 2;          // SuffixDigits
};

// "Copy to New Gage": a new gage with the values of the gage table's current row (its
// pending edits included) and a copy of each of its test points, stored in one
// transaction. Without a suffix increment the copy gets no serial number and no suffix;
// with one it keeps the serial number and gets the next free suffix under it. The new
// gage is active. `showNewGage(id)` then reopens the lists on the new gage (the gage
// table's current row becomes the copy); the user is told when the copy is done.
// Returns the new gage's id, or a null value when there is no gage to copy. Database
// errors propagate, and then nothing of the copy is stored.
QVariant CopyToNewGage(Dataset &gages, Dataset &testPoints, GageConnection &connection, const CopyOptions &options,
                       Prompter &prompter, const std::function<void(const QVariant &newGageId)> &showNewGage);

}  // namespace calvora

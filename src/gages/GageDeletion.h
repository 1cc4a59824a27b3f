#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>

namespace calvora {

class GageConnection;
class Prompter;

// The question before deleting `count` gages with their calibrations.
QString DeleteGagesQuestion(int count);

// "Delete Row" of the Find Gage page: after one question, deletes each selected gage
// (ids in selection order; worked from the last to the first) with its calibrations,
// their results and its test points. Each gage is one unit:
// it goes with all of its rows or not at all; gages deleted before a database error
// stay deleted and the error propagates. A gage that no longer exists is skipped.
// `afterEach` runs after each deleted gage (counter, pending events). Returns the
// number of gages deleted; 0 after "No Record Selected" or a "No".
int DeleteGages(GageConnection &connection, const QVariantList &selectedIds, Prompter &prompter,
                const std::function<void(const QVariant &gageId)> &afterEach = {});

// Deletes one gage row only, after its question; calibrations, results and test points
// stay for Clean Database. Returns true when it deleted.
bool DeleteGageRowOnly(GageConnection &connection, const QVariant &gageId, Prompter &prompter);

// "Delete Row" of the test point grid: after its question, deletes the test point with
// every result recorded for it, as one unit. Returns true when it deleted.
bool DeleteTestPoint(GageConnection &connection, const QVariant &testPointId, Prompter &prompter);

}  // namespace calvora

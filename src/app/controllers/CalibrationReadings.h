#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include "calibration/DecisionRule.h"

namespace calvora {

class CalibrationPage;
class Dataset;
class GageConnection;
class Prompter;

// The readings side of the Calibration page: loads the test points' limits and the
// gage's decision rule into the grid and shows only the columns a gage with limits
// needs; proposes the calibration verdict in the editor's result item as readings are
// typed, shows the warnings, reports a reading refused, and before a save asks why
// the result differs from the proposed verdict.
class CalibrationReadings : public QObject {
    Q_OBJECT
public:
    CalibrationReadings(CalibrationPage &page, Prompter &prompter, QObject *parent = nullptr);

    // The rule of gages without one of their own.
    void setDefaultRule(const DecisionRule &rule) { defaultRule_ = rule; }
    void fill(GageConnection &connection, const Dataset &testPoints, const QVariant &gageId);
    // The reason to store with the save: empty when the result is the proposed verdict
    // (or nothing was judged); no value when the user cancelled the question.
    std::optional<QString> overrideReason();
    const DecisionRule &rule() const;

private:
    void readingsChanged();
    void layOutColumns(bool withLimits);

    CalibrationPage &page_;
    Prompter &prompter_;
    DecisionRule defaultRule_;
    QString lastProposed_;
};

}  // namespace calvora

#pragma once

#include <QObject>
#include <QVariant>
#include <functional>

namespace calvora {

class GageConnection;
class GageTracePanel;
class Prompter;

// Edit Gage's traceability: shows whether the gage is a reference standard and its
// movements, stores a change of the flag, and opens the impact report for the dates
// chosen.
class GageTraceCommands : public QObject {
    Q_OBJECT
public:
    GageTraceCommands(GageConnection &connection, Prompter &prompter, GageTracePanel &panel, QObject *parent = nullptr);

    // The status names of the settings (StatusNumber -> caption); the number when unnamed.
    void setStatusName(std::function<QString(int)> name) { statusName_ = std::move(name); }

    // The gage shown (null for none, or a new gage not stored yet).
    void show(const QVariant &gageId);
    void storeStandardFlag(bool standard);
    void openImpactReport();

private:
    GageConnection &connection_;
    Prompter &prompter_;
    GageTracePanel &panel_;
    std::function<QString(int)> statusName_;
    QVariant gageId_;
};

}  // namespace calvora

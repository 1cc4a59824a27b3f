#pragma once

#include <QObject>
#include <QString>

class QLabel;

namespace calvora {

class Dataset;
class GageConnection;

// The Check-In list's footnote: since when the current gage is out and who moved it
// ("Out since 2026-03-02 09:30 UTC, by alice: job 4711"), from the movement log.
class CheckOutOrigin : public QObject {
    Q_OBJECT
public:
    CheckOutOrigin(GageConnection &connection, Dataset &checkedOut, QLabel &footnote, QObject *parent = nullptr);

    void showCurrent();

    // The footnote's text for a gage, empty when the log knows nothing of its check-out.
    static QString textFor(GageConnection &connection, int gageId);

private:
    GageConnection &connection_;
    Dataset &checkedOut_;
    QLabel &footnote_;
};

}  // namespace calvora

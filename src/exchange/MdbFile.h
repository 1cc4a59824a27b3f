#pragma once

#include <QString>
#include <memory>

#include "exchange/AccessSource.h"

struct _MdbHandle;

namespace calvora {

enum class MdbOpenStatus { Opened, Missing, NotAccess, Encrypted, Damaged };

// An Access file (Jet 3/4 .mdb, ACE .accdb) read through mdbtools' library.
class MdbFile : public AccessSource {
public:
    struct Opening {
        std::unique_ptr<MdbFile> file;
        MdbOpenStatus status = MdbOpenStatus::Damaged;
        QString detail;  // why it cannot be read, for the message
    };
    // Opens the file and reads its catalog; an encrypted or damaged file is refused
    // here, before anything is written anywhere.
    static Opening open(const QString &path);

    ~MdbFile() override;
    std::vector<AccessTable> tables() override;
    QString readRows(const AccessTable &table, const std::function<void(const std::vector<QVariant> &)> &row) override;

private:
    explicit MdbFile(void *handle) : handle_(handle) {}
    void *handle_;  // MdbHandle *
    std::vector<AccessTable> tables_;
};

}  // namespace calvora

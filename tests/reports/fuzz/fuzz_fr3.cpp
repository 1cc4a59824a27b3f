// Feeds arbitrary bytes to the report template reader and checks the writer's promise:
// nothing crashes, and a template that reads writes out to a file that reads again and
// writes out the same way (nothing is lost or drifts on a second save).

#include "reports/Fr3Format.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace calvora::reports;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TemplateLoadResult r = ParseReportTemplate(bytes, QStringLiteral("fuzz.fr3"));
    if (!r.ok()) {
        if (r.error.isEmpty())
            std::abort();
        return 0;
    }
    (void)r.report->dataSetNames();
    const QByteArray once = WriteReportTemplate(*r.report);
    const TemplateLoadResult again = ParseReportTemplate(once);
    if (!again.ok()) {
        if (std::getenv("FUZZ_FR3_SHOW"))
            std::fprintf(stderr, "%s\n%s\n", qPrintable(again.error), once.constData());
        std::abort();
    }
    const QByteArray twice = WriteReportTemplate(*again.report);
    if (twice != once) {
        if (std::getenv("FUZZ_FR3_SHOW"))
            std::fprintf(stderr, "--- first write\n%s\n--- second write\n%s\n", once.constData(), twice.constData());
        std::abort();
    }
    return 0;
}

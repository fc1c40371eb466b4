// A cluster node's output, hostile or broken: every line cut as a spot and
// classed for the message pane. The cut must stay inside the line, and each
// spot column no longer than its width.
#include "cluster/cluster_text.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& line : text.split(u'\n')) {
        const cluster_text::Kind kind = cluster_text::kind_of(line);
        if (cluster_text::pane_text(line, kind).size() > line.size()) {
            std::abort();
        }
        cluster_text::asks_login(line);
        cluster_text::asks_password(line);
        if (const auto spot = cluster_text::cut_spot(line)) {
            if (spot->dx.size() > 8 || spot->frequency.size() > 8 || spot->comment.size() > 30 ||
                spot->time.size() > 5 || spot->locator.size() > 4 ||
                spot->from.size() > line.size()) {
                std::abort();
            }
        }
    }
    return 0;
}

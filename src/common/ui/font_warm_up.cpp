#include "common/ui/font_warm_up.h"

#ifdef SONDREL_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

// With fontconfig built in, loads its configuration on a worker; otherwise wait does nothing.
FontWarmUp::FontWarmUp() {
#ifdef SONDREL_HAVE_FONTCONFIG
    worker_ = std::thread([] { FcInit(); });
#endif
}

void FontWarmUp::wait() {
    if (worker_.joinable()) {
        worker_.join();
    }
}

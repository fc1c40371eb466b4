// What a browser, a scanner or anything else may send the web remote before
// it is a page: the head of a request read with its cap, its cookie and its
// form fields. A head taken must lie inside the bytes and the cap, and its
// path must begin with "/".
#include "web/http_message.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    constexpr qsizetype max_head = 8 * 1024;
    http::Request r;
    if (http::parse_head(bytes, max_head, &r) != http::Parse::Done) {
        return 0;
    }
    if (r.head_size > bytes.size() || r.head_size > max_head || !r.path.startsWith('/') ||
        r.content_length < 0) {
        std::abort();
    }
    (void)r.cookie("sondrel_session");
    (void)r.wants_websocket();
    (void)http::form_fields(bytes.mid(r.head_size));
    return 0;
}

/*
 * Parses the head of an HTTP/1.x request out of the bytes received so far, reads cookies and form
 * bodies, and builds whole responses. parse_head is meant to be called again as the buffer grows:
 * it answers Incomplete until the blank line has arrived, and only on Done fills the Request. The
 * caller then uses head_size and content_length to know where the body starts and how long it is.
 * response adds Content-Length from the body after the caller's headers.
 */
#include "web/http_message.h"

#include <QUrl>

namespace http {

// Takes the first part whose name matches exactly: "a=1; b=2" splits on ';' and trims to "b=2", so
// cookie("b") gives "2". A part with no '=', or one with an empty name, is passed over.
std::optional<QByteArray> Request::cookie(const QByteArray& name) const {
    for (const QByteArray& part : header("cookie").split(';')) {
        const QByteArray p = part.trimmed();
        const qsizetype eq = p.indexOf('=');
        if (eq > 0 && p.left(eq) == name) {
            return p.mid(eq + 1);
        }
    }
    return std::nullopt;
}

// Both headers are lowered first. Connection may list several tokens, as in "keep-alive, Upgrade",
// so it is searched rather than compared.
bool Request::wants_websocket() const {
    return header("upgrade").toLower() == "websocket" &&
           header("connection").toLower().contains("upgrade");
}

Parse parse_head(const QByteArray& bytes, qsizetype max_head, Request* request) {
    // The head ends at the first blank line; until that has come, only its size can be judged.
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0) {
        return bytes.size() >= max_head ? Parse::TooLarge : Parse::Incomplete;
    }
    // head_size counts the four terminator bytes, so a head whose blank line ends past max_head is
    // refused even when all of it arrived.
    if (end + 4 > max_head) {
        return Parse::TooLarge;
    }
    // Splitting on '\n' and trimming each line also strips its '\r'.
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    // "GET /a?b=1 HTTP/1.1" gives three words; a target such as "*" or an absolute URL fails the
    // leading-'/' rule.
    const QList<QByteArray> first = lines.first().trimmed().split(' ');
    if (first.size() != 3 || !first[2].startsWith("HTTP/1.") || first[0].isEmpty() ||
        !first[1].startsWith('/')) {
        return Parse::Bad;
    }
    Request r;
    r.method = first[0];
    const qsizetype q = first[1].indexOf('?');
    r.path = q < 0 ? first[1] : first[1].left(q);
    r.query = q < 0 ? QByteArray() : first[1].mid(q + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        // A line with no colon, or one that starts with it, makes the whole head Bad.
        if (colon <= 0) {
            return Parse::Bad;
        }
        // insert replaces, so a repeated header keeps its last value.
        r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    if (r.headers.contains("content-length")) {
        bool ok = false;
        r.content_length = r.header("content-length").toLongLong(&ok);
        if (!ok || r.content_length < 0) {
            return Parse::Bad;
        }
    }
    r.head_size = end + 4;
    *request = std::move(r);
    return Parse::Done;
}

QHash<QByteArray, QByteArray> form_fields(const QByteArray& body) {
    QHash<QByteArray, QByteArray> fields;
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // Pairs with no '=' or an empty name are skipped, and a repeated name keeps its last
        // value.
        if (eq <= 0) {
            continue;
        }
        QByteArray value = pair.mid(eq + 1);
        // '+' becomes a space before percent-decoding, so an encoded "%2B" still comes out as '+'.
        value.replace('+', ' ');
        fields.insert(QByteArray::fromPercentEncoding(pair.left(eq)),
                      QByteArray::fromPercentEncoding(value));
    }
    return fields;
}

QByteArray reason(int status) {
    switch (status) {
    case 101:
        return "Switching Protocols";
    case 200:
        return "OK";
    case 303:
        return "See Other";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 503:
        return "Service Unavailable";
    default:
        return "Error";
    }
}

QByteArray response(int status, const QList<std::pair<QByteArray, QByteArray>>& headers,
                    const QByteArray& body) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason(status) + "\r\n";
    for (const auto& [name, value] : headers) {
        out += name + ": " + value + "\r\n";
    }
    // The length is the body's byte count, written after every header the caller gave.
    out += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return out;
}

} // namespace http

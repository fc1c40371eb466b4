#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <optional>
#include <utility>

// The little of HTTP/1.1 the web remote speaks: a request's head read from
// what has arrived, with a cap on its size, and whole responses.
namespace http {

struct Request {
    QByteArray method;
    QByteArray path;                       // as sent, without the query
    QByteArray query;                      // after '?', as sent
    QHash<QByteArray, QByteArray> headers; // names in lower case; a repeated one: the last
    qsizetype head_size = 0;               // bytes of the head, its blank line included
    qint64 content_length = 0;

    QByteArray header(const char* name) const { return headers.value(name); }
    // A cookie of the Cookie header; nothing when it is not there.
    std::optional<QByteArray> cookie(const QByteArray& name) const;
    bool wants_websocket() const;
};

enum class Parse { Incomplete, Done, TooLarge, Bad };

// The head at the start of bytes. TooLarge when max_head bytes hold no whole
// head; Bad for what is not an HTTP/1.x request line and header lines, or a
// Content-Length that is not a number.
Parse parse_head(const QByteArray& bytes, qsizetype max_head, Request* request);

// "application/x-www-form-urlencoded" fields, percent-decoded.
QHash<QByteArray, QByteArray> form_fields(const QByteArray& body);

// A whole response that closes nothing: status line, Content-Length, the
// headers given, and the body.
QByteArray response(int status, const QList<std::pair<QByteArray, QByteArray>>& headers,
                    const QByteArray& body = {});
QByteArray reason(int status);

} // namespace http

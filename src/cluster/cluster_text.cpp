/*
 * Reads and builds cluster text: kind_of classifies a line by marker text, cut_spot cuts a spot's
 * fields at fixed columns, pane_text trims trailing control characters, and the asks_ functions
 * recognise login and password prompts.
 */
#include "cluster/cluster_text.h"

namespace cluster_text {

std::optional<Spot> cut_spot(const QString& line) {
    const qsizetype d = line.indexOf(QLatin1String("DX de")); // 0-based
    if (d < 0) {
        return std::nullopt;
    }
    Spot s;
    const qsizetype c = line.indexOf(u':'); // 0-based; -1 for none
    // From position 7, c - d - 6 characters (1-based positions).
    const qsizetype count = (c + 1) - (d + 1) - 6;
    if (c >= 0 && count > 0) {
        s.from = line.mid(6, count);
    }
    // Fixed columns of a spot line; mid gives a short or empty string past the line's end.
    s.dx = line.mid(26, 8);
    s.frequency = line.mid(16, 8);
    s.comment = line.mid(39, 30);
    s.time = line.mid(70, 5);
    // The locator is taken only from lines longer than 79 characters.
    if (line.size() > 79) {
        s.locator = line.mid(76, 4);
    }
    return s;
}

Kind kind_of(const QString& line) {
    // Order matters: a line holding both "DX de" and "To ALL" is a spot.
    if (line.contains(QLatin1String("DX de"))) {
        return Kind::Spot;
    }
    if (line.contains(QLatin1String("To ALL"))) {
        return Kind::Announcement;
    }
    if (line.contains(QLatin1String("WWV de")) || line.contains(QLatin1String("WCY de"))) {
        return Kind::Propagation;
    }
    return Kind::Other;
}

QString pane_text(const QString& line, Kind kind) {
    if (kind != Kind::Announcement && kind != Kind::Propagation) {
        return line;
    }
    // The bells and line end the node puts after them.
    qsizetype end = line.size();
    // e.g. "To ALL de X: hi" followed by two BEL and a CR loses those three characters.
    while (end > 0 && line[end - 1].unicode() < 0x20) {
        --end;
    }
    return line.left(end);
}

bool asks_login(const QString& text) {
    // "ogin:" matches both "Login:" and "login:".
    return text.contains(QLatin1String("ogin:")) ||
           text.contains(QLatin1String("Please enter your call"), Qt::CaseInsensitive);
}

bool asks_password(const QString& text) {
    return text.contains(QLatin1String("assword:"));
}

QString dx_command(const QString& call, const QString& frequency, const QString& comment) {
    return QStringLiteral("dx ") + call + u' ' + frequency + u' ' + comment;
}

} // namespace cluster_text

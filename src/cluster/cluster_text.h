#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The node's text as the cluster client reads it: spot lines cut into their
// columns, the kind of every other line, and the prompts it answers.
namespace cluster_text {

// The six columns of a spot, as cut from the line (spaces kept).
struct Spot {
    QString from, dx, frequency, comment, time, locator;
};

// A line holding "DX de", cut by the node's fixed columns (1-based: the
// spotter from 7 up to the first colon, frequency 17-24, DX call 27-34,
// comment 40-69, time 71-75, locator 77-80 on a line longer than 79). A cut
// past the line's end gives what is there; a colon before "DX de" gives no
// spotter. Nothing for a line without "DX de".
std::optional<Spot> cut_spot(const QString& line);

enum class Kind { Spot, Announcement, Propagation, Other };
// "To ALL" lines are announcements, "WWV de"/"WCY de" propagation bulletins.
Kind kind_of(const QString& line);
// A line as the message pane shows it: announcements and bulletins without
// the bell and line-end characters the node ends them with.
QString pane_text(const QString& line, Kind kind);

// "ogin:" (DXSpider's "login: ") and "Please enter your call" (AR-Cluster,
// CC Cluster) ask for the login; "assword:" for the password. A text may
// hold both: the login is answered first.
bool asks_login(const QString& text);
bool asks_password(const QString& text);

// The spot the user sends: "dx " + call + " " + frequency + " " + comment.
QString dx_command(const QString& call, const QString& frequency, const QString& comment);

} // namespace cluster_text

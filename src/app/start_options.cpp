/*
 * Turns the program's command-line words into one StartOptions record and supplies the text that
 * --help prints. parse_start_options walks the words in order, and a small helper recognizes the
 * two server switches with their optional port. The first word it cannot accept stops the walk
 * with options.error set, so later words are never looked at. The caller must check error before
 * trusting the other fields.
 */
#include "app/start_options.h"

namespace {

// "--NAME" or "--NAME=PORT" of a server for this run: true when the
// argument is one (*error set when its port is not one).
bool server_option(const QString& argument, const QString& name, bool* on, quint16* port,
                   QString* error) {
    // A bare name switches the server on and leaves its port at 0.
    if (argument == name) {
        *on = true;
        return true;
    }
    // The '=' is required, so "--web-password" neither equals "--web" nor starts with "--web=" and
    // falls through to its own branch.
    if (!argument.startsWith(name + u'=')) {
        return false;
    }
    bool ok = false;
    // "--web=8080" gives 8080. "--web=", "--web=0", "--web=-1" or "--web=70000" all end in the
    // error.
    const uint number = argument.mid(name.size() + 1).toUInt(&ok);
    if (!ok || number < 1 || number > 65535) {
        *error = QStringLiteral("%1 needs a port from 1 to 65535").arg(name);
        // Returns true although the port is bad, so the caller takes the server branch and stops
        // on the error instead of calling the word unknown.
        return true;
    }
    *on = true;
    *port = quint16(number);
    return true;
}

} // namespace

StartOptions parse_start_options(const QStringList& arguments) {
    StartOptions options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // "/debug" counts only as the first word; anywhere else it does not start with '-' and is
        // passed over.
        if (i == 0 && a == QLatin1String("/debug")) {
            options.debug = true;
        } else if (a == QLatin1String("--home")) {
            // "--home" as the last word has no folder after it.
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("--home needs a folder");
                break;
            }
            // The pre-increment consumes the folder word, so "--home --web" sets home to "--web"
            // and starts no server.
            options.home = arguments[++i];
        } else if (a.startsWith(QLatin1String("--home="))) {
            // Drops the seven characters of "--home="; "--home=" alone leaves home empty, the same
            // as not giving it.
            options.home = a.mid(7);
        } else if (server_option(a, QStringLiteral("--rigctld"), &options.rigctld,
                                 &options.rigctld_port, &options.error) ||
                   server_option(a, QStringLiteral("--web"), &options.web, &options.web_port,
                                 &options.error)) {
            // Only a bad port sets error here, and the walk stops on it.
            if (!options.error.isEmpty()) {
                break;
            }
        } else if (a == QLatin1String("--web-password")) {
            options.web_password = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            options.help = true;
        } else if (a == QLatin1String("--version")) {
            options.version = true;
        } else if (a.startsWith(u'-') && a != QLatin1String("--init") &&
                   a != QLatin1String("--demo")) {
            options.error = QStringLiteral("unknown option \"%1\"").arg(a);
            break;
        }
        // Other words are ignored, as the original command line allowed.
    }
    // A repeated option keeps its last value for home and the ports.
    return options;
}

QString sondrel_usage() {
    return QStringLiteral(
        "usage: sondrel [/debug] [--home DIR] [--rigctld[=PORT]] [--web[=PORT]]\n"
        "       sondrel --init [--demo] [--home DIR]\n"
        "       sondrel --web-password [--home DIR]\n"
        "       sondrel --help | --version\n"
        "  /debug            show the traffic log (first argument only)\n"
        "  --home DIR        the program folder: settings, databases, recordings\n"
        "  --rigctld[=PORT]  serve hamlib's rigctld protocol on 127.0.0.1 (4532)\n"
        "  --web[=PORT]      serve the web remote ([web] of sondrel.ini; 8073)\n"
        "  --web-password    set the web remote's password, read from the terminal\n"
        "  --init [--demo]   make the missing databases (with demonstration stations)\n");
}

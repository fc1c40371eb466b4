#include "app/start_options.h"

StartOptions parse_start_options(const QStringList& arguments) {
    StartOptions options;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        if (i == 0 && a == QLatin1String("/debug")) {
            options.debug = true;
        } else if (a == QLatin1String("--home")) {
            if (i + 1 >= arguments.size()) {
                options.error = QStringLiteral("--home needs a folder");
                break;
            }
            options.home = arguments[++i];
        } else if (a.startsWith(QLatin1String("--home="))) {
            options.home = a.mid(7);
        } else if (a == QLatin1String("--rigctld")) {
            options.rigctld = true;
        } else if (a.startsWith(QLatin1String("--rigctld="))) {
            bool ok = false;
            const uint port = a.mid(10).toUInt(&ok);
            if (!ok || port < 1 || port > 65535) {
                options.error = QStringLiteral("--rigctld needs a port from 1 to 65535");
                break;
            }
            options.rigctld = true;
            options.rigctld_port = quint16(port);
        } else if (a == QLatin1String("--web")) {
            options.web = true;
        } else if (a.startsWith(QLatin1String("--web="))) {
            bool ok = false;
            const uint port = a.mid(6).toUInt(&ok);
            if (!ok || port < 1 || port > 65535) {
                options.error = QStringLiteral("--web needs a port from 1 to 65535");
                break;
            }
            options.web = true;
            options.web_port = quint16(port);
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

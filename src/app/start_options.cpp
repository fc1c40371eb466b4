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
        }
        // Other arguments are ignored, as the original command line allowed.
    }
    return options;
}

/*
 * Builds tables from code to name, either from a fixed-column file whose first line is a heading,
 * or from the language section of a README found by regular expressions. names_ then answers exact
 * lookups.
 */
#include "converter/code_list.h"

#include "converter/schedule_text.h"

#include <QRegularExpression>

CodeList CodeList::from_lines(const QStringList& lines, int name_end) {
    CodeList list;
    // The loop starts at 1 to skip the heading, so an empty file or a heading alone gives an empty
    // table.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A later line with the same code wins, as in a lookup in file order.
        list.names_.insert_or_assign(schedule_text::field(lines[i], 1, 3).toString(),
                                     schedule_text::field(lines[i], 4, name_end).toString());
    }
    return list;
}

CodeList CodeList::eibi_languages(const QStringList& lines) {
    static const QRegularExpression heading(QStringLiteral("^\\s*I\\)\\s+\\S*uage codes"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression end(QStringLiteral("^\\s*II\\)\\s+Country codes"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression entry(
        QStringLiteral("^ {1,4}([-A-Z0-9]{1,3}) +([^:(\\[]*?)(?: {2,}|:|\\(|\\[|$)"));
    CodeList list;
    bool in_list = false;
    for (const QString& line : lines) {
        if (!in_list) {
            // Lines before the heading are skipped, and the heading line itself holds no entry.
            in_list = heading.match(line).hasMatch();
            continue;
        }
        // The table of contents names both sections too: a list ends at the
        // country codes only once it holds entries.
        if (end.match(line).hasMatch()) {
            if (list.names_.empty()) {
                // Back to searching for the heading, so the real section after the contents is
                // found.
                in_list = false;
                continue;
            }
            break;
        }
        const auto m = entry.match(line);
        // An entry needs one to four leading spaces, a code of up to three capitals, digits or
        // hyphens, and a non-blank name; a line indented five or more spaces does not match.
        if (m.hasMatch() && !m.captured(2).trimmed().isEmpty()) {
            list.names_.insert_or_assign(m.captured(1), m.captured(2).trimmed());
        }
    }
    return list;
}

std::optional<CodeList> CodeList::load(const QString& path, int name_end, QString* error) {
    const auto lines = schedule_text::read_lines(path, error);
    if (!lines) {
        return std::nullopt;
    }
    return from_lines(*lines, name_end);
}

std::optional<QString> CodeList::name_of(const QString& code) const {
    const auto it = names_.find(code);
    if (it == names_.end()) {
        return std::nullopt;
    }
    return it->second;
}

#include "converter/code_list.h"

#include "converter/schedule_text.h"

CodeList CodeList::from_lines(const QStringList& lines, int name_end) {
    CodeList list;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // A later line with the same code wins, as in a lookup in file order.
        list.names_.insert_or_assign(schedule_text::field(lines[i], 1, 3).toString(),
                                     schedule_text::field(lines[i], 4, name_end).toString());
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

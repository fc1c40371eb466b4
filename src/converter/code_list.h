#pragma once

#include "common/text_hash.h"

#include <QString>
#include <optional>
#include <unordered_map>

// A code list of the converter: country.dat, broadcast.dat or site.dat (or
// EiBi's language codes, see eibi_languages). Each
// line after the first (a heading) holds a code in characters 1 to 3 and a
// name from character 4 to a width of its own.
class CodeList {
public:
    // The name columns end at character 38 (countries), 53 (broadcasters) and
    // 33 (transmitter sites).
    static constexpr int kCountryNameEnd = 38;
    static constexpr int kBroadcasterNameEnd = 53;
    static constexpr int kSiteNameEnd = 33;

    CodeList() = default;
    // The list of a file's lines, the heading first.
    static CodeList from_lines(const QStringList& lines, int name_end);
    // The language codes of the EiBi README, from its "I) Language codes"
    // to its country codes: "   AB    Abkhaz: Georgia-Abkhazia (0.1m)" gives
    // AB the name "Abkhaz" (the text before a colon, a parenthesis, a
    // bracket or a run of blanks).
    static CodeList eibi_languages(const QStringList& readme_lines);
    // The list of a file, or nothing with *error when it cannot be read.
    static std::optional<CodeList> load(const QString& path, int name_end, QString* error);

    // The name of a code compared exactly (case matters); when several lines
    // carry the code, the last of them. Nothing for an unknown code.
    std::optional<QString> name_of(const QString& code) const;
    int size() const { return int(names_.size()); }

private:
    std::unordered_map<QString, QString, TextHash> names_; // looked up once per row
};

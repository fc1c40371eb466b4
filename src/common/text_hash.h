#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <string_view>

// A hash of a text for the program's own tables of many short texts (code
// lists, a workbook's shared strings): the standard library's string hash,
// which costs a fraction of Qt's for such texts.
struct TextHash {
    std::size_t operator()(QStringView text) const {
        return std::hash<std::u16string_view>{}(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()));
    }
};

// Text helpers over UTF-8 that count characters, not bytes, as the system's text
// operations do (a Chinese character is one character).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rt {

/// Removes leading and trailing blanks (U+0020 only, not tabs or other white space).
std::string trimBlanks(std::string_view text);

/// Number of characters (code points) in UTF-8 text.
size_t charCount(std::string_view text);

/// Characters [start, start + count) of UTF-8 text, 0-based; clipped to the text.
std::string charMid(std::string_view text, size_t start, size_t count = std::string::npos);

/// ASCII case-insensitive equality, as the object model compares member and column names.
bool equalsNoCase(std::string_view a, std::string_view b);

/// Lower-cases ASCII letters only.
std::string asciiLower(std::string_view text);

/// Splits at every occurrence of a separator; an empty text gives one empty part.
std::vector<std::string> split(std::string_view text, std::string_view separator);

}  // namespace rt

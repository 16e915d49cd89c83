#pragma once
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace odrik {

// Every user-visible message is named by its ID. A loaded translation catalogue is consulted
// first; the built-in English table is the fallback.
class MessageTable {
public:
    // The text of message `id`; an empty text when neither the catalogue nor the built-in table has it.
    const std::string& Text(int id) const;

    // Loads a translation catalogue: UTF-8 lines "ID<TAB>text" ('#' starts a comment line;
    // "\n", "\r", "\t" and "\\" are escapes). False when the file cannot be read.
    bool LoadCatalogue(const std::string& path);
    void ClearCatalogue() { translated_.clear(); }
    // The IDs the loaded catalogue translates, ascending.
    std::vector<int> TranslatedIds() const;

    static const std::map<int, std::string>& BuiltinEnglish();

private:
    std::map<int, std::string> translated_;
};

// The program's one message table.
MessageTable& Messages();

// Shorthand for Messages().Text(id).
inline const std::string& Msg(int id) { return Messages().Text(id); }

// The text of message `id`, or `fallback` when no table has it (an old or partial translation).
inline std::string MsgOr(int id, const char* fallback) {
    const std::string& text = Msg(id);
    return text.empty() ? std::string(fallback) : text;
}

// Message `id` with its "%d" and "%s" fields filled by `values` in turn. A translated text is never
// handed to a printf function, so a translation with a wrong field cannot read beyond the values.
std::string MsgWith(int id, std::initializer_list<std::string> values);

}  // namespace odrik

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
    // "\n", "\r", "\t" and "\\" are escapes). False when the file cannot be read. Texts are
    // filled (and some printed) with the English text's fields, so an entry whose printf fields
    // differ from the English text's is not used: the English text stands in, and DroppedIds()
    // names it.
    [[nodiscard]] bool LoadCatalogue(const std::string& path);
    void ClearCatalogue() {
        translated_.clear();
        dropped_.clear();
    }
    // The IDs the loaded catalogue translates, ascending.
    std::vector<int> TranslatedIds() const;
    // The IDs of the loaded catalogue's entries that were not used for their fields, ascending.
    const std::vector<int>& DroppedIds() const { return dropped_; }

    static const std::map<int, std::string>& BuiltinEnglish();

private:
    std::map<int, std::string> translated_;
    std::vector<int> dropped_;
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

// The printf fields of a text in order ("%d", "%.2X", ...; "%%" is none).
std::vector<std::string> PrintfFields(const std::string& text);

// `text` with its "%d" and "%s" fields filled by `values` in turn; fields beyond the values stay as
// they are. The program's one placeholder filler: a translated text is never handed to a printf
// function for its values, so a translation with a wrong field cannot read beyond them.
std::string FillFields(std::string text, std::initializer_list<std::string> values);

// Message `id` with its "%d" and "%s" fields filled by `values` in turn.
inline std::string MsgWith(int id, std::initializer_list<std::string> values) { return FillFields(Msg(id), values); }

}  // namespace odrik

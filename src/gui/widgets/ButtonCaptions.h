#pragma once

namespace odrik::gui {

// The message IDs of the captions that many dialogs' buttons share (the text comes from the
// message table, so a translation names them all at once).
constexpr int kOkMessage = 233;
constexpr int kCancelMessage = 234;
constexpr int kSelectAllMessage = 235;
constexpr int kDeselectAllMessage = 236;
constexpr int kSearchMessage = 237;
constexpr int kPrintMessage = 238;
constexpr int kNewMessage = 239;
constexpr int kDeleteMessage = 240;
constexpr int kSaveRecordMessage = 241;  // "Save": store what the dialog shows
constexpr int kSaveFileMessage = 242;    // "Save": export to a file

}  // namespace odrik::gui

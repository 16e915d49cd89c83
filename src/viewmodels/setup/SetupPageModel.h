#pragma once
#include <string>

namespace odrik {
class DeviceLink;
class Reporter;
}  // namespace odrik

namespace odrik::vm {

// The Setup page's order of checks, questions and starts. The page only shows and forwards: it runs
// the steps marked "on the worker" on its device worker, the others on the window's thread, and goes
// on only when a step says so.
//   device dialogs:  ReadyForDevice (worker), then the dialog
//   factory reset:   ReadyForDevice (worker), ConfirmReset, ResetDevice (worker)
//   serial update:   UpdateMayOpen, then the dialog with the presence monitor paused
//   update over HID: the image chosen, HidFlashMayStart, then the dialog
class SetupPageModel {
public:
    SetupPageModel(DeviceLink& link, Reporter& reporter) : link_(link), reporter_(reporter) {}

    // On the worker: the logger is connected and in its application (said why not).
    [[nodiscard]] static bool ReadyForDevice(DeviceLink& link, Reporter& said);
    // The question before a factory reset, asked on the window's thread; true on OK.
    [[nodiscard]] bool ConfirmReset() const;
    // On the worker: the factory reset, once confirmed.
    [[nodiscard]] static bool ResetDevice(DeviceLink& link, Reporter& said);
    // The serial update's dialog opens only in the boot loader. Only the link's state is read;
    // nothing talks to the logger before the dialog opens.
    [[nodiscard]] bool UpdateMayOpen() const;
    // The update over USB HID, once the user was asked for its image: none chosen, nothing happens;
    // without the logger's HID interface the update fails (said). True: its dialog opens.
    [[nodiscard]] bool HidFlashMayStart(const std::string& imagePath, bool hidInterfaceKnown) const;

private:
    DeviceLink& link_;
    Reporter& reporter_;
};

}  // namespace odrik::vm

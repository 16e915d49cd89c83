/*
 * Checks two guards of SetupPageModel that act before any device traffic. A USB HID firmware
 * update needs an image before the interface is checked, and a factory reset asks the user once
 * and follows the answer. Both build the model on a DeviceLink over an unopened CSerialPort whose
 * lister finds no devices.
 */
#include <gtest/gtest.h>

#include "core/device/CSerialPort.h"
#include "core/device/DeviceLink.h"
#include "support/TestSupport.h"
#include "viewmodels/setup/SetupPageModel.h"

namespace odrik::vm {
namespace {

// The update over USB HID asks for its image first; only then does a missing HID interface fail it.
TEST(SetupPageModel, HidFlashStartsOnlyWithAnImageAndTheLoggersInterface) {
    CSerialPort port;
    DeviceLink link(port, [] { return std::vector<std::string>{}; });
    // An empty image is refused without a message whatever the interface; a missing interface is
    // reported only once an image is given.
    const struct {
        std::string image;
        bool interfaceKnown;
        bool starts;
        std::vector<std::string> said;
    } cases[] = {
        {"", true, false, {}},
        {"", false, false, {}},
        {"/tmp/new.bin", false, false, {"Can't find update fireware! (no logger found on USB HID)"}},
        {"/tmp/new.bin", true, true, {}},
    };
    for (const auto& c : cases) {
        test::RecordingReporter reporter;
        const SetupPageModel model(link, reporter);
        EXPECT_EQ(model.HidFlashMayStart(c.image, c.interfaceKnown), c.starts) << c.image << c.interfaceKnown;
        std::vector<std::string> said;
        for (const auto& message : reporter.messages) said.push_back(message.text);
        EXPECT_EQ(said, c.said) << c.image << c.interfaceKnown;
    }
}

TEST(SetupPageModel, FactoryResetGoesOnOnlyWhenTheUserSaysOk) {
    CSerialPort port;
    DeviceLink link(port, [] { return std::vector<std::string>{}; });
    for (const bool answer : {false, true}) {
        test::RecordingReporter reporter;
        // The recording reporter answers questions with confirmAnswer and records their text.
        reporter.confirmAnswer = answer;
        EXPECT_EQ(SetupPageModel(link, reporter).ConfirmReset(), answer);
        EXPECT_EQ(reporter.questions,
                  std::vector<std::string>{"The ODRIK is about to be set to factory defaults. This can not be undone. "
                                           "Are you sure to continue?"});
        EXPECT_FALSE(port.IsOpen());  // nothing talked to the logger
    }
}

}  // namespace
}  // namespace odrik::vm

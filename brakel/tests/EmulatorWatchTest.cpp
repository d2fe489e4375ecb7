/*
 * Checks the text made from the output of an emulator that ended at once: which lines are kept, in
 * what order, and the advice that follows them. The output is passed in as a string, so no process
 * runs. Lines that look like errors come first, a fatal one at their head, then a blank line and
 * the other lines in their old order.
 */
#include "EmulatorWatch.h"

#include <gtest/gtest.h>

namespace brakel {
namespace {

// openMSX on a machine without sound prints a screen of ALSA complaints before its
// one line that matters: that line leads the message.
TEST(EmulatorWatchTest, ErrorLinesComeBeforeTheNoise) {
    // Twelve noise lines are more than the message keeps. Beside the fatal line only the last
    // nine, 4 to 12, are expected, ten lines in all; 1 to 3 are dropped.
    std::string output;
    for (int i = 1; i <= 12; ++i) output += "ALSA lib pcm.c:" + std::to_string(i) + ": cannot find card '0'\n";
    output += "Fatal error: No disk drive A present to insert this disk in.\n";
    const std::string message = EmulatorEndedMessage(output);
    // Compares only the part before the advice. Without the advice, find gives npos, substr
    // returns the whole message.
    EXPECT_EQ(message.substr(0, message.find("\n\nThe emulator's machine")),
              "The emulator ended at once. It said:\n\n"
              "Fatal error: No disk drive A present to insert this disk in.\n\n"
              "ALSA lib pcm.c:4: cannot find card '0'\nALSA lib pcm.c:5: cannot find card '0'\n"
              "ALSA lib pcm.c:6: cannot find card '0'\nALSA lib pcm.c:7: cannot find card '0'\n"
              "ALSA lib pcm.c:8: cannot find card '0'\nALSA lib pcm.c:9: cannot find card '0'\n"
              "ALSA lib pcm.c:10: cannot find card '0'\nALSA lib pcm.c:11: cannot find card '0'\n"
              "ALSA lib pcm.c:12: cannot find card '0'");
    EXPECT_NE(message.find("system ROMs of an MSX with a disk drive"), std::string::npos);
    EXPECT_EQ(EmulatorEndedMessage(""), "The emulator ended at once. It said nothing.\n");
}

// ALSA's own complaints say "error" too; the emulator's fatal line still leads them.
TEST(EmulatorWatchTest, TheFatalLineLeadsLinesThatOnlySayError) {
    // The line saying "error" stands before the fatal one here, so keeping the order of the output
    // would fail: the fatal line has to overtake it.
    const std::string output =
        "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n"
        "ALSA lib conf.c:5178:(_snd_config_evaluate) function snd_func_card_inum returned error: No such file\n"
        "ALSA lib pcm.c:2664:(snd_pcm_open_noupdate) Unknown PCM default\n"
        "Fatal error: No disk drive A present to insert this disk in.\n";
    const std::string message = EmulatorEndedMessage(output);
    EXPECT_EQ(message.substr(0, message.find("\n\nThe emulator's machine")),
              "The emulator ended at once. It said:\n\n"
              "Fatal error: No disk drive A present to insert this disk in.\n"
              "ALSA lib conf.c:5178:(_snd_config_evaluate) function snd_func_card_inum returned error: No such file\n\n"
              "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n"
              "ALSA lib pcm.c:2664:(snd_pcm_open_noupdate) Unknown PCM default");
}

}  // namespace
}  // namespace brakel

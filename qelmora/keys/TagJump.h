// Tag jumps for markup such as HTML (Alt+Left and Alt+Right in the text control): the
// caret moves to the next "<" or ">" before or after the selection, skipping the
// character right beside it, so repeated jumps walk from tag to tag. "<" and ">" are
// never the trail byte of a Shift_JIS character, so the bytes are scanned as they are.
//
//   auto to = TagJump(text, {selStart, selLength}, TagDirection::Backward, shiftHeld);
//   if (to) { memo->setSelStart(to->start); memo->setSelLength(to->length); }
#pragma once

#include <optional>
#include <string_view>

namespace qelmora {

struct TextSelection {
    int start = 0;
    int length = 0;
    bool operator==(const TextSelection&) const = default;
};

enum class TagDirection { Backward, Forward };

// The new selection; with extend it reaches from the new caret to the far end of the
// old selection, otherwise it is a caret. nullopt when there is no tag to go to.
std::optional<TextSelection> TagJump(std::string_view text, TextSelection from, TagDirection direction,
                                     bool extend);

}  // namespace qelmora

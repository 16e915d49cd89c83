#pragma once

namespace odrik::vm {

// The position of a slider's thumb for a pointer at `x` over its channel, the stretch of the track
// that the thumb's centre travels from `channelLeft` (`minimum`) to `channelRight` (`maximum`):
// linear in between, rounded to the nearest whole position (halves up), and kept within
// minimum..maximum. A channel without width gives `minimum`.
int SliderPositionFromPoint(int x, int channelLeft, int channelRight, int minimum, int maximum);

}  // namespace odrik::vm

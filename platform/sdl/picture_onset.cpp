// The onset stamp of a present, from the stamps around the call that sent its picture.
#include "platform/sdl/picture_onset.h"

#include <algorithm>

TimePoint sdl_picture_onset(TimePoint sent, TimePoint returned, PresentGaps& gaps) {
    if (sent == TimePoint{} || returned < sent) return returned;
    auto gap = returned - sent;
    TimePoint onset = returned;
    if (gaps.count > 0) {
        std::array<std::chrono::nanoseconds, PresentGaps::KEPT> ordered = gaps.recent;
        auto end = ordered.begin() + gaps.count;
        auto middle = ordered.begin() + gaps.count / 2;
        std::nth_element(ordered.begin(), middle, end);
        onset = std::min(returned, sent + 2 * *middle);
    }
    gaps.recent[static_cast<size_t>(gaps.next)] = gap;
    gaps.next = (gaps.next + 1) % PresentGaps::KEPT;
    gaps.count = std::min(gaps.count + 1, PresentGaps::KEPT);
    return onset;
}

// The light of the network picture's link: one place per step of more than
// 700 ms, six places (four for an IP conflict), a new start at each new
// kind, and the glyph frames each kind shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "page/NetworkAnimation.h"

namespace {

struct StepCase {
    const char* what;
    int kind;
    uint32_t at;
    int step;
};

TEST(NetworkAnimation, MovesOncePerIntervalAndStartsAgainForANewKind)
{
    // The rows are one timeline, not separate cases: each expected step depends on the rows before
    // it. The interval counts from the last step, not the last call: the calls at 1700 leave the
    // light at 1, and 1701 still moves it because 1701 - 1000 = 701. In the last row the unsigned
    // difference 0x00000200 - 0xFFFFFF00 is 0x300, or 768 ms, so the wrap does not hold the light
    // back.
    const StepCase cases[] = {
        {"the first paint is a step", kInterceptNone, 1000, 1},
        {"too soon", kInterceptNone, 1700, 1},
        {"700 ms is not more than 700", kInterceptNone, 1700, 1},
        {"after 701", kInterceptNone, 1701, 2},
        {"800 ms later", kInterceptNone, 2501, 3},
        {"", kInterceptNone, 3301, 4},
        {"", kInterceptNone, 4101, 5},
        {"six places, then the first", kInterceptNone, 4901, 0},
        {"a new kind starts at 0", kInterceptIpConflict, 5701, 0},
        {"", kInterceptIpConflict, 6501, 1},
        {"", kInterceptIpConflict, 7301, 2},
        {"", kInterceptIpConflict, 8101, 3},
        {"four places for a conflict", kInterceptIpConflict, 8901, 0},
        {"a new kind waits for the interval", kInterceptArpAttack, 9000, 0},
        {"then starts at 0", kInterceptArpAttack, 9701, 0},
        {"", kInterceptArpAttack, 10501, 1},
        {"the tick count wraps", kInterceptArpAttack, 0xFFFFFF00u, 2},
        {"", kInterceptArpAttack, 0x00000200u, 3},
    };
    NetworkAnimation link;
    for (const StepCase& c : cases) EXPECT_EQ(c.step, link.Advance(c.kind, c.at)) << c.what << " at " << c.at;
}

TEST(NetworkAnimation, TheFirstPaintTakesTheKindShown)
{
    NetworkAnimation link;
    // The first call takes its kind as the current one and moves from 0 to 1, whereas a kind that
    // replaces another starts at 0.
    EXPECT_EQ(1, link.Advance(kInterceptArpAttack, 5000));
    EXPECT_EQ(2, link.Advance(kInterceptArpAttack, 5800));
}

// Frames of the six glyphs at one step, by kind and base.
struct FrameCase {
    const char* what;
    int kind;
    // Frame of an unlit glyph; a lit one shows the frame after it.
    int base;
    int step;
    std::vector<int> frames;
};

TEST(NetworkAnimation, GlyphFramesShowTheDirectionOfTheKind)
{
    // The lit glyph is number step when the light leaves the computer and 5 - step when it comes
    // from the gateway, so step 1 of a received attack lights glyph 4. A conflict lights both,
    // with frames 4 and 5 in the first three glyphs and 2 and 3 in the rest. Steps 2 and 3
    // therefore look the same.
    const FrameCase cases[] = {
        {"normal: computer to gateway", kInterceptNone, 0, 1, {0, 1, 0, 0, 0, 0}},
        {"sent: computer to gateway", kInterceptOutgoingAttack, 4, 0, {5, 4, 4, 4, 4, 4}},
        {"received: gateway to computer", kInterceptArpAttack, 2, 1, {2, 2, 2, 2, 3, 2}},
        {"received, last step", kInterceptArpAttack, 2, 5, {3, 2, 2, 2, 2, 2}},
        {"conflict: two lights meet", kInterceptIpConflict, 4, 0, {5, 4, 4, 2, 2, 3}},
        {"conflict, step 2", kInterceptIpConflict, 4, 2, {4, 4, 5, 3, 2, 2}},
        {"conflict, step 3: the lights cross", kInterceptIpConflict, 4, 3, {4, 4, 5, 3, 2, 2}},
    };
    for (const FrameCase& c : cases) {
        std::vector<int> frames;
        for (int i = 0; i < kLinkGlyphCount; ++i) frames.push_back(LinkGlyphFrame(i, c.step, c.kind, c.base));
        EXPECT_EQ(c.frames, frames) << c.what;
    }
}

}  // namespace

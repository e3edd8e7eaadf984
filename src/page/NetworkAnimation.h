// The animated link of the network picture (views 1 and 5): which of its six
// glyphs is lit, and which glyph frames the kind of the last interception
// shows. Free of window code; compiles natively too.
#pragma once

#include <cstdint>

// Kinds of the last interception notice, as the network picture shows them.
enum InterceptKind : int {
    kInterceptNone = 0,
    kInterceptArpAttack = 4098,       // an ARP attack on this computer
    kInterceptIpConflict = 4099,      // an IP address conflict
    kInterceptOutgoingAttack = 4101,  // an ARP attack sent from this computer
};

constexpr int kLinkGlyphCount = 6;
// The light moves at most once in this many milliseconds, so that repaints
// between two ticks of the animation timer do not speed it up.
constexpr uint32_t kLinkStepMs = 700;

// The step of one view's link: the place of the light, 0 to 5 (0 to 3 for
// an IP conflict, where two lights run towards each other).
class NetworkAnimation {
public:
    // Moves the light on when more than kLinkStepMs have passed since its
    // last move (an unsigned difference, so the wrap of the tick count does
    // not stop it); a new kind starts again from the first place. The first
    // call takes the kind as the one already shown. Returns the step.
    int Advance(int kind, uint32_t now);
    int Step() const { return m_step; }

private:
    bool m_started = false;
    int m_lastKind = kInterceptNone;
    uint32_t m_lastTick = 0;
    int m_step = 0;
};

// The frame of link glyph `dot` (0 to 5) of the glyph strip at `step`, for
// the kind shown and the view's base frame: base + 1 when the glyph is lit,
// else base. An IP conflict draws the three glyphs nearer the gateway from
// frame 2, so the two halves point towards each other.
int LinkGlyphFrame(int dot, int step, int kind, int base);

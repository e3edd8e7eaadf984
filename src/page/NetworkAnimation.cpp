/*
 * Moves a light along the link glyphs as time passes and works out each glyph's frame from the
 * step.
 */
#include "page/NetworkAnimation.h"

namespace {

constexpr int kConflictLastStep = 3;  // two lights meet after four places
constexpr int kLastStep = kLinkGlyphCount - 1;
constexpr int kConflictGatewaySideBase = 2;

}  // namespace

int NetworkAnimation::Advance(int kind, uint32_t now)
{
    if (!m_started) {
        m_started = true;
        m_lastKind = kind;
    }
    // The last tick starts at 0, so a first call with a tick count above 700 already moves to step
    // 1. A new kind is noticed only once a move is due.
    if (now - m_lastTick > kLinkStepMs) {
        m_lastTick = now;
        if (kind == m_lastKind) {
            ++m_step;
            const int last = kind == kInterceptIpConflict ? kConflictLastStep : kLastStep;
            if (m_step > last) m_step = 0;
        } else {
            m_lastKind = kind;
            m_step = 0;
        }
    }
    return m_step;
}

int LinkGlyphFrame(int dot, int step, int kind, int base)
{
    bool lit = false;
    switch (kind) {
    case kInterceptIpConflict:
        if (dot >= kLinkGlyphCount / 2) base = kConflictGatewaySideBase;
        // One light starts at each end: step 1 lights glyphs 1 and 4, step 3 glyphs 3 and 2.
        lit = dot == step || dot == kLastStep - step;
        break;
    case kInterceptArpAttack:  // the light runs from the gateway to the computer
        lit = dot == kLastStep - step;
        break;
    default:  // from the computer to the gateway
        lit = dot == step;
        break;
    }
    return lit ? base + 1 : base;
}

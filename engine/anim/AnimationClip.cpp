/*
 * Builds a looping clip from keyed angles and offsets, and samples it at any time. The two add
 * methods pass their keys through one insertion helper, which keeps each list sorted and free of
 * duplicate times. The sampling methods all end in SampleLoop, which relies on that order without
 * checking it. Lengths are in seconds but sampling takes loop fractions, so callers do the
 * conversion.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/math/Quaternion.h"

namespace engine {
namespace {

void InsertKey(std::vector<ClipKey>& keys, float time, glm::vec3 value, std::string_view what,
               const std::string& clipName) {
    // Written as a negated range test so that NaN, which fails every comparison, is rejected too.
    if (!(time >= 0.0f && time < 1.0f)) {
        throw std::invalid_argument("Clip '" + clipName + "': key time " + std::to_string(time) + " of " +
                                    std::string(what) + " is outside [0, 1) (1 is the next loop's 0)");
    }
    auto at = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const ClipKey& key, float t) { return key.time < t; });
    // Equal times would give SampleLoop a segment of zero length to divide by.
    if (at != keys.end() && at->time == time) {
        throw std::invalid_argument("Clip '" + clipName + "': two keys of " + std::string(what) + " at time " +
                                    std::to_string(time));
    }
    keys.insert(at, ClipKey{time, value});
}

// The slope at a key: zero at a turning point (the key is held), otherwise the slope through both
// neighbours, capped so that the curve cannot overshoot the next key.
float KeySlope(float prev, float value, float next, double prevDt, double nextDt) {
    const double left = (value - prev) / prevDt;
    const double right = (next - value) / nextDt;
    // A flat side counts as a turning point too, since the product is then zero.
    if (left * right <= 0.0) return 0.0f;
    double slope = (next - prev) / (prevDt + nextDt);
    // Example: values 0, 10, 110 spaced 0.25 apart give side slopes 40 and 400. The slope through
    // both neighbours is 220, and the cap of 3 x 40 brings it down to 120.
    const double cap = 3.0 * std::min(std::abs(left), std::abs(right));
    if (std::abs(slope) > cap) slope = std::copysign(cap, slope);
    return static_cast<float>(slope);
}

}  // namespace

AnimationClip::AnimationClip(std::string name, float lengthSeconds) : _name(std::move(name)), _length(lengthSeconds) {
    if (_name.empty()) throw std::invalid_argument("A clip needs a name");
    if (!(lengthSeconds > 0.0f)) {
        throw std::invalid_argument("Clip '" + _name + "': length must be above 0 s, got " +
                                    std::to_string(lengthSeconds));
    }
}

void AnimationClip::AddRotationKey(std::string_view joint, float time, glm::vec3 eulerDegrees) {
    if (joint.empty()) throw std::invalid_argument("Clip '" + _name + "': a rotation key needs a joint name");
    int index = FindChannel(joint);
    if (index < 0) {
        _channels.push_back(ClipChannel{std::string(joint), {}});
        index = static_cast<int>(_channels.size()) - 1;
    }
    InsertKey(_channels[index].keys, time, eulerDegrees, "joint '" + std::string(joint) + "'", _name);
}

void AnimationClip::AddRootOffsetKey(float time, glm::vec3 offset) {
    InsertKey(_rootOffset, time, offset, "the root offset", _name);
}

int AnimationClip::FindChannel(std::string_view joint) const {
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i].joint == joint) return static_cast<int>(i);
    }
    return -1;
}

// A channel of -1, FindChannel's "not found", makes at() throw std::out_of_range.
glm::vec3 AnimationClip::SampleEuler(int channel, double loopTime) const {
    return SampleLoop(_channels.at(channel).keys, loopTime);
}

// Angles are interpolated first and converted afterwards, so keys at 350 and 10 degrees turn back
// through 180 rather than across 0.
glm::quat AnimationClip::SampleRotation(int channel, double loopTime) const {
    return Euler(SampleEuler(channel, loopTime));
}

glm::vec3 AnimationClip::SampleRootOffset(double loopTime) const { return SampleLoop(_rootOffset, loopTime); }

glm::vec3 SampleLoop(std::span<const ClipKey> keys, double loopTime) {
    const std::size_t n = keys.size();
    if (n == 0) return glm::vec3(0.0f);
    if (n == 1) return keys[0].value;

    double u = loopTime - std::floor(loopTime);
    // A tiny negative loopTime can round to exactly 1.0 after the subtraction.
    if (u >= 1.0) u = 0.0;

    // Segment [i, i + 1), wrapping from the last key to the first key of the next loop.
    std::size_t i = n - 1;
    for (std::size_t k = 0; k < n; ++k) {
        if (keys[k].time <= u) i = k;
        else break;
    }
    // Before the first key, i is still the last key, so u moves one loop on to lie after it. With
    // keys at 0.2 and 0.7, loopTime 0.1 gives u = 1.1 in the segment 0.7 to 1.2, so s = 0.8.
    if (u < keys[0].time) u += 1.0;
    const std::size_t j = (i + 1) % n;

    // Key times on one unrolled line around the segment.
    auto timeOf = [&](std::size_t k, int loop) { return static_cast<double>(keys[k].time) + loop; };
    const int loopI = 0;
    const int loopJ = j == 0 ? 1 : 0;
    const double ti = timeOf(i, loopI);
    const double tj = timeOf(j, loopJ);
    // With two keys, before and after are the segment's own ends shifted by a loop, so the time
    // differences stay positive.
    const std::size_t before = (i + n - 1) % n;
    const double tBefore = timeOf(before, i == 0 ? -1 : 0);
    const std::size_t after = (j + 1) % n;
    const double tAfter = timeOf(after, loopJ + (after == 0 ? 1 : 0));

    const double h = tj - ti;
    const double s = (u - ti) / h;
    const double s2 = s * s, s3 = s2 * s;
    // Cubic Hermite weights: s = 0 yields p0 and s = 1 yields p1. Slopes are per loop fraction,
    // hence the factor h below.
    const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;

    glm::vec3 out;
    for (int c = 0; c < 3; ++c) {
        const float p0 = keys[i].value[c];
        const float p1 = keys[j].value[c];
        const float m0 = KeySlope(keys[before].value[c], p0, p1, ti - tBefore, h);
        const float m1 = KeySlope(p0, p1, keys[after].value[c], h, tAfter - tj);
        out[c] = static_cast<float>(h00 * p0 + h10 * h * m0 + h01 * p1 + h11 * h * m1);
    }
    return out;
}

}  // namespace engine

/*
 * Drives level selection for a group of meshes. update() measures the camera against the group's
 * stored box, picks one level, then works out a factor and state for each level by step, by
 * distance or by elapsed time. The links that show or hide instances are shared by all views, so
 * they reflect the view updated last. updateBounds() has to run after instances are attached or
 * moved, because the measures read only the stored box.
 */
#include "engine/scene/hierarchy/PLODGroup.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/core/world/PWorldMatrix.h"
#include "engine/rendering/instances/PMeshInstance.h"
#include "engine/rendering/instances/PMeshInstanceBounds.h"
#include "engine/scene/hierarchy/PLODMetrics.h"
#include "engine/scene/PCamera.h"

namespace Plinth::PLOD {

using PRendering::PMeshInstance;
using Vectormath::Scalar::Aos::Vector3;

namespace {

bool isNamed(const char* name, const char* wanted) { return name && strcmp(name, wanted) == 0; }

struct Blend {
    float m_factor;
    PLODBlendState m_state;
};

// Below a level's lower end, when it has one.
bool isBelow(float metric, float minimum) { return metric < minimum && minimum > 0.0f; }

// Judges the level by its own range, both ends included, without looking at the chosen level: for
// 10 to 50, a measure of 50 gives 1 and 50.1 gives 0.
Blend stepBlend(float metric, const PLODLevel& level)
{
    const float factor = isBelow(metric, level.m_minimumThreshold) || metric > level.m_maximumThreshold ? 0.0f : 1.0f;
    return {factor, factor > 0.5f ? PLODBlendState::Shown : PLODBlendState::Hidden};
}

Blend distanceBlend(float metric, const PLODLevel& level, float range)
{
    const float minimum = level.m_minimumThreshold;
    const float maximum = level.m_maximumThreshold;
    if (isBelow(metric, minimum) || metric > maximum + range)
        return {0.0f, PLODBlendState::Hidden};
    if (metric < minimum + range && minimum > 0.0f)
        return {(metric - minimum) / range, PLODBlendState::BlendingOut};
    if (metric > maximum)
        return {-(1.0f - (maximum + range - metric) / range), PLODBlendState::BlendingIn};
    return {1.0f, PLODBlendState::Shown};
}

// The share of a timed blend still to run. A blend is never shorter than 0.01, so with a range
// below that the time left can exceed the range: the share stays within 0..1.
float remainingShare(float remaining, float range)
{
    if (remaining >= range)
        return 1.0f;
    return std::max(1.0f - (1.0f - remaining / range), 0.0f);
}

} // namespace

PLODLevel::PLODLevel()
{
    m_viewStates.resize(1);
}

void PLODLevel::resetBlendStates()
{
    for (uint32_t i = 0; i < m_viewStates.getCount(); ++i)
        m_viewStates[i].m_blendState = PLODBlendState::NotEvaluated;
}

void PLODLevel::setVisible(bool visible) const
{
    for (uint32_t i = 0; i < m_meshInstances.getCount(); ++i) {
        PMeshInstance* instance = m_meshInstances[i];
        if (instance && instance->m_bounds)
            instance->m_bounds->m_meshInstance = visible ? instance : nullptr;
    }
}

PLODGroup::PLODGroup()
    : m_minBounds(FLT_MAX, FLT_MAX, FLT_MAX), m_maxBounds(-FLT_MAX, -FLT_MAX, -FLT_MAX),
      m_lodMetricType(PLODMetricType::findByName("DistanceToBoundBox")),
      m_lodBlendType(PLODBlendType::findByName("Time"))
{
    m_currentLevels.resize(1);
}

// Dereferences the metric type, so update() rejects a null one first. A name other than the two
// tested here falls through to the distance from the box's centre.
float PLODGroup::measure(const PCamera& camera) const
{
    const Vector3 eye = getEyePosition(camera.m_localToWorldMatrix);
    const char* metric = m_lodMetricType->getName();
    if (isNamed(metric, "DistanceToBoundBox"))
        return distanceToBoundBox(m_minBounds, m_maxBounds, eye);
    if (isNamed(metric, "ScreenSize"))
        return screenSize(m_minBounds, m_maxBounds, eye, camera.m_viewProjectionMatrix);
    return distanceToNode(m_minBounds, m_maxBounds, eye);
}

// Both ends are included and the first match wins: with levels 0 to 100 and 100 to 200, a measure
// of 100 picks level 0. When no range fits, the level count is returned, which update() stores as
// no level.
uint32_t PLODGroup::choose(float metric) const
{
    // The first level whose range holds the measure.
    for (uint32_t i = 0; i < m_levels.getCount(); ++i) {
        const PLODLevel& level = m_levels[i];
        if ((metric >= level.m_minimumThreshold || level.m_minimumThreshold <= 0.0f) &&
            metric <= level.m_maximumThreshold)
            return i;
    }
    return m_levels.getCount();
}

PResult PLODGroup::update(const PCamera& camera, float timeStep, uint32_t view)
{
    if (!m_isEnabled)
        return PE_OK;
    const uint32_t count = m_levels.getCount();
    if (!m_lodMetricType || count == 0)
        return PE_NOT_INITIALISED;
    if (view >= m_currentLevels.getCount())
        return PE_OUT_OF_RANGE;
    for (uint32_t j = 0; j < count; ++j) {
        if (view >= m_levels[j].m_viewStates.getCount())
            return PE_OUT_OF_RANGE;
    }

    const float metric = measure(camera);
    const uint32_t selected = choose(metric);
    const uint32_t previous = m_currentLevels[view];
    // A blend reversed half way carries on from where the old one was.
    float carried = 0.0f;
    // Read before the loop below overwrites the times. With a range of 1 and a blend reversed with
    // 0.7 left, the new blend gets 1 - 0.7 = 0.3, so the level that was leaving goes from factor
    // 0.7 to -0.3.
    if (selected < count && m_levels[selected].m_viewStates[view].m_blendTimeRemaining > 0.0f)
        carried = m_levels[selected].m_viewStates[view].m_blendTimeRemaining;
    if (previous < count && m_levels[previous].m_viewStates[view].m_blendTimeRemaining > carried)
        carried = m_levels[previous].m_viewStates[view].m_blendTimeRemaining;

    const char* blendType = m_lodBlendType ? m_lodBlendType->getName() : nullptr;
    for (uint32_t j = 0; j < count; ++j) {
        PLODLevel& level = m_levels[j];
        PLODViewState& state = level.m_viewStates[view];
        Blend blend;
        if (!blendType) {
            blend = stepBlend(metric, level);
        } else if (isNamed(blendType, "Distance")) {
            blend = distanceBlend(metric, level, m_blendRange);
        } else if (state.m_blendState == PLODBlendState::NotEvaluated) {
            // A level not yet evaluated snaps to its end state, so a new or newly enabled group
            // does not fade in.
            blend = {j == selected ? 1.0f : 0.0f, j == selected ? PLODBlendState::Shown : PLODBlendState::Hidden};
        } else {
            blend.m_state = state.m_blendState;
            bool started = false;
            // Blends start only in the update where the choice changes; later updates count them
            // down. A level already heading the right way keeps its state and its time.
            if (previous != selected) {
                const float time = std::max(m_blendRange - carried, 0.01f);
                if (j == selected &&
                    (blend.m_state == PLODBlendState::Hidden || blend.m_state == PLODBlendState::BlendingOut)) {
                    blend.m_state = PLODBlendState::BlendingIn;
                    state.m_blendTimeRemaining = time;
                    started = true;
                } else if (j != selected &&
                           (blend.m_state == PLODBlendState::Shown || blend.m_state == PLODBlendState::BlendingIn)) {
                    blend.m_state = PLODBlendState::BlendingOut;
                    state.m_blendTimeRemaining = time;
                    started = true;
                }
            }
            if (blend.m_state == PLODBlendState::Hidden || blend.m_state == PLODBlendState::Shown) {
                blend.m_factor = blend.m_state == PLODBlendState::Shown ? 1.0f : 0.0f;
            } else {
                if (!started)
                    state.m_blendTimeRemaining = std::max(state.m_blendTimeRemaining - timeStep, 0.0f);
                const float share = remainingShare(state.m_blendTimeRemaining, m_blendRange);
                const bool in = blend.m_state == PLODBlendState::BlendingIn;
                // Both directions shrink towards 0 as the time runs out. The end state is then set
                // outright, because a factor of 0 would hide the level that has just come in.
                if (state.m_blendTimeRemaining > 0.0f)
                    blend.m_factor = in ? -share : share;
                else
                    blend = {in ? 1.0f : 0.0f, in ? PLODBlendState::Shown : PLODBlendState::Hidden};
            }
        }
        state.m_blendFactor = blend.m_factor;
        state.m_blendState = blend.m_state;
        // A factor that is not a number shows the level too.
        level.setVisible(blend.m_factor != 0.0f);
    }

    // A measure or span that gives no whole number in range leaves level 0.
    const double shaderLevel = std::trunc(double(metric) / double(m_shaderLODLevelDistance));
    // The bound lies below 2^63, about 9.22e18, so the conversion to int64_t is defined; a value
    // too large for 32 bits keeps its low 32 bits. A measure of 2500 over a distance of 1000 gives
    // 2.
    m_shaderLODLevel = std::isfinite(shaderLevel) && std::fabs(shaderLevel) < 9.2e18
                           ? int32_t(uint32_t(uint64_t(int64_t(shaderLevel))))
                           : 0;
    m_currentLevels[view] = selected;
    return PE_OK;
}

void PLODGroup::updateBounds()
{
    // Starting inverted lets the first instance set both ends. With no bounded instance the box
    // stays inverted, and distanceToBoundBox() then gives about FLT_MAX, beyond a default level's
    // range.
    m_minBounds = Vector3(FLT_MAX, FLT_MAX, FLT_MAX);
    m_maxBounds = Vector3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
    for (uint32_t i = 0; i < m_levels.getCount(); ++i) {
        const PSharray<PMeshInstance*>& instances = m_levels[i].m_meshInstances;
        for (uint32_t j = 0; j < instances.getCount(); ++j) {
            if (!instances[j] || !instances[j]->m_bounds)
                continue;
            Vector3 minimum, maximum;
            instances[j]->m_bounds->getWorldBounds(minimum, maximum);
            for (int axis = 0; axis < 3; ++axis) {
                m_minBounds[axis] = std::min(m_minBounds[axis], minimum[axis]);
                m_maxBounds[axis] = std::max(m_maxBounds[axis], maximum[axis]);
            }
        }
    }
}

void PLODGroup::setIsEnabled(bool enabled)
{
    if (enabled == m_isEnabled)
        return;
    if (enabled) {
        resetBlendStates();
    } else {
        // update() returns early while the group is disabled, so it does not restore these links;
        // enabling alone shows nothing until the next update.
        for (uint32_t i = 0; i < m_levels.getCount(); ++i)
            m_levels[i].setVisible(false);
    }
    m_isEnabled = enabled;
}

// The first non-null instance decides, so the result is also null when that instance has no
// matrix, even if a later one has.
PWorldMatrix* PLODGroup::getLocalToWorldMatrix() const
{
    for (uint32_t i = 0; i < m_levels.getCount(); ++i) {
        const PSharray<PMeshInstance*>& instances = m_levels[i].m_meshInstances;
        for (uint32_t j = 0; j < instances.getCount(); ++j) {
            if (instances[j])
                return instances[j]->m_localToWorldMatrix;
        }
    }
    return nullptr;
}

void PLODGroup::resetBlendStates()
{
    for (uint32_t i = 0; i < m_levels.getCount(); ++i)
        m_levels[i].resetBlendStates();
}

} // namespace Plinth::PLOD

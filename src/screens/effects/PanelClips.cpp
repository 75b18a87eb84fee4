/*
 * Builds a two-track clip in which one child's scale follows the panel's fade in step.
 */
#include "screens/effects/PanelClips.h"

engine::AnimationClip PanelClip(const char* name, float from, float to, float seconds,
                                float smallest, engine::Ease ease, const char* card) {
    using engine::AnimationTrack;
    // With `smallest` 0.8, a fade from 0 to 1 scales from 0.8 to 1.
    const float grow = 1.0f - smallest;
    return engine::AnimationClip{
        name,
        {{AnimationTrack::Property::Alpha, "", from, to, seconds, 0.0f, ease},
         {AnimationTrack::Property::Scale, card, smallest + grow * from, smallest + grow * to,
          seconds, 0.0f, ease}}};
}

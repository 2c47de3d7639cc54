/*
 * Keeps a light in the RenderList only between enable and disable.
 */
#include "engine/render/Light.h"

#include "engine/render/RenderList.h"

namespace engine {

void Light::onEnable() { RenderList::enter(this); }
void Light::onDisable() { RenderList::leave(this); }

}  // namespace engine

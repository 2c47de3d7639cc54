#include "engine/render/Shaders.h"

namespace engine::shaders {

// Colours arrive as sRGB (textures, render targets) and leave as sRGB; in between everything
// is linear. Uniform and vertex colours are converted on the CPU. The encode runs
// for every pixel, so it uses three square roots instead of a pow (within 0.25/255 of the
// exact curve; a software rasteriser pays dearly for pow).
#define TARMAC_COLOUR_SPACE_GLSL                                                                       \
    "vec3 toLinear(vec3 c) { return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(0.04045, c)); }\n" \
    "vec3 toSrgb(vec3 c) {\n"                                                                           \
    "    c = clamp(c, 0.0, 1.0);\n"                                                                     \
    "    vec3 s1 = sqrt(c), s2 = sqrt(s1), s3 = sqrt(s2);\n"                                            \
    "    vec3 curve = 0.662002687 * s1 + 0.684122060 * s2 - 0.323583601 * s3 - 0.0225411470 * c;\n"     \
    "    return mix(c * 12.92, curve, step(0.0031308, c));\n"                                           \
    "}\n"

// Meshes, text and particles. Lambert from the sun (blocked where the sun's shadow map
// says so) and up to eight local lights per pixel, ambient, emission and distance fog;
// world-space lighting. Glossy materials add a two-lobe sun highlight (the paint's sheen
// and its clear coat) and a Fresnel sky reflection.
//
// The fragment stage is built in variants, one per set of features a draw needs (TEXTURE,
// UNLIT, GLOSS, FOG 1 linear / 2 exponential, SHADOW_FILTER lookups a side, 0 for none):
// a software rasteriser runs both sides of every branch for a block of pixels, so a branch
// on a uniform would make every pixel pay for texturing, gloss and shadows.
const char* const SurfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColour;
// Per instance: the model matrix and the normal matrix (one draw call draws every copy of
// a mesh in one look).
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormal0;
layout(location = 9) in vec3 aNormal1;
layout(location = 10) in vec3 aNormal2;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColour;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormal0, aNormal1, aNormal2) * aNormal;
    vUv = aUv;
    vColour = aColour;  // decoded to linear on upload
    gl_Position = uViewProj * world;
}
)";

const char* const SurfaceFragment = TARMAC_COLOUR_SPACE_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColour;
layout(location = 0) out vec4 fragColour;
uniform vec4 uColour;           // linear, as are the other colour uniforms
uniform vec3 uEmission;
uniform float uGloss;           // 0 matt .. 1 clear coat / glass
uniform int uFlipV;             // render targets store their bottom row first
uniform sampler2D uTexture;
uniform vec3 uAmbient;
uniform vec3 uSunDirection;   // towards the sun
uniform vec3 uSunColour;      // colour * intensity; black without a sun
uniform int uLightCount;
uniform vec4 uLightPosition[8];  // xyz, w = range
uniform vec4 uLightDirection[8]; // xyz = direction the light shines, w = 1 for spot
uniform vec4 uLightColour[8];    // rgb * intensity, w = cos of the cone's half angle
uniform vec3 uCameraPosition;
uniform vec4 uFog;               // mode (0 off, 1 linear, 2 exp), start, end, density
uniform vec3 uFogColour;
#if SHADOW_FILTER > 0
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;      // world -> shadow map: x, y and depth in 0..1
uniform vec4 uShadow;            // strength, texel in uv, fade start, end (metres from the camera)
uniform vec2 uShadowBias;        // normal offset (metres), depth bias (map depth units)
// How much of the sun reaches this point: 1 lit, 0 in shadow.
float sunVisibility(vec3 n, float facing) {
    float dist = length(vWorld - uCameraPosition);
    if (dist >= uShadow.w) return 1.0;
    // Lifted off the surface along its normal, more where the sun grazes it: no acne.
    vec3 p = vWorld + n * (uShadowBias.x * (2.0 - facing));
    vec3 s = (uShadowMatrix * vec4(p, 1.0)).xyz;
    if (s.x <= 0.0 || s.x >= 1.0 || s.y <= 0.0 || s.y >= 1.0 || s.z >= 1.0) return 1.0;
    float ref = s.z - uShadowBias.y;
    const float centre = float(SHADOW_FILTER - 1) * 0.5;
    float lit = 0.0;
    for (int y = 0; y < SHADOW_FILTER; ++y)
        for (int x = 0; x < SHADOW_FILTER; ++x)
            lit += texture(uShadowMap, vec3(s.xy + (vec2(float(x), float(y)) - centre) * uShadow.y, ref));
    lit /= float(SHADOW_FILTER * SHADOW_FILTER);
    // Faded out towards the far edge of the shadowed distance, so no line shows there.
    float fade = clamp((uShadow.w - dist) / max(uShadow.w - uShadow.z, 1e-3), 0.0, 1.0);
    return mix(1.0, lit, uShadow.x * fade);
}
#endif
void main() {
    vec4 albedo = uColour * vColour;
#ifdef TEXTURE
    vec4 t = texture(uTexture, uFlipV != 0 ? vec2(vUv.x, 1.0 - vUv.y) : vUv);
    albedo *= vec4(toLinear(t.rgb), t.a);
#endif
#ifdef UNLIT
    fragColour = vec4(toSrgb(albedo.rgb), albedo.a);
#else
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float facing = dot(n, uSunDirection);
    vec3 light = uAmbient;
#if SHADOW_FILTER > 0
    float sun = facing > 0.0 ? sunVisibility(n, facing) : 0.0;
#else
    float sun = facing > 0.0 ? 1.0 : 0.0;
#endif
    light += uSunColour * max(facing, 0.0) * sun;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 toLight = uLightPosition[i].xyz - vWorld;
        float d = length(toLight);
        vec3 l = toLight / max(d, 1e-4);
        float fall = clamp(1.0 - d / uLightPosition[i].w, 0.0, 1.0);
        fall *= fall;
        if (uLightDirection[i].w > 0.5) {
            float c = dot(-l, uLightDirection[i].xyz);
            float outer = uLightColour[i].w;
            fall *= smoothstep(outer, mix(outer, 1.0, 0.25), c);
        }
        light += uLightColour[i].rgb * fall * max(dot(n, l), 0.0);
    }
    vec3 lit = albedo.rgb * light + uEmission;
    float alpha = albedo.a;
#ifdef GLOSS
    vec3 v = normalize(uCameraPosition - vWorld);
    vec3 h = normalize(uSunDirection + v);
    float nh = max(dot(n, h), 0.0);
    // No highlight where the body stands in a shadow.
    // Whole powers by squaring: a software rasteriser's pow is a log and an exp.
    float p2 = nh * nh, p4 = p2 * p2, p8 = p4 * p4, p16 = p8 * p8, p32 = p16 * p16, p64 = p32 * p32;
    float p128 = p64 * p64, p256 = p128 * p128;
    vec3 highlight = uSunColour * sun * (facing > 0.0 ? 0.12 * p16 + 1.4 * p256 * p64 : 0.0);
    float rim = 1.0 - max(dot(n, v), 0.0), rim2 = rim * rim;
    float fresnel = 0.06 + 0.94 * rim2 * rim2 * rim;
    // The fog colour is the horizon the coat mirrors (the ambient light without fog).
    vec3 sky = uFog.x > 0.5 ? mix(uAmbient * 1.6, uFogColour, 0.7) : uAmbient * 1.6;
    vec3 shine = (highlight + sky * fresnel) * uGloss;
    lit += shine;
    // Glass is seen even where the pane itself is clear: it dims what is behind it a
    // little and shows its reflection.
    alpha = clamp(alpha + 0.12 * uGloss + 1.5 * dot(shine, vec3(0.33)), 0.0, 1.0);
#endif
#if FOG > 0
    float dist = length(vWorld - uCameraPosition);
#if FOG == 1
    float f = clamp((uFog.z - dist) / max(uFog.z - uFog.y, 1e-3), 0.0, 1.0);
#else
    float f = exp(-uFog.w * dist);
#endif
    // Lamps stay visible a little further than the surfaces around them.
    lit = mix(uFogColour, lit, f) + uEmission * (1.0 - f) * 0.5;
#endif
    fragColour = vec4(toSrgb(lit), alpha);
#endif
}
)";

// The sun's shadow map: depth only, from the same vertex and instance data as the surfaces.
const char* const ShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

const char* const ShadowFragment = R"(
void main() {}
)";

// A full-screen triangle at the far plane; each pixel looks up its view direction.
const char* const SkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Gradient from horizon to zenith, the warm side of a low sun, the sun's disc and glow,
// stars by night and two layers of drifting cloud from a tiling noise texture, all in
// linear colour and encoded once at the end. Built in four variants, with and without
// STARS and CLOUDS, so a clear day's sky pays for neither.
const char* const SkyFragment = TARMAC_COLOUR_SPACE_GLSL R"(
in vec2 vNdc;
layout(location = 0) out vec4 fragColour;
uniform mat4 uInverseViewProj;  // rotation-only view, so the sky never moves with the camera
uniform mat3 uSkyRotation;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunColour;
uniform vec3 uSunDirection;
uniform float uSunCos;          // cos of the disc radius; > 1 hides it
uniform float uExposure;
uniform vec4 uTwilight;         // colour of the sky on the low sun's side, w its strength
uniform float uStars;           // 0 by day .. 1 at full night
uniform vec4 uClouds;           // coverage 0..1, drift offset xy, 0 hides them
uniform vec3 uCloudColour;      // lit side of the clouds
uniform sampler2D uCloudNoise;  // r: broad shapes, g: detail; tiles both ways
#ifdef STARS
float starAt(vec3 d) {
    vec3 p = d * 160.0;
    vec3 cell = floor(p);
    float h = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    if (h < 0.993) return 0.0;
    float r = length(fract(p) - 0.5);
    return smoothstep(0.3, 0.05, r) * (0.4 + (h - 0.993) * 85.0);
}
#endif
void main() {
    vec4 a = uInverseViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInverseViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 d = uSkyRotation * dir;
    float h = d.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uZenith, pow(h, 0.6)) : mix(uHorizon, uGround, clamp(-h * 6.0, 0.0, 1.0));
    // A low sun warms the sky around it, most near the horizon.
    float s = dot(dir, uSunDirection);
    float toSun = 0.5 + 0.5 * s;
    float low = 1.0 - clamp(abs(dir.y) * 2.5, 0.0, 1.0);
    c = mix(c, uTwilight.rgb, clamp(toSun * toSun * toSun * low, 0.0, 1.0) * uTwilight.w * step(-0.05, dir.y));
#ifdef STARS
    if (h > 0.0) c += vec3(0.9, 0.92, 1.0) * starAt(d) * uStars * smoothstep(0.0, 0.25, h);
#endif
    float veil = 0.0;  // how much cloud stands in front of the sun disc
#ifdef CLOUDS
    if (h > 0.0) {
        // A flat cloud layer overhead: near the horizon its texture is far away and faint.
        vec2 uv = d.xz / (h + 0.12) * 0.22 + uClouds.yz;
        float n = texture(uCloudNoise, uv).r * 0.65 + texture(uCloudNoise, uv * 3.1 + 0.37).g * 0.35;
        float cover = smoothstep(1.0 - uClouds.x, 1.15 - uClouds.x * 0.75, n) * smoothstep(0.02, 0.2, h);
        vec3 cloud = uCloudColour * (0.75 + 0.25 * n) + uSunColour * pow(max(s, 0.0), 8.0) * 0.6;
        veil = cover * 0.9;
        c = mix(c, cloud, veil);
    }
#endif
    c *= uExposure;
    // The disc sits where the sun light comes from, whatever the dome's rotation.
    float disc = uSunCos > 1.0 ? 0.0 : smoothstep(uSunCos, mix(uSunCos, 1.0, 0.15), s);
    float glow = pow(max(s, 0.0), 64.0) * 0.35;
    c += uSunColour * (disc * (1.0 - veil) + glow);
    fragColour = vec4(toSrgb(c), 1.0);
}
)";

const char* const UiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColour;
void main() {
    vUv = aUv;
    vColour = aColour;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const UiFragment = R"(
in vec2 vUv;
in vec4 vColour;
layout(location = 0) out vec4 fragColour;
uniform sampler2D uTexture;  // premultiplied alpha
void main() {
    fragColour = texture(uTexture, vUv) * vec4(vColour.rgb * vColour.a, vColour.a);
}
)";

}  // namespace engine::shaders

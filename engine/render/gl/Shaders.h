#pragma once
// GLSL sources of the renderer. Internal to engine/render/gl.

namespace engine::gl::shaders {

// Mesh shaders are compiled in variants: "#define LIT" for the studio lighting, "#define TEXTURED"
// when the material has a texture. The sources below follow a "#version 330 core" line and the defines.
// A lit variant is built for one arrangement of lights: "#define LIGHT_COUNT n" and a constant
// `kSpotLight` array that says which of the n lights are spots. With both known to the compiler the
// light loop unrolls and each light keeps only its own kind's arithmetic.
//
// Per vertex: position, normal, uv, colour. Per instance: model matrix (4 columns), normal matrix
// (3 columns) and colour.
//
// Lighting is evaluated per vertex (the software rasteriser is fill-bound at phone resolutions,
// and the studio light is soft): a wrapped diffuse term, a broad highlight from the key light and a
// sky/ground ambient, in (approximately) linear light, then a filmic shoulder back to display space.
// With a texture the albedo is multiplied in per pixel before the shoulder; without one the vertex
// shader produces the final colour.
inline constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 iModel0;
layout(location = 5) in vec4 iModel1;
layout(location = 6) in vec4 iModel2;
layout(location = 7) in vec4 iModel3;
layout(location = 8) in vec3 iNormal0;
layout(location = 9) in vec3 iNormal1;
layout(location = 10) in vec3 iNormal2;
layout(location = 11) in vec4 iColor;
uniform mat4 uViewProjection;
out vec4 vColor;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef LIT
uniform vec3 uCameraPosition;
uniform vec4 uLightPosition[4];   // xyz position (spots)
uniform vec4 uLightDirection[4];  // xyz direction the light travels ; w = cos(outer angle)
uniform vec4 uLightColor[4];      // rgb colour x intensity ; a = cos(inner angle)
uniform vec4 uLightRange;         // per light: distance of half intensity (0 = no falloff)
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uPower;     // highlight exponent, from the material's smoothness
uniform float uStrength;  // highlight strength, likewise
#ifdef TEXTURED
out vec3 vDiffuse;
out vec3 vSpecular;
#endif
vec3 Filmic(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
#endif
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vColor = aColor * iColor;
#ifdef TEXTURED
    vUv = aUv;
#endif
#ifdef LIT
    vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
    vec3 diffuse = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    // Every light gives wrapped diffuse light; spots add their soft cone and distance falloff. The
    // loop has a constant count and each light a constant kind, so it unrolls without branches: the
    // vertex stage of a software rasteriser runs on one thread and pays for every instruction.
    vec3 keyDirection = vec3(0.0);
    float keyAmount = 0.0;
    for (int i = 0; i < LIGHT_COUNT; ++i) {
        vec3 l = -uLightDirection[i].xyz;
        float amount = 1.0;
        if (kSpotLight[i]) {
            vec3 toLight = uLightPosition[i].xyz - world.xyz;
            float distanceSquared = max(dot(toLight, toLight), 1e-6);
            l = toLight * inversesqrt(distanceSquared);
            float cone = smoothstep(uLightDirection[i].w, uLightColor[i].a, dot(-l, uLightDirection[i].xyz));
            float range = uLightRange[i];
            amount = cone * (range > 0.0 ? 2.0 / (1.0 + distanceSquared / (range * range)) : 1.0);
        }
        diffuse += uLightColor[i].rgb * (max((dot(n, l) + 0.25) * 0.8, 0.0) * amount);
        if (i == 0) {
            keyDirection = l;
            keyAmount = amount;
        }
    }
    // The highlight comes from the key light (the first one) only, with Schlick's cheap stand-in for
    // pow(x, power).
    vec3 v = normalize(uCameraPosition - world.xyz);
    vec3 h = normalize(keyDirection + v);
    float x = max(dot(n, h), 0.0);
    float highlight = x / (uPower - uPower * x + x) * uStrength * keyAmount * step(0.0, dot(n, keyDirection));
    vec3 specular = uLightColor[0].rgb * highlight;
#ifdef TEXTURED
    vDiffuse = diffuse;
    vSpecular = specular;
#else
    // Without a texture the whole colour is known here; the fragment shader only interpolates it.
    vColor.rgb = sqrt(Filmic((vColor.rgb * vColor.rgb * diffuse + specular) * 1.1));
#endif
#endif
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kMeshFragment = R"(
in vec4 vColor;
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTexture;
#endif
#if defined(LIT) && defined(TEXTURED)
in vec3 vDiffuse;
in vec3 vSpecular;
vec3 Filmic(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
#endif
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor;
#endif
#if defined(LIT) && defined(TEXTURED)
    vec3 color = Filmic((base.rgb * base.rgb * vDiffuse + vSpecular) * 1.1);
    fragColor = vec4(sqrt(color), base.a);
#else
    fragColor = base;
#endif
}
)";

// A triangle covering the viewport; uv 0..1 over it.
inline constexpr const char* kFullscreenVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The same triangle on the far plane, writing nothing but depth: with colour writes off and the
// depth test passing always it sets depth to exactly what a clear to 1 leaves, inside the scissor.
inline constexpr const char* kFarDepthVertex = R"(#version 330 core
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 1.0, 1.0);
}
)";

inline constexpr const char* kFarDepthFragment = R"(#version 330 core
void main() {}
)";

inline constexpr const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uSource;
uniform sampler3D uLut;
uniform float uLutSize;
uniform float uPosterize;
uniform float uVignette;
uniform float uGrain;
uniform float uSeed;
uniform vec2 uSize;
out vec4 fragColor;

float Hash(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

void main() {
    vec3 c = texture(uSource, vUv).rgb;
    c = texture(uLut, c * ((uLutSize - 1.0) / uLutSize) + 0.5 / uLutSize).rgb;
    if (uPosterize > 1.5) {
        c = floor(c * (uPosterize - 1.0) + 0.5) / (uPosterize - 1.0);
    }
    if (uVignette > 0.0) {
        vec2 d = (vUv - 0.5) * 2.0;
        d.x *= uSize.x / max(uSize.y, 1.0);
        float r = length(d) / length(vec2(uSize.x / max(uSize.y, 1.0), 1.0));
        c *= 1.0 - uVignette * smoothstep(0.35, 1.0, r);
    }
    if (uGrain > 0.0) {
        float n = Hash(gl_FragCoord.xy + vec2(uSeed * 17.0, uSeed * 31.0)) - 0.5;
        c += vec3(n * uGrain * 0.6);
    }
    fragColor = vec4(clamp(c, 0.0, 1.0), 1.0);
}
)";

}  // namespace engine::gl::shaders

#pragma once
// GLSL sources of the renderer. Internal to engine/render/gl.

namespace engine::gl::shaders {

// Per vertex: position, normal, uv, colour. Per instance: model matrix (4 columns), normal matrix
// (3 columns) and colour.
inline constexpr const char* kMeshVertex = R"(#version 330 core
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
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv;
    vColor = aColor * iColor;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kUnlitFragment = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

// Studio lighting in (approximately) linear light: a soft wrapped diffuse term, a Blinn-Phong
// highlight, a sky/ground ambient, then a filmic shoulder and back to display space.
inline constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec3 uCameraPosition;
uniform int uLightCount;
uniform vec4 uLightPosition[4];   // xyz position (spot) ; w = 1 spot, 0 directional
uniform vec4 uLightDirection[4];  // xyz direction the light travels ; w = cos(outer angle)
uniform vec4 uLightColor[4];      // rgb colour x intensity ; a = cos(inner angle)
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uSmoothness;
out vec4 fragColor;

vec3 Filmic(vec3 x) {
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

void main() {
    vec4 base = vColor * texture(uTexture, vUv);
    vec3 albedo = base.rgb * base.rgb;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPosition - vWorldPosition);
    vec3 diffuse = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 specular = vec3(0.0);
    float power = exp2(3.0 + uSmoothness * 7.0);
    float specularStrength = 0.04 + 0.5 * uSmoothness * uSmoothness;
    for (int i = 0; i < uLightCount; ++i) {
        vec3 l;
        float amount = 1.0;
        if (uLightPosition[i].w > 0.5) {
            l = normalize(uLightPosition[i].xyz - vWorldPosition);
            float c = dot(-l, uLightDirection[i].xyz);
            amount = smoothstep(uLightDirection[i].w, uLightColor[i].a, c);
        } else {
            l = -uLightDirection[i].xyz;
        }
        float ndl = dot(n, l);
        float wrapped = max((ndl + 0.25) * 0.8, 0.0);
        diffuse += uLightColor[i].rgb * (wrapped * amount);
        vec3 h = normalize(l + v);
        float highlight = pow(max(dot(n, h), 0.0), power) * specularStrength * (power + 8.0) * 0.04;
        specular += uLightColor[i].rgb * (highlight * amount * step(0.0, ndl));
    }
    vec3 color = Filmic((albedo * diffuse + specular) * 1.1);
    fragColor = vec4(sqrt(color), base.a);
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

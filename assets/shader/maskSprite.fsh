// Mask sprite edge: fades the picture out towards its borders. MinValue is
// the edge width as a fraction of the texture's width and height.
#ifdef GL_ES
precision mediump float;
#endif

varying vec4 v_fragmentColor;
varying vec2 v_texCoord;

uniform sampler2D u_texture;
uniform sampler2D u_texture1;
uniform vec2 MinValue;

void main()
{
    vec4 colour = texture2D(u_texture, v_texCoord) * v_fragmentColor;
    vec2 distance = min(v_texCoord, vec2(1.0) - v_texCoord);
    vec2 edge = max(MinValue, vec2(0.0001));
    vec2 fade = clamp(distance / edge, 0.0, 1.0);
    float weight = (MinValue.x > 0.0 || MinValue.y > 0.0) ? fade.x * fade.y : 1.0;
    gl_FragColor = colour * weight;
}

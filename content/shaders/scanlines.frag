// Post-process pass: dark scanlines every fourth window row and a faint band rolling down the
// screen with time (uTime, in seconds); uResolution is the window size in pixels.
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 vTexCoord;
uniform sampler2D uImage0;
uniform float uTime;
uniform vec2 uResolution;

void main() {
	vec4 colour = texture2D(uImage0, vTexCoord);
	float row = floor(vTexCoord.y * uResolution.y);
	float line = mod(row, 4.0) < 1.0 ? 0.55 : 1.0;
	float band = fract(1.0 - vTexCoord.y - uTime * 0.25);
	float glow = band < 0.08 ? 1.12 : 1.0;
	gl_FragColor = vec4(colour.rgb * line * glow, 1.0);
}

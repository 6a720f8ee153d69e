// Post-process pass: the picture with its colours inverted.
#ifdef GL_ES
precision mediump float;
#endif

varying vec2 vTexCoord;
uniform sampler2D uImage0;

void main() {
	vec4 colour = texture2D(uImage0, vTexCoord);
	gl_FragColor = vec4(1.0 - colour.rgb, 1.0);
}

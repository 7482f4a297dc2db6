// SPDX-License-Identifier: MIT
// The picture's fit done by the graphics card (WebGL): every device pixel is
// the average of the picture area it covers. Above 1 x that is a sharp
// square pixel blended with its neighbour only along its edges, so every
// 1-pixel line is the same width; below 1 x no line is lost; at a whole
// multiple each device pixel is exactly one picture pixel. The page's main
// thread only hands over the rows that changed.
'use strict';

const LumboPictureGL = (() => {
  const WIDTH = 640, HEIGHT = 480;

  const VERTEX = `
attribute vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;

  // `origin`: the picture's top-left corner on the canvas, in device pixels
  // from the canvas's top-left; `span`: picture pixels per device pixel.
  // Picture pixel i covers [i, i + 1); the device pixel, [a, a + span).
  const FRAGMENT = `
precision highp float;
uniform sampler2D picture;
uniform vec2 origin;
uniform float canvasHeight;
uniform vec2 span;
const int MAX_TAPS = 16;
const vec2 SIZE = vec2(${WIDTH}.0, ${HEIGHT}.0);

float cover(float i, float a, float b) { return max(0.0, min(b, i + 1.0) - max(a, i)); }

void main() {
  vec2 device = vec2(gl_FragCoord.x, canvasHeight - gl_FragCoord.y) - 0.5 - origin;
  vec2 a = device * span, b = a + span, first = floor(a);
  vec3 sum = vec3(0.0);
  for (int j = 0; j < MAX_TAPS; ++j) {
    float y = first.y + float(j);
    if (y >= b.y) break;
    float down = cover(y, a.y, b.y);
    for (int i = 0; i < MAX_TAPS; ++i) {
      float x = first.x + float(i);
      if (x >= b.x) break;
      sum += cover(x, a.x, b.x) * down * texture2D(picture, (vec2(x, y) + 0.5) / SIZE).rgb;
    }
  }
  gl_FragColor = vec4(sum / (span.x * span.y), 1.0);
}`;

  function compile(gl, type, text) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, text);
    gl.compileShader(shader);
    return shader;
  }

  // The graphics card's resources, made again after a lost context.
  function prepare(gl) {
    const program = gl.createProgram();
    gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, VERTEX));
    gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, FRAGMENT));
    gl.linkProgram(program);
    if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
    gl.useProgram(program);
    const corners = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, corners);
    gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
    const corner = gl.getAttribLocation(program, 'corner');
    gl.enableVertexAttribArray(corner);
    gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
    const texture = gl.createTexture();
    gl.bindTexture(gl.TEXTURE_2D, texture);
    for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
      [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
      gl.texParameteri(gl.TEXTURE_2D, name, value);
    }
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, WIDTH, HEIGHT, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
    gl.uniform1i(gl.getUniformLocation(program, 'picture'), 0);
    gl.clearColor(0, 0, 0, 0);
    return {
      origin: gl.getUniformLocation(program, 'origin'),
      canvasHeight: gl.getUniformLocation(program, 'canvasHeight'),
      span: gl.getUniformLocation(program, 'span'),
    };
  }

  // A fit drawing on `canvas`, or null where the browser has no WebGL or
  // its fragments no full-precision floats (the page then fits the picture
  // itself).
  function create(canvas) {
    const gl = canvas.getContext('webgl', {
      alpha: true, antialias: false, depth: false, stencil: false, preserveDrawingBuffer: false,
    });
    if (!gl) return null;
    const high = gl.getShaderPrecisionFormat(gl.FRAGMENT_SHADER, gl.HIGH_FLOAT);
    if (!high || high.precision < 23) return null;
    let uniforms = prepare(gl);
    if (!uniforms) return null;
    let restored = null;
    canvas.addEventListener('webglcontextlost', (e) => {
      e.preventDefault();
      uniforms = null;
    });
    canvas.addEventListener('webglcontextrestored', () => {
      uniforms = prepare(gl);
      restored?.();
    });
    return {
      name: 'webgl',
      // Called when a lost context is back: the page sends the whole picture again.
      set onRestored(f) { restored = f; },
      // Rows top…bottom - 1 of `image` (an ImageData of the whole picture).
      update(image, top, bottom) {
        if (!uniforms || top >= bottom) return;
        const rows = new Uint8Array(image.data.buffer, 4 * WIDTH * top, 4 * WIDTH * (bottom - top));
        gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, top, WIDTH, bottom - top, gl.RGBA, gl.UNSIGNED_BYTE, rows);
      },
      // The picture as planned (web/picture.js), the bars around it clear.
      draw(p) {
        if (!uniforms) return;
        gl.viewport(0, 0, p.outWidth, p.outHeight);
        gl.clear(gl.COLOR_BUFFER_BIT);
        gl.viewport(p.x, p.outHeight - p.y - p.height, p.width, p.height);
        gl.uniform2f(uniforms.origin, p.x, p.y);
        gl.uniform1f(uniforms.canvasHeight, p.outHeight);
        gl.uniform2f(uniforms.span, WIDTH / p.width, HEIGHT / p.height);
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      },
    };
  }

  return { create };
})();

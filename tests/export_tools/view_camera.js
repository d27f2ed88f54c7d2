// Prints the f3d camera options that look at a tree GLB as
// `arbolith-treegen --png --view VIEW` frames it: the camera on the view's
// axis through the centre of the position bounds, at the distance where
// every vertex fits into the 0.6 rad vertical field of view (plus 4 %).
//   node view_camera.js FILE.glb front|side|top|demo WIDTH HEIGHT
'use strict';
const fs = require('fs');

const bytes = fs.readFileSync(process.argv[2]);
const jsonLength = bytes.readUInt32LE(12);
const gltf = JSON.parse(bytes.subarray(20, 20 + jsonLength).toString('utf8'));
const binStart = 20 + jsonLength + 8;
const lo = [Infinity, Infinity, Infinity], hi = [-Infinity, -Infinity, -Infinity];
const points = [];
for (const mesh of gltf.meshes || []) {
  for (const primitive of mesh.primitives) {
    const accessor = gltf.accessors[primitive.attributes.POSITION];
    const view = gltf.bufferViews[accessor.bufferView];
    for (let i = 0; i < accessor.count; ++i) {
      const at = binStart + (view.byteOffset || 0) + (accessor.byteOffset || 0) + (view.byteStride || 12) * i;
      points.push([bytes.readFloatLE(at), bytes.readFloatLE(at + 4), bytes.readFloatLE(at + 8)]);
    }
    for (let k = 0; k < 3; ++k) {
      lo[k] = Math.min(lo[k], accessor.min[k]);
      hi[k] = Math.max(hi[k], accessor.max[k]);
    }
  }
}
const centre = [0, 1, 2].map((k) => (lo[k] + hi[k]) / 2);
const views = {
  front: {forward: [0, 0, -1], up: [0, 1, 0], right: [1, 0, 0]},
  side: {forward: [-1, 0, 0], up: [0, 1, 0], right: [0, 0, -1]},
  top: {forward: [0, -1, 0], up: [0, 0, -1], right: [-1, 0, 0]},
  demo: {forward: [0, -Math.SQRT1_2, Math.SQRT1_2], up: [0, Math.SQRT1_2, Math.SQRT1_2], right: [-1, 0, 0]},
};
const view = views[process.argv[3]];
const aspect = Number(process.argv[4]) / Number(process.argv[5]);
const fieldOfView = 0.6;
const tanV = Math.tan(fieldOfView / 2), tanH = tanV * aspect;
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
let distance = 0;
for (const p of points) {
  const d = [0, 1, 2].map((k) => p[k] - centre[k]);
  const x = Math.abs(dot(d, view.right)), y = Math.abs(dot(d, view.up)), z = dot(d, view.forward);
  distance = Math.max(distance, x / tanH - z, y / tanV - z);
}
distance = Math.max(distance * 1.04, 1.0);
const position = [0, 1, 2].map((k) => centre[k] - view.forward[k] * distance);
console.log(`--camera-position=${position.join(',')} --camera-focal-point=${centre.join(',')} ` +
            `--camera-view-up=${view.up.join(',')} --camera-view-angle=${(fieldOfView * 180 / Math.PI).toFixed(6)}`);

// SPDX-License-Identifier: GPL-2.0-or-later
// Reading and writing 8-bit RGB(A) PNG pictures, for comparing the page with the runner's shots.
import {deflateSync, inflateSync} from "node:zlib";

/// {width, height, rgb: Buffer of 3 bytes a pixel} of a PNG: 8-bit RGB or RGBA, or a palette
/// of 1, 2, 4 or 8 bits a pixel; not interlaced.
export function readPng(bytes) {
  let offset = 8;
  let width = 0, height = 0, depth = 0, colourType = 0, channels = 0;
  let palette = null;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString("latin1", offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      colourType = body[9];
      channels = {2: 3, 3: 1, 6: 4}[colourType];
      if (!channels || body[12] !== 0 || (colourType !== 3 && depth !== 8)) {
        throw new Error("only RGB or RGBA of 8 bits, or a palette, without interlacing");
      }
    } else if (type === "PLTE") {
      palette = body;
    } else if (type === "IDAT") {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const pixelBytes = Math.max(1, channels * depth / 8);
  const stride = Math.ceil(width * channels * depth / 8);
  const lines = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; ++i) {
      const left = i >= pixelBytes ? lines[y * stride + i - pixelBytes] : 0;
      const up = y > 0 ? lines[(y - 1) * stride + i] : 0;
      const corner = y > 0 && i >= pixelBytes ? lines[(y - 1) * stride + i - pixelBytes] : 0;
      let value = line[i];
      if (filter === 1) value += left;
      else if (filter === 2) value += up;
      else if (filter === 3) value += (left + up) >> 1;
      else if (filter === 4) {
        const estimate = left + up - corner;
        const [a, b, c] = [Math.abs(estimate - left), Math.abs(estimate - up), Math.abs(estimate - corner)];
        value += a <= b && a <= c ? left : b <= c ? up : corner;
      }
      lines[y * stride + i] = value & 0xFF;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const out = (y * width + x) * 3;
      if (colourType === 3) {
        const bit = x * depth;
        const index = (lines[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        palette.copy(rgb, out, index * 3, index * 3 + 3);
      } else {
        lines.copy(rgb, out, y * stride + x * channels, y * stride + x * channels + 3);
      }
    }
  }
  return {width, height, rgb};
}

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function chunk(type, body) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write(type, 4, "latin1");
  let crc = 0xFFFFFFFF;
  for (const byte of Buffer.concat([head.subarray(4), body])) crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
  const tail = Buffer.alloc(4);
  tail.writeUInt32BE((crc ^ 0xFFFFFFFF) >>> 0, 0);
  return Buffer.concat([head, body, tail]);
}

/// An 8-bit RGB PNG of {width, height, rgb}.
export function writePng({width, height, rgb}) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 2, 0, 0, 0], 8);
  const raw = Buffer.alloc((width * 3 + 1) * height);
  for (let y = 0; y < height; ++y) rgb.copy(raw, y * (width * 3 + 1) + 1, y * width * 3, (y + 1) * width * 3);
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]), chunk("IHDR", header),
                        chunk("IDAT", deflateSync(raw)), chunk("IEND", Buffer.alloc(0))]);
}

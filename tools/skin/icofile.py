"""Windows icon files: one 32-bit DIB image (colour plus AND mask) per size."""

import struct


def _dib(width, height, rgba):
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    # Rows bottom-up, blue green red alpha.
    pixels = bytearray()
    for y in range(height - 1, -1, -1):
        row = rgba[y * width * 4:(y + 1) * width * 4]
        bgra = bytearray(len(row))
        bgra[0::4], bgra[1::4], bgra[2::4], bgra[3::4] = row[2::4], row[1::4], row[0::4], row[3::4]
        pixels += bgra
    # AND mask: one bit a pixel, rows padded to 32 bits; set where transparent.
    mask_stride = ((width + 31) // 32) * 4
    mask = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray(mask_stride)
        for x in range(width):
            if rgba[(y * width + x) * 4 + 3] < 128:
                line[x >> 3] |= 0x80 >> (x & 7)
        mask += line
    return header + bytes(pixels) + bytes(mask)


def write_ico(path, images):
    """images: list of (width, height, rgba) with sides up to 255."""
    blobs = [_dib(w, h, px) for w, h, px in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for (w, h, _), blob in zip(images, blobs):
        out += struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        out += blob
    with open(path, "wb") as f:
        f.write(bytes(out))

"""24-bit BMP files (the loose pictures the program loads from disk)."""

import struct


def write_bmp(path, width, height, rgba, background=(255, 255, 255)):
    """Writes RGBA rows as a bottom-up 24-bit BMP, alpha blended over the
    background colour."""
    stride = (width * 3 + 3) & ~3
    rows = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray(stride)
        for x in range(width):
            r, g, b, a = rgba[(y * width + x) * 4:(y * width + x) * 4 + 4]
            mix = [(c * a + bg * (255 - a) + 127) // 255 for c, bg in zip((r, g, b), background)]
            line[x * 3:x * 3 + 3] = bytes((mix[2], mix[1], mix[0]))
        rows += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + bytes(rows))

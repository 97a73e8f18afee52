"""Quillon's images (our own: plain rounded panels and buttons), as PNG data by file name:

bg_updater_alert.png      the 500 x 250 window background
btn_update02_<b>_<s>.png  the confirm button, 144 x 34, in the colour of brand <b> (l Lumeris,
                          t Tev, c Corvane) for state <s> (n normal, s mouse over, p pressed,
                          d disabled)
btn_updatecancel_<s>.png  the cancel button, the same for every brand"""
import struct
import zlib

BRANDS = {"l": (0xA3, 0x6B, 0x4F), "t": (0x05, 0x14, 0x1F), "c": (0x00, 0x2C, 0x5F)}
CANCEL = (0x6B, 0x70, 0x78)
DISABLED = (0xB5, 0xB8, 0xBC)


def mix(colour, other, amount):
    return tuple(round(c + (o - c) * amount) for c, o in zip(colour, other))


def state_colour(colour, state):
    return {"n": colour, "s": mix(colour, (255, 255, 255), 0.15), "p": mix(colour, (0, 0, 0), 0.2),
            "d": DISABLED}[state]


def coverage(x, y, width, height, radius):
    """How much of pixel (x, y) lies inside the rounded rectangle, 0 to 1 (4 x 4 samples)."""
    if x < 0 or y < 0 or x >= width or y >= height:
        return 0
    if radius <= x <= width - radius - 1 or radius <= y <= height - radius - 1:
        return 1
    inside = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            cx = min(max(px, radius), width - radius)
            cy = min(max(py, radius), height - radius)
            if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                inside += 1
    return inside / 16


def panel(width, height, radius, fill, border=None):
    """RGBA rows of a rounded rectangle, with a one-pixel border when given."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            outer = coverage(x, y, width, height, radius)
            colour = fill
            if border is not None:
                inner = coverage(x - 1, y - 1, width - 2, height - 2, radius - 1)
                colour = tuple(round(b + (f - b) * inner) for b, f in zip(border, fill))
            row += bytes(colour) + bytes([round(255 * outer)])
        rows.append(bytes(row))
    return rows


def png(rows, width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def images():
    """{file name: PNG data} of every image."""
    made = {"bg_updater_alert.png": png(panel(500, 250, 10, (0xFF, 0xFF, 0xFF), (0xC8, 0xCC, 0xD0)), 500, 250)}
    for state in "nspd":
        for letter, colour in BRANDS.items():
            made["btn_update02_%s_%s.png" % (letter, state)] = png(panel(144, 34, 4, state_colour(colour, state)), 144, 34)
        made["btn_updatecancel_%s.png" % state] = png(panel(144, 34, 4, state_colour(CANCEL, state)), 144, 34)
    return made

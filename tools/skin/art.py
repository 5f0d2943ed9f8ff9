"""The skin's drawing vocabulary: one palette and the shapes every picture
is made of (boards, buttons, bars, digits, glyphs, banners). Each painter
answers the SVG body of one frame drawn in a box at (0, 0); `u` is a prefix
that keeps the ids of gradients unique inside a strip."""

from xml.sax.saxutils import escape

# The palette: green felt table, warm wood frame, gold trim, cream text.
FELT_DARK = "#123f29"
FELT = "#1c5e3d"
FELT_LIGHT = "#2e8656"
WOOD_DARK = "#43250f"
WOOD = "#74411f"
WOOD_LIGHT = "#a8683a"
GOLD = "#e8bd52"
GOLD_DARK = "#9a6f22"
GOLD_LIGHT = "#fde39a"
CREAM = "#fff7e2"
PARCHMENT = "#f4e7c6"
PARCHMENT_DARK = "#dcc79a"
INK = "#2b2118"
RED = "#cc3a2e"
RED_DARK = "#8a1f18"
BLUE = "#2f6fb3"
GRAY = "#8d918e"
GRAY_DARK = "#5f6361"

# Button colour sets: (top, bottom, border, text) per state.
_BUTTON_STYLES = {
    "green": ("#47a86c", "#236640", "#123f29", CREAM),
    "gold": ("#f6d677", "#c48f2a", "#7b5617", INK),
    "red": ("#e2564a", "#9b261d", "#5e130e", CREAM),
    "wood": ("#a56639", "#64361a", "#34190a", CREAM),
    "blue": ("#5598dc", "#275c98", "#153a66", CREAM),
    # The plain button's captions are drawn by the program in a dark ink and
    # may reach within two pixels of the rim (the key pad's "确定"): its rim
    # is a light tan that reads against that ink as the face does.
    "plain": ("#fffaf0", "#e6d5aa", "#b59a60", INK),
}

STATES = ("normal", "hover", "pressed", "disabled")


def text(x, y, s, size, fill=CREAM, weight="bold", anchor="middle", stroke=None,
         stroke_width=0, opacity=1.0, family=None, spacing=0):
    """A line of text whose visual centre is at y (the baseline is placed
    for the CJK face's em box)."""
    base = y + size * 0.36
    extra = f' stroke="{stroke}" stroke-width="{stroke_width}" paint-order="stroke"' if stroke else ""
    fam = f' font-family="{family}"' if family else ""
    sp = f' letter-spacing="{spacing}"' if spacing else ""
    op = f' opacity="{opacity:.3f}"' if opacity < 1 else ""
    return (f'<text x="{x:.2f}" y="{base:.2f}" font-size="{size:.2f}" font-weight="{weight}" '
            f'text-anchor="{anchor}" fill="{fill}"{extra}{fam}{sp}{op}>{escape(s)}</text>')


def _gradient(gid, start, end, mid, x2, y2):
    stops = f'<stop offset="0" stop-color="{start}"/>'
    if mid:
        stops += f'<stop offset="0.5" stop-color="{mid}"/>'
    stops += f'<stop offset="1" stop-color="{end}"/>'
    return f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">{stops}</linearGradient>'


def vgrad(gid, top, bottom, mid=None):
    return _gradient(gid, top, bottom, mid, 0, 1)


def hgrad(gid, left, right, mid=None):
    return _gradient(gid, left, right, mid, 1, 0)


def _mix(a, b, t):
    a = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(a, b))


def lighten(c, t):
    return _mix(c, "#ffffff", t)


def darken(c, t):
    return _mix(c, "#000000", t)


def gray_of(c):
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    v = round(0.3 * r + 0.59 * g + 0.11 * b)
    v = round(v * 0.6 + 150 * 0.4)
    return f"#{v:02x}{v:02x}{v:02x}"


def button_colours(style, state):
    top, bottom, border, ink = _BUTTON_STYLES[style]
    if state == "hover":
        return lighten(top, 0.22), lighten(bottom, 0.15), border, ink
    if state == "pressed":
        return darken(bottom, 0.12), darken(top, 0.1), border, ink
    if state == "disabled":
        return gray_of(top), gray_of(bottom), GRAY_DARK, "#e4e4e4" if ink == CREAM else "#7a7a7a"
    return top, bottom, border, ink


def button_face(u, w, h, style, state, radius=None, label=None, size=None, content=""):
    """A rounded button in one of its four states: a gradient body, a gold
    or dark rim, a highlight on top; pressed moves the content 1 px down."""
    top, bottom, border, ink = button_colours(style, state)
    r = radius if radius is not None else min(h / 2.6, 8)
    dy = 1 if state == "pressed" else 0
    body = [f'<defs>{vgrad(u + "b", top, bottom)}</defs>']
    if state == "hover":
        body.append(f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{r + 0.5}" '
                    f'fill="none" stroke="{GOLD_LIGHT}" stroke-width="1" opacity="0.9"/>')
    body.append(f'<rect x="1.5" y="1.5" width="{w - 3}" height="{h - 3}" rx="{r}" fill="url(#{u}b)" '
                f'stroke="{border}" stroke-width="1"/>')
    if state != "pressed":
        body.append(f'<rect x="3" y="2.5" width="{w - 6}" height="{max(1, (h - 5) * 0.42):.2f}" '
                    f'rx="{max(0, r - 1.5):.2f}" fill="#ffffff" opacity="{0.22 if state != "disabled" else 0.1}"/>')
    inner = ""
    if label:
        fs = size or min(h * 0.5, (w - 8) / max(1, _text_units(label)) * 0.95)
        shadow = "#00000066" if ink == CREAM else "#ffffff88"
        inner += text(w / 2, h / 2 + dy + 0.5, label, fs, fill=shadow)
        inner += text(w / 2, h / 2 + dy - 0.5, label, fs, fill=ink)
    if content:
        inner += f'<g transform="translate(0,{dy})" fill="{ink}" stroke="{ink}">{content}</g>'
    body.append(inner)
    return "".join(body)


def _text_units(s):
    """Width of a text in em: CJK characters 1, others about half."""
    return sum(1.0 if ord(ch) > 0x2E80 else 0.58 for ch in s)


def fit_size(s, w, h, fill=0.9):
    return min(h * 0.72, w * fill / max(1.0, _text_units(s)))


def button_strip(label=None, style="green", radius=None, size=None, content=None):
    """The four frames of an image button (normal, hover, pressed,
    disabled). content(w, h, state) may add a drawn symbol."""
    def paint(u, w, h, f):
        state = STATES[f]
        c = content(w, h, state) if content else ""
        return button_face(f"{u}f{f}", w, h, style, state, radius, label, size, c)
    return paint


def icon_button(symbol, style="wood", radius=4):
    """A small square button carrying a drawn symbol (close, minimise...)."""
    def content(w, h, state):
        return symbol(w, h)
    return button_strip(style=style, radius=radius, content=content)


def board(u, w, h, title=None, fill="parchment", rim=True, radius=12):
    """A board: wood rim with gold inner line, parchment or felt inside, an
    optional title band."""
    if fill == "parchment":
        inner_top, inner_bottom = "#fbf2d8", PARCHMENT_DARK
    elif fill == "felt":
        inner_top, inner_bottom = FELT_LIGHT, FELT_DARK
    else:
        inner_top, inner_bottom = "#2d3a33", "#1a231e"
    parts = [f'<defs>{vgrad(u + "rim", WOOD_LIGHT, WOOD_DARK, WOOD)}'
             f'{vgrad(u + "in", inner_top, inner_bottom)}</defs>']
    if rim:
        parts.append(f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{radius}" '
                     f'fill="url(#{u}rim)" stroke="{WOOD_DARK}"/>')
        parts.append(f'<rect x="5" y="5" width="{w - 10}" height="{h - 10}" rx="{max(2, radius - 5)}" '
                     f'fill="url(#{u}in)" stroke="{GOLD}" stroke-width="1.5"/>')
    else:
        parts.append(f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" rx="{radius}" '
                     f'fill="url(#{u}in)" stroke="{GOLD_DARK}" stroke-width="1"/>')
    if title:
        tw = min(w - 40, _text_units(title) * 18 + 40)
        parts.append(f'<path d="M{(w - tw) / 2},6 h{tw} l-10,22 h-{tw - 20} z" fill="{RED}" '
                     f'stroke="{GOLD}" stroke-width="1"/>')
        parts.append(text(w / 2, 17, title, 15, fill=CREAM))
    return "".join(parts)


def board_image(title=None, fill="parchment", rim=True, radius=12, extra=None):
    def paint(u, w, h, f):
        return board(u, w, h, title, fill, rim, radius) + (extra(w, h) if extra else "")
    return paint


def label_image(s, colour=GOLD_LIGHT, stroke=WOOD_DARK, size=None, weight="bold", anchor="middle"):
    """A picture of a word or line, outlined so it reads on felt and wood."""
    def paint(u, w, h, f):
        fs = size or fit_size(s, w, h)
        x = w / 2 if anchor == "middle" else 2
        sw = max(1.5, fs / 7) if stroke else 0
        return text(x, h / 2, s, fs, fill=colour, stroke=stroke, stroke_width=sw, weight=weight,
                    anchor=anchor)
    return paint


def glyph_strip(chars, colour=GOLD_LIGHT, stroke=WOOD_DARK):
    """One character a frame (image text strips)."""
    def paint(u, w, h, f):
        ch = chars[f]
        fs = min(h * 0.82, w * (0.95 if ord(ch) > 0x2E80 else 1.5))
        return text(w / 2, h / 2, ch, fs, fill=colour, stroke=stroke,
                    stroke_width=max(1.2, fs / 8), weight="bold")
    return paint


def digit_strip(colour=GOLD_LIGHT, stroke=WOOD_DARK, extra="", face=None):
    """Frames 0..9 the digits, then the extra characters."""
    chars = "0123456789" + extra

    def paint(u, w, h, f):
        ch = chars[f]
        fs = min(h * 0.95, w * 1.6)
        fill = colour
        if face == "gradient":
            fill = f"url(#{u}g{f})"
            grad = f'<defs>{vgrad(f"{u}g{f}", lighten(colour, 0.5), darken(colour, 0.25))}</defs>'
        else:
            grad = ""
        return grad + text(w / 2, h / 2, ch, fs, fill=fill, stroke=stroke,
                           stroke_width=max(1.0, fs / 9), weight="bold",
                           )
    return paint


def bar_strip(colours, rim=GOLD_DARK, radius=0):
    """Frames of plain bar bodies (list rows, panel parts), one colour pair a
    frame."""
    def paint(u, w, h, f):
        top, bottom = colours[f]
        return (f'<defs>{vgrad(f"{u}{f}", top, bottom)}</defs>'
                f'<rect x="0" y="0" width="{w}" height="{h}" rx="{radius}" fill="url(#{u}{f})"/>'
                + (f'<rect x="0" y="{h - 1}" width="{w}" height="1" fill="{rim}" opacity="0.6"/>'
                   if rim else ""))
    return paint


def star(cx, cy, r, fill, stroke=None, points=5, inner=0.45):
    import math
    pts = []
    for i in range(points * 2):
        rr = r if i % 2 == 0 else r * inner
        a = math.pi * i / points - math.pi / 2
        pts.append(f"{cx + rr * math.cos(a):.2f},{cy + rr * math.sin(a):.2f}")
    s = f' stroke="{stroke}" stroke-width="1"' if stroke else ""
    return f'<polygon points="{" ".join(pts)}" fill="{fill}"{s}/>'


def banner(s, colour=GOLD_LIGHT, ribbon=RED, frames=10, mode="once", glow=GOLD):
    """Animated word banners: 'once' zooms in and settles, 'loop' pulses a
    glow, 'spin' adds running dots after the text."""
    import math

    def paint(u, w, h, f):
        parts = []
        if mode == "once":
            t = min(1.0, (f + 1) / max(1, frames * 0.6))
            scale = 0.4 + 0.6 * (1 - (1 - t) ** 3) + (0.06 * math.sin(math.pi * t) if t < 1 else 0)
            opacity = min(1.0, 0.25 + t)
        elif mode == "loop":
            scale = 1.0
            opacity = 1.0
        else:
            scale, opacity = 1.0, 1.0
        rh = h * 0.62
        parts.append(f'<g transform="translate({w / 2},{h / 2}) scale({scale:.3f}) '
                     f'translate({-w / 2},{-h / 2})" opacity="{opacity:.3f}">')
        parts.append(f'<defs>{vgrad(u + "r" + str(f), lighten(ribbon, 0.2), darken(ribbon, 0.25))}</defs>')
        parts.append(f'<path d="M{w * 0.04},{(h - rh) / 2} h{w * 0.92} l-{w * 0.04},{rh / 2} '
                     f'l{w * 0.04},{rh / 2} h-{w * 0.92} l{w * 0.04},-{rh / 2} z" '
                     f'fill="url(#{u}r{f})" stroke="{GOLD}" stroke-width="2"/>')
        label = s
        if mode == "spin":
            label = s + "." * (f % 4) + " " * (3 - f % 4)
        fs = fit_size(s + ("..." if mode == "spin" else ""), w * 0.8, rh)
        if mode == "loop":
            g = 0.35 + 0.35 * math.sin(2 * math.pi * f / frames)
            parts.append(text(w / 2, h / 2, s, fs, fill="none", stroke=glow,
                              stroke_width=fs / 4, opacity=max(0.05, g)))
        parts.append(text(w / 2, h / 2, label if mode != "spin" else s, fs, fill=colour,
                          stroke=WOOD_DARK, stroke_width=max(1.5, fs / 8)))
        if mode == "spin":
            tw = _text_units(s) * fs
            for i in range(3):
                on = (f + i) % frames < frames / 2
                parts.append(f'<circle cx="{w / 2 + tw / 2 + 6 + i * fs * 0.35:.2f}" cy="{h / 2 + fs * 0.3:.2f}" '
                             f'r="{fs * 0.1:.2f}" fill="{GOLD_LIGHT if on else GOLD_DARK}"/>')
        parts.append("</g>")
        return "".join(parts)
    return paint


def sparkle_burst(colours=(GOLD_LIGHT, "#ff8a5c", "#7fd3ff", "#ffffff"), frames=10):
    """Fireworks: rings of sparks that spread and fade."""
    import math

    def paint(u, w, h, f):
        t = (f + 1) / frames
        parts = []
        for k, (cx, cy) in enumerate(((w * 0.3, h * 0.45), (w * 0.7, h * 0.4), (w * 0.5, h * 0.6))):
            tk = max(0.0, min(1.0, t * 1.3 - k * 0.15))
            if tk <= 0:
                continue
            r = min(w, h) * 0.45 * tk
            for i in range(12):
                a = 2 * math.pi * i / 12 + k
                parts.append(f'<circle cx="{cx + r * math.cos(a):.2f}" cy="{cy + r * math.sin(a):.2f}" '
                             f'r="{max(0.8, 2.2 * (1 - tk) + 0.8):.2f}" fill="{colours[(i + k) % len(colours)]}" '
                             f'opacity="{max(0.05, 1 - tk * 0.9):.3f}"/>')
        return "".join(parts)
    return paint


def spinner(s, frames=8, colour=CREAM):
    """A waiting board: a ring of dots turning, with its text beside it."""
    import math

    def paint(u, w, h, f):
        parts = [board(u, w, h, fill="dark", rim=True, radius=min(14, h / 3))]
        cx, cy, r = h * 0.55, h / 2, h * 0.22
        for i in range(8):
            a = 2 * math.pi * i / 8
            level = ((i - f) % 8) / 8
            parts.append(f'<circle cx="{cx + r * math.cos(a):.2f}" cy="{cy + r * math.sin(a):.2f}" '
                         f'r="{h * 0.05:.2f}" fill="{GOLD_LIGHT}" opacity="{0.15 + 0.85 * (1 - level):.3f}"/>')
        fs = fit_size(s, w - h * 1.1 - 10, h * 0.55)
        parts.append(text(h * 1.0 + (w - h * 1.0) / 2 - 4, h / 2, s, fs, fill=colour))
        return "".join(parts)
    return paint


def state_board(s, frames=4, colour=GOLD_LIGHT):
    """A state board: a dark plate with a text that breathes slightly."""
    import math

    def paint(u, w, h, f):
        g = 0.5 + 0.5 * math.sin(2 * math.pi * f / max(1, frames))
        fs = fit_size(s, w - 30, h * 0.5)
        return (board(u, w, h, fill="dark", radius=min(14, h / 3))
                + text(w / 2, h / 2, s, fs, fill="none", stroke=GOLD, stroke_width=fs / 5,
                       opacity=0.1 + 0.3 * g)
                + text(w / 2, h / 2, s, fs, fill=colour, stroke=WOOD_DARK, stroke_width=1.5))
    return paint


# Symbols drawn on small buttons, in a w x h box; the caller's group sets
# fill and stroke to the button's ink colour.
def sym_close(w, h):
    m = min(w, h) * 0.3
    return (f'<path d="M{w / 2 - m:.2f},{h / 2 - m:.2f} L{w / 2 + m:.2f},{h / 2 + m:.2f} M{w / 2 + m:.2f},{h / 2 - m:.2f} '
            f'L{w / 2 - m:.2f},{h / 2 + m:.2f}" fill="none" stroke-width="{max(1.6, min(w, h) * 0.12):.2f}" '
            f'stroke-linecap="round"/>')


def sym_minimise(w, h):
    m = min(w, h) * 0.28
    return (f'<path d="M{w / 2 - m:.2f},{h / 2 + m * 0.6:.2f} h{2 * m:.2f}" fill="none" '
            f'stroke-width="{max(1.6, min(w, h) * 0.12):.2f}" stroke-linecap="round"/>')


def sym_maximise(w, h):
    m = min(w, h) * 0.27
    return (f'<rect x="{w / 2 - m:.2f}" y="{h / 2 - m:.2f}" width="{2 * m:.2f}" height="{2 * m:.2f}" fill="none" '
            f'stroke-width="{max(1.4, min(w, h) * 0.09):.2f}"/>')


def sym_restore(w, h):
    m = min(w, h) * 0.2
    sw = max(1.3, min(w, h) * 0.08)
    return (f'<rect x="{w / 2 - m * 0.6:.2f}" y="{h / 2 - m * 1.4:.2f}" width="{2 * m:.2f}" height="{2 * m:.2f}" fill="none" '
            f'stroke-width="{sw:.2f}"/><rect x="{w / 2 - m * 1.4:.2f}" y="{h / 2 - m * 0.6:.2f}" width="{2 * m:.2f}" '
            f'height="{2 * m:.2f}" stroke-width="{sw:.2f}" fill="{WOOD}"/>')


def sym_gear(w, h):
    import math
    cx, cy, r = w / 2, h / 2, min(w, h) * 0.3
    teeth = "".join(f'<rect x="{cx - r * 0.2:.2f}" y="{cy - r * 1.25:.2f}" width="{r * 0.4:.2f}" height="{r * 0.5:.2f}" '
                    f'transform="rotate({i * 45} {cx:.2f} {cy:.2f})" stroke="none"/>' for i in range(8))
    return (teeth + f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r * 0.85:.2f}" stroke="none"/>'
            f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r * 0.35:.2f}" fill="{WOOD}" stroke="none"/>')


def sym_help(w, h):
    return text(w / 2, h / 2, "?", min(w, h) * 0.7, fill="currentColor").replace(
        'fill="currentColor"', "")


def sym_shop(w, h):
    m = min(w, h) * 0.28
    return (f'<path d="M{w / 2 - m:.2f},{h / 2 - m * 0.4:.2f} h{2 * m:.2f} l-{m * 0.2:.2f},{m * 1.4:.2f} h-{m * 1.6:.2f} z" '
            f'stroke="none"/><path d="M{w / 2 - m * 0.5:.2f},{h / 2 - m * 0.4:.2f} v-{m * 0.3:.2f} a{m * 0.5:.2f},{m * 0.5:.2f} 0 0 1 '
            f'{m:.2f},0 v{m * 0.3:.2f}" fill="none" stroke-width="{max(1.2, m * 0.25):.2f}"/>')


def sym_folder(w, h):
    m = min(w, h) * 0.3
    x, y = w / 2 - m, h / 2 - m * 0.7
    return (f'<path d="M{x:.2f},{y:.2f} h{m * 0.8:.2f} l{m * 0.2:.2f},{m * 0.3:.2f} h{m:.2f} v{m * 1.4:.2f} '
            f'h-{m * 2:.2f} z" stroke="none"/>')


def sym_triangle(direction):
    def draw(w, h):
        m = min(w, h) * 0.25
        cx, cy = w / 2, h / 2
        pts = {"up": [(cx, cy - m), (cx + m, cy + m * 0.7), (cx - m, cy + m * 0.7)],
               "down": [(cx, cy + m), (cx + m, cy - m * 0.7), (cx - m, cy - m * 0.7)],
               "left": [(cx - m, cy), (cx + m * 0.7, cy - m), (cx + m * 0.7, cy + m)],
               "right": [(cx + m, cy), (cx - m * 0.7, cy - m), (cx - m * 0.7, cy + m)]}[direction]
        return f'<polygon points="{" ".join(f"{x:.2f},{y:.2f}" for x, y in pts)}" stroke="none"/>'
    return draw
